/*
 * Converts colours between their numeric value and "#RRGGBB" text, and shades them through the HSL
 * model. ShadeColor runs the chain: RgbToHsl takes the value apart, saturation and lightness are
 * scaled, and HslToRgb rebuilds it with one HueToRgb call per channel. A value holds red in its
 * lowest byte while the text puts red first, so FormatColor and ParseColor swap the order. The
 * functions share no state.
 */
#include "output/ColorFunctions.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The constants are multiplied, not divided by, so that the results match bit for bit.
constexpr double kOneOver255 = 0.00392156862745098;
constexpr double kOneSixth = 0.16666666666666666;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;

bool isSpace(char16_t ch)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

// The -1 for anything else includes the closing NUL, which is what stops the digit loop at the end
// of a text.
int hexDigit(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// wcstol(text, nullptr, 16) with a 32-bit long: white space, a sign and a "0x" prefix are
// accepted, reading stops at the first non-digit, and an out-of-range number saturates.
std::int32_t readHexLikeWcstol(const char16_t* p)
{
    while (isSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    // "0x" counts as a prefix only when a digit follows; otherwise the "0" is the number.
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && hexDigit(p[2]) >= 0)
        p += 2;

    // Capping at each step keeps the product far inside 64 bits however many digits follow, while
    // still marking the number as out of range.
    constexpr std::int64_t kLimit = std::int64_t{1} << 32;  // beyond either end of the range
    std::int64_t magnitude = 0;
    for (int digit = hexDigit(*p); digit >= 0; digit = hexDigit(*++p))
        magnitude = std::min(magnitude * 16 + digit, kLimit);

    if (negative) {
        // The negative side reaches one further: a magnitude of 2147483648 still fits, though it
        // exceeds the largest positive value.
        if (magnitude > -std::int64_t{std::numeric_limits<std::int32_t>::min()})
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(-magnitude);
    }
    if (magnitude > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(magnitude);
}

}  // namespace

CString FormatColor(COLORREF value)
{
    CString text;
    text.Format(u"#%02X%02X%02X", unsigned{GetRValue(value)}, unsigned{GetGValue(value)},
                unsigned{GetBValue(value)});
    return text;
}

COLORREF ParseColor(LPCWSTR text)
{
    const CString source(text);
    const int hash = source.Find(u'#');
    // This result cannot be mistaken for a parsed colour, whose top byte is always zero.
    if (hash < 0)
        return 0xFFFFFFFF;
    const auto v = static_cast<std::uint32_t>(readHexLikeWcstol(source.GetString() + hash + 1));
    // Swaps red and blue: "#123456" gives v = 0x123456, whose parts 0x3400, 0x12 and 0x560000 join
    // to 0x563412.
    return (v & 0xFF00) | ((v >> 16) & 0xFF) | ((v & 0xFF) << 16);
}

HslColor RgbToHsl(COLORREF value)
{
    const double r = (value & 0xFF) * kOneOver255;
    const double g = ((value >> 8) & 0xFF) * kOneOver255;
    const double b = ((value >> 16) & 0xFF) * kOneOver255;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});

    HslColor hsl;
    hsl.lightness = (max + min) * 0.5;
    // A grey has no hue, and going on would divide by a zero difference; hue and saturation stay
    // 0.
    if (max == min)
        return hsl;

    const double d = max - min;
    hsl.saturation = hsl.lightness < 0.5 ? d / (max + min) : d / (2 - max - min);
    double hue = 0;
    if (r == max)
        hue = (g - b) / d;
    else if (g == max)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    // The hue was counted in sixths of a turn. Magenta gives (0 - 1) / 1 = -1, so about -0.167,
    // which the next step wraps to 0.833.
    hsl.hue = hue * kOneSixth;
    if (hsl.hue < 0)
        hsl.hue += 1;
    return hsl;
}

// One channel along the hue circle: it rises from p to q in the first sixth, stays at q up to one
// half, falls back until two thirds and then rests at p. For t = 1/12 the result lies halfway
// between p and q.
double HueToRgb(double p, double q, double t)
{
    // One turn of correction is enough, as HslToRgb shifts the hue by no more than a third.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t * 6 < 1)
        return (q - p) * t * 6 + p;
    if (t + t < 1)
        return q;
    if (t * 3 < 2)
        return (q - p) * (kTwoThirds - t) * 6 + p;
    return p;
}

COLORREF HslToRgb(double hue, double lightness, double saturation)
{
    double red = lightness;
    double green = lightness;
    double blue = lightness;
    if (saturation != 0) {
        const double q = lightness <= 0.5 ? (saturation + 1) * lightness
                                          : (lightness + saturation) - lightness * saturation;
        const double p = 2 * lightness - q;
        red = HueToRgb(p, q, hue + kOneThird);
        green = HueToRgb(p, q, hue);
        blue = HueToRgb(p, q, hue - kOneThird);
    }
    // Truncation toward zero, not rounding.
    const auto toByte = [](double channel) { return static_cast<COLORREF>(static_cast<int>(channel * 255)); };
    return toByte(red) | (toByte(green) << 8) | (toByte(blue) << 16);
}

// An amount of 0.25 gives k = 0.75, so a lightness of 0.5 becomes 0.375. Amounts of 1 or more give
// k = 0 and therefore black; negative ones brighten up to the caps.
COLORREF ShadeColor(COLORREF value, double amount)
{
    const double k = std::max(1 - amount, 0.0);
    const HslColor hsl = RgbToHsl(value);
    const double saturation = std::min(hsl.saturation * k, 1.0);
    const double lightness = std::min(hsl.lightness * k, 1.0);
    return HslToRgb(hsl.hue, lightness, saturation);
}
