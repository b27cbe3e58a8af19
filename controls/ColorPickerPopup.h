#pragma once
// CColorPickerPopup: the palette window that a colour picker opens under itself. A grid of the
// 140 named colours with a tooltip for each, an optional default box above and a "More Colors..."
// box below that opens the colour dialog. It follows the pointer and the keyboard, tells its
// picker every change of the highlighted colour and the final choice, and then deletes itself.

#include "controls/PaletteLayout.h"
#include "platform/base/CString.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CPalette.h"
#include "platform/ui/CPoint.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/CWnd.h"

class CColorPicker;
class CDC;

class CColorPickerPopup : public CWnd {
public:
    CColorPickerPopup();
    ~CColorPickerPopup() override;

    // Opens the popup at a screen position (moved as needed to stay on the screen) and takes the
    // mouse capture. After success the window owns this object and deletes it when it goes.
    BOOL Create(CPoint position, COLORREF color, CColorPicker* owner, LPCWSTR defaultText, LPCWSTR customText);

    BOOL PreTranslateMessage(MSG* msg) override;

    // The picker is going: the popup forgets it and closes, reporting nothing. While the colour
    // dialog is up the popup closes when the dialog ends, as it would have.
    void CloseForGoneOwner();

    int GetHotItem() const { return m_nHotItem; }
    int GetChosenItem() const { return m_nChosenItem; }
    COLORREF GetCurrentColor() const { return m_crCurrent; }
    bool IsDialogOpen() const { return m_bDialogOpen; }
    const CPaletteLayout& GetLayout() const { return m_layout; }
    const CToolTipCtrl& GetToolTip() const { return m_tooltip; }

protected:
    void PostNcDestroy() override;

    void OnNcDestroy();
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* focusWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnActivateApp(BOOL active, DWORD threadId);

    DECLARE_MESSAGE_MAP()

private:
    void ArrangeWindow();
    void CreateToolTips();
    void SetHotItem(int item);
    void EndSelection(bool accepted);
    void DrawItem(CDC* dc, int item);
    void DrawCell(CDC* dc, int index, bool marked);
    void DrawDefaultBox(CDC* dc, bool marked);
    void DrawCustomBox(CDC* dc, bool marked);
    void DrawBoxText(CDC* dc, const CString& text, CRect rect);
    bool IsMarked(int item) const { return item == m_nHotItem || item == m_nChosenItem; }

    CPaletteLayout m_layout;
    int m_nHotItem = kNoItem;
    int m_nChosenItem = kNoItem;
    CString m_strDefaultText;
    CString m_strCustomText;
    CFont m_font;
    CPalette m_palette;
    COLORREF m_crInitial = 0;
    COLORREF m_crCurrent = 0;
    CToolTipCtrl m_tooltip;
    CColorPicker* m_pOwner = nullptr;
    bool m_bDialogOpen = false;
};
