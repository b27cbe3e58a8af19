/*
 * Checks the table of 140 named colours as a grid of 10 rows and 14 columns, first for distinct
 * values and names, then at selected positions. Order matters as much as content, since an entry
 * is looked up by row and column.
 */
#include "controls/NamedColors.h"
#include "platform/base/CString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Rows are stored one after another, so row 4, column 5 is entry 4 · 14 + 5 = 61. Rows run from 0
// to 9 and columns from 0 to 13.
const NamedColor& At(int row, int column) { return kNamedColors[static_cast<std::size_t>(row * 14 + column)]; }

}  // namespace

TEST(NamedColors, EveryValueAndNameIsDistinct)
{
    std::set<COLORREF> values;
    std::set<std::u16string> names;
    for (const NamedColor& entry : kNamedColors) {
        EXPECT_EQ(entry.crColor & 0xFF000000u, 0u) << CString(entry.szName).ToUtf8();
        values.insert(entry.crColor);
        names.insert(entry.szName);
    }
    // Sets drop repeats, so a value or name used twice among 140 entries would leave fewer than
    // 140.
    EXPECT_EQ(values.size(), 140u);
    EXPECT_EQ(names.size(), 140u);
}

TEST(NamedColors, FuchsiaAndAquaStayApartFromMagentaAndCyan)
{
    struct Case {
        int row, column;
        const char16_t* name;
        COLORREF value;
    };
    // CSS gives both names of a pair the same value. Here Fuchsia and Aqua hold 0xFE instead of
    // 0xFF in two channels, so a search by value can tell them apart.
    const Case cases[] = {
        {2, 12, u"Fuchsia", 0x00FE00FE},
        {3, 12, u"Magenta", 0x00FF00FF},
        {8, 11, u"Aqua", 0x00FEFE00},
        {9, 11, u"Cyan", 0x00FFFF00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(At(c.row, c.column).szName), c.name);
        EXPECT_EQ(At(c.row, c.column).crColor, c.value) << CString(c.name).ToUtf8();
    }
}

TEST(NamedColors, GridCornersAndSamplesHoldTheirCssValues)
{
    // Red is the low byte: 0x00BBGGRR.
    EXPECT_EQ(std::u16string(At(0, 0).szName), u"Black");
    EXPECT_EQ(At(0, 0).crColor, 0x00000000u);
    EXPECT_EQ(std::u16string(At(0, 13).szName), u"Medium Violet Red");
    EXPECT_EQ(At(0, 13).crColor, 0x008515C7u);
    EXPECT_EQ(std::u16string(At(4, 5).szName), u"Red");
    EXPECT_EQ(At(4, 5).crColor, 0x000000FFu);
    EXPECT_EQ(std::u16string(At(4, 7).szName), u"Light Goldenrod Yellow");
    EXPECT_EQ(At(4, 7).crColor, 0x00D2FAFAu);
    EXPECT_EQ(std::u16string(At(9, 0).szName), u"White");
    EXPECT_EQ(At(9, 0).crColor, 0x00FFFFFFu);
    EXPECT_EQ(std::u16string(At(9, 13).szName), u"Sea Shell");
    EXPECT_EQ(At(9, 13).crColor, 0x00EEF5FFu);
}
