// The host's project file from any bytes: a damaged file is refused with the host's error and
// nothing else. A file that is accepted encodes again to a file that decodes to the same project,
// and each object's record is either decoded or refused with the archive's exception.

#include "host/Crc32.h"
#include "host/ExtensionRecord.h"
#include "host/HostError.h"
#include "host/Project.h"
#include "platform/base/Exceptions.h"
#include "fuzz/FuzzInput.h"

#include <string>
#include <vector>

namespace {

void check(const std::string& bytes);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    // Nearly every change breaks the checksum; read the same bytes with a matching one as well,
    // so that what lies behind the check is tried too.
    if (bytes.size() >= 4) {
        const std::uint32_t crc = Crc32(bytes.data(), bytes.size() - 4);
        for (int i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
        check(bytes);
    }
    return 0;
}

namespace {

void check(const std::string& bytes)
{
    CProject project;
    try {
        project = CProject::Decode(bytes);
    } catch (const HostError&) {
        return;
    }
    const std::vector<BYTE> encoded = project.Encode();
    const CProject again = CProject::Decode(std::string(encoded.begin(), encoded.end()));
    if (again.m_strSiteStructure != project.m_strSiteStructure || again.m_publishFolders != project.m_publishFolders ||
        again.m_objects.size() != project.m_objects.size())
        fuzz::Fail("an accepted project does not encode to itself");
    for (std::size_t i = 0; i < project.m_objects.size(); ++i) {
        if (again.m_objects[i].id != project.m_objects[i].id || again.m_objects[i].record != project.m_objects[i].record)
            fuzz::Fail("an object's record changed on the way");
        try {
            const ExtensionRecord record = ExtensionRecord::Decode(project.m_objects[i].record.Bytes());
            if (ExtensionRecord::Decode(record.Encode()).Show() != record.Show())
                fuzz::Fail("a decoded record does not encode to itself");
        } catch (const CArchiveException&) {
        }
    }
}

}  // namespace
