/*
 * Supplies the numbers and record layouts that a control and its parent exchange through messages:
 * a message constant picks the request, and a notification struct travels by address in LPARAM.
 * The values are unique only within one prefix family, so 0x0002 is LVIS_SELECTED, TVIF_IMAGE and
 * TVE_EXPAND at once, and a value means nothing without its field or message. Everything is inline
 * or a plain type, so including it in many sources still gives one definition.
 */
#pragma once
// Control messages, common-control structures and flags with their classic values.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"
#include "platform/ui/Messages.h"

// Buttons.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
// A separate bit that BM_GETSTATE can combine with the check state (checked and pushed gives 5),
// so mask it rather than compare the whole result.
inline constexpr UINT BST_PUSHED = 4;

// Edits.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_SETCUEBANNER = 0x1501;
inline constexpr UINT EM_GETCUEBANNER = 0x1502;

// Combo boxes.
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr int CB_OKAY = 0;
// Zero is a valid index as well as CB_OKAY, so a caller that expects an index has to test for this
// negative value in a signed type.
inline constexpr int CB_ERR = -1;

// Up-down control.
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
inline constexpr WORD SB_THUMBPOSITION = 4;

// List view.
inline constexpr int LVSCW_AUTOSIZE = -1;
// Negative, like LVSCW_AUTOSIZE, so that neither request can be confused with a real column width.
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

// The header comes first so that the NMHDR pointer received with WM_NOTIFY can be cast to this
// type. Comparing the two states shows what changed: old 0x1 and new 0x3 leave 0x2, so the item
// became selected.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

// Repeats the NMLISTVIEW fields in the same order and appends the key flags; keep the common part
// in step.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

// Tree view. An item handle is opaque; the special values name places for insertion.
struct TREEITEM_;
using HTREEITEM = TREEITEM_*;
// The cast through intptr_t sign-extends the negative number to pointer width. The result is a
// marker to compare, never an address to dereference.
inline HTREEITEM TviRoot() { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)); }
inline HTREEITEM TviFirst() { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)); }
inline HTREEITEM TviLast() { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)); }
inline HTREEITEM TviSort() { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD)); }
// A reinterpret_cast is not a constant expression, so these cannot be constexpr; the functions
// above give the same values even during static initialisation.
inline const HTREEITEM TVI_ROOT = TviRoot();
inline const HTREEITEM TVI_FIRST = TviFirst();
inline const HTREEITEM TVI_LAST = TviLast();
inline const HTREEITEM TVI_SORT = TviSort();

inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
// Equals collapse and expand combined, so compare actions with ==; testing the TVE_EXPAND bit
// would also match a toggle.
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;
inline constexpr int TVSIL_NORMAL = 0;

// The mask holds the TVIF_ bits of the fields that count. stateMask limits which state bits are
// meant: with 0x0002, a change of selection leaves TVIS_EXPANDED alone.
struct TVITEMW {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
using TVITEM = TVITEMW;

// The meaning of action depends on the notification code in hdr: 1 can be TVE_COLLAPSE or
// TVC_BYMOUSE.
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action = 0;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWW;
using LPNMTREEVIEW = NMTREEVIEWW*;

// Image lists.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR32 = 0x0020;

// Property sheets.
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
// Belongs to a page's flags, whereas PSH_HASHELP belongs to the sheet's; the two values differ and
// are not interchangeable.
inline constexpr DWORD PSP_HASHELP = 0x00000020;
inline constexpr DWORD PSP_USETITLE = 0x00000008;
