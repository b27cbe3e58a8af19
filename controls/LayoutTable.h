#pragma once
// The layout table of a resizable dialog: which controls stretch and which move when the dialog's
// client area changes size, and the arithmetic that places one recorded control.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"

inline constexpr DWORD LAYOUT_SIZE_X = 0x01;   // the right edge follows the width
inline constexpr DWORD LAYOUT_SIZE_Y = 0x02;   // the bottom edge follows the height
inline constexpr DWORD LAYOUT_MOVE_X = 0x04;   // both horizontal edges follow the width
inline constexpr DWORD LAYOUT_MOVE_Y = 0x08;   // both vertical edges follow the height
inline constexpr DWORD LAYOUT_REPAINT = 0x10;  // repainted at every layout
inline constexpr DWORD LAYOUT_ALL = LAYOUT_SIZE_X | LAYOUT_SIZE_Y | LAYOUT_MOVE_X | LAYOUT_MOVE_Y | LAYOUT_REPAINT;

// The control id of the size grip that a resizable dialog adds.
inline constexpr int IDC_SIZE_GRIP = 59393;

// One row of a dialog's static table; the row with id -1 and flags 0 ends it.
struct LAYOUT_ENTRY {
    std::int32_t nID = -1;
    DWORD dwFlags = 0;
};

// One recorded control: its id, its flags and its rectangle when the layout was recorded, in
// the dialog's client coordinates.
struct LAYOUT_ITEM {
    std::int32_t nID = 0;
    DWORD dwFlags = 0;
    RECT rcInitial;
};

// Where the control belongs at client size (cx, cy), from the size the layout was recorded at.
// Edges without a flag keep their place in current.
RECT LayoutItemRect(const LAYOUT_ITEM& item, const RECT& current, SIZE initial, int cx, int cy);
