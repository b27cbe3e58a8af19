#include "output/TextEscaping.h"

CString EscapeJavaScriptString(const CString& value)
{
    CString escaped;
    escaped.Preallocate(value.GetLength() + 8);
    for (const char16_t ch : value.view()) {
        switch (ch) {
        case u'\\': escaped += u"\\\\"; break;
        case u'\'': escaped += u"\\'"; break;
        case u'"': escaped += u"\\\""; break;
        case u'\r': escaped += u"\\r"; break;
        case u'\n': escaped += u"\\n"; break;
        case u'\u2028': escaped += u"\\u2028"; break;
        case u'\u2029': escaped += u"\\u2029"; break;
        case u'<': escaped += u"\\x3C"; break;
        default: escaped += ch; break;
        }
    }
    return escaped;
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
