#pragma once
// CButton: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons. An
// owner-drawn button (BS_OWNERDRAW) paints itself in DrawItem.

#include "platform/ui/CWnd.h"

class CButton : public CWnd {
public:
    BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCheck() const;
    void SetCheck(int check);
    // BST_PUSHED while the button is held down.
    UINT GetState() const;
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);

    // Paints an owner-drawn button; the item state carries ODS_SELECTED, ODS_FOCUS, ODS_DISABLED.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
