#pragma once
// Colour values (0x00BBGGRR) and colour texts ("#RRGGBB"), and the darker shade that the
// stylesheet derives for the row borders through the HSL model.

#include "platform/base/CString.h"
#include "platform/system/WinDef.h"

// An HSL triple: hue in [0, 1) (a full turn is 1), saturation and lightness in [0, 1].
struct HslColor {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

// "#RRGGBB" in upper case, red first; the top byte of value is ignored.
CString FormatColor(COLORREF value);

// Reads the hexadecimal number after the first '#' of text the way wcstol does (0xRRGGBB) and
// returns it as a colour value; 0xFFFFFFFF when text holds no '#'.
COLORREF ParseColor(LPCWSTR text);

// value scaled in saturation and lightness by 1 - amount (each capped at 1).
COLORREF ShadeColor(COLORREF value, double amount);

// The steps of ShadeColor, in IEEE double arithmetic with the operations in a fixed order: the
// truncation in HslToRgb makes the last bit matter, so the order is part of the result.
HslColor RgbToHsl(COLORREF value);
COLORREF HslToRgb(double hue, double lightness, double saturation);
double HueToRgb(double p, double q, double t);
