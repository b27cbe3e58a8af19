#pragma once
// Searches of UTF-16 texts for one of a few marks. Site texts run to megabytes while their tags and
// attribute values are tens of units long, so eight units are compared at once where the processor
// can.

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The position of the first of the marks in text from pos on, or npos.
template <char16_t... Marks>
std::size_t FindFirstOf(std::u16string_view text, std::size_t pos)
{
#if defined(__SSE2__)
    const std::size_t size = text.size();
    for (; pos + 8 <= size; pos += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        const __m128i hits = (_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(Marks))) | ...);
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
            return pos + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
    }
#endif
    for (; pos < text.size(); ++pos) {
        if (((text[pos] == Marks) || ...))
            return pos;
    }
    return std::u16string_view::npos;
}
