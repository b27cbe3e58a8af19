/*
 * Checks the generated CSS: the default sheet whole against a golden file, then single rules for
 * sizes, colours, column widths and font names. Most tests change a few settings of an extension
 * object and search the result for exact lines, CR LF included. The font size table is also tested
 * directly, since the generator writes its pixel texts into the sheet.
 */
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
    // No setting is touched, so the golden file pins the defaults of the extension object as well
    // as the text around them.
    const CBrindleExtension object;
    EXPECT_TRUE(MatchesGoldenFile(GenerateStylesheet(object), "default-stylesheet.css"));
}

TEST(FontSizeToPixels, TakesTheFirstRowWhoseBoundIsNotBelowTheSize)
{
    // Every row of the table: its bound and the size just above the previous bound give its text.
    const struct {
        // The bound belongs to its own row, and the rows must stay in rising order for the loop
        // below to work.
        int upTo;
        const char16_t* pixels;
    } table[] = {
        {6, u"8"},     {7, u"9.3"},   {8, u"11"},    {9, u"12"},    {10, u"13"},   {11, u"15"},  {12, u"16"},
        {13, u"17"},   {14, u"19"},   {15, u"20"},   {16, u"21"},   {18, u"24"},   {20, u"27"},  {22, u"29"},
        {24, u"32"},   {26, u"35"},   {28, u"37"},   {32, u"43"},   {36, u"48"},   {40, u"53"},  {48, u"64"},
        {56, u"75"},   {64, u"85"},   {72, u"96"},   {80, u"107"},  {88, u"117"},  {96, u"128"}, {104, u"139"},
        {112, u"149"}, {120, u"160"}, {128, u"171"}, {136, u"181"}, {144, u"192"}, {152, u"203"}, {160, u"213"},
    };
    // The first row has no lower bound, so its second check uses INT_MIN + 1. Later rows use the
    // size after the previous bound: after 16 comes 17, which must give "24" just as 18 does.
    int previous = INT_MIN;
    for (const auto& row : table) {
        EXPECT_EQ(CString(FontSizeToPixels(row.upTo)), row.pixels) << row.upTo;
        EXPECT_EQ(CString(FontSizeToPixels(previous + 1)), row.pixels) << previous + 1;
        previous = row.upTo;
    }
    // Beyond the table, and at the far ends of the range.
    for (const int points : {161, 1000, INT_MAX})
        EXPECT_EQ(CString(FontSizeToPixels(points)), u"12") << points;
    // Zero and negative sizes fall into the first row, unlike sizes above 160, which get "12".
    EXPECT_EQ(CString(FontSizeToPixels(0)), u"8");
    EXPECT_EQ(CString(FontSizeToPixels(-3)), u"8");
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

    EXPECT_TRUE(contains(css, u"   border-radius: 5px;\r\n   color: #996633;\r\n   font-family: 'Bob\\'s Font';\r\n"
                              u"   font-size: 9.3px;\r\n   overflow: hidden;\r\n   vertical-align: top;\r\n"));
    // The date width is written as it stands, even above 100. The other column gets what is left
    // to 100, here 100 - 120 = -20, without a clamp.
    EXPECT_TRUE(contains(css, u"#$ID$ .col-1\r\n{\r\n   flex: 0 0 120%;\r\n   max-width: 120%;\r\n"));
    EXPECT_TRUE(contains(css, u"#$ID$ .col-2\r\n{\r\n   flex: 0 0 -20%;\r\n   max-width: -20%;\r\n}\r\n"));
    // These lengths follow the font size too: 7 is 9.3 pixels in the table.
    EXPECT_TRUE(contains(css, u"   width: 9.3px;\r\n   height: 9.3px;\r\n"));
    EXPECT_TRUE(contains(css, u"@media (max-width: 500px)\r\n{\r\n#$ID$ .col-1, #$ID$ .col-2\r\n{\r\n"));
    // Both icons are filled with the text colour, red first.
    const int first = css.Find(u"fill:%23996633%22");
    ASSERT_GE(first, 0);
    // Searching from one past the first match finds the second icon and not the first again.
    EXPECT_GE(css.Find(u"fill:%23996633%22", first + 1), 0);
    EXPECT_LT(css.Find(u"fill:%23000000"), 0);
}

TEST(GenerateStylesheet, WritesTheFontFamilyAsAQuotedCssString)
{
    // A quote gets a backslash, while '<' and line breaks become hexadecimal escapes. The space
    // after an escape ends it: without it, \A before "Break" would be read as \AB, since B is a
    // hexadecimal digit too.
    const struct {
        const char16_t* family;
        const char16_t* line;
    } cases[] = {
        {u"Arial", u"   font-family: 'Arial';\r\n"},
        {u"Times New Roman", u"   font-family: 'Times New Roman';\r\n"},
        {u"Bob's Font", u"   font-family: 'Bob\\'s Font';\r\n"},
        {u"A';}</style><script>alert(1)</script><style>",
         u"   font-family: 'A\\';}\\3C /style>\\3C script>alert(1)\\3C /script>\\3C style>';\r\n"},
        {u"<?php echo php_uname('n'); ?>", u"   font-family: '\\3C ?php echo php_uname(\\'n\\'); ?>';\r\n"},
        {u"Line\r\nBreak", u"   font-family: 'Line\\D \\A Break';\r\n"},
    };
    CBrindleExtension object;
    for (const auto& c : cases) {
        object.m_strFontFamily = c.family;
        const CString css = GenerateStylesheet(object);
        EXPECT_TRUE(contains(css, c.line)) << CString(c.family).ToUtf8();
        // The whole sheet is searched, not just the font line: a '<' could begin a </style> that
        // ends the style element early.
        EXPECT_FALSE(contains(css, u"<")) << CString(c.family).ToUtf8();
    }
}

TEST(GenerateStylesheet, WritesAFamilyListAsAFontStackWithGenericFamiliesBare)
{
    // Commas outside quotes split the list, and a comma inside them stays, as in "A, B". Names are
    // trimmed, empty ones dropped, and double quotes become single ones. Generic families stay
    // bare in the case they were typed in. The apostrophe in Bob's Font stands inside a name, so
    // it opens no quoted part. A lone comma leaves no name at all, which gives ''.
    const struct {
        const char16_t* family;
        const char16_t* line;
    } cases[] = {
        {u"Arial, sans-serif", u"   font-family: 'Arial', sans-serif;\r\n"},
        {u"Georgia,serif", u"   font-family: 'Georgia', serif;\r\n"},
        {u"\"Helvetica Neue\", 'Segoe UI' ,Arial, SANS-SERIF",
         u"   font-family: 'Helvetica Neue', 'Segoe UI', 'Arial', SANS-SERIF;\r\n"},
        {u"Fira Code, ui-monospace, monospace", u"   font-family: 'Fira Code', ui-monospace, monospace;\r\n"},
        {u"system-ui, Bob's Font", u"   font-family: system-ui, 'Bob\\'s Font';\r\n"},
        // A quoted "serif" is a font named serif, as the author wrote it.
        {u"'serif', x", u"   font-family: 'serif', 'x';\r\n"},
        {u"Arial,, , serif,", u"   font-family: 'Arial', serif;\r\n"},
        {u",", u"   font-family: '';\r\n"},
        {u"A</style>, serif", u"   font-family: 'A\\3C /style>', serif;\r\n"},
        {u"\"A, B\", serif", u"   font-family: 'A, B', serif;\r\n"},
    };
    CBrindleExtension object;
    for (const auto& c : cases) {
        object.m_strFontFamily = c.family;
        EXPECT_TRUE(contains(GenerateStylesheet(object), c.line)) << CString(c.family).ToUtf8();
    }
}

TEST(GenerateStylesheet, ShadesTheRowBordersFromTheRowBackgrounds)
{
    CBrindleExtension object;
    // COLORREF keeps red in its low byte, so 0x0000FF is red. The striped colour goes to the odd
    // rows and the plain one to the even rows. The border scales saturation and lightness by 0.9:
    // red at lightness 0.45 and saturation 0.9 has channels 0.855 and 0.045, times 255 about 218
    // and 11, hence #DA0B0B. A border width of 0 still gets its colour.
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
    // At 100 nothing is left for the text column, and the 0 is still written out.
    object.m_nDateColumnWidth = 100;
    EXPECT_TRUE(contains(GenerateStylesheet(object), u"   flex: 0 0 0%;\r\n   max-width: 0%;\r\n"));
    // 100 - INT_MIN is 2147483748, more than an int holds, so the width left over can't be worked
    // out in int.
    object.m_nDateColumnWidth = INT_MIN;  // a damaged project must not stop generation
    EXPECT_FALSE(GenerateStylesheet(object).IsEmpty());
}

}  // namespace
