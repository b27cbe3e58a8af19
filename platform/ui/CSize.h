#pragma once
// CSize: a SIZE (width cx, height cy) with comparison.

#include "platform/system/WinDef.h"

class CSize : public SIZE {
public:
    constexpr CSize() = default;
    constexpr CSize(LONG width, LONG height) : SIZE{width, height} {}
    constexpr CSize(const SIZE& s) : SIZE(s) {}

    friend constexpr bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};
