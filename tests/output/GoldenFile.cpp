/*
 * Reads the expected file in binary mode, compares it with the UTF-8 form of the text and, when
 * they differ, saves the actual bytes and describes the first difference. The directory comes from
 * the environment, and an unset variable is reported as a failure.
 */
#include "GoldenFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    // The search starts one byte before the difference, so a newline that itself differs still
    // counts as part of the line it ends.
    const std::size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    std::ostringstream out;
    // Shows the common start of the line plus 60 bytes: a difference at byte 25 in a line starting
    // at 20 prints 65 bytes from byte 20.
    out << "first difference at byte " << at << "\n  expected: " << expected.substr(from, at - from + 60)
        << "\n  actual:   " << actual.substr(from, at - from + 60);
    return out.str();
}

}  // namespace

::testing::AssertionResult MatchesGoldenFile(const CString& text, const char* name)
{
    const char* dir = std::getenv("DOCKET_GOLDEN_DIR");
    if (!dir)
        return ::testing::AssertionFailure() << "DOCKET_GOLDEN_DIR is not set";
    const std::string actual = text.ToUtf8();
    std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || (expected.empty() && !actual.empty()) || expected != actual) {
        std::ofstream(std::string(name) + ".actual", std::ios::binary) << actual;
        return ::testing::AssertionFailure() << name << " differs (actual written to " << name << ".actual); "
                                             << firstDifference(expected, actual);
    }
    return ::testing::AssertionSuccess();
}
