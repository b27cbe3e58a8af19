// ReadCsvFile over a file holding any bytes: it reads or refuses, never crashes, and every line it
// gives is clean (not empty, no line break and no CR inside).

#include "sources/CsvFileReader.h"
#include "platform/base/CStringArray.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string& inputFile()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/docket-fuzz-csv-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            fuzz::Fail("no temporary file");
        close(fd);
        std::atexit([] { unlink(inputFile().c_str()); });
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = inputFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        fuzz::Fail("the input file could not be written");

    CStringArray lines;
    ReadCsvFile(CString::FromUtf8(path), lines);
    for (const CString& line : lines) {
        if (line.IsEmpty())
            fuzz::Fail("an empty line");
        if (line.Find(u'\n') >= 0 || line.Find(u'\r') >= 0)
            fuzz::Fail("a line break inside a line");
    }
    return 0;
}
