#pragma once
// CColorPicker: a push button that shows a colour swatch and a drop-down arrow, and opens the
// palette popup when clicked. It reports the popup's progress to its parent with the picker
// messages, and dialogs exchange its colour with ExchangeColorPicker.

#include "controls/PickerMessages.h"
#include "controls/ThemeHelper.h"
#include "platform/base/CRuntimeClass.h"
#include "platform/base/CString.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CRect.h"

class CColorPickerPopup;
class CDataExchange;

class CColorPicker : public CButton {
public:
    // Pickers can be created by the class name "CColorPicker".
    static const CRuntimeClass classCColorPicker;
    static CObject* CreateObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;

    CColorPicker();
    ~CColorPicker() override;

    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_crColor; }
    // The label of the palette's default box; empty (or null) means the palette has none.
    void SetDefaultText(LPCWSTR text);
    const CString& GetDefaultText() const { return m_strDefaultText; }
    const CString& GetCustomText() const { return m_strCustomText; }
    // True from the click until the popup reports its result.
    bool IsOpen() const { return m_bOpen; }
    const CRect& GetArrowRect() const { return m_rcArrow; }
    const CThemeHelper& GetThemeHelper() const { return m_theme; }

protected:
    // Binds the visual-style library of the given file name instead of the system's.
    explicit CColorPicker(LPCWSTR visualStyleLibrary);

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    void OnClicked();
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    LRESULT OnPickerAccepted(WPARAM color, LPARAM);
    LRESULT OnPickerCancelled(WPARAM color, LPARAM);
    LRESULT OnPickerChanged(WPARAM color, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    friend class CColorPickerPopup;
    // The open popup calls this as its window goes, so that the picker never reaches a popup
    // that is gone.
    void ForgetPopup(const CColorPickerPopup* popup);
    // Closes the open popup without a word to anybody: the picker itself is going.
    void ClosePopup();

    void SizeToArrow();
    void NotifyParent(UINT message, COLORREF color) const;

    CThemeHelper m_theme;
    bool m_bOpen = false;
    // The open popup, which owns itself; null while none is open.
    CColorPickerPopup* m_pPopup = nullptr;
    COLORREF m_crColor;
    CRect m_rcArrow;
    CString m_strDefaultText;
    CString m_strCustomText = u"More Colors...";
};

// Dialog data exchange of a picker's colour. The picker must already be bound to the control.
void ExchangeColorPicker(CDataExchange* pDX, int nIDC, COLORREF& color);
