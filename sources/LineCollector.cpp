#include "sources/LineCollector.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The white space that trimming removes: blank, tab, vertical tab, form feed, the no-break space
// that spreadsheet exports put around values, and CR, since every CR goes anyway.
bool isBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\v' || ch == u'\f' || ch == u'\u00A0';
}

// The first position of unit in text from `from` on, or npos. The C library's byte search does the
// scanning; a hit counts only at the low byte of a unit whose high byte matches as well.
std::size_t findUnit(std::u16string_view text, char16_t unit, std::size_t from = 0)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size() * 2;
    const unsigned char low = unit & 0xFF;
    const unsigned char high = unit >> 8;
    for (std::size_t at = from * 2; at < size;) {
        const void* hit = std::memchr(bytes + at, low, size - at);
        if (!hit)
            break;
        const auto offset = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes);
        static_assert(std::endian::native == std::endian::little, "a unit's low byte comes first");
        if (offset % 2 == 0 && bytes[offset + 1] == high)
            return offset / 2;
        at = offset + 1;
    }
    return std::u16string_view::npos;
}

}  // namespace

void CLineCollector::Take(std::u16string_view text)
{
    for (;;) {
        const std::size_t lf = findUnit(text, u'\n');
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
        ++m_number;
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
    std::size_t cr = findUnit(raw, u'\r');
    if (cr == std::u16string_view::npos) {
        m_sink(raw, m_number);
        return;
    }
    // A CR inside the line joins its two sides; blanks that meet at such a join stay.
    m_joined.clear();
    for (std::size_t from = 0; from < raw.size(); cr = findUnit(raw, u'\r', from)) {
        const std::size_t end = std::min(cr, raw.size());
        m_joined.append(raw.substr(from, end - from));
        from = end + 1;
    }
    m_sink(m_joined, m_number);
}
