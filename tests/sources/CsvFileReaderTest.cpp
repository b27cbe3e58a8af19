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
#include <future>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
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

// Sets the ANSI code page for as long as it lives.
class ScopedCodePage {
public:
    explicit ScopedCodePage(const char* name)
    {
        if (const char* before = std::getenv("DOCKET_ANSI_CODEPAGE"))
            m_before = before;
        if (name)
            ::setenv("DOCKET_ANSI_CODEPAGE", name, 1);
        else
            ::unsetenv("DOCKET_ANSI_CODEPAGE");
    }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;
    ~ScopedCodePage()
    {
        if (m_before)
            ::setenv("DOCKET_ANSI_CODEPAGE", m_before->c_str(), 1);
        else
            ::unsetenv("DOCKET_ANSI_CODEPAGE");
    }

private:
    std::optional<std::string> m_before;
};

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
        {"no-break spaces around a line go", "\xA0 a;b\xA0\r\n\xA0\n a\xA0" "b \n", {u"a;b", u"a\u00A0b"}},
        {"UTF-8 with its mark, which goes", "\xEF\xBB\xBF" "a\xC3\xA9\n", {u"aé"}},
        {"UTF-8 without a mark", "Caf\xC3\xA9;1\n\xE2\x82\xAC 5\n\xF0\x9F\x8E\x89\n", {u"Café;1", u"€ 5", u"\U0001F389"}},
        {"UTF-8 no-break spaces go too", "\xC2\xA0" "Caf\xC3\xA9\xC2\xA0\n", {u"Café"}},
        {"UTF-8 up to the zero byte", "\xC3\xA9\n\0\xFF\n"s, {u"é"}},
        {"UTF-8 mark, broken sequences", "\xEF\xBB\xBF" "a\xE2\x82z\xFF\xE0\x80\n", {u"a\uFFFDz\uFFFD\uFFFD\uFFFD"}},
        {"ASCII only", "plain;text\n", {u"plain;text"}},
        {"UTF-8 start, then a byte that is not", "Caf\xC3\xA9\nna\xEFve\n", {u"CafÃ©", u"naïve"}},
        {"UTF-8 cut at the end", "Caf\xC3", {u"CafÃ"}},
        {"an encoded surrogate is not UTF-8", "\xED\xA0\x80x\n", {u"í\u00A0€x"}},
        {"an overlong form is not UTF-8", "\xC0\xAFx\n", {u"À¯x"}},
        {"zero byte in the middle", "a\nb\0c\nd\n"s, {u"a", u"b"}},
        {"zero byte first", "\0a\n"s, {}},
        {"one byte", "x", {u"x"}},
        {"empty file", "", {}},
        {"UTF-16 LE with its mark", utf16le(u"a,b\r\n  c,d \r\n\r\nÄ€\n"), {u"\uFEFFa,b", u"c,d", u"Ä€"}},
        {"UTF-16 LE odd last byte dropped", utf16le(u"a\nb") + "\x41", {u"\uFEFFa", u"b"}},
        {"UTF-16 LE ends at a NUL", utf16le(u"a\nb"s + u'\0' + u"c\n"), {u"\uFEFFa", u"b"}},
        {"UTF-16 BE is 8-bit text up to its first zero", utf16le(u"\u6100", "\xFE\xFF"), {u"þÿ"}},
        {"the mark alone", "\xFF\xFE", {u"\uFEFF"}},
        {"UTF-16 LE no-break spaces", utf16le(u"\u00A0a\u00A0\n"), {u"\uFEFF\u00A0a"}},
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
    // Devices are no event files: one that never ends, one that is always empty.
    EXPECT_EQ(ReadCsvFile(u"/dev/zero", lines), 0);
    EXPECT_EQ(ReadCsvFile(u"/dev/null", lines), 0);
    EXPECT_EQ(linesOf(lines), Lines{u"kept"});

    // A named pipe is refused at once; opening it would wait until something writes to it. Should
    // the reader wait all the same, the test opens the writing end itself to end the wait.
    const std::filesystem::path pipe = m_folder.path() / "pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::future<int> read = std::async(std::launch::async, [&] {
        CStringArray piped;
        return ReadCsvFile(CString::FromUtf8(pipe.string()), piped);
    });
    if (read.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "reading a named pipe waits for a writer";
        ::close(::open(pipe.c_str(), O_WRONLY | O_CLOEXEC));
    }
    EXPECT_EQ(read.get(), 0);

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
    struct Case {
        const char* codePage;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"ISO-8859-7", "\xE1\xE2\xE3\n", {u"αβγ"}},
        // A code page of more than one byte per character; a character cut off at the end.
        {"SHIFT_JIS", "\x93\xFA\x96\x7B\n\x93\xFA\x96", {u"日本", u"日\uFFFD"}},
        // One byte per character, but a letter and the vowel sign after it become one character;
        // the letter that ends the file, held back for a sign that never comes, is not lost.
        {"CP1255", "\xE9\xC4\n\xE9", {u"\uFB1D", u"\u05D9"}},
        // A code page that iconv does not know converts nothing; the file itself was read.
        {"NO-SUCH-CODEPAGE", "\xE1\xE2\xE3\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        const ScopedCodePage codePage(c.codePage);
        CStringArray lines;
        EXPECT_EQ(ReadCsvFile(write(c.bytes), lines), 1);
        EXPECT_EQ(linesOf(lines), c.lines);
    }
}

TEST_F(CsvFileReaderTest, LinesAndCharactersThatCrossThePiecesOfTheReadingArriveWhole)
{
    // Files of about 700 kB, much more than the reader takes at once. Each line is a number of
    // bytes that shares no factor with a power of two, so wherever two pieces meet, they meet at
    // every position of a line somewhere in the file.
    struct Case {
        const char* name;
        const char* codePage;
        std::string lead;
        std::string line;
        std::u16string text;
    };
    const Case cases[] = {
        {"UTF-8", nullptr, "", "\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC a\r\n", u"\U0001F600é€ a"},
        {"UTF-8 with its mark", nullptr, "\xEF\xBB\xBF", "\xC3\xA9\xE2\x82\xAC\xC3\xA9 x\n", u"é€é x"},
        {"UTF-16 LE", nullptr, "\xFF\xFE", utf16le(u"\U0001F600é€ ab\r\n", ""), u"\U0001F600é€ ab"},
        {"Windows-1252", nullptr, "", "Caf\xE9 \x80 x\r\n", u"Café € x"},
        {"Shift JIS", "SHIFT_JIS", "", "\x93\xFA\x96\x7B" "ab\n", u"日本ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedCodePage codePage(c.codePage);
        std::string bytes = c.lead;
        const std::size_t count = 700000 / c.line.size();
        for (std::size_t i = 0; i < count; ++i)
            bytes += c.line;
        CStringArray lines;
        ASSERT_EQ(ReadCsvFile(write(bytes), lines), 1);
        ASSERT_EQ(lines.GetSize(), static_cast<int>(count));
        // The UTF-16 file keeps its mark in the first line.
        const std::u16string first = (c.lead == "\xFF\xFE" ? u"\uFEFF" : u"") + c.text;
        EXPECT_EQ(lines[0], CString(first));
        int wrong = 0;
        for (int i = 1; i < lines.GetSize(); ++i)
            wrong += lines[i] != CString(c.text);
        EXPECT_EQ(wrong, 0);
    }

    // A line longer than several pieces.
    const std::string longLine(300000, 'x');
    CStringArray lines;
    ASSERT_EQ(ReadCsvFile(write(" " + longLine + "\r\n" + longLine), lines), 1);
    EXPECT_EQ(linesOf(lines), (Lines{CString::FromUtf8(longLine), CString::FromUtf8(longLine)}));

    // UTF-8 for longer than the first piece, then a byte that UTF-8 cannot hold: the whole file is
    // in the ANSI code page.
    std::string mixed;
    while (mixed.size() < 300000)
        mixed += "Caf\xC3\xA9\n";
    lines.RemoveAll();
    ASSERT_EQ(ReadCsvFile(write(mixed + "na\xEFve\n"), lines), 1);
    EXPECT_EQ(lines[0], u"CafÃ©");
    EXPECT_EQ(lines[lines.GetUpperBound()], u"naïve");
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
