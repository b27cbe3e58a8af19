// The base font size kept per breakpoint of the host's responsive design.

#include "core/BrindleExtension.h"

#include "output/EventRecord.h"

namespace {

// Reads a number as _wtoi does: leading white space, an optional sign, digits up to the first
// other character; 0 without digits. Saturates instead of overflowing.
int parseLeadingInt(const CString& text)
{
    int i = 0;
    const int n = text.GetLength();
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(value);
}

CString decimal(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

}  // namespace

void CBrindleExtension::LoadBreakpointData(int breakpoint, int)
{
    m_nCurrentBreakpoint = breakpoint;
    CString value;
    if (m_mapBreakpointData.Lookup(decimal(breakpoint), value))
        m_nFontSize = parseLeadingInt(ExtractField(value, 0, u'|'));
}

void CBrindleExtension::StoreBreakpointData()
{
    m_mapBreakpointData.SetAt(decimal(m_nCurrentBreakpoint), decimal(m_nFontSize));
}

CString CBrindleExtension::GetBreakPointCSS(int, int, int, int) { return {}; }
