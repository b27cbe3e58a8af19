#pragma once
// Dialog templates as data. A module registers each template in the resource chain as an
// RT_DIALOG entry whose data points at a DialogTemplate. Positions and sizes are dialog units;
// the dialog's size is its client area.

#include "platform/base/Types.h"

#include <span>

struct DialogItemTemplate {
    UINT id = 0;
    LPCWSTR className = nullptr;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "SysListView32", ...
    LPCWSTR text = nullptr;
    DWORD style = 0;              // WS_CHILD is implied
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    // The template's initial data: entries added to a combo box's list, in order (a sorted list
    // sorts them).
    std::span<const LPCWSTR> initialEntries = {};
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    LPCWSTR caption = nullptr;
    LPCWSTR fontName = nullptr;
    WORD pointSize = 8;
    std::span<const DialogItemTemplate> items = {};
};

// The template registered under id in the chain of extension modules, or null.
const DialogTemplate* AfxFindDialogTemplate(UINT id);

// Dialog units to pixels, with the classic base units of the 8-point dialog font (6 × 13 pixels
// at 96 dots per inch) scaled with the screen's resolution.
int MapDialogUnitsX(int dlu);
int MapDialogUnitsY(int dlu);
