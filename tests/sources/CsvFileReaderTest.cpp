// The local CSV reader on small files written by the test.

#include "sources/CsvFileReader.h"

#include "core/BrindleExtension.h"
#include "output/ScriptGenerator.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

class CsvFileReaderTest : public testing::Test {
protected:
    CString write(const std::string& bytes, const char* name = "events.csv") const
    {
        const std::filesystem::path path = m_folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return CString::FromUtf8(path.string());
    }

    const test_support::TemporaryFolder m_folder{"docket-csv"};
};

// Little-endian UTF-16 bytes of text, after the given leading bytes.
std::string utf16le(std::u16string_view text, std::string lead = "\xFF\xFE")
{
    for (const char16_t ch : text) {
        lead += static_cast<char>(ch & 0xFF);
        lead += static_cast<char>(ch >> 8);
    }
    return lead;
}

std::vector<CString> linesOf(const CStringArray& lines)
{
    return {lines.begin(), lines.end()};
}

using Lines = std::vector<CString>;

}  // namespace

TEST_F(CsvFileReaderTest, CutsTheTextIntoCleanNonEmptyLines)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"CR LF", "a,b\r\nc,d\r\n", {u"a,b", u"c,d"}},
        {"LF", "a,b\nc,d\n", {u"a,b", u"c,d"}},
        {"mixed", "a,b\r\nc,d\ne,f\r\n", {u"a,b", u"c,d", u"e,f"}},
        {"lone CR joins its sides", "ab\rcd\r\nef\r\r\n", {u"abcd", u"ef"}},
        {"blank lines and lines of blanks", "\n\r\n  \t \r\na\n\n\t\n", {u"a"}},
        {"blanks around, not inside", "  a;b  \n a ; b \n", {u"a;b", u"a ; b"}},
        {"last line without a line end", "a\nb", {u"a", u"b"}},
        {"no header skipped, quotes kept", "title,date\n\"x\",'y'\n", {u"title,date", u"\"x\",'y'"}},
        {"ANSI code page", "caf\xE9 \x80\n", {u"café €"}},
        {"UTF-8 is read as ANSI", "\xEF\xBB\xBF" "a\xC3\xA9\n", {u"ï»¿aÃ©"}},
        {"zero byte in the middle", "a\nb\0c\nd\n"s, {u"a", u"b"}},
        {"zero byte first", "\0a\n"s, {}},
        {"one byte", "x", {u"x"}},
        {"empty file", "", {}},
        {"UTF-16 LE with its mark", utf16le(u"a,b\r\n  c,d \r\n\r\nÄ€\n"), {u"\uFEFFa,b", u"c,d", u"Ä€"}},
        {"UTF-16 LE odd last byte dropped", utf16le(u"a\nb") + "\x41", {u"\uFEFFa", u"b"}},
        {"UTF-16 LE ends at a NUL", utf16le(u"a\nb"s + u'\0' + u"c\n"), {u"\uFEFFa", u"b"}},
        {"UTF-16 BE is 8-bit text up to its first zero", utf16le(u"\u6100", "\xFE\xFF"), {u"þÿ"}},
        {"the mark alone", "\xFF\xFE", {u"\uFEFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringArray lines;
        EXPECT_EQ(ReadCsvFile(write(c.bytes), lines), 1);
        EXPECT_EQ(linesOf(lines), c.lines);
    }
}

TEST_F(CsvFileReaderTest, UnicodeAndAnsiFilesOfTheSameContentGiveTheSameLines)
{
    const std::u16string content = u"Fête;2024-03-01;10:00\r\n\r\n  Noël;2024-12-24;20:00  \n";
    CStringArray ansi;
    CStringArray unicode;
    ASSERT_EQ(ReadCsvFile(write("F\xEAte;2024-03-01;10:00\r\n\r\n  No\xEBl;2024-12-24;20:00  \n", "ansi.csv"), ansi), 1);
    ASSERT_EQ(ReadCsvFile(write(utf16le(content), "unicode.csv"), unicode), 1);
    ASSERT_EQ(ansi.GetSize(), 2);
    ASSERT_EQ(unicode.GetSize(), 2);
    EXPECT_EQ(unicode[0], u'\uFEFF' + ansi[0]);
    EXPECT_EQ(unicode[1], ansi[1]);
}

TEST_F(CsvFileReaderTest, AppendsToWhatTheArrayHolds)
{
    CStringArray lines;
    lines.Add(u"kept");
    EXPECT_EQ(ReadCsvFile(write("a\nb\n"), lines), 1);
    EXPECT_EQ(linesOf(lines), (Lines{u"kept", u"a", u"b"}));
}

TEST_F(CsvFileReaderTest, AFileThatCannotBeOpenedGivesNothingAndZero)
{
    const CString file = write("a\nb\n");
    std::filesystem::create_directories(m_folder.path() / "folder.csv");
    CStringArray lines;
    lines.Add(u"kept");
    EXPECT_EQ(ReadCsvFile(CString::FromUtf8((m_folder.path() / "missing.csv").string()), lines), 0);
    EXPECT_EQ(ReadCsvFile(CString::FromUtf8((m_folder.path() / "folder.csv").string()), lines), 0);
    EXPECT_EQ(linesOf(lines), Lines{u"kept"});

    // Another holder of the file, reading or writing, keeps the exclusive open from succeeding.
    for (const int lock : {LOCK_EX, LOCK_SH}) {
        const int fd = ::open(file.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, lock | LOCK_NB), 0);
        EXPECT_EQ(ReadCsvFile(file, lines), 0);
        ::close(fd);
    }
    EXPECT_EQ(linesOf(lines), Lines{u"kept"});
    // Once the other holder is gone the file reads again.
    EXPECT_EQ(ReadCsvFile(file, lines), 1);
    EXPECT_EQ(linesOf(lines), (Lines{u"kept", u"a", u"b"}));
}

TEST_F(CsvFileReaderTest, TheAnsiCodePageCanBeChosen)
{
    const CString file = write("\xE1\xE2\xE3\n");
    const char* before = std::getenv("DOCKET_ANSI_CODEPAGE");
    const std::string saved = before ? before : "";
    CStringArray greek;
    ::setenv("DOCKET_ANSI_CODEPAGE", "ISO-8859-7", 1);
    EXPECT_EQ(ReadCsvFile(file, greek), 1);
    // A code page that iconv does not know converts nothing; the file itself was read.
    CStringArray unknown;
    ::setenv("DOCKET_ANSI_CODEPAGE", "NO-SUCH-CODEPAGE", 1);
    EXPECT_EQ(ReadCsvFile(file, unknown), 1);
    if (before)
        ::setenv("DOCKET_ANSI_CODEPAGE", saved.c_str(), 1);
    else
        ::unsetenv("DOCKET_ANSI_CODEPAGE");
    EXPECT_EQ(linesOf(greek), Lines{u"αβγ"});
    EXPECT_TRUE(unknown.IsEmpty());
}

TEST_F(CsvFileReaderTest, TheScriptDeclaresOneEventPerLineSplitAtTheFirstSeparatorCharacter)
{
    const CString file = write("  Fair,2024-03-15;x\tnoon  \n\nSecond,2024-04-01\n");
    struct Case {
        const char16_t* separator;
        char16_t used;
        const char16_t* titleLine;
    };
    const Case cases[] = {
        {u"", u',', u"      title: 'Fair',\r\n"},
        {u",", u',', u"      title: 'Fair',\r\n"},
        {u";,", u';', u"      title: 'Fair,2024-03-15',\r\n"},
        {u"\t;", u'\t', u"      title: 'Fair,2024-03-15;x',\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.separator).ToUtf8());
        CBrindleExtension settings;
        settings.m_nDataSource = kSourceCsvLocal;
        settings.m_strFileName = file;
        settings.m_strSeparator = c.separator;
        CStringArray records;
        records.Add(u"Fair,2024-03-15;x\tnoon");
        records.Add(u"Second,2024-04-01");
        const CString script = settings.GetHeaderHtml();
        EXPECT_GE(script.Find(GenerateEventsDeclaration(records, c.used)), 0) << script.ToUtf8();
        EXPECT_GE(script.Find(c.titleLine), 0);
    }
}

TEST_F(CsvFileReaderTest, TheScriptReadsTheFileAgainAtEveryCall)
{
    CBrindleExtension settings;
    settings.m_nDataSource = kSourceCsvLocal;
    settings.m_strSeparator = u",";
    settings.m_strFileName = write("First,2024-01-01\n");
    EXPECT_GE(settings.GetHeaderHtml().Find(u"title: 'First'"), 0);

    write("Changed,2024-01-02\n");
    const CString changed = settings.GetHeaderHtml();
    EXPECT_LT(changed.Find(u"title: 'First'"), 0);
    EXPECT_GE(changed.Find(u"title: 'Changed'"), 0);

    // A file that is gone leaves an empty events array and the rest of the script as usual.
    settings.m_strFileName = CString::FromUtf8((m_folder.path() / "gone.csv").string());
    const CString empty = settings.GetHeaderHtml();
    EXPECT_GE(empty.Find(u"   var events = [\r\n   ];\r\n"), 0);
    EXPECT_GE(empty.Find(u"</SCRIPT>"), 0);
    EXPECT_EQ(settings.GetAssetCount(), 1);
}
