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
        default: continue;
        }
        escaped += value.substr(plain, i - plain);
        escaped += replacement;
        plain = i + 1;
    }
    escaped += value.substr(plain);
}

CString EscapePhpSingleQuoted(const CString& value)
{
    CString escaped;
    escaped.Preallocate(value.GetLength() + 8);
    for (const char16_t ch : value.view()) {
        if (ch == u'\\' || ch == u'\'')
            escaped += u'\\';
        escaped += ch;
    }
    return escaped;
}

CString EscapePhpDoubleQuoted(const CString& value)
{
    CString escaped;
    escaped.Preallocate(value.GetLength() + 8);
    for (const char16_t ch : value.view()) {
        if (ch == u'\\' || ch == u'"' || ch == u'$')
            escaped += u'\\';
        escaped += ch;
    }
    return escaped;
}

CString EscapeMySqlIdentifier(const CString& name)
{
    CString escaped;
    escaped.Preallocate(name.GetLength() + 2);
    for (const char16_t ch : name.view()) {
        if (ch == u'`')
            escaped += u'`';
        escaped += ch;
    }
    return escaped;
}
