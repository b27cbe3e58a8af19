#include "sources/LineCollector.h"

#include <algorithm>

namespace {

// The white space that trimming removes: blank, tab, vertical tab, form feed, the no-break space
// that spreadsheet exports put around values, and CR, since every CR goes anyway.
bool isBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\v' || ch == u'\f' || ch == u'\u00A0';
}

}  // namespace

void CLineCollector::Take(std::u16string_view text)
{
    for (;;) {
        const std::size_t lf = text.find(u'\n');
        if (lf == std::u16string_view::npos) {
            m_partial.append(text);
            return;
        }
        if (m_partial.empty()) {
            appendLine(text.substr(0, lf));
        } else {
            m_partial.append(text.substr(0, lf));
            appendLine(m_partial);
            m_partial.clear();
        }
        text.remove_prefix(lf + 1);
    }
}

void CLineCollector::Finish()
{
    appendLine(m_partial);
    m_partial.clear();
}

void CLineCollector::appendLine(std::u16string_view raw)
{
    while (!raw.empty() && isBlank(raw.front()))
        raw.remove_prefix(1);
    while (!raw.empty() && isBlank(raw.back()))
        raw.remove_suffix(1);
    if (raw.empty())
        return;
    std::u16string line;
    line.reserve(raw.size());
    // A CR inside the line joins its two sides; blanks that meet at such a join stay.
    for (std::size_t from = 0; from < raw.size();) {
        const std::size_t cr = std::min(raw.find(u'\r', from), raw.size());
        line.append(raw.substr(from, cr - from));
        from = cr + 1;
    }
    const int index = m_lines.GetSize();
    m_lines.SetSize(index + 1);
    m_lines.ElementAt(index) = CString(std::move(line));
}
