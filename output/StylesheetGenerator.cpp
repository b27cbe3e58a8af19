/*
 * Builds the CSS text for one event list, all of it scoped to the placeholder "#$ID$".
 * GenerateStylesheet turns the settings into declarations and sends them through a LineWriter,
 * either line by line or as whole blocks through rule. Small helpers format numbers, colours and
 * icons into declaration text, and FontFamilyValue makes the font stack from free text typed by
 * the author. Rules that share a selector rely on their order of output, since with equal
 * specificity the later one wins.
 */
#include "output/StylesheetGenerator.h"

#include "core/BrindleExtension.h"
#include "output/ColorFunctions.h"
#include "output/LineWriter.h"
#include "output/TextEscaping.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

// The shade amount is the single-precision 0.1, widened: the border colours depend on that bit.
const double kBorderShade = static_cast<double>(0.1f);

// The path data is already percent-encoded (%20 for a space, %2c for a comma), because
// iconBackground pastes it into a data URI without encoding it. Its coordinates belong to the 52
// by 52 viewBox written there, so a replacement path must keep both conventions.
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

// An SVG loaded as an image is parsed as XML, so without this namespace the browser would not draw
// the icon.
constexpr const char16_t* kSvgNamespace = u"http://www.w3.org/2000/svg";

// A rule: its selector line, "{", its declarations, "}".
void rule(LineWriter& css, const char16_t* selector, std::initializer_list<CString> declarations)
{
    css.line(selector);
    css.line(u"{");
    // Each declaration brings its own indentation and closing semicolon; nothing is added here.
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

// Gives the left border of a row a shade of that row's own background, so the border follows the
// colour setting.
CString shadeText(COLORREF color)
{
    return FormatColor(ShadeColor(color, kBorderShade));
}

// A background declaration with an SVG icon as data URI, filled with the text colour.
CString iconBackground(COLORREF fill, const char16_t* path)
{
    CString digits = FormatColor(fill);
    // A raw '#' would start the fragment part of the URI and cut the image off. The sign is
    // therefore dropped and supplied as %23 by the literal below: #336699 ends up as
    // fill:%23336699.
    digits.Remove(u'#');
    // The URI stands between single quotes in url('...'), so no piece added to it may hold a raw
    // apostrophe; the double quotes of the SVG markup are written as %22.
    CString text = u"   background: url('data:image/svg+xml,%3csvg%20style%3d%22fill:%23";
    text += digits;
    text += u"%22%20viewBox%3d%220%200%2052%2052%22%20version%3d%221.1%22%20xmlns%3d%22";
    text += kSvgNamespace;
    text += u"%22%3e%0d%0a%20%20%20%3cpath%20d%3d%22";
    text += path;
    text += u"%22/%3e%0d%0a%3c/svg%3e%0d%0a') no-repeat center center;";
    return text;
}

CString concat(std::initializer_list<CString> pieces)
{
    CString text;
    for (const CString& piece : pieces)
        text += piece;
    return text;
}

// The generic family keywords of CSS Fonts 4: written bare, as a quoted name they would be taken
// for an installed font of that name and never match.
constexpr std::array<std::u16string_view, 13> kGenericFamilies = {
    u"serif",    u"sans-serif", u"monospace",     u"cursive",      u"fantasy", u"system-ui", u"ui-serif",
    u"ui-sans-serif", u"ui-monospace", u"ui-rounded", u"math",    u"emoji",     u"fangsong",
};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Only narrows the view, without copying. A text made of blanks alone comes back empty, which
// FontFamilyValue takes as "no family here".
std::u16string_view trimmedView(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Compares the whole name and ignores ASCII case: "Sans-Serif" matches, "Sans Serif" does not. The
// name must already be trimmed, and one still in its quotes never matches.
bool isGenericFamily(std::u16string_view name)
{
    for (const std::u16string_view generic : kGenericFamilies) {
        // Equal length also keeps generic[i] below within its bounds.
        if (name.size() != generic.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            const char16_t c = name[i] >= u'A' && name[i] <= u'Z' ? static_cast<char16_t>(name[i] + 32) : name[i];
            same = c == generic[i];
        }
        if (same)
            return true;
    }
    return false;
}

// One family of a stack: a generic keyword bare, any other name quoted. An author who quoted a
// name already ("Times New Roman") means the name inside the quotes.
CString stackMember(std::u16string_view family)
{
    // Tested before the quotes are stripped, so that an author can name a real font "serif" by
    // quoting it; stripped first, it would turn into the keyword.
    if (isGenericFamily(family))
        return CString(family);
    // The length test keeps a lone quote character from counting as its own closing partner. Only
    // one matching outer pair is removed; quotes further inside stay and are escaped below.
    if (family.size() >= 2 && (family.front() == u'"' || family.front() == u'\'') && family.back() == family.front())
        family = family.substr(1, family.size() - 2);
    return concat({u"'", EscapeCssString(CString(family)), u"'"});
}

}  // namespace

CString FontFamilyValue(const CString& family)
{
    const std::u16string_view text = family.view();
    // A single family is one quoted CSS string, whatever it holds: an apostrophe in the name must
    // not end it, and nothing in it may close the style block.
    if (text.find(u',') == std::u16string_view::npos)
        return concat({u"'", EscapeCssString(family), u"'"});
    CString stack;
    std::size_t start = 0;
    // The bound is <= so that the piece after the last comma is visited even when it is empty. For
    // "Arial, serif" (12 characters) the comma is at 5, the next piece starts at 6 and ends at 12,
    // and start becomes 13, which ends the loop. The result is 'Arial', serif.
    while (start <= text.size()) {
        // A comma inside a quoted name belongs to the name.
        std::size_t comma = start;
        // Holds the quote character that is open, or 0 outside quotes.
        char16_t quote = 0;
        for (; comma < text.size(); ++comma) {
            const char16_t c = text[comma];
            if (quote != 0) {
                // Only the same character closes a quote, so an apostrophe inside a double-quoted
                // name changes nothing. A quote that is never closed runs to the end of the text,
                // and the rest becomes one member.
                quote = c == quote ? 0 : quote;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u',') {
                break;
            }
        }
        const std::u16string_view member = trimmedView(text.substr(start, comma - start));
        // "Arial,, serif" or a trailing comma names no family; an empty quoted name would match none.
        if (!member.empty()) {
            // Asks whether anything was written yet, not which piece this is, so skipped empty
            // pieces at the front leave no leading comma.
            if (!stack.IsEmpty())
                stack += u", ";
            stack += stackMember(member);
        }
        start = comma + 1;
    }
    // A text of only commas and blanks yields no member; the empty quotes still give the
    // declaration a value.
    return stack.IsEmpty() ? CString(u"''") : stack;
}

CString GenerateStylesheet(const CBrindleExtension& s)
{
    const CString fontSize = FontSizeToPixels(s.m_nFontSize);
    // The two column widths are percentages that add up to 100: a date column of 25 leaves 75 for
    // the text.
    const CString dateWidth = decimal(s.m_nDateColumnWidth);
    // Wraps for absurd widths rather than overflowing.
    const CString textWidth = decimal(static_cast<int>(100u - static_cast<unsigned>(s.m_nDateColumnWidth)));

    LineWriter css;
    css.line(u"#$ID$");
    css.line(u"{");
    css.line(u"   border: ", decimal(s.m_nBorderWidth), u"px solid ", FormatColor(s.m_crBorder), u";");
    css.line(u"   border-radius: ", decimal(s.m_nBorderRadius), u"px;");
    css.line(u"   color: ", FormatColor(s.m_crText), u";");
    css.line(u"   font-family: ", FontFamilyValue(s.m_strFontFamily), u";");
    css.line(u"   font-size: ", fontSize, u"px;");
    // Without clipping, the square row backgrounds would paint over the rounded corners.
    if (s.m_nBorderRadius != 0)
        css.line(u"   overflow: hidden;");
    css.line(u"   vertical-align: top;");
    css.line(u"   width: 100%;");
    css.line(u"}");

    // Counts padding and borders as part of each width. Otherwise the column padding would push
    // the two columns past 100% together, and the second would wrap below the first.
    rule(css, u"#$ID$ *, #$ID$ *::after, #$ID$ *::before", {u"   box-sizing: border-box;"});
    // Wrapping is what lets the media rule at the end stack the columns once each takes 100%.
    rule(css, u"#$ID$ .row", {u"   display: flex;", u"   flex-wrap: wrap;"});
    rule(css, u"#$ID$ .col-1, #$ID$ .col-2",
             {u"   position: relative;", u"   width: 100%;", u"   min-height: 1px;",
              concat({u"   padding-right: ", decimal(s.m_nPaddingX), u"px;"}),
              concat({u"   padding-left: ", decimal(s.m_nPaddingX), u"px;"})});
    // "0 0" forbids growing and shrinking, and max-width stops long content from widening the
    // column beyond its share.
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
    rule(css, u"#$ID$ .day, #$ID$ .month, #$ID$ .title",
             {u"   margin-bottom: .5rem;", u"   font-family: inherit;", u"   line-height: 1.2;", u"   color: inherit;"});
    rule(css, u"#$ID$ .day, #$ID$ .month, #$ID$ .title", {u"   margin-top: 0;", u"   margin-bottom: .5rem;"});
    rule(css, u"#$ID$ .list-inline", {u"   padding-left: 0;", u"   list-style: none;"});
    rule(css, u"#$ID$ ul", {u"   margin-top: 0;", u"   margin-bottom: 1rem;"});
    rule(css, u"#$ID$ .list-inline-item:not(:last-child)", {u"   margin-right: .5rem;"});
    rule(css, u"#$ID$ .list-inline-item", {u"   display: inline-block;"});
    rule(css, u"#$ID$ p", {u"   margin-top: 0;", u"   margin-bottom: 1rem;"});
    // The em padding follows the badge's own font size, which is 75% of its parent's: in a 40px
    // parent the badge text is 30px and its padding 7.5px by 12px.
    rule(css, u"#$ID$ .badge",
             {u"   display: inline-block;", u"   padding: .25em .4em;", u"   font-size: 75%;", u"   font-weight: 700;",
              u"   line-height: 1;", u"   text-align: center;", u"   white-space: nowrap;",
              u"   vertical-align: baseline;", u"   border-radius: .25rem;",
              concat({u"   color: ", FormatColor(s.m_crBadgeText), u";"}),
              concat({u"   background: ", FormatColor(s.m_crBadgeBackground), u";"})});
    // Both icons share every declaration but the path. std::pair deduces plain pointers from the
    // literals, so selectors of different length still fit one list.
    for (const auto& [selector, path] : {std::pair{u"#$ID$ .icon-calendar-o", kCalendarPath},
                                         std::pair{u"#$ID$ .icon-clock-o", kClockPath}}) {
        // The text colour is written into the image because an SVG used as a background cannot
        // inherit the page's colour. The box is one font size square, and inline-block makes that
        // width and height apply to inline elements.
        rule(css, selector, {iconBackground(s.m_crText, path), u"   display: inline-block;", u"   overflow: visible;",
                            concat({u"   width: ", fontSize, u"px;"}), concat({u"   height: ", fontSize, u"px;"}),
                            u"   vertical-align: middle;"});
    }
    // Counting starts at 1, so the first row gets the striped colour. nth-of-type counts siblings
    // of the same element type, not of this class, so another such element among the rows would
    // shift the stripes.
    rule(css, u"#$ID$ .row-striped:nth-of-type(odd)",
             {concat({u"   background-color: ", FormatColor(s.m_crStripedBackground), u";"}),
              concat({u"   border-left: ", decimal(s.m_nLeftBorderWidth), u"px solid ",
                      shadeText(s.m_crStripedBackground), u";"})});
    rule(css, u"#$ID$ .row-striped:nth-of-type(even)",
             {concat({u"   background-color: ", FormatColor(s.m_crBackground), u";"}),
              concat({u"   border-left: ", decimal(s.m_nLeftBorderWidth), u"px solid ", shadeText(s.m_crBackground),
                      u";"})});
    rule(css, u"#$ID$ .row-striped", {concat({u"   padding: ", decimal(s.m_nPaddingY), u"px 0;"})});
    rule(css, u"#$ID$ a", {u"   color: inherit;", u"   text-decoration: none;"});
    rule(css, u"#$ID$ a:hover", {u"   color: inherit;", u"   text-decoration: underline;"});
    // Has to come after the column rules above: the selectors are equally specific, so placed
    // earlier its 100% widths would be overridden. max-width includes its limit, so a breakpoint
    // of 600 stacks the columns at 600px but not at 601px.
    css.line(u"@media (max-width: ", decimal(s.m_nBreakpoint), u"px)");
    css.line(u"{");
    rule(css, u"#$ID$ .col-1, #$ID$ .col-2", {u"   flex: 0 0 100%;", u"   max-width: 100%;", u"   text-align: center;"});
    css.line(u"}");

    return css.take();
}
