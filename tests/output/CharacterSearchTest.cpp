#include "output/CharacterSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::array<char16_t, 4> kStops{u'|', u'\0', u'"', u'\u2028'};

std::vector<std::size_t> found(std::u16string_view text, std::size_t from, std::size_t stopAfter = SIZE_MAX)
{
    const CharacterScanner<kStops.size()> scanner(kStops);
    std::vector<std::size_t> positions;
    scanner.Scan(text, from, [&](std::size_t at) {
        positions.push_back(at);
        return positions.size() < stopAfter;
    });
    return positions;
}

std::vector<std::size_t> expected(std::u16string_view text, std::size_t from, std::size_t stopAfter = SIZE_MAX)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = from; i < text.size() && positions.size() < stopAfter; ++i) {
        if (std::u16string_view(kStops.data(), kStops.size()).find(text[i]) != std::u16string_view::npos)
            positions.push_back(i);
    }
    return positions;
}

}  // namespace

TEST(CharacterScanner, FindsEveryStopInOrderWhateverItsPlaceInTheSteps)
{
    // Lengths and starts around the eight- and sixteen-unit steps, with a stop at every place, a
    // unit that differs from a stop only in its high byte, and runs of stops side by side.
    for (std::size_t length = 0; length <= 70; ++length) {
        for (std::size_t stop = 0; stop < length; ++stop) {
            std::u16string text(length, u'a');
            text[stop] = kStops[stop % kStops.size()];
            if (stop + 1 < length)
                text[stop + 1] = u'\u207C';  // '|' with another high byte
            for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{17}}) {
                EXPECT_EQ(found(text, from), expected(text, from)) << length << " " << stop << " " << from;
            }
        }
        const std::u16string stops(length, u'"');
        EXPECT_EQ(found(stops, 0), expected(stops, 0)) << length;
        EXPECT_EQ(found(stops, 0, 3), expected(stops, 0, 3)) << length;
    }
}
