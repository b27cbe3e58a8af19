/*
 * Turns a cell size, a margin and the measured box texts into rectangles, and maps between items,
 * grid positions, points and key moves. Arrange has to run first, because hit testing and
 * navigation read the row count, text height and box flags it stores. KeepOnScreen then shifts
 * only the window rectangle; the other rectangles are relative to the popup's corner and stay
 * valid. The boxes have negative codes that also serve as their own row and column, so ItemAt
 * looks for them before it checks the grid's range.
 */
#include "controls/PaletteLayout.h"

#include "controls/DefaultColor.h"
#include "controls/NamedColors.h"

#include <algorithm>

namespace {

constexpr int kColumns = 14;
// Arrow keys, as the keyboard reports them.
constexpr UINT kKeyLeft = 0x25;
constexpr UINT kKeyUp = 0x26;
constexpr UINT kKeyRight = 0x27;
constexpr UINT kKeyDown = 0x28;

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

int CPaletteLayout::CellSizeForDpi(int dpi, int margin)
{
    // Single precision on purpose: the factor 1/96 rounds so that 120 dpi gives 22, not 22.5 → 23.
    const int size = static_cast<int>(static_cast<float>(dpi) * 0.010416667f * 18.0f);
    // With a margin of 3 the result is at least 13, however low the dpi.
    return std::max(size, 2 * margin + 7);
}

CPaletteLayout::CPaletteLayout(int cellSize, int margin, int colorCount)
    : m_nCellSize(cellSize), m_nMargin(margin), m_nColorCount(colorCount)
{
}

void CPaletteLayout::Arrange(POINT origin, std::optional<SIZE> defaultText, std::optional<SIZE> customText)
{
    const int m = m_nMargin;
    const int c = m_nCellSize;
    m_bDefaultBox = defaultText.has_value();
    m_bCustomBox = customText.has_value();

    int textWidth = 0;
    m_nTextHeight = 0;
    if (m_bDefaultBox || m_bCustomBox) {
        int widest = 0;
        int tallest = 0;
        // The widest and the tallest text are taken separately, so both boxes get the same size
        // and line up with each other.
        for (const auto& text : {defaultText, customText}) {
            if (!text)
                continue;
            widest = std::max<int>(widest, text->cx);
            tallest = std::max<int>(tallest, text->cy);
        }
        textWidth = widest + 2 * m;
        m_nTextHeight = tallest + 4 * m + 2;
    }
    const int H = m_nTextHeight;

    m_nColumns = kColumns;
    // Rounds up so that a partly filled last row counts: 140 colours give 10 rows, 141 give 11.
    m_nRows = (m_nColorCount + kColumns - 1) / kColumns;

    int width = kColumns * c + 2 * m;
    int height = m_nRows * c + 2 * m;
    // Cleared so that a box from an earlier call does not linger when its text is no longer given.
    m_rcDefaultBox = {};
    m_rcCustomBox = {};
    if (m_bDefaultBox) {
        width = std::max(width, textWidth);
        m_rcDefaultBox = {m, m, width - m, 2 * m + H};
        height += 3 * m + H;
    }
    if (m_bCustomBox) {
        width = std::max(width, textWidth);
        // The top is the height reached so far, so this must follow the default box's share. With
        // margin 3, cell 18, H 27, 140 colours and no default box, the height is 186, the box
        // spans 186 to 216 and the window ends at 222.
        m_rcCustomBox = {m, height, width - m, height + m + H};
        height += 3 * m + H;
    }
    m_rcWindow = {origin.x, origin.y, origin.x + width, origin.y + height};
}

void CPaletteLayout::KeepOnScreen(SIZE screen, int buttonHeight)
{
    RECT& r = m_rcWindow;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // At screen width 1920, a popup from 1800 to 2058 is 138 too far right and moves to 1662.
    if (r.right > screen.cx) {
        r.left -= r.right - screen.cx;
        r.right = r.left + width;
    }
    // Checked after the right edge, so a popup wider than the screen keeps its left side visible.
    if (r.left < 0) {
        r.left = 0;
        r.right = width;
    }
    if (r.bottom > screen.cy) {
        // Takes the popup's top to be the button's bottom edge. With top 1000, height 222 and
        // button height 24, the popup moves to 754 and ends at 976, where the button begins.
        r.top -= height + buttonHeight;
        r.bottom = r.top + height;
    }
}

int CPaletteLayout::GridTop() const
{
    // The default box ends at two margins plus H; one more margin separates it from the cells.
    return m_bDefaultBox ? 3 * m_nMargin + m_nTextHeight : m_nMargin;
}

RECT CPaletteLayout::GetCellRect(int index) const
{
    if (index < 0 || index >= m_nColorCount)
        return {};
    // With margin 3 and cell 18, index 17 is row 1, column 3, so its left edge is 57.
    const int left = m_nMargin + (index % kColumns) * m_nCellSize;
    const int top = GridTop() + (index / kColumns) * m_nCellSize;
    return {left, top, left + m_nCellSize, top + m_nCellSize};
}

RECT CPaletteLayout::GetItemRect(int item) const
{
    if (item == kCustomBoxItem)
        return m_rcCustomBox;
    if (item == kDefaultBoxItem)
        return m_rcDefaultBox;
    return GetCellRect(item);
}

// A box that exists answers with its own code, so passing RowOf and ColumnOf to ItemAt leads back
// to the same item.
int CPaletteLayout::RowOf(int item) const
{
    if (item >= 0 && item < m_nColorCount)
        return item / kColumns;
    if (item == kCustomBoxItem)
        return m_bCustomBox ? kCustomBoxItem : kNoItem;
    if (item == kDefaultBoxItem)
        return m_bDefaultBox ? kDefaultBoxItem : kNoItem;
    return kNoItem;
}

int CPaletteLayout::ColumnOf(int item) const
{
    if (item >= 0 && item < m_nColorCount)
        return item % kColumns;
    return RowOf(item);
}

int CPaletteLayout::ItemAt(int row, int column) const
{
    // Either coordinate is enough to name a box, and a box that is absent falls through to the
    // range check, which rejects its negative code.
    if ((row == kCustomBoxItem || column == kCustomBoxItem) && m_bCustomBox)
        return kCustomBoxItem;
    if ((row == kDefaultBoxItem || column == kDefaultBoxItem) && m_bDefaultBox)
        return kDefaultBoxItem;
    if (row < 0 || row >= m_nRows || column < 0 || column >= kColumns)
        return kNoItem;
    const int index = row * kColumns + column;
    // The last row may be short: with 139 colours, row 9, column 13 gives index 139, which is no
    // cell.
    return index < m_nColorCount ? index : kNoItem;
}

bool CPaletteLayout::IsItem(int item) const
{
    if (item >= 0)
        return item < m_nColorCount;
    return (item == kCustomBoxItem && m_bCustomBox) || (item == kDefaultBoxItem && m_bDefaultBox);
}

int CPaletteLayout::ItemFromPoint(POINT point) const
{
    if (m_bCustomBox && Contains(m_rcCustomBox, point))
        return kCustomBoxItem;
    if (m_bDefaultBox && Contains(m_rcDefaultBox, point))
        return kDefaultBoxItem;
    // Integer division truncates toward zero, so the margin just above and left of the grid still
    // counts as row or column 0. A point a cell or more further out (the capture brings those too)
    // lies over no item: its negative row or column must not pass for a box's code.
    const int row = (point.y - GridTop()) / m_nCellSize;
    const int column = (point.x - m_nMargin) / m_nCellSize;
    if (row < 0 || column < 0)
        return kNoItem;
    return ItemAt(row, column);
}

int CPaletteLayout::FindChosenItem(COLORREF color) const
{
    if (color == kDefaultColorMarker && m_bDefaultBox)
        return kDefaultBoxItem;
    // Keeps the search inside the table when the palette was built with a larger colour count.
    const int count = std::min(m_nColorCount, kNamedColorCount);
    for (int i = 0; i < count; ++i) {
        if (kNamedColors[static_cast<std::size_t>(i)].crColor == color)
            return i;
    }
    return m_bCustomBox ? kCustomBoxItem : kNoItem;
}

int CPaletteLayout::FirstBoxOr(int first, int second, int fallback) const
{
    // Passing the same code twice asks for that one box or the fallback.
    for (const int box : {first, second}) {
        if (IsItem(box))
            return box;
    }
    return fallback;
}

int CPaletteLayout::NextItem(int hot, UINT key) const
{
    if (key != kKeyDown && key != kKeyUp && key != kKeyRight && key != kKeyLeft)
        return hot;
    // Down and Right lead forward through the palette (default box, cells, custom box, round
    // again); Up and Left lead back. Only the step inside the grid tells them apart.
    const bool forward = key == kKeyDown || key == kKeyRight;
    // The boxes are handled before the grid steps, since their row and column are codes on which
    // adding or subtracting 1 has no meaning.
    if (hot == kDefaultBoxItem && m_bDefaultBox)
        return forward ? 0 : FirstBoxOr(kCustomBoxItem, kCustomBoxItem, LastCell());
    if (hot == kCustomBoxItem && m_bCustomBox)
        return forward ? FirstBoxOr(kDefaultBoxItem, kDefaultBoxItem, 0) : LastCell();

    // Without a current item both are -1, no grid step finds a cell, and the last line picks the
    // starting item.
    const int row = RowOf(hot);
    const int column = ColumnOf(hot);
    int cell = kNoItem;
    switch (key) {
    case kKeyDown:
        cell = ItemAt(row + 1, column);
        break;
    case kKeyUp:
        if (row > 0)
            cell = ItemAt(row - 1, column);
        break;
    case kKeyRight:
        // Right runs on into the next row: from cell 13 it goes to 14, and Left leads back from 14
        // to 13.
        cell = column < kColumns - 1 ? ItemAt(row, column + 1) : ItemAt(row + 1, 0);
        break;
    default:  // kKeyLeft
        if (column > 0)
            cell = ItemAt(row, column - 1);
        else if (row > 0)
            cell = ItemAt(row - 1, kColumns - 1);
        break;
    }
    if (cell >= 0)
        return cell;
    // The step left the grid. Down from cell 130 goes to the custom box, else the default box,
    // else cell 0; Up from cell 5 tries the default box first and ends at the last cell.
    return forward ? FirstBoxOr(kCustomBoxItem, kDefaultBoxItem, 0) : FirstBoxOr(kDefaultBoxItem, kCustomBoxItem, LastCell());
}
