#include "platform/system/CodePage.h"

#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets DOCKET_ANSI_CODEPAGE for one test and restores the default afterwards.
class CodePage : public testing::Test {
protected:
    // Clearing it beforehand too keeps a value inherited from the shell from changing the default
    // these tests expect.
    void SetUp() override { unsetenv("DOCKET_ANSI_CODEPAGE"); }
    void TearDown() override { unsetenv("DOCKET_ANSI_CODEPAGE"); }
};

// The explicit size lets zero bytes inside the text through.
CString ansi(const std::string& bytes) { return AnsiToString(bytes.data(), bytes.size()); }

}  // namespace

TEST_F(CodePage, DefaultIsWindows1252)
{
    EXPECT_EQ(AnsiCodePageName(), "WINDOWS-1252");
    EXPECT_EQ(ansi("a\xE9\x80\x9F\x85"), u"a\u00E9\u20AC\u0178\u2026");
    EXPECT_EQ(StringToAnsi(u"a\u00E9\u20AC\u0178"), "a\xE9\x80\x9F");
}

TEST_F(CodePage, EmptyVariableMeansTheDefault)
{
    setenv("DOCKET_ANSI_CODEPAGE", "", 1);
    EXPECT_EQ(ansi("\x80"), u"\u20AC");
}

TEST_F(CodePage, VariableNamesAnotherCharset)
{
    // Tests run earlier in the same process have already converted with the default, so the
    // charset must not stay fixed after first use.
    setenv("DOCKET_ANSI_CODEPAGE", "WINDOWS-1251", 1);
    EXPECT_EQ(ansi("\xC0\xE6"), u"\u0410\u0436");
    EXPECT_EQ(StringToAnsi(u"\u0410\u0436"), "\xC0\xE6");
}

TEST_F(CodePage, UnmappedByteBecomesReplacementCharacter)
{
    // 0x81 has no character in Windows-1252; its neighbours still convert.
    EXPECT_EQ(ansi("a\x81" "b"), u"a\uFFFDb");
}

TEST_F(CodePage, ZeroBytesAreConvertedLikeAnyOther)
{
    // Both lengths are given because a constructor without one would stop at the zero and leave
    // just "a".
    EXPECT_EQ(ansi(std::string("a\0b", 3)), CString(u"a\0b", 3));
    EXPECT_TRUE(ansi("").IsEmpty());
}

TEST_F(CodePage, UnrepresentableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(StringToAnsi(u"a\u0416b"), "a?b");
    EXPECT_EQ(StringToAnsi(CString()), "");
}

TEST_F(CodePage, LongTextsConvertCompletely)
{
    // Longer than the converter's working chunk.
    const std::string bytes(100000, '\xE9');
    EXPECT_EQ(ansi(bytes), CString(u'\u00E9', 100000));
    EXPECT_EQ(StringToAnsi(CString(u'\u20AC', 50000)), std::string(50000, '\x80'));
}

TEST_F(CodePage, EachConversionFollowsTheCodePageOfItsTime)
{
    // Conversions are kept from one call to the next: a change of the variable, or a code page
    // iconv does not know in between, must not leave the old one in use.
    for (int round = 0; round < 2; ++round) {
        setenv("DOCKET_ANSI_CODEPAGE", "WINDOWS-1251", 1);
        EXPECT_EQ(ansi("\xC0"), u"\u0410");
        EXPECT_EQ(StringToAnsi(u"\u0410"), "\xC0");
        setenv("DOCKET_ANSI_CODEPAGE", "NO-SUCH-CODE-PAGE", 1);
        EXPECT_THROW(ansi("\xC0"), std::exception);
        EXPECT_THROW(StringToAnsi(u"\u0410"), std::exception);
        unsetenv("DOCKET_ANSI_CODEPAGE");
        EXPECT_EQ(ansi("\xC0"), u"\u00C0");
        EXPECT_EQ(StringToAnsi(u"\u00C0\u0410"), "\xC0?");
    }
}

TEST_F(CodePage, EveryConversionStartsInTheInitialShiftState)
{
    // ISO-2022-JP shifts into JIS X 0208 with ESC $ B; a text converted after another that ended
    // shifted must begin unshifted again.
    setenv("DOCKET_ANSI_CODEPAGE", "ISO-2022-JP", 1);
    EXPECT_EQ(StringToAnsi(u"\u65E5"), "\x1B$BF|");
    EXPECT_EQ(StringToAnsi(u"\u65E5"), "\x1B$BF|");
    EXPECT_EQ(ansi("\x1B$BF|"), u"\u65E5");
    EXPECT_EQ(ansi("F|"), u"F|");
}
