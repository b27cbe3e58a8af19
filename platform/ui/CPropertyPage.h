#pragma once
// CPropertyPage: one tab of a property sheet, built from a dialog template. The page's window is
// made the first time the sheet shows it. The sheet talks to the page through WM_NOTIFY:
// PSN_SETACTIVE (OnSetActive), PSN_KILLACTIVE (OnKillActive: saves the controls, and the page
// stays when that fails), PSN_APPLY on OK (OnApply, which runs OnOK), PSN_RESET on Cancel
// (OnReset, which runs OnCancel) and PSN_HELP for the Help button.

#include "platform/ui/CDialog.h"
#include "platform/ui/CommCtrl.h"

struct PROPSHEETPAGE {
    DWORD dwFlags = 0;          // PSP_HASHELP enables the sheet's Help button on this page
    LPCWSTR pszTitle = nullptr;  // the tab's text with PSP_USETITLE; else the template's caption
};

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    PROPSHEETPAGE m_psp;

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    void OnOK() override;
    void OnCancel() override;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Makes the page's window inside the sheet.
    BOOL CreatePage(CWnd* sheet);

    DECLARE_MESSAGE_MAP()
};

// PSN_APPLY results.
inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_APPLY_NOW = 0x3021;
