#pragma once
// CComboBox: a drop-down list (CBS_DROPDOWNLIST) or an editable drop-down (CBS_DROPDOWN), sorted
// (CBS_SORT, ignoring case) or in the order of adding. Each entry can carry a pointer-sized value.
// Indexes count from 0; CB_ERR (-1) means none.

#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrl.h"

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // The first entry after `startAfter` (-1: from the top) that begins with the text, ignoring
    // case, searching on from the top when the end is reached.
    int FindString(int startAfter, LPCWSTR text) const;
    int FindStringExact(int startAfter, LPCWSTR text) const;
    // FindString, then selects the entry found.
    int SelectString(int startAfter, LPCWSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;

    // Owner-drawn lists (CBS_OWNERDRAWFIXED) ask these for each entry.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
