/*
 * Checks how LayoutItemRect places a control after its dialog's client area changes size. A
 * flagged edge comes from the recorded rectangle plus the growth since the initial size, while an
 * unflagged edge is taken from the current rectangle.
 */
#include "controls/LayoutTable.h"

#include <gtest/gtest.h>

namespace {

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(LayoutTable, EachFlagMovesOnlyItsEdges)
{
    const RECT recorded{10, 20, 110, 70};
    const SIZE initial{300, 200};
    // The control has since been put elsewhere; unflagged edges must stay where they are now.
    const RECT current{11, 22, 111, 72};
    struct Case {
        DWORD flags;
        RECT expected;
    };
    // The area grows from 300 × 200 to 400 × 250, so flagged edges are the recorded ones plus 100
    // across or 50 down: the right edge becomes 110 + 100 = 210, not 111 + 100.
    const Case cases[] = {
        {0, current},
        {LAYOUT_REPAINT, current},
        {LAYOUT_SIZE_X, {11, 22, 110 + 100, 72}},
        {LAYOUT_SIZE_Y, {11, 22, 111, 70 + 50}},
        {LAYOUT_MOVE_X, {10 + 100, 22, 110 + 100, 72}},
        {LAYOUT_MOVE_Y, {11, 20 + 50, 111, 70 + 50}},
        {LAYOUT_SIZE_X | LAYOUT_SIZE_Y, {11, 22, 210, 120}},
        {LAYOUT_MOVE_X | LAYOUT_MOVE_Y, {110, 70, 210, 120}},
        {LAYOUT_SIZE_X | LAYOUT_MOVE_X, {110, 22, 210, 72}},
    };
    for (const Case& c : cases) {
        const LAYOUT_ITEM item{1, c.flags, recorded};
        const RECT r = LayoutItemRect(item, current, initial, 400, 250);
        EXPECT_TRUE(Same(r, c.expected)) << "flags " << c.flags << ": " << r.left << "," << r.top << ","
                                         << r.right << "," << r.bottom;
    }
}

TEST(LayoutTable, RepeatedResizingDoesNotDrift)
{
    const LAYOUT_ITEM tree{1006, LAYOUT_SIZE_X | LAYOUT_SIZE_Y, {10, 12, 437, 367}};
    const SIZE initial{450, 410};
    // Each result goes in as the next current rectangle, so an error would add up. At 900 wide the
    // right edge is 437 + 450 = 887, and at 450 it is 437 again.
    RECT r = tree.rcInitial;
    for (const SIZE s : {SIZE{451, 409}, SIZE{900, 700}, SIZE{455, 415}, SIZE{450, 410}})
        r = LayoutItemRect(tree, r, initial, s.cx, s.cy);
    EXPECT_TRUE(Same(r, tree.rcInitial));
    // Shrinking below the recorded size moves edges the other way.
    r = LayoutItemRect(tree, r, initial, 400, 400);
    // 437 - 50 = 387 and 367 - 10 = 357.
    EXPECT_TRUE(Same(r, RECT{10, 12, 387, 357}));
}
