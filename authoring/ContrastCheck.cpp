/*
 * Measures how well the page's text and badge colours stand out from their backgrounds and words a
 * message where a pair falls short. Colours are numbers with red in the lowest byte; they pass
 * through channel and luminance into ContrastRatio, whose unrounded result is compared with a
 * bound chosen by text size and weight. The style's own colours arrive as such numbers, while an
 * event's colour is text that colorValue must convert first. Nothing is kept between calls.
 */
#include "authoring/ContrastCheck.h"

#include "output/CssColors.h"
#include "output/FontSizes.h"
#include "platform/base/CString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTextRatio = 4.5;
constexpr double kLargeTextRatio = 3.0;
// 18pt, and 14pt bold, in CSS pixels.
constexpr double kLargePixels = 24.0;
constexpr double kLargeBoldPixels = 18.66;
// The badge's text is 75% of the day number's size (the stylesheet's .badge rule), in bold.
constexpr double kBadgeShare = 0.75;

// Only the lowest byte counts, so callers shift the wanted channel down and need not mask it. The
// result is linear light from 0 to 1: 0x80 gives about 0.216, not 0.5.
double channel(std::uint32_t value)
{
    const double c = static_cast<double>(value & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(std::uint32_t color)
{
    return 0.2126 * channel(color) + 0.7152 * channel(color >> 8) + 0.0722 * channel(color >> 16);
}

std::string hex(std::uint32_t color)
{
    // Exactly "#RRGGBB" and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

std::string ratioText(double ratio)
{
    // Shown rounded down, so that a ratio just short of the bound never reads as reaching it.
    char text[16];
    // With "%.2f" alone 4.499 would print as 4.50; the floor makes it 4.49.
    std::snprintf(text, sizeof text, "%.2f:1", std::floor(ratio * 100.0) / 100.0);
    return text;
}

double pixels(int points)
{
    // strtod reads the leading number and ignores a unit after it; text without a number gives 0,
    // which selects the stricter bound.
    return std::strtod(CString(FontSizeToPixels(points)).ToUtf8().c_str(), nullptr);
}

// "#rgb", "#rrggbb" or a colour name as a colour value; none for the other forms the badge takes
// ("transparent", "currentcolor"), whose contrast depends on what lies beneath.
std::optional<std::uint32_t> colorValue(const std::string& text)
{
    if (!IsCssColor(text))
        return std::nullopt;
    std::string digits;
    if (text[0] == '#') {
        digits = text.substr(1);
        // "#f80" becomes "ff8800".
        if (digits.size() == 3)
            digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    } else if (const std::optional<std::string> named = CssNamedColorHex(text)) {
        digits = named->substr(1);
    }
    // Forms without six digits end here: hexadecimal colours with alpha, and functions or keywords
    // that left digits empty.
    if (digits.size() != 6)
        return std::nullopt;
    const unsigned long rgb = std::strtoul(digits.c_str(), nullptr, 16);
    // Swaps red and blue to match the style's colours: "#FF8000" becomes 0x0080FF.
    return static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// needed must be one of the two ratio constants, since the wording is chosen by comparing it with
// kTextRatio.
std::string shortfall(double ratio, double needed, double size, bool bold)
{
    char sizeText[16];
    std::snprintf(sizeText, sizeof sizeText, "%g", size);
    return "has a contrast of " + ratioText(ratio) + ", below the " + (needed == kTextRatio ? "4.5:1" : "3:1") +
           " that WCAG 2.2 AA asks of " + (needed == kTextRatio ? "text" : "large text") + " of " + sizeText + "px" +
           (bold ? " bold" : "");
}

// The advice moves the background away from the text's luminance, the text colour staying as it
// is.
std::string remedy(std::uint32_t foreground, std::uint32_t background)
{
    return luminance(foreground) > luminance(background) ? "a darker" : "a lighter";
}

}  // namespace

double ContrastRatio(std::uint32_t first, std::uint32_t second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The order of the arguments doesn't matter. The 0.05 keeps the divisor above zero: white on
    // black gives 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<std::string> StyleContrastProblems(const PageStyle& style)
{
    std::vector<std::string> problems;
    const double textSize = pixels(style.fontSize);
    const double textNeeds = textSize >= kLargePixels ? kLargeTextRatio : kTextRatio;
    const struct {
        std::uint32_t color;
        const char* name;
    } rows[] = {{style.stripedBackground, "odd rows' colour"}, {style.background, "even rows' colour"}};
    for (const auto& row : rows) {
        const double ratio = ContrastRatio(style.text, row.color);
        if (ratio < textNeeds)
            problems.push_back("the text colour " + hex(style.text) + " on the " + row.name + " " + hex(row.color) + " " +
                               shortfall(ratio, textNeeds, textSize, false) + "; choose " +
                               remedy(style.text, row.color) + " row colour or another text colour");
    }
    // A day number of 24px gives a bold badge of 18px, still under 18.66, so 4.5:1 applies.
    const double badgeSize = pixels(style.badgeFontSize) * kBadgeShare;
    const double badgeNeeds = badgeSize >= kLargeBoldPixels ? kLargeTextRatio : kTextRatio;
    const double ratio = ContrastRatio(style.badgeText, style.badgeBackground);
    if (ratio < badgeNeeds)
        problems.push_back("the badge text " + hex(style.badgeText) + " on the badge colour " +
                           hex(style.badgeBackground) + " " + shortfall(ratio, badgeNeeds, badgeSize, true) +
                           "; choose " + remedy(style.badgeText, style.badgeBackground) +
                           " badge colour or another badge text colour");
    return problems;
}

// An empty result means either enough contrast or a colour that can't be measured. The message
// quotes the colour as typed, so its author can find it.
std::optional<std::string> BadgeContrastProblem(const PageStyle& style, const std::string& color,
                                                const std::string& title)
{
    const std::optional<std::uint32_t> background = colorValue(color);
    if (!background)
        return std::nullopt;
    const double badgeSize = pixels(style.badgeFontSize) * kBadgeShare;
    const double needs = badgeSize >= kLargeBoldPixels ? kLargeTextRatio : kTextRatio;
    const double ratio = ContrastRatio(style.badgeText, *background);
    if (ratio >= needs)
        return std::nullopt;
    return "the badge text " + hex(style.badgeText) + " on the colour '" + color + "' of '" + title + "' " +
           shortfall(ratio, needs, badgeSize, true) + "; choose " + remedy(style.badgeText, *background) + " colour";
}
