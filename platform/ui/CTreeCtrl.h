#pragma once
// CTreeCtrl: a tree of text items, each with item data and a normal and a selected image from the
// attached image list. Items are addressed by HTREEITEM handles, valid until the item is deleted.
// The tree tells its parent of selection changes (TVN_SELCHANGED, also for SelectItem), of
// expansions and collapses (TVN_ITEMEXPANDED) and of double clicks (NM_DBLCLK). An expansion or
// collapse is reported whoever makes it: the user, Expand, or SelectItem and EnsureVisible opening
// the items above the one they show. Each item whose state changes is reported once, with the
// same action and state as the user's change would have; an item already in the asked state
// gives no notice. In the reported item state, TVIS_EXPANDED and TVIS_SELECTED are the only flags.

#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrl.h"

class CImageList;

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM insertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM insertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;

    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL ItemHasChildren(HTREEITEM item) const;

    // Walking: TVGN_ROOT, TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT, TVGN_CHILD, TVGN_CARET.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;

    // TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE.
    BOOL Expand(HTREEITEM item, UINT code);
    // Selects the item (null: none), opening the items above it and scrolling it into view.
    BOOL SelectItem(HTREEITEM item);
    BOOL EnsureVisible(HTREEITEM item);

    // The list is not owned; it must outlive its use by the tree. Returns the previous one.
    CImageList* SetImageList(CImageList* list, int kind = TVSIL_NORMAL);
    CImageList* GetImageList(int kind = TVSIL_NORMAL) const;

private:
    CImageList* m_pImageList = nullptr;
};
