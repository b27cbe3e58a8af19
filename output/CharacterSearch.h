#pragma once
// CharacterScanner: finds, in order, every position of a text whose code unit is one of a few
// given ones. Generated page text is mostly plain characters, so scanning eight code units per
// step for the rare special ones is what keeps escaping and field splitting close to the cost of
// a copy.

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

template <std::size_t N>
class CharacterScanner {
public:
    explicit CharacterScanner(const std::array<char16_t, N>& set) : m_set(set)
    {
#if defined(__SSE2__)
        for (std::size_t k = 0; k < N; ++k)
            m_probes[k] = _mm_set1_epi16(static_cast<short>(set[k]));
#endif
    }

    // Calls visit(position) for each position at or after `from` that holds one of the set, in
    // order, until visit returns false.
    template <typename Visit>
    void Scan(std::u16string_view text, std::size_t from, Visit&& visit) const
    {
#if defined(__x86_64__)
        // Processors with AVX2 compare sixteen code units a step; the set's comparisons are most
        // of the cost of a plain text.
        if (hasAvx2()) {
            scanSixteenAtATime(text, from, visit);
            return;
        }
#endif
        scanFrom(text, from, visit);
    }

    // The first position at or after `from` that holds one of the set, or the text's size.
    std::size_t FindFirst(std::u16string_view text, std::size_t from) const
    {
        std::size_t found = text.size();
        Scan(text, from, [&found](std::size_t at) {
            found = at;
            return false;
        });
        return found;
    }

private:
    // Eight code units a step, then one at a time; false once visit has said to stop.
    template <typename Visit>
    bool scanFrom(std::u16string_view text, std::size_t i, Visit& visit) const
    {
        const char16_t* const data = text.data();
        const std::size_t size = text.size();
#if defined(__SSE2__)
        for (; i + 8 <= size; i += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            __m128i hits = _mm_setzero_si128();
            for (const __m128i& probe : m_probes)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi16(chunk, probe));
            // Two mask bits per code unit.
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1, mask &= mask - 1) {
                if (!visit(i + static_cast<std::size_t>(std::countr_zero(mask)) / 2))
                    return false;
            }
        }
#endif
        for (; i < size; ++i) {
            if (contains(data[i]) && !visit(i))
                return false;
        }
        return true;
    }

#if defined(__x86_64__)
    static bool hasAvx2()
    {
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }

    template <typename Visit>
    [[gnu::target("avx2")]] void scanSixteenAtATime(std::u16string_view text, std::size_t i, Visit& visit) const
    {
        const char16_t* const data = text.data();
        const std::size_t size = text.size();
        if (i + 16 <= size) {
            __m256i probes[N];
            for (std::size_t k = 0; k < N; ++k)
                probes[k] = _mm256_set1_epi16(static_cast<short>(m_set[k]));
            for (; i + 16 <= size; i += 16) {
                const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
                __m256i hits = _mm256_setzero_si256();
                for (const __m256i& probe : probes)
                    hits = _mm256_or_si256(hits, _mm256_cmpeq_epi16(chunk, probe));
                for (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits)); mask != 0; mask &= mask - 1, mask &= mask - 1) {
                    if (!visit(i + static_cast<std::size_t>(std::countr_zero(mask)) / 2))
                        return;
                }
            }
        }
        scanFrom(text, i, visit);
    }
#endif

    bool contains(char16_t ch) const
    {
        for (const char16_t wanted : m_set) {
            if (ch == wanted)
                return true;
        }
        return false;
    }

    std::array<char16_t, N> m_set;
#if defined(__SSE2__)
    __m128i m_probes[N];
#endif
};
