#include "host/Utf8Stream.h"

#include "platform/base/CString.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// Units converted in one go: at most three bytes each, so a step never grows the piece much
// beyond its size.
constexpr std::size_t kStepUnits = std::size_t{1} << 16;
constexpr std::u16string_view kPlaceholder = u"$ID$";

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

// The first "$ID$" in text from `from` on, or npos. The C library's byte search finds each '$',
// which page text holds rarely (values have theirs escaped); a hit counts only at the low byte of
// a unit whose high byte is zero.
std::size_t findPlaceholder(std::u16string_view text, std::size_t from)
{
    static_assert(std::endian::native == std::endian::little, "a unit's low byte comes first");
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size() * 2;
    for (std::size_t at = from * 2; at < size;) {
        const void* hit = std::memchr(bytes + at, '$', size - at);
        if (!hit)
            break;
        const auto offset = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes);
        if (offset % 2 == 0 && bytes[offset + 1] == 0 && text.substr(offset / 2, kPlaceholder.size()) == kPlaceholder)
            return offset / 2;
        at = offset + 1;
    }
    return std::u16string_view::npos;
}

}  // namespace

CUtf8Stream::CUtf8Stream(Sink sink) : m_sink(std::move(sink))
{
    m_piece.reserve(kPieceBytes + 3 * kStepUnits);
}

void CUtf8Stream::Append(std::string_view utf8)
{
    if (m_piece.size() + utf8.size() > kPieceBytes)
        Flush();
    if (utf8.size() >= kPieceBytes) {
        m_sink(utf8);
        return;
    }
    m_piece.append(utf8);
}

void CUtf8Stream::AppendWithElementId(std::u16string_view text, std::u16string_view id)
{
    std::size_t start = 0;
    for (std::size_t at = findPlaceholder(text, 0); at != std::u16string_view::npos; at = findPlaceholder(text, start)) {
        appendText(text.substr(start, at - start));
        appendText(id);
        start = at + kPlaceholder.size();
    }
    appendText(text.substr(start));
}

void CUtf8Stream::Flush()
{
    if (m_piece.empty())
        return;
    m_sink(m_piece);
    m_piece.clear();
}

void CUtf8Stream::appendText(std::u16string_view text)
{
    while (!text.empty()) {
        std::size_t step = std::min(text.size(), kStepUnits);
        // A surrogate pair is converted whole, never as two lone halves.
        if (step < text.size() && isHighSurrogate(text[step - 1]))
            --step;
        AppendUtf8(m_piece, text.substr(0, step));
        text.remove_prefix(step);
        if (m_piece.size() >= kPieceBytes)
            Flush();
    }
}

std::string WithElementId(std::u16string_view text, std::u16string_view id)
{
    std::string whole;
    {
        CUtf8Stream stream([&whole](std::string_view piece) { whole.append(piece); });
        stream.AppendWithElementId(text, id);
        stream.Flush();
    }
    return whole;
}
