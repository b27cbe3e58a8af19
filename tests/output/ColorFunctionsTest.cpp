#include "output/ColorFunctions.h"

#include <gtest/gtest.h>

namespace {

const double kBorderShade = static_cast<double>(0.1f);

TEST(FormatColor, WritesRedFirstAndIgnoresTheTopByte)
{
    const struct {
        COLORREF value;
        const char16_t* text;
    } cases[] = {
        {0x000000, u"#000000"}, {0xEBEBEB, u"#EBEBEB"}, {0x0000FF, u"#FF0000"},
        {0x7D756C, u"#6C757D"}, {0xFF123456, u"#563412"}, {0xFFFFFFFF, u"#FFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatColor(c.value), c.text) << std::hex << c.value;
}

TEST(ParseColor, ReadsTheNumberAfterTheFirstHashLikeWcstol)
{
    const struct {
        const char16_t* text;
        COLORREF value;
    } cases[] = {
        {u"#FF0000", 0x0000FF},
        {u"#7D756C", RGB(0x7D, 0x75, 0x6C)},
        {u"#6c757d", 0x7D756C},
        {u"red", 0xFFFFFFFF},
        {u"", 0xFFFFFFFF},
        {u"#", 0},
        {u"#FFF", RGB(0x00, 0x0F, 0xFF)},  // one number, not the short form
        {u"x#00FF00y", 0x00FF00},
        {u"#12#345678", 0x120000},           // only the first '#' counts
        {u"#  \t102030", RGB(0x10, 0x20, 0x30)},  // leading white space
        {u"#0x102030", RGB(0x10, 0x20, 0x30)},    // hexadecimal prefix
        {u"#0xZ", 0},                              // "0" read, the 'x' stops it
        {u"#+102030", RGB(0x10, 0x20, 0x30)},
        {u"#-1", 0xFFFFFF},                        // -1 is 0xFFFFFFFF; the top byte is cleared
        {u"#-000100", 0x00FFFF},                   // -0x100 = 0xFFFFFF00
        {u"#1020304050", 0xFFFFFF},                // saturates at 0x7FFFFFFF
        {u"#-1020304050", 0x000000},               // saturates at 0x80000000
        {u"#ABCDEFG", RGB(0xAB, 0xCD, 0xEF)},      // stops at the first non-digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColor(c.text), c.value) << CString(c.text).ToUtf8();
}

TEST(ParseColor, ReadsBackWhatFormatColorWrote)
{
    for (const COLORREF value : {0x000000u, 0xFFFFFFu, 0x7D756Cu, 0x0000FFu, 0x123456u})
        EXPECT_EQ(ParseColor(FormatColor(value)), value);
}

TEST(ShadeColor, GivesTheBorderShadesOfTheStylesheet)
{
    const struct {
        const char16_t* input;
        const char16_t* shade;
    } cases[] = {
        {u"#EFEFEF", u"#D7D7D7"}, {u"#FFFFFF", u"#E5E5E5"}, {u"#000000", u"#000000"},
        {u"#808080", u"#737373"}, {u"#FF0000", u"#DA0B0B"}, {u"#6C757D", u"#61696F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatColor(ShadeColor(ParseColor(c.input), kBorderShade)), c.shade) << CString(c.input).ToUtf8();
}

TEST(ShadeColor, KeepsGreysGrey)
{
    for (unsigned level = 0; level < 256; ++level) {
        const COLORREF shade = ShadeColor(RGB(level, level, level), kBorderShade);
        EXPECT_EQ(GetRValue(shade), GetGValue(shade)) << level;
        EXPECT_EQ(GetGValue(shade), GetBValue(shade)) << level;
        EXPECT_LE(GetRValue(shade), level);
    }
}

TEST(ShadeColor, ClampsTheAmount)
{
    EXPECT_EQ(ShadeColor(0x7D756C, 1.5), 0x000000u);
    EXPECT_EQ(ShadeColor(0xFFFFFF, 1.0), 0x000000u);
    // A negative amount brightens; saturation and lightness stop at 1.
    EXPECT_EQ(ShadeColor(0x808080, -10.0), 0xFFFFFFu);
    // Red at lightness 0.5: 1.5 times gives saturation 1 (capped) and lightness 0.75.
    EXPECT_EQ(ShadeColor(0x0000FF, -0.5), RGB(255, 127, 127));
}

TEST(RgbToHsl, TakesTheRedFormulaOnATieWithRed)
{
    // Red and green both at the maximum: the red formula gives hue (g - b) / d / 6 = 1/6.
    const HslColor yellow = RgbToHsl(RGB(255, 255, 0));
    EXPECT_DOUBLE_EQ(yellow.hue, 1.0 / 6);
    EXPECT_DOUBLE_EQ(yellow.saturation, 1.0);
    EXPECT_DOUBLE_EQ(yellow.lightness, 0.5);
    // A negative hue wraps into [0, 1).
    const HslColor rose = RgbToHsl(RGB(255, 0, 128));
    EXPECT_GT(rose.hue, 0.9);
    EXPECT_LT(rose.hue, 1.0);
}

TEST(RgbToHsl, TakesTheHueFormulaOfTheLargestChannel)
{
    // d is 0x80 / 255 in every case, so each formula's offset and difference show in the hue.
    const struct {
        COLORREF color;
        double hue;
    } cases[] = {
        {RGB(0xC0, 0x80, 0x40), (0.5 + 0) * (1.0 / 6)},   // red largest: (g - b) / d
        {RGB(0xC0, 0x40, 0x80), (-0.5 + 0) / 6 + 1},       // red largest, negative: wraps
        {RGB(0x40, 0xC0, 0x80), (0.5 + 2) * (1.0 / 6)},   // green largest: (b - r) / d + 2
        {RGB(0x80, 0xC0, 0x40), (-0.5 + 2) * (1.0 / 6)},
        {RGB(0x40, 0x80, 0xC0), (-0.5 + 4) * (1.0 / 6)},  // blue largest: (r - g) / d + 4
        {RGB(0x80, 0x40, 0xC0), (0.5 + 4) * (1.0 / 6)},
        {RGB(0x40, 0xC0, 0xC0), (1.0 + 2) * (1.0 / 6)},   // green and blue tie: the green formula
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RgbToHsl(c.color).hue, c.hue, 1e-12) << std::hex << c.color;
    // Through the shade, as the stylesheet uses it: a green-led colour keeps its hue.
    EXPECT_EQ(FormatColor(ShadeColor(ParseColor(u"#40C080"), kBorderShade)), u"#3EA773");
    EXPECT_EQ(FormatColor(ShadeColor(ParseColor(u"#80C040"), kBorderShade)), u"#73A73E");
}

TEST(HslToRgb, TruncatesChannelsTowardZero)
{
    // 0.5 lightness, no saturation: 127.5 truncates to 127.
    EXPECT_EQ(HslToRgb(0.0, 0.5, 0.0), RGB(127, 127, 127));
    EXPECT_EQ(HslToRgb(0.0, 0.5, 1.0), RGB(255, 0, 0));
    EXPECT_EQ(HslToRgb(1.0 / 3, 0.5, 1.0), RGB(0, 255, 0));
}

}  // namespace
