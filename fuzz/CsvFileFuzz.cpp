// ReadCsvFile over a file holding any bytes: it reads or refuses, never crashes, and every line it
// gives is clean (not empty, no line break and no CR inside).

#include "sources/CsvFileReader.h"
#include "platform/base/CStringArray.h"
#include "fuzz/FuzzInput.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One file in memory for the whole process, emptied and rewritten for every input and opened by
// the reader through its name under /proc: a file on disk made every run spend four tenths of its
// time in the kernel, writing and truncating it.
int inputFile()
{
    static const int fd = [] {
        const int made = memfd_create("docket-fuzz-csv", MFD_CLOEXEC);
        if (made < 0)
            fuzz::Fail("no file in memory");
        return made;
    }();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = inputFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        fuzz::Fail("the input file could not be written");

    static const CString path = CString::FromUtf8("/proc/self/fd/" + std::to_string(fd));
    CStringArray lines;
    ReadCsvFile(path, lines);
    for (const CString& line : lines) {
        if (line.IsEmpty())
            fuzz::Fail("an empty line");
        if (line.Find(u'\n') >= 0 || line.Find(u'\r') >= 0)
            fuzz::Fail("a line break inside a line");
    }
    return 0;
}
