/*
 * Builds the CSS for the event list from the settings, as one text in which the selectors start at
 * the #$ID$ marker, written out as it stands. Numbers, colours and point sizes are turned into
 * text first, joined into whole declarations and passed to rule(), which appends them to a single
 * LineWriter. The class names are those that the script puts on its rows (row-striped, col-1,
 * badge and so on), so a name changed here must change there too. The order of the rules matters
 * where selectors weigh the same: the narrow-screen block has to follow the column rules that it
 * overrides.
 */
#include "output/StylesheetGenerator.h"

#include "core/BrindleExtension.h"
#include "output/ColorFunctions.h"
#include "output/LineWriter.h"
#include "output/TextEscaping.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// One step of the size table: upTo is the largest point size, itself included, that gets these
// pixels. The pixels are kept as text because they go straight into the CSS and can be fractional,
// as in 9.3.
struct FontSizeStep {
    int upTo;
    const char16_t* pixels;
};

// Point sizes to the pixel sizes that the designer shows; sizes beyond the table fall back to 12.
constexpr std::array<FontSizeStep, 35> kFontSizes = {{
    {6, u"8"},     {7, u"9.3"},   {8, u"11"},    {9, u"12"},    {10, u"13"},   {11, u"15"},
    {12, u"16"},   {13, u"17"},   {14, u"19"},   {15, u"20"},   {16, u"21"},   {18, u"24"},
    {20, u"27"},   {22, u"29"},   {24, u"32"},   {26, u"35"},   {28, u"37"},   {32, u"43"},
    {36, u"48"},   {40, u"53"},   {48, u"64"},   {56, u"75"},   {64, u"85"},   {72, u"96"},
    {80, u"107"},  {88, u"117"},  {96, u"128"},  {104, u"139"}, {112, u"149"}, {120, u"160"},
    {128, u"171"}, {136, u"181"}, {144, u"192"}, {152, u"203"}, {160, u"213"},
}};
constexpr const char16_t* kFontSizeBeyondTable = u"12";

// The shade amount is the single-precision 0.1, widened: the border colours depend on that bit.
const double kBorderShade = static_cast<double>(0.1f);

// Path data drawn inside the 52 by 52 view box that iconBackground sets. Blanks and commas are
// already percent-encoded ("M5%2048" is "M5 48"), because the text is inserted into the data URI
// without further encoding.
constexpr const char16_t* kCalendarPath =
    u"M5%2048%20L46%2048%20L46%2019%20L5%2019Z%20%20M17%2013%20L17%205%20C17%204%2c%2016%204%2c%2016%204%20"
    u"C16%204%2c%2016%204%2c%2016%204%20L14%204%20C13%204%2c%2013%204%2c%2013%204%20C13%204%2c%2013%204%2c%20"
    u"13%205%20L13%2013%20C13%2013%2c%2013%2013%2c%2013%2014%20C13%2014%2c%2013%2014%2c%2014%2014%20L16%2014%20"
    u"C16%2014%2c%2016%2014%2c%2016%2014%20C16%2013%2c%2017%2013%2c%2017%2013%20Z%20M39%2013%20L39%205%20"
    u"C39%204%2c%2039%204%2c%2039%204%20C38%204%2c%2038%204%2c%2038%204%20L36%204%20C36%204%2c%2036%204%2c%20"
    u"35%204%20C35%204%2c%2035%204%2c%2035%205%20L35%2013%20C35%2013%2c%2035%2013%2c%2035%2014%20C36%2014%2c%20"
    u"36%2014%2c%2036%2014%20L38%2014%20C38%2014%2c%2038%2014%2c%2039%2014%20C39%2013%2c%2039%2013%2c%2039%20"
    u"13%20Z%20M50%2011%20L50%2048%20C50%2049%2c%2050%2050%2c%2049%2051%20C48%2052%2c%2047%2052%2c%2046%2052%20"
    u"L5%2052%20C4%2052%2c%203%2052%2c%203%2051%20C2%2050%2c%202%2049%2c%202%2048%20L2%2011%20C2%2010%2c%202%20"
    u"9%2c%203%209%20C3%208%2c%204%207%2c%205%207%20L9%207%20L9%205%20C9%203%2c%2010%202%2c%2010%201%20C11%20"
    u"0%2c%2012%200%2c%2014%200%20L16%200%20C17%200%2c%2018%200%2c%2019%201%20C20%202%2c%2020%203%2c%2020%205%20"
    u"L20%207%20L31%207%20L31%205%20C31%203%2c%2032%202%2c%2033%201%20C34%200%2c%2035%200%2c%2036%200%20L38%20"
    u"0%20C39%200%2c%2040%200%2c%2041%201%20C42%202%2c%2043%203%2c%2043%205%20L43%207%20L46%207%20C47%207%2c%20"
    u"48%208%2c%2049%209%20C50%209%2c%2050%2010%2c%2050%2011";

constexpr const char16_t* kClockPath =
    u"M30%2016%20L30%2029%20C30%2029%2c%2030%2029%2c%2029%2029%20C29%2030%2c%2029%2030%2c%2029%2030%20L19%2030%20"
    u"C19%2030%2c%2019%2030%2c%2019%2029%20C19%2029%2c%2019%2029%2c%2019%2029%20L19%2027%20C19%2027%2c%2019%20"
    u"26%2c%2019%2026%20C19%2026%2c%2019%2026%2c%2019%2026%20L26%2026%20L26%2016%20C26%2016%2c%2026%2015%2c%20"
    u"26%2015%20C26%2015%2c%2027%2015%2c%2027%2015%20L29%2015%20C29%2015%2c%2029%2015%2c%2029%2015%20C30%2015%2c%20"
    u"30%2016%2c%2030%2016%20Z%20M40%2034%20C41%2031%2c%2042%2029%2c%2042%2026%20C42%2023%2c%2041%2020%2c%2040%20"
    u"18%20C38%2016%2c%2036%2014%2c%2034%2012%20C31%2011%2c%2029%2010%2c%2026%2010%20C23%2010%2c%2020%2011%2c%20"
    u"18%2012%20C16%2014%2c%2014%2016%2c%2012%2018%20C11%2020%2c%2010%2023%2c%2010%2026%20C10%2029%2c%2011%2031%2c%20"
    u"12%2034%20C14%2036%2c%2016%2038%2c%2018%2040%20C20%2041%2c%2023%2042%2c%2026%2042%20C29%2042%2c%2031%2041%2c%20"
    u"34%2040%20C36%2038%2c%2038%2036%2c%2040%2034%20Z%20M45%2015%20C47%2018%2c%2048%2022%2c%2048%2026%20C48%2030%2c%20"
    u"47%2034%2c%2045%2037%20C43%2041%2c%2041%2043%2c%2037%2045%20C34%2047%2c%2030%2048%2c%2026%2048%20C22%2048%2c%20"
    u"18%2047%2c%2015%2045%20C11%2043%2c%209%2041%2c%207%2037%20C5%2034%2c%204%2030%2c%204%2026%20C4%2022%2c%205%20"
    u"18%2c%207%2015%20C9%2011%2c%2011%209%2c%2015%207%20C18%205%2c%2022%204%2c%2026%204%20C30%204%2c%2034%205%2c%20"
    u"37%207%20C41%209%2c%2043%2011%2c%2045%2015";

// A browser draws an SVG used as an image only if its root element declares this namespace.
constexpr const char16_t* kSvgNamespace = u"http://www.w3.org/2000/svg";

// A rule: its selector line, "{", its declarations, "}".
void rule(LineWriter& css, const char16_t* selector, std::initializer_list<CString> declarations)
{
    css.line(selector);
    css.line(u"{");
    for (const CString& declaration : declarations)
        css.line(declaration);
    css.line(u"}");
}

CString decimal(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

// Both kinds of row take their left border from here, so each border follows its own row's
// background when that colour is changed.
CString shadeText(COLORREF color)
{
    return FormatColor(ShadeColor(color, kBorderShade));
}

// A background declaration with an SVG icon as data URI, filled with the text colour.
CString iconBackground(COLORREF fill, const char16_t* path)
{
    CString digits = FormatColor(fill);
    // A raw '#' would start the fragment of the address and cut the image off, so it is removed
    // here and written as %23 below: #336699 becomes fill:%23336699.
    digits.Remove(u'#');
    // The address stands in single quotes, so the quotes of the SVG are written as %22 and its
    // angle brackets as %3c and %3e. Neither can then end the CSS string or look like a tag in the
    // page.
    CString text = u"   background: url('data:image/svg+xml,%3csvg%20style%3d%22fill:%23";
    text += digits;
    text += u"%22%20viewBox%3d%220%200%2052%2052%22%20version%3d%221.1%22%20xmlns%3d%22";
    text += kSvgNamespace;
    text += u"%22%3e%0d%0a%20%20%20%3cpath%20d%3d%22";
    text += path;
    text += u"%22/%3e%0d%0a%3c/svg%3e%0d%0a') no-repeat center center;";
    return text;
}

// rule() takes each declaration as one CString, so a declaration with a value in it is joined here
// first.
CString concat(std::initializer_list<CString> pieces)
{
    CString text;
    for (const CString& piece : pieces)
        text += piece;
    return text;
}

}  // namespace

// Takes the first step that is not below the size, so the table must stay in ascending order. A
// size between two steps is rounded up: 17 points stops at the step for 18 and gives 24. Zero and
// negative sizes stop at the first step and give 8, while 161 passes them all and gives 12. The
// result points to a constant text that the caller must not free.
const char16_t* FontSizeToPixels(int points)
{
    for (const FontSizeStep& step : kFontSizes) {
        if (points <= step.upTo)
            return step.pixels;
    }
    return kFontSizeBeyondTable;
}

CString GenerateStylesheet(const CBrindleExtension& s)
{
    const CString fontSize = FontSizeToPixels(s.m_nFontSize);
    // The two columns share 100 percent: a date width of 20 leaves 80 for the text. The value is
    // not limited, so 120 gives a text width of -20.
    const CString dateWidth = decimal(s.m_nDateColumnWidth);
    // Wraps for absurd widths rather than overflowing.
    const CString textWidth = decimal(static_cast<int>(100u - static_cast<unsigned>(s.m_nDateColumnWidth)));

    LineWriter css;
    css.line(u"#$ID$");
    css.line(u"{");
    css.line(u"   border: ", decimal(s.m_nBorderWidth), u"px solid ", FormatColor(s.m_crBorder), u";");
    css.line(u"   border-radius: ", decimal(s.m_nBorderRadius), u"px;");
    css.line(u"   color: ", FormatColor(s.m_crText), u";");
    // The family is a quoted CSS string: an apostrophe in the name must not end it, and nothing in
    // it may close the style block.
    css.line(u"   font-family: '", EscapeCssString(s.m_strFontFamily), u"';");
    css.line(u"   font-size: ", fontSize, u"px;");
    // Without this the square corners of the row backgrounds would show over the rounded border.
    if (s.m_nBorderRadius != 0)
        css.line(u"   overflow: hidden;");
    css.line(u"   vertical-align: top;");
    css.line(u"   width: 100%;");
    css.line(u"}");

    // Padding and borders count as part of an element's width. Otherwise the padding of the two
    // columns would push their sum past 100 percent and the text would wrap below the date.
    rule(css, u"#$ID$ *, #$ID$ *::after, #$ID$ *::before", {u"   box-sizing: border-box;"});
    rule(css, u"#$ID$ .row", {u"   display: flex;", u"   flex-wrap: wrap;"});
    rule(css, u"#$ID$ .col-1, #$ID$ .col-2",
             {u"   position: relative;", u"   width: 100%;", u"   min-height: 1px;",
              concat({u"   padding-right: ", decimal(s.m_nPaddingX), u"px;"}),
              concat({u"   padding-left: ", decimal(s.m_nPaddingX), u"px;"})});
    // The columns neither grow nor shrink, so the date column keeps its share whatever the texts
    // hold.
    rule(css, u"#$ID$ .col-1",
             {concat({u"   flex: 0 0 ", dateWidth, u"%;"}), concat({u"   max-width: ", dateWidth, u"%;"}),
              u"   text-align: center;"});
    rule(css, u"#$ID$ .col-2",
             {concat({u"   flex: 0 0 ", textWidth, u"%;"}), concat({u"   max-width: ", textWidth, u"%;"})});
    rule(css, u"#$ID$ .day",
             {u"   line-height: 1.2;", concat({u"   font-size: ", FontSizeToPixels(s.m_nBadgeFontSize), u"px;"}),
              u"   font-weight: bold;"});
    rule(css, u"#$ID$ .month", {concat({u"   font-size: ", FontSizeToPixels(s.m_nMonthFontSize), u"px;"})});
    rule(css, u"#$ID$ .title",
             {concat({u"   font-size: ", FontSizeToPixels(s.m_nTitleFontSize), u"px;"}), u"   font-weight: bold;"});
    // Sets no font size, so the sizes given to the three classes above stay in force.
    rule(css, u"#$ID$ .day, #$ID$ .month, #$ID$ .title",
             {u"   margin-bottom: .5rem;", u"   font-family: inherit;", u"   line-height: 1.2;", u"   color: inherit;"});
    rule(css, u"#$ID$ .day, #$ID$ .month, #$ID$ .title", {u"   margin-top: 0;", u"   margin-bottom: .5rem;"});
    rule(css, u"#$ID$ .list-inline", {u"   padding-left: 0;", u"   list-style: none;"});
    rule(css, u"#$ID$ ul", {u"   margin-top: 0;", u"   margin-bottom: 1rem;"});
    rule(css, u"#$ID$ .list-inline-item:not(:last-child)", {u"   margin-right: .5rem;"});
    rule(css, u"#$ID$ .list-inline-item", {u"   display: inline-block;"});
    rule(css, u"#$ID$ p", {u"   margin-top: 0;", u"   margin-bottom: 1rem;"});
    // The badge is a span inside .day, so its 75% is taken from that element's size: a badge size
    // of 16 points gives .day 21px and the badge text 15.75px.
    rule(css, u"#$ID$ .badge",
             {u"   display: inline-block;", u"   padding: .25em .4em;", u"   font-size: 75%;", u"   font-weight: 700;",
              u"   line-height: 1;", u"   text-align: center;", u"   white-space: nowrap;",
              u"   vertical-align: baseline;", u"   border-radius: .25rem;",
              concat({u"   color: ", FormatColor(s.m_crBadgeText), u";"}),
              concat({u"   background: ", FormatColor(s.m_crBadgeBackground), u";"})});
    // std::pair turns the selector literals, which differ in length, into plain pointers, so both
    // entries have the same type and can stand in one list.
    for (const auto& [selector, path] : {std::pair{u"#$ID$ .icon-calendar-o", kCalendarPath},
                                         std::pair{u"#$ID$ .icon-clock-o", kClockPath}}) {
        // The icon spans have no text, so their size must be set, and width and height work only
        // because they are inline-block. Both follow the list's font size. The fill is written
        // into the image because an SVG loaded as a background cannot inherit the page's text
        // colour.
        rule(css, selector, {iconBackground(s.m_crText, path), u"   display: inline-block;", u"   overflow: visible;",
                            concat({u"   width: ", fontSize, u"px;"}), concat({u"   height: ", fontSize, u"px;"}),
                            u"   vertical-align: middle;"});
    }
    // Rows are counted from 1, so the first event gets the striped background and the second the
    // plain one.
    rule(css, u"#$ID$ .row-striped:nth-of-type(odd)",
             {concat({u"   background-color: ", FormatColor(s.m_crStripedBackground), u";"}),
              concat({u"   border-left: ", decimal(s.m_nLeftBorderWidth), u"px solid ",
                      shadeText(s.m_crStripedBackground), u";"})});
    rule(css, u"#$ID$ .row-striped:nth-of-type(even)",
             {concat({u"   background-color: ", FormatColor(s.m_crBackground), u";"}),
              concat({u"   border-left: ", decimal(s.m_nLeftBorderWidth), u"px solid ", shadeText(s.m_crBackground),
                      u";"})});
    // Only the space above and below; the space at the sides comes from the padding of the
    // columns.
    rule(css, u"#$ID$ .row-striped", {concat({u"   padding: ", decimal(s.m_nPaddingY), u"px 0;"})});
    rule(css, u"#$ID$ a", {u"   color: inherit;", u"   text-decoration: none;"});
    rule(css, u"#$ID$ a:hover", {u"   color: inherit;", u"   text-decoration: underline;"});
    // The limit is inclusive: with a breakpoint of 480, a window 480px wide already uses the
    // stacked layout.
    css.line(u"@media (max-width: ", decimal(s.m_nBreakpoint), u"px)");
    css.line(u"{");
    // At 100% each, the columns no longer fit side by side, and the flex-wrap of .row puts the
    // text below the date. These selectors weigh the same as those above, so they win only by
    // coming later.
    rule(css, u"#$ID$ .col-1, #$ID$ .col-2", {u"   flex: 0 0 100%;", u"   max-width: 100%;", u"   text-align: center;"});
    css.line(u"}");

    return css.take();
}
