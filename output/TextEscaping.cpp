/*
 * Rewrites values so that they can stand inside literals of the generated page. The JavaScript
 * functions work from one table: it supplies the list of specials that the scanner looks for and
 * the replacement for each hit, while the text between hits is copied in runs. The PHP and MySQL
 * functions share one loop that puts a mark before each special character, and CSS has its own
 * switch. Nothing here adds the surrounding quotes, so the caller's literal must use the quote
 * style that the chosen function serves.
 */
#include "output/TextEscaping.h"

#include "output/CharacterSearch.h"

#include <iterator>

namespace {

struct JavaScriptEscape {
    char16_t ch;
    std::u16string_view replacement;
};

// A new entry also needs kJavaScriptSpecialCount raised, or the static_assert below stops the
// build.
constexpr JavaScriptEscape kJavaScriptEscapes[] = {
    {u'\\', u"\\\\"},
    {u'\'', u"\\'"},
    {u'"', u"\\\""},
    {u'\r', u"\\r"},
    {u'\n', u"\\n"},
    {u'\u2028', u"\\u2028"},
    {u'\u2029', u"\\u2029"},
    {u'<', u"\\x3C"},
    {u'$', u"\\x24"},
};

std::u16string_view javaScriptReplacement(char16_t ch)
{
    for (const JavaScriptEscape& escape : kJavaScriptEscapes) {
        if (escape.ch == ch)
            return escape.replacement;
    }
    // An empty result would drop the character from the output, so this is meant for characters of
    // the table.
    return {};
}

}  // namespace

const std::array<char16_t, kJavaScriptSpecialCount> kJavaScriptSpecials = [] {
    static_assert(std::size(kJavaScriptEscapes) == kJavaScriptSpecialCount);
    std::array<char16_t, kJavaScriptSpecialCount> specials{};
    for (std::size_t k = 0; k < specials.size(); ++k)
        specials[k] = kJavaScriptEscapes[k].ch;
    return specials;
}();

CString EscapeJavaScriptString(const CString& value)
{
    CString escaped;
    escaped.Preallocate(value.GetLength() + 8);
    AppendEscapedJavaScriptString(value.view(), escaped);
    return escaped;
}

void AppendEscapedJavaScriptString(std::u16string_view value, CString& escaped)
{
    // Built on the first call and reused by later ones.
    static const CharacterScanner scanner(kJavaScriptSpecials);
    // Runs of plain characters are copied in one piece.
    std::size_t plain = 0;
    // For a'b the hit is at 1: "a" is copied, \' is appended and plain becomes 2, which leaves "b"
    // for the last append.
    scanner.Scan(value, 0, [&](std::size_t at) {
        escaped += value.substr(plain, at - plain);
        escaped += javaScriptReplacement(value[at]);
        plain = at + 1;
        return true;
    });
    escaped += value.substr(plain);
}

namespace {

// PHP string literals and MySQL identifiers mark each special character with one escape character
// before it and read every other character as it stands.
CString markBefore(const CString& value, std::u16string_view specials, char16_t mark)
{
    CString escaped;
    escaped.Preallocate(value.GetLength() + 8);
    for (const char16_t ch : value.view()) {
        if (specials.find(ch) != std::u16string_view::npos)
            escaped += mark;
        escaped += ch;
    }
    return escaped;
}

}  // namespace

CString EscapePhpSingleQuoted(const CString& value)
{
    // The order matters: the apostrophes that Replace inserts must stay bare to close and reopen
    // the literal. The value a$b's first becomes a$b\'s, then a$'.'b\'s.
    CString escaped = markBefore(value, u"\\'", u'\\');
    escaped.Replace(u"$", u"$'.'");
    return escaped;
}

CString EscapePhpDoubleQuoted(const CString& value)
{
    return markBefore(value, u"\\\"$", u'\\');
}

CString EscapeCssString(const CString& value)
{
    CString escaped;
    escaped.Preallocate(value.GetLength() + 8);
    for (const char16_t ch : value.view()) {
        switch (ch) {
        case u'\\': escaped += u"\\\\"; break;
        case u'\'': escaped += u"\\'"; break;
        case u'"': escaped += u"\\\""; break;
        // A hexadecimal escape ends at the blank after it, which CSS drops.
        case u'\n': escaped += u"\\A "; break;
        case u'\r': escaped += u"\\D "; break;
        case u'\f': escaped += u"\\C "; break;
        // Without the blank, "<b" would give \3Cb, which CSS reads as the single code point 3CB.
        case u'<': escaped += u"\\3C "; break;
        case u'$': escaped += u"\\24 "; break;
        default: escaped += ch; break;
        }
    }
    return escaped;
}

CString EscapeMySqlIdentifier(const CString& name)
{
    // Mark and special are the same character here, so a`b becomes a``b.
    return markBefore(name, u"`", u'`');
}
