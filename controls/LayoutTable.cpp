/*
 * Adds the growth of the client area since recording to the recorded edges that a control's flags
 * select.
 */
#include "controls/LayoutTable.h"

RECT LayoutItemRect(const LAYOUT_ITEM& item, const RECT& current, SIZE initial, int cx, int cy)
{
    // Always from the recorded rectangle, so that repeated resizing cannot drift.
    RECT r = current;
    const int dx = cx - initial.cx;
    const int dy = cy - initial.cy;
    const RECT& at = item.rcInitial;
    if (item.dwFlags & (LAYOUT_SIZE_X | LAYOUT_MOVE_X)) {
        r.right = at.right + dx;
        // Moving shifts both edges, so with both flags set the recorded width is kept.
        if (item.dwFlags & LAYOUT_MOVE_X)
            r.left = at.left + dx;
    }
    if (item.dwFlags & (LAYOUT_SIZE_Y | LAYOUT_MOVE_Y)) {
        r.bottom = at.bottom + dy;
        if (item.dwFlags & LAYOUT_MOVE_Y)
            r.top = at.top + dy;
    }
    return r;
}
