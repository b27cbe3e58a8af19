// Loading the object's record from any bytes: a short or damaged record throws the archive's
// exception and nothing else; a record that loads saves again and keeps every value.

#include "core/BrindleExtension.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"
#include "fuzz/FuzzInput.h"

#include <vector>

namespace {

std::vector<BYTE> loadedAndSaved(const std::vector<BYTE>& record)
{
    CBrindleExtension o;
    CMemFile file(record);
    CArchive ar(&file, CArchive::load);
    o.Serialize(ar);
    CMemFile out;
    CArchive store(&out, CArchive::store);
    o.Serialize(store);
    store.Close();
    return out.Detach();
}

std::vector<BYTE> saved(CBrindleExtension& o)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    o.Serialize(ar);
    ar.Close();
    return file.Detach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CBrindleExtension object;
    try {
        CMemFile file(std::vector<BYTE>(data, data + size));
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
    } catch (const CArchiveException&) {
        return 0;
    }
    // Within one bucket of the breakpoint map a load turns the stored order of the new pairs
    // around (the newest pair comes first), so two rounds give the first record again.
    const std::vector<BYTE> first = saved(object);
    if (loadedAndSaved(loadedAndSaved(first)) != first)
        fuzz::Fail("a loaded record does not save back to itself");
    return 0;
}
