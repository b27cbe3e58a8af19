#pragma once
// The geometry and keyboard navigation of the colour palette popup: cell and box rectangles,
// hit testing, keeping the popup on the screen and the arrow-key moves. Items are the cells
// 0 to 139, the custom ("More Colors...") box and the default box.

#include "platform/system/WinDef.h"

#include <optional>

inline constexpr int kNoItem = -1;
inline constexpr int kCustomBoxItem = -2;
inline constexpr int kDefaultBoxItem = -3;

class CPaletteLayout {
public:
    // The cell side at the screen's horizontal dots per inch: 18 pixels at 96 dpi, scaled, and
    // never so small that the swatch inside the margins vanishes.
    static int CellSizeForDpi(int dpi, int margin);

    CPaletteLayout(int cellSize, int margin, int colorCount);

    // Lays the palette out from the popup's top-left corner in screen coordinates. A box exists
    // when its text is given; the sizes are the texts as measured in the popup's font.
    void Arrange(POINT origin, std::optional<SIZE> defaultText, std::optional<SIZE> customText);
    // Moves the window rectangle onto a screen of the given size; a popup that would hang below the
    // screen opens above the button of the given height instead.
    void KeepOnScreen(SIZE screen, int buttonHeight);

    int GetCellSize() const { return m_nCellSize; }
    int GetMargin() const { return m_nMargin; }
    int GetColorCount() const { return m_nColorCount; }
    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    bool HasDefaultBox() const { return m_bDefaultBox; }
    bool HasCustomBox() const { return m_bCustomBox; }
    // Screen coordinates.
    RECT GetWindowRect() const { return m_rcWindow; }
    // Client coordinates from here on.
    RECT GetDefaultBox() const { return m_rcDefaultBox; }
    RECT GetCustomBox() const { return m_rcCustomBox; }
    RECT GetCellRect(int index) const;
    // The rectangle of any item; empty for kNoItem.
    RECT GetItemRect(int item) const;

    int RowOf(int item) const;
    int ColumnOf(int item) const;
    int ItemAt(int row, int column) const;
    bool IsItem(int item) const;
    // The item under a client point, or kNoItem.
    int ItemFromPoint(POINT point) const;
    // The item that shows the colour the popup opens with: the default box for the default
    // marker, else the first cell of exactly that value, else the custom box, else none.
    int FindChosenItem(COLORREF color) const;
    // Where an arrow key (VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN) takes the keyboard cursor from hot;
    // hot itself for any other key.
    int NextItem(int hot, UINT key) const;

private:
    int GridTop() const;
    int LastCell() const { return m_nColorCount - 1; }
    // The first of the boxes that exist, in the order given, else the fallback cell.
    int FirstBoxOr(int first, int second, int fallback) const;

    int m_nCellSize = 0;
    int m_nMargin = 0;
    int m_nColorCount = 0;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nTextHeight = 0;  // H: the taller text plus its padding
    bool m_bDefaultBox = false;
    bool m_bCustomBox = false;
    RECT m_rcWindow;
    RECT m_rcDefaultBox;
    RECT m_rcCustomBox;
};
