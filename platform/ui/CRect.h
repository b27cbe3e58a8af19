/*
 * Adds measuring, moving, resizing and intersection to RECT without fields of its own, so it
 * converts freely from and to RECT. Edges are stored as given: constructors and resizing do not
 * reorder them, and a rectangle with swapped edges counts as empty until NormalizeRect is called.
 */
#pragma once
// CRect: a RECT (left, top, right, bottom; right and bottom exclusive) with the usual operations.

#include "platform/system/WinDef.h"
#include "platform/ui/CPoint.h"
#include "platform/ui/CSize.h"

#include <algorithm>

class CRect : public RECT {
public:
    constexpr CRect() = default;
    constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the zero rectangle.
    constexpr CRect(const RECT* r) : RECT(r ? *r : RECT{}) {}
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    constexpr LONG Width() const { return right - left; }
    constexpr LONG Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Integer division drops the fraction towards zero: edges 10 and 15 give 12, edges -5 and 0
    // give -2.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Wider than IsRectNull: (5, 5, 5, 9) is empty, as it has no width, but not null.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The right column and the bottom row are outside, as everywhere in the drawing layer.
    constexpr bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(LONG l, LONG t, LONG r, LONG b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(LONG dx, LONG dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Moves both sides, so the width grows by 2 * dx and the height by 2 * dy.
    void InflateRect(LONG dx, LONG dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(LONG l, LONG t, LONG r, LONG b) { left -= l; top -= t; right += r; bottom += b; }
    // Nothing stops the edges from crossing: a width of 10 deflated by 6 becomes -2, which
    // IsRectEmpty reports as empty.
    void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
    void DeflateRect(LONG l, LONG t, LONG r, LONG b) { InflateRect(-l, -t, -r, -b); }
    // PtInRect finds no point in a rectangle with swapped edges, so one dragged up or to the left
    // needs this first.
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // False (and an empty rectangle) when the two do not overlap.
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        // Takes the inner edge on each side: 0..10 and 5..20 give 5..10, while 0..10 and 10..20
        // only touch and give the empty 10..10. The edges are worked out before SetRect stores
        // them, so a or b may be this rectangle itself.
        SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }

    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    friend constexpr bool operator==(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
