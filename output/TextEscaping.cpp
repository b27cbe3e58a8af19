#include "output/TextEscaping.h"

CString EscapeJavaScriptString(const CString& value)
{
    CString escaped;
    escaped.Preallocate(value.GetLength() + 8);
    AppendEscapedJavaScriptString(value.view(), escaped);
    return escaped;
}

void AppendEscapedJavaScriptString(std::u16string_view value, CString& escaped)
{
    // Runs of plain characters are copied in one piece.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t* replacement = nullptr;
        switch (value[i]) {
        case u'\\': replacement = u"\\\\"; break;
        case u'\'': replacement = u"\\'"; break;
        case u'"': replacement = u"\\\""; break;
        case u'\r': replacement = u"\\r"; break;
        case u'\n': replacement = u"\\n"; break;
        case u'\u2028': replacement = u"\\u2028"; break;
        case u'\u2029': replacement = u"\\u2029"; break;
        case u'<': replacement = u"\\x3C"; break;
        case u'$': replacement = u"\\x24"; break;
        default: continue;
        }
        escaped += value.substr(plain, i - plain);
        escaped += replacement;
        plain = i + 1;
    }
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
        case u'<': escaped += u"\\3C "; break;
        case u'$': escaped += u"\\24 "; break;
        default: escaped += ch; break;
        }
    }
    return escaped;
}

CString EscapeMySqlIdentifier(const CString& name)
{
    return markBefore(name, u"`", u'`');
}
