/*
 * Each test builds CString values in place and compares the result with a literal, so the tests
 * share no state and can run in any order. Table-driven tests put each call and its expected text
 * in a Case row and loop over the rows. Where one object is edited several times in a test, each
 * step starts from the text the step before it left, so the order of those lines matters. The
 * UTF-8 tests go furthest: they convert every code point there and back, and check long texts
 * against a plain decoder written in the test itself.
 */
#include "platform/base/CString.h"

#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Prints a UTF-16 text readably in failure messages.
std::string show(const CString& s) { return s.ToUtf8(); }

}  // namespace

TEST(CString, FormatsTheConversionsTheModuleUses)
{
    CString s;
    s.Format(u"#%02X%02X%02X", 255, 0, 10);
    EXPECT_EQ(s, u"#FF000A");
    // Format replaces what the earlier call left in s, and %s takes a CString object as well as a
    // plain pointer.
    s.Format(u"%d|%s|%s", -1, CString(u"a"), u"b");
    EXPECT_EQ(s, u"-1|a|b");
}

TEST(CString, FormatHonoursFlagsWidthAndPrecision)
{
    struct Case {
        CString got;
        const char16_t* expected;
    };
    auto fmt = [](const char16_t* format, const auto&... args) {
        CString s;
        s.Format(format, args...);
        return s;
    };
    // Width is a minimum and counts the sign: -42 under %05d gives -0042, while 0xABC under %02X
    // keeps its three digits. Precision cuts strings, and a negative precision passed through *
    // counts as none given. 0.25 is exact in binary, so one decimal is a true tie and goes to the
    // even digit, 0.2. A null string pointer prints as empty text.
    const Case cases[] = {
        {fmt(u"[%5s]", u"ab"), u"[   ab]"},
        {fmt(u"[%-5s]", u"ab"), u"[ab   ]"},
        {fmt(u"[%.2s]", u"abcdef"), u"[ab]"},
        {fmt(u"[%5.1s]", CString(u"xyz")), u"[    x]"},
        {fmt(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[]"},
        // Width counts UTF-16 units; non-ASCII text passes through unchanged.
        {fmt(u"[%4s]", u"\u00E9\u20AC"), u"[  \u00E9\u20AC]"},
        {fmt(u"[%s]", u"\xD834\xDD1E"), u"[\xD834\xDD1E]"},
        {fmt(u"%d", INT_MIN), u"-2147483648"},
        {fmt(u"[%5d]", 42), u"[   42]"},
        {fmt(u"[%-5d]", 42), u"[42   ]"},
        {fmt(u"[%05d]", -42), u"[-0042]"},
        {fmt(u"[%+d]", 7), u"[+7]"},
        {fmt(u"[%*d]", 4, 7), u"[   7]"},
        {fmt(u"[%*d]", -4, 7), u"[7   ]"},  // a negative width aligns left
        {fmt(u"[%*s]", -4, u"ab"), u"[ab  ]"},
        {fmt(u"[%.*s]", 2, u"abcdef"), u"[ab]"},
        {fmt(u"[%.*s]", -1, u"abc"), u"[abc]"},
        {fmt(u"[%.*f]", 1, 0.25), u"[0.2]"},
        {fmt(u"%02X", 10), u"0A"},
        {fmt(u"%02X", 0xABC), u"ABC"},
        {fmt(u"%02x", 255), u"ff"},
        {fmt(u"%X", 0x7D756Cu), u"7D756C"},
        // An int is 32 bits wide: its unsigned and hexadecimal forms must not grow to 64 bits.
        {fmt(u"%X", -1), u"FFFFFFFF"},
        {fmt(u"%u", -1), u"4294967295"},
        {fmt(u"%x", INT_MIN), u"80000000"},
        {fmt(u"%lld", -5LL), u"-5"},
        {fmt(u"%.2f", 2.5), u"2.50"},
        {fmt(u"%c%c", u'O', u'K'), u"OK"},
        {fmt(u"100%%"), u"100%"},
        {fmt(u"%d items, %s", 3, u"done"), u"3 items, done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << "got \"" << show(c.got) << "\", want \"" << show(c.expected) << "\"";
}

TEST(CString, FormatIsNotCutShortByWideFields)
{
    CString s;
    // The number is padded to 600 units, then come the bar and three letters: 600 + 1 + 3 = 604.
    // Checking the tail as well shows that the text after the wide field survives.
    s.Format(u"%600d|%s", 1, u"end");
    EXPECT_EQ(s.GetLength(), 604);
    EXPECT_EQ(s.Right(5), u"1|end");
    // One digit, the point and 700 decimals make 702.
    s.Format(u"%.700f", 1.0);
    EXPECT_EQ(s.GetLength(), 702);
}

TEST(CString, AppendFormatKeepsTheExistingText)
{
    CString s(u"x=");
    s.AppendFormat(u"%d;", 5);
    s.AppendFormat(u"%s", u"end");
    EXPECT_EQ(s, u"x=5;end");
}

TEST(CString, TrimRemovesWhiteSpaceOnlyAtTheEnds)
{
    CString s(u" \t\r\n a \t b \v\f\r\n");
    s.Trim();
    EXPECT_EQ(s, u"a \t b");

    CString blank(u" \t \r\n");
    blank.Trim();
    EXPECT_TRUE(blank.IsEmpty());

    CString chars(u"xxaxbxx");
    chars.Trim(u'x');
    EXPECT_EQ(chars, u"axb");

    // The argument is a set of characters, not a prefix. TrimLeft drops '-', '=' and '-' one after
    // another; matching "-=" as a whole would have left "-value=-".
    CString set(u"-=-value=-");
    set.TrimLeft(u"-=");
    EXPECT_EQ(set, u"value=-");
    set.TrimRight(u"-=");
    EXPECT_EQ(set, u"value");
}

TEST(CString, CaseMappingCoversNonAsciiLetters)
{
    // The sharp s stays as it is in both directions. Its full upper-case form is the two letters
    // SS, which would change the length of the text.
    CString s(u"ABC \u00C4\u00D6\u00DC \u00C9\u00C0 \u03A9 \u0416 \u00DF 123");
    s.MakeLower();
    EXPECT_EQ(s, u"abc \u00E4\u00F6\u00FC \u00E9\u00E0 \u03C9 \u0436 \u00DF 123") << show(s);
    s.MakeUpper();
    EXPECT_EQ(s, u"ABC \u00C4\u00D6\u00DC \u00C9\u00C0 \u03A9 \u0416 \u00DF 123") << show(s);

    // A surrogate pair is not a letter of its own: the units must survive unchanged.
    CString pair(u"\xD801\xDC00");
    // The pair encodes U+10400, which has a lower-case form in Unicode, so this expectation holds
    // the mapping to single units.
    pair.MakeLower();
    EXPECT_EQ(pair, u"\xD801\xDC00");
}

TEST(CString, FindReportsIndexOrMinusOne)
{
    // A negative start is refused, not moved to 0: 'a' stands at index 0, yet Find(u'a', -1) gives
    // -1. A start equal to the length, 6, or beyond it finds nothing.
    const CString s(u"abcabc");
    EXPECT_EQ(s.Find(u'b'), 1);
    EXPECT_EQ(s.Find(u'b', 2), 4);
    EXPECT_EQ(s.Find(u'z'), -1);
    EXPECT_EQ(s.Find(u'a', 6), -1);
    EXPECT_EQ(s.Find(u'a', -1), -1);
    EXPECT_EQ(s.Find(u"ca"), 2);
    EXPECT_EQ(s.Find(u"abc", 1), 3);
    EXPECT_EQ(s.Find(u"abcd"), -1);
    EXPECT_EQ(s.Find(u"c", 6), -1);
    EXPECT_EQ(s.Find(u"x", 100), -1);
    EXPECT_EQ(s.ReverseFind(u'a'), 3);
    EXPECT_EQ(s.ReverseFind(u'z'), -1);
    EXPECT_EQ(s.FindOneOf(u"xc"), 2);
    EXPECT_EQ(CString().Find(u'a'), -1);
}

TEST(CString, ReplaceCountsNonOverlappingMatches)
{
    // Matches are taken at 0 and 2; the one at 1 overlaps the first and is not counted.
    CString s(u"aaaa");
    EXPECT_EQ(s.Replace(u"aa", u"b"), 2);
    EXPECT_EQ(s, u"bb");

    // The replacement is not searched again.
    CString grow(u"a-a");
    EXPECT_EQ(grow.Replace(u"a", u"aa"), 2);
    EXPECT_EQ(grow, u"aa-aa");

    CString shrink(u"$ID$ and $ID$");
    EXPECT_EQ(shrink.Replace(u"$ID$", u""), 2);
    EXPECT_EQ(shrink, u" and ");

    // An empty search text matches nowhere, so the count is 0 and the text stays as it was.
    CString none(u"abc");
    EXPECT_EQ(none.Replace(u"", u"x"), 0);
    EXPECT_EQ(none.Replace(u"zz", u"x"), 0);
    EXPECT_EQ(none, u"abc");

    CString chars(u"a|b|c");
    EXPECT_EQ(chars.Replace(u'|', u';'), 2);
    EXPECT_EQ(chars, u"a;b;c");
}

TEST(CString, CompareIsOrdinalAndCompareNoCaseFoldsCase)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int compare;
        int compareNoCase;
    };
    // The results are compared as exact values, so Compare must return -1, 0 or 1 and not a raw
    // difference of units. A null pointer compares as the empty string.
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"abd", -1, -1},
        {u"abd", u"abc", 1, 1},
        {u"B", u"a", -1, 1},  // 'B' sorts before 'a' by code unit
        {u"ab", u"abc", -1, -1},
        {u"abc", u"ab", 1, 1},
        {u"Arial", u"arial", -1, 0},
        {u"\u00C4pfel", u"\u00E4PFEL", -1, 0},
        {u"", u"", 0, 0},
        {u"a", nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        const CString a(c.a);
        EXPECT_EQ(a.Compare(c.b), c.compare) << show(a);
        EXPECT_EQ(a.CompareNoCase(c.b), c.compareNoCase) << show(a);
    }
}

TEST(CString, MidLeftRightClampTheirBounds)
{
    const CString s(u"abcdef");
    struct Case {
        CString got;
        const char16_t* expected;
    };
    // A negative start moves to 0 without shortening the count, so Mid(-1, 2) gives "ab" and not
    // "a". The INT_MAX rows guard the bounds arithmetic: 1 + INT_MAX does not fit in an int, so
    // start and count must not simply be added.
    const Case cases[] = {
        {s.Mid(2), u"cdef"},
        {s.Mid(2, 2), u"cd"},
        {s.Mid(-1, 2), u"ab"},
        {s.Mid(4, 100), u"ef"},
        {s.Mid(1, INT_MAX), u"bcdef"},
        {s.Mid(6), u""},
        {s.Mid(INT_MAX, INT_MAX), u""},
        {s.Mid(1, -1), u""},
        {s.Left(2), u"ab"},
        {s.Left(0), u""},
        {s.Left(-1), u""},
        {s.Left(100), u"abcdef"},
        {s.Right(2), u"ef"},
        {s.Right(-3), u""},
        {s.Right(100), u"abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << show(c.got);
}

TEST(CString, Utf8RoundTripsEveryCodePoint)
{
    std::u16string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        // Surrogate values have no UTF-8 form of their own; they would come back as U+FFFD and
        // break the round trip.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        if (cp < 0x10000) {
            all += static_cast<char16_t>(cp);
        } else {
            // For U+1D11E the offset is 0xD11E: its upper bits give 0x34 and its low ten bits
            // 0x11E, hence D834 DD1E.
            all += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    const CString text(all);
    const CString back = CString::FromUtf8(text.ToUtf8());
    // A plain truth check keeps a mismatch from printing two texts of over two million units each.
    EXPECT_TRUE(back == text);
}

TEST(CString, Utf8EncodesSurrogatePairsAsOneCodePoint)
{
    // The four characters take one, two, three and four bytes.
    EXPECT_EQ(CString(u"a\u00E9\u20AC\xD834\xDD1E").ToUtf8(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");
    EXPECT_EQ(CString::FromUtf8("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
}

TEST(CString, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        std::string bytes;
        const char16_t* expected;
    };
    // Each bad byte gives its own U+FFFD, not each bad sequence: F0 9F 98 before 'A' gives three,
    // and the 'A' is still read. The literals are split because 'b' and 'A' are hex digits and
    // would otherwise join the escape before them.
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},                               // cut short at the end
        {"\xC3(", u"\uFFFD("},                             // continuation missing
        {"\xC0\x80", u"\uFFFD\uFFFD"},                     // overlong NUL
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong slash
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xF0\x9F\x98" "A", u"\uFFFD\uFFFD\uFFFDA"},
        {"\x80", u"\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString::FromUtf8(c.bytes), c.expected) << show(CString::FromUtf8(c.bytes));
}

TEST(CString, LoneSurrogatesBecomeReplacementCharactersInUtf8)
{
    EXPECT_EQ(CString(u"a\xD800" "b").ToUtf8(), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(CString(u"\xDC00").ToUtf8(), "\xEF\xBF\xBD");
    // A low surrogate before a high one is not a pair, so each is replaced separately.
    EXPECT_EQ(CString(u"\xDC00\xD800").ToUtf8(), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(CString(u"x\xD800").ToUtf8(), "x\xEF\xBF\xBD");
}

// Long texts are converted eight ASCII units at a time through a buffer: every other unit at every
// offset of a step, and the buffer's edge, must give what converting one code point at a time gives.
TEST(CString, LongTextsGiveTheUtf8OfEachCodePoint)
{
    // 0x7F and 0x80 are the last unit that takes one byte and the first that takes two.
    const std::u16string others[] = {u"\u00E9", u"\u20AC", u"\xD834\xDD1E", u"\xD800", u"\xDC00", u"\x7F", u"\x80"};
    for (const std::u16string& other : others) {
        // Twenty offsets cover every position within a step of eight more than twice. Each
        // replacement swaps equal lengths, so the text stays 5000 units long and the second copy
        // starts at 4090 to 4109.
        for (std::size_t at = 0; at < 20; ++at) {
            std::u16string text(5000, u'a');
            text.replace(at, other.size(), other);
            text.replace(4090 + at, other.size(), other);
            std::string expected;
            for (std::size_t i = 0; i < text.size(); ++i) {
                char32_t cp = text[i];
                // The low half is consumed here by ++i, so the loop does not meet it again as a
                // lone surrogate. D834 DD1E gives 0x10000 + 0xD000 + 0x11E = 0x1D11E.
                if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
                else if (cp >= 0xD800 && cp <= 0xDFFF)
                    cp = 0xFFFD;
                AppendUtf8(expected, cp);
            }
            EXPECT_EQ(CString(text).ToUtf8(), expected) << "at " << at;
        }
    }
}

TEST(CString, BufferAccessStopsAtTheFirstZero)
{
    CString s;
    char16_t* buffer = s.GetBuffer(10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    buffer[2] = u'\0';
    // Without an argument the length is taken from the terminator, so the zero must be in place
    // before this call. The result is 2 units, not the 10 asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"hi");
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(CString, TokenizeLeavesTheStartJustPastTheDelimiter)
{
    // Callers take the rest of the text from the start position, so it must be exact.
    const CString text(u"ab;cd;;e");
    int start = 0;
    EXPECT_EQ(text.Tokenize(u";", start), u"ab");
    EXPECT_EQ(start, 3);
    EXPECT_EQ(text.Mid(start), u"cd;;e");
    EXPECT_EQ(text.Tokenize(u";", start), u"cd");
    EXPECT_EQ(start, 6);
    // The search starts on the second of the two semicolons, at index 6, and skips it, so no empty
    // token comes out. No delimiter follows "e", so start ends at the length, 8; only the next
    // call sets it to -1.
    EXPECT_EQ(text.Tokenize(u";", start), u"e");
    EXPECT_EQ(start, 8);
    EXPECT_TRUE(text.Tokenize(u";", start).IsEmpty());
    EXPECT_EQ(start, -1);
}

TEST(CString, EditingOperationsClampIndices)
{
    CString s(u"abc");
    // Insert and Delete return the new length, whereas Remove returns how many units it took out.
    EXPECT_EQ(s.Insert(-5, u'x'), 4);
    EXPECT_EQ(s, u"xabc");
    EXPECT_EQ(s.Insert(100, u"yz"), 6);
    EXPECT_EQ(s, u"xabcyz");
    EXPECT_EQ(s.Delete(4, 100), 4);
    EXPECT_EQ(s, u"xabc");
    EXPECT_EQ(s.Delete(10), 4);
    EXPECT_EQ(s.Remove(u'a'), 1);
    EXPECT_EQ(s, u"xbc");

    int start = 0;
    const CString list(u",a,,b,");
    std::vector<CString> tokens;
    // The end shows in start, not in an empty token. After "b" start is 6, the length of the list,
    // so that token is still kept; the next call finds nothing and makes start negative.
    for (CString t = list.Tokenize(u",", start); start >= 0; t = list.Tokenize(u",", start))
        tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], u"a");
    EXPECT_EQ(tokens[1], u"b");
}
