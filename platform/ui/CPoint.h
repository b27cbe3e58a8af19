/*
 * Gives POINT construction, shifting, comparison and sums and differences by component, without
 * adding fields.
 */
#pragma once
// CPoint: a POINT with the arithmetic that drawing code uses.

#include "platform/system/WinDef.h"

class CPoint : public POINT {
public:
    constexpr CPoint() = default;
    constexpr CPoint(LONG px, LONG py) : POINT{px, py} {}
    // Being implicit, it lets a plain POINT be one operand of the operators below when the other
    // is a CPoint.
    constexpr CPoint(const POINT& p) : POINT(p) {}

    void Offset(LONG dx, LONG dy) { x += dx; y += dy; }

    friend constexpr bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr CPoint operator+(const CPoint& a, const CPoint& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr CPoint operator-(const CPoint& a, const CPoint& b) { return {a.x - b.x, a.y - b.y}; }
};
