#pragma once
// The palette's 140 named colours in grid order, row by row, 14 to a row. The name is what the
// cell's tooltip shows.

#include "platform/system/WinDef.h"

#include <array>

struct NamedColor {
    COLORREF crColor = 0;
    const char16_t* szName = u"";
};

inline constexpr int kNamedColorCount = 140;

extern const std::array<NamedColor, kNamedColorCount> kNamedColors;
