#include "output/StylesheetGenerator.h"

#include "GoldenFile.h"
#include "core/BrindleExtension.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

bool contains(const CString& text, const char16_t* part)
{
    return text.Find(part) >= 0;
}

TEST(GenerateStylesheet, WritesTheDefaultStylesheet)
{
    const CBrindleExtension object;
    EXPECT_TRUE(MatchesGoldenFile(GenerateStylesheet(object), "default-stylesheet.css"));
}

TEST(FontSizeToPixels, TakesTheFirstRowWhoseBoundIsNotBelowTheSize)
{
    const struct {
        int points;
        const char16_t* pixels;
    } cases[] = {
        {INT_MIN, u"8"}, {-3, u"8"},  {0, u"8"},     {6, u"8"},     {7, u"9.3"},   {8, u"11"},
        {10, u"13"},     {17, u"24"}, {18, u"24"},   {19, u"27"},   {40, u"53"},   {41, u"64"},
        {159, u"213"},   {160, u"213"}, {161, u"12"}, {INT_MAX, u"12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(FontSizeToPixels(c.points)), c.pixels) << c.points;
}

TEST(GenerateStylesheet, FollowsTheStyleSettings)
{
    CBrindleExtension object;
    object.m_nBorderRadius = 5;
    object.m_nDateColumnWidth = 120;
    object.m_strFontFamily = u"Bob's Font";
    object.m_crText = RGB(0x99, 0x66, 0x33);
    object.m_nBreakpoint = 500;
    object.m_nFontSize = 7;
    const CString css = GenerateStylesheet(object);

    EXPECT_TRUE(contains(css, u"   border-radius: 5px;\r\n   color: #996633;\r\n   font-family: 'Bob's Font';\r\n"
                              u"   font-size: 9.3px;\r\n   overflow: hidden;\r\n   vertical-align: top;\r\n"));
    EXPECT_TRUE(contains(css, u"#$ID$ .col-1\r\n{\r\n   flex: 0 0 120%;\r\n   max-width: 120%;\r\n"));
    EXPECT_TRUE(contains(css, u"#$ID$ .col-2\r\n{\r\n   flex: 0 0 -20%;\r\n   max-width: -20%;\r\n}\r\n"));
    EXPECT_TRUE(contains(css, u"   width: 9.3px;\r\n   height: 9.3px;\r\n"));
    EXPECT_TRUE(contains(css, u"@media (max-width: 500px)\r\n{\r\n#$ID$ .col-1, #$ID$ .col-2\r\n{\r\n"));
    // Both icons are filled with the text colour, red first.
    const int first = css.Find(u"fill:%23996633%22");
    ASSERT_GE(first, 0);
    EXPECT_GE(css.Find(u"fill:%23996633%22", first + 1), 0);
    EXPECT_LT(css.Find(u"fill:%23000000"), 0);
}

TEST(GenerateStylesheet, ShadesTheRowBordersFromTheRowBackgrounds)
{
    CBrindleExtension object;
    object.m_crStripedBackground = 0x0000FF;  // #FF0000
    object.m_crBackground = 0x7D756C;         // #6C757D
    object.m_nLeftBorderWidth = 0;
    const CString css = GenerateStylesheet(object);
    EXPECT_TRUE(contains(css, u"(odd)\r\n{\r\n   background-color: #FF0000;\r\n   border-left: 0px solid #DA0B0B;\r\n}"));
    EXPECT_TRUE(contains(css, u"(even)\r\n{\r\n   background-color: #6C757D;\r\n   border-left: 0px solid #61696F;\r\n}"));
}

TEST(GenerateStylesheet, WritesTheTextColumnWidthForAnyDateColumnWidth)
{
    CBrindleExtension object;
    object.m_nDateColumnWidth = 100;
    EXPECT_TRUE(contains(GenerateStylesheet(object), u"   flex: 0 0 0%;\r\n   max-width: 0%;\r\n"));
    object.m_nDateColumnWidth = INT_MIN;  // a damaged project must not stop generation
    EXPECT_FALSE(GenerateStylesheet(object).IsEmpty());
}

}  // namespace
