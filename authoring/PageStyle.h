#pragma once
// The settings of the object's look that decide whether its texts can be read: the colours and
// the font sizes the stylesheet gives them.

#include <cstdint>

struct PageStyle {
    // Colour values 0x00BBGGRR, as the settings record holds them; the module's defaults.
    std::uint32_t text = 0x000000;
    std::uint32_t background = 0xFFFFFF;         // even rows
    std::uint32_t stripedBackground = 0xEFEFEF;  // odd rows
    std::uint32_t badgeText = 0xFFFFFF;
    std::uint32_t badgeBackground = 0x7D756C;
    int fontSize = 10;  // points, as the Style page has them
    int badgeFontSize = 40;
};
