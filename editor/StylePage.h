#pragma once
// CStylePage: the Style page of the property sheet. It edits the look of the event list: the
// font family, four font sizes, six colours, the borders, the spacing, the date column and the
// breakpoint of the narrow layout. The sheet fills the public members before it opens and reads
// them back after OK; the family and the sizes change only when the user picks an entry.

#include "controls/ColorPicker.h"
#include "controls/FontFamilyCombo.h"
#include "platform/base/CRuntimeClass.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CSpinButtonCtrl.h"

#include <array>

class CStylePage : public CPropertyPage {
public:
    static const CRuntimeClass classCStylePage;
    virtual const CRuntimeClass* GetRuntimeClass() const;

    CStylePage();
    ~CStylePage() override;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The sizes every size list offers, in order.
    static const std::array<int, 35> kFontSizes;

    CString m_strFontFamily;
    int m_nFontSize = 0;
    int m_nTitleFontSize = 0;
    int m_nMonthFontSize = 0;
    int m_nBadgeFontSize = 0;
    COLORREF m_crBorder = 0;
    COLORREF m_crBackground = 0;
    COLORREF m_crStripedBackground = 0;
    COLORREF m_crText = 0;
    COLORREF m_crBadgeText = 0;
    COLORREF m_crBadgeBackground = 0;
    int m_nLeftBorderWidth = 0;
    int m_nBorderWidth = 0;
    int m_nBorderRadius = 0;
    int m_nPaddingX = 0;
    int m_nPaddingY = 0;
    int m_nDateColumnWidth = 0;
    int m_nBreakpoint = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnSelchangeFontFamily();
    void OnSelchangeFontSize();
    void OnSelchangeTitleFontSize();
    void OnSelchangeMonthFontSize();
    void OnSelchangeBadgeFontSize();

    DECLARE_MESSAGE_MAP()

private:
    static void takeSize(const CComboBox& list, int& size);

    CFontFamilyCombo m_comboFontFamily;
    CComboBox m_comboFontSize;
    CComboBox m_comboTitleFontSize;
    CComboBox m_comboMonthFontSize;
    CComboBox m_comboBadgeFontSize;
    CColorPicker m_pickerBorder;
    CColorPicker m_pickerText;
    CColorPicker m_pickerBackground;
    CColorPicker m_pickerBadgeBackground;
    CColorPicker m_pickerStripedBackground;
    CColorPicker m_pickerBadgeText;
    CSpinButtonCtrl m_spinBorderWidth;
    CSpinButtonCtrl m_spinBorderRadius;
    CSpinButtonCtrl m_spinPaddingX;
    CSpinButtonCtrl m_spinPaddingY;
    CSpinButtonCtrl m_spinLeftBorderWidth;
    CSpinButtonCtrl m_spinDateColumnWidth;
};
