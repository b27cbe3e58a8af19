#pragma once
// CListCtrl: a list in report view, rows of texts under column headings. Row 0 column 0 is the
// row's text, columns 1 and up its sub-item texts. The list tells its parent of double clicks
// (NM_DBLCLK, with the row hit or -1) and selection changes (LVN_ITEMCHANGED).

#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrl.h"

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Columns. A width of -1 leaves the column at its default width.
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    // cx in pixels, or LVSCW_AUTOSIZE (the widest text of the column) or
    // LVSCW_AUTOSIZE_USEHEADER (the wider of that and the heading; the last column also fills
    // the rest of the list's width).
    BOOL SetColumnWidth(int column, int cx);
    int GetColumnWidth(int column) const;
    CHeaderCtrl* GetHeaderCtrl();

    // Rows.
    int InsertItem(int index, LPCWSTR text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int index, int subItem, LPCWSTR text);
    CString GetItemText(int index, int subItem) const;
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);

    // Selection and focus: LVIS_SELECTED, LVIS_FOCUSED.
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    // The next row after `start` (-1: from the first) with the state flags (LVNI_SELECTED,
    // LVNI_FOCUSED; LVNI_ALL any row), or -1.
    int GetNextItem(int start, UINT flags) const;
    int GetSelectedCount() const;
    BOOL EnsureVisible(int index, BOOL partialOK);

    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD exStyle);

private:
    CHeaderCtrl m_header;
};
