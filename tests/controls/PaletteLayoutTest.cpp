/*
 * Checks the palette popup's geometry, hit testing and keyboard movement as pure arithmetic,
 * without creating a window. A layout is built from cell size, margin and colour count, then given
 * its origin and optional box text extents by Arrange, and only after that are its rectangles and
 * items queried. Cells and boxes share one integer item space: cells count from 0, row by row in
 * 14 columns, while the boxes and "nothing" have ids of their own. Most tests run a table of
 * inputs against worked-out results, so a change to the layout arithmetic shows up as a specific
 * row.
 */
#include "controls/DefaultColor.h"
#include "controls/PaletteLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Windows virtual-key codes, the form in which NextItem takes its key.
constexpr UINT kLeft = 0x25;
constexpr UINT kUp = 0x26;
constexpr UINT kRight = 0x27;
constexpr UINT kDown = 0x28;
// The one key here that is not an arrow; NextItem has to hand the hot item back unchanged for it.
constexpr UINT kHome = 0x24;

// Text extents of "default" and "More Colors..." in an 8-point font at 96 dpi.
constexpr SIZE kDefaultText{40, 13};
constexpr SIZE kCustomText{70, 13};

// Which text boxes surround the grid. The default box appears only together with the custom one.
enum class Boxes { Both, CustomOnly, None };

// Builds the 140-colour palette, 10 full rows of 14. An absent box is passed as nullopt, which
// also takes its space out of the layout. The origin moves only the window rectangle; boxes and
// cells stay relative to the window's corner.
CPaletteLayout MakeLayout(Boxes boxes, int cell = 18, int margin = 2, POINT origin = {0, 0})
{
    CPaletteLayout layout(cell, margin, 140);
    layout.Arrange(origin, boxes == Boxes::Both ? std::optional<SIZE>(kDefaultText) : std::nullopt,
                   boxes == Boxes::None ? std::nullopt : std::optional<SIZE>(kCustomText));
    return layout;
}

::testing::AssertionResult RectIs(const RECT& r, LONG l, LONG t, LONG rr, LONG b)
{
    // All four edges are compared at once, so a failure prints the whole actual rectangle at the
    // calling line.
    if (r.left == l && r.top == t && r.right == rr && r.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << r.left << ", " << r.top << ", " << r.right << ", "
                                         << r.bottom << ")";
}

}  // namespace

TEST(PaletteLayout, CellSizeFollowsTheDpi)
{
    struct Case {
        int dpi, margin, cell;
    };
    // The sizes equal 14 pixels scaled from 96 dpi plus a margin on both sides: 120 dpi gives
    // 17.5, taken as 18, plus 4, so 22. At 0 dpi the scaled part stays at 7, as it is at 48 dpi,
    // so a cell never collapses to its margins.
    const Case cases[] = {{96, 2, 18}, {120, 2, 22}, {144, 3, 27}, {192, 4, 36}, {48, 2, 11}, {0, 1, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(CPaletteLayout::CellSizeForDpi(c.dpi, c.margin), c.cell) << c.dpi << " dpi";
}

TEST(PaletteLayout, PopupIs312PixelsWideAt120Dpi)
{
    // 14 cells of 22 pixels plus a margin of 2 at either side make 308 + 4 = 312.
    const CPaletteLayout layout = MakeLayout(Boxes::CustomOnly, CPaletteLayout::CellSizeForDpi(120, 2), 2);
    const RECT r = layout.GetWindowRect();
    EXPECT_EQ(r.right - r.left, 312);
    EXPECT_EQ(layout.GetRows(), 10);
    EXPECT_EQ(layout.GetColumns(), 14);
}

TEST(PaletteLayout, BoxesAndCellsAtTheirPlaces)
{
    // H = 13 + 4·2 + 2 = 23; the grid is 14·18 + 4 = 256 wide.
    const CPaletteLayout both = MakeLayout(Boxes::Both, 18, 2, {100, 50});
    EXPECT_TRUE(RectIs(both.GetDefaultBox(), 2, 2, 254, 27));
    EXPECT_TRUE(RectIs(both.GetCellRect(0), 2, 29, 20, 47));
    EXPECT_TRUE(RectIs(both.GetCellRect(139), 236, 191, 254, 209));
    EXPECT_TRUE(RectIs(both.GetCustomBox(), 2, 213, 254, 238));
    EXPECT_TRUE(RectIs(both.GetWindowRect(), 100, 50, 356, 50 + 242));

    // Without the default box the cells start at the top margin, 27 pixels higher, and the window
    // is 29 pixels shorter: 242 becomes 213.
    const CPaletteLayout custom = MakeLayout(Boxes::CustomOnly);
    EXPECT_TRUE(RectIs(custom.GetCellRect(0), 2, 2, 20, 20));
    EXPECT_TRUE(RectIs(custom.GetCustomBox(), 2, 184, 254, 209));
    EXPECT_TRUE(RectIs(custom.GetWindowRect(), 0, 0, 256, 213));

    const CPaletteLayout bare = MakeLayout(Boxes::None);
    EXPECT_TRUE(RectIs(bare.GetWindowRect(), 0, 0, 256, 184));
    EXPECT_FALSE(bare.HasCustomBox());
}

TEST(PaletteLayout, WideTextWidensTheWindowAndItsBoxes)
{
    // The 300-pixel text exceeds the grid's 252 pixels of cells, so it sets the width: 300 + 2·2 =
    // 304. Both boxes stretch to it, although the custom text is only 70 wide, and the vertical
    // positions stay as they were.
    CPaletteLayout layout(18, 2, 140);
    layout.Arrange({0, 0}, SIZE{300, 13}, kCustomText);
    EXPECT_EQ(layout.GetWindowRect().right, 304);
    EXPECT_TRUE(RectIs(layout.GetDefaultBox(), 2, 2, 302, 27));
    EXPECT_TRUE(RectIs(layout.GetCustomBox(), 2, 213, 302, 238));
}

TEST(PaletteLayout, ItemUnderThePointer)
{
    const CPaletteLayout layout = MakeLayout(Boxes::Both);
    struct Case {
        POINT p;
        int item;
    };
    // The grid starts at (2, 29), so (100, 200) is column 98 / 18 = 5 and row 171 / 18 = 9, item
    // 9·14 + 5 = 131. At x = 254 the column comes to 14, and at y = 211 the row comes to 10, both
    // one past the end.
    const Case cases[] = {
        {{2, 29}, 0},
        {{253, 208}, 139},
        {{20, 29}, 1},
        {{3, 5}, kDefaultBoxItem},
        {{253, 237}, kCustomBoxItem},
        // The margins just outside the grid truncate toward zero into row and column 0.
        {{1, 29}, 0},
        {{100, 28}, 5},
        {{254, 100}, kNoItem},
        {{100, 200}, 131},
        {{100, 211}, kNoItem},
        // A box's right and bottom edges are outside it, as a rectangle's are.
        {{253, 10}, kDefaultBoxItem},
        {{254, 10}, kNoItem},
        {{254, 220}, kNoItem},
        {{100, 238}, kNoItem},
        // Further out, where only the capture brings the pointer, nothing is under it: rows and
        // columns -2 and -3 are not the boxes.
        {{-40, 100}, kNoItem},
        {{-60, 100}, kNoItem},
        {{100, -10}, kNoItem},
        {{100, -30}, kNoItem},
        {{400, 100}, kNoItem},
        {{100, 400}, kNoItem},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.ItemFromPoint(c.p), c.item) << c.p.x << "," << c.p.y;
}

TEST(PaletteLayout, TheShortLastRowEndsAtItsLastColour)
{
    // 20 colours: a full row of 14 and a last row of 6.
    CPaletteLayout layout(18, 2, 20);
    layout.Arrange({0, 0}, std::nullopt, std::nullopt);
    ASSERT_EQ(layout.GetRows(), 2);
    const RECT last = layout.GetCellRect(19);
    EXPECT_EQ(layout.ItemFromPoint({last.left + 5, last.top + 5}), 19);
    EXPECT_EQ(layout.ItemFromPoint({last.right + 5, last.top + 5}), kNoItem);
    // Column 13 is a valid column, so here only the colour count can reject the point: 14 + 13 =
    // 27 is not below 20.
    EXPECT_EQ(layout.ItemFromPoint({layout.GetCellRect(13).left + 5, last.top + 5}), kNoItem);
    EXPECT_EQ(layout.ItemAt(1, 5), 19);
    EXPECT_EQ(layout.ItemAt(1, 6), kNoItem);
    EXPECT_FALSE(layout.IsItem(20));
}

TEST(PaletteLayout, ChosenItemForTheOpeningColour)
{
    const CPaletteLayout both = MakeLayout(Boxes::Both);
    const CPaletteLayout custom = MakeLayout(Boxes::CustomOnly);
    const CPaletteLayout bare = MakeLayout(Boxes::None);
    struct Case {
        const CPaletteLayout* layout;
        COLORREF color;
        int item;
    };
    // Colours are matched by exact value, since the palette holds near twins such as 0x00FF00FF
    // and 0x00FE00FE in neighbouring rows. A colour not in the palette falls to the custom box, or
    // to no item when there is none. The default marker picks the default box if present and
    // otherwise is treated like an unlisted colour.
    const Case cases[] = {
        {&custom, 0x00FF00FF, 54},  // Magenta, row 3
        {&custom, 0x00FE00FE, 40},  // Fuchsia, row 2
        {&custom, 0x00FFFF00, 137},  // Cyan
        {&custom, 0x00FEFE00, 123},  // Aqua
        {&custom, 0x00123456, kCustomBoxItem},
        {&bare, 0x00123456, kNoItem},
        {&custom, 0x01FF00FF, kCustomBoxItem},  // all 32 bits count
        {&both, kDefaultColorMarker, kDefaultBoxItem},
        {&custom, kDefaultColorMarker, kCustomBoxItem},
        {&both, 0x00000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout->FindChosenItem(c.color), c.item) << std::hex << c.color;
}

TEST(PaletteLayout, ArrowKeysMoveTheKeyboardCursor)
{
    const CPaletteLayout both = MakeLayout(Boxes::Both);
    const CPaletteLayout custom = MakeLayout(Boxes::CustomOnly);
    const CPaletteLayout bare = MakeLayout(Boxes::None);
    constexpr int D = kDefaultBoxItem;
    constexpr int C = kCustomBoxItem;
    constexpr int N = kNoItem;
    struct Case {
        const CPaletteLayout* layout;
        const char* name;
        int hot;
        UINT key;
        int target;
    };
    // The items form a ring: default box, cells, custom box, and round again, with a missing box
    // passed over. Left and right step by one, across row ends too; up and down step by 14 and
    // leave the grid when the index does, so 131 + 14 = 145 goes to the custom box. With no hot
    // item, down and right enter at the custom box, up and left at the default box; in the bare
    // layout that carries on to cell 0 or 139.
    const Case cases[] = {
        {&both, "both", D, kDown, 0},
        {&both, "both", C, kDown, D},
        {&both, "both", 5, kDown, 19},
        {&both, "both", 131, kDown, C},
        {&both, "both", N, kDown, C},
        {&both, "both", D, kUp, C},
        {&both, "both", C, kUp, 139},
        {&both, "both", 19, kUp, 5},
        {&both, "both", 5, kUp, D},
        {&both, "both", N, kUp, D},
        {&both, "both", D, kRight, 0},
        {&both, "both", C, kRight, D},
        {&both, "both", 12, kRight, 13},
        {&both, "both", 13, kRight, 14},
        {&both, "both", 139, kRight, C},
        {&both, "both", N, kRight, C},
        {&both, "both", D, kLeft, C},
        {&both, "both", C, kLeft, 139},
        {&both, "both", 1, kLeft, 0},
        {&both, "both", 14, kLeft, 13},
        {&both, "both", 0, kLeft, D},
        {&both, "both", N, kLeft, D},
        {&custom, "custom", C, kDown, 0},
        {&custom, "custom", 131, kDown, C},
        {&custom, "custom", C, kUp, 139},
        {&custom, "custom", 5, kUp, C},
        {&custom, "custom", N, kUp, C},
        {&custom, "custom", C, kRight, 0},
        {&custom, "custom", 139, kRight, C},
        {&custom, "custom", 0, kLeft, C},
        {&custom, "custom", N, kLeft, C},
        // A default-box id without a default box counts as no hot item.
        {&custom, "custom", D, kDown, C},
        {&bare, "bare", 131, kDown, 0},
        {&bare, "bare", N, kDown, 0},
        {&bare, "bare", 5, kUp, 139},
        {&bare, "bare", N, kUp, 139},
        {&bare, "bare", 139, kRight, 0},
        {&bare, "bare", 0, kLeft, 139},
        {&both, "both", 17, kHome, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.layout->NextItem(c.hot, c.key), c.target)
            << c.name << ": from " << c.hot << " with key 0x" << std::hex << c.key;
    }
}

TEST(PaletteLayout, KeepsThePopupOnTheScreen)
{
    const SIZE screen{1024, 768};
    struct Case {
        POINT origin;
        POINT expected;
    };
    // The popup is 256 × 213; the button is 24 high.
    const Case cases[] = {
        {{100, 100}, {100, 100}},
        {{900, 100}, {768, 100}},
        {{-10, 100}, {0, 100}},
        {{100, 700}, {100, 700 - 213 - 24}},
        {{1000, 600}, {768, 600 - 213 - 24}},
        {{768, 555}, {768, 555}},
    };
    for (const Case& c : cases) {
        // The origin is where the popup would open, just below the button. Too far right, it
        // slides back to 1024 - 256 = 768; too low, it flips above the button, so 700 becomes 700
        // - 213 - 24 = 463. Ending exactly on the screen edge, as (768, 555) does, counts as
        // fitting.
        CPaletteLayout layout = MakeLayout(Boxes::CustomOnly, 18, 2, c.origin);
        layout.KeepOnScreen(screen, 24);
        const RECT r = layout.GetWindowRect();
        EXPECT_TRUE(RectIs(r, c.expected.x, c.expected.y, c.expected.x + 256, c.expected.y + 213))
            << "from " << c.origin.x << "," << c.origin.y;
    }
    // Wider than the screen: the left edge wins.
    CPaletteLayout wide = MakeLayout(Boxes::CustomOnly, 18, 2, {50, 0});
    // Aligning the right edge would put the left one at 200 - 256 = -56, so the left limit must
    // have the last word.
    wide.KeepOnScreen({200, 768}, 24);
    EXPECT_EQ(wide.GetWindowRect().left, 0);
}
