#pragma once
// CPropertySheet: a modal window with a tab for each page and the buttons OK, Cancel, Apply
// (unless PSH_NOAPPLYNOW) and Help (with PSH_HASHELP; enabled on pages with PSP_HASHELP). The
// pages belong to the caller; the sheet only shows them.

#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CWnd.h"

#include <memory>
#include <vector>

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

// PressButton codes.
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    PROPSHEETHEADER m_psh;

    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const;
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    int GetPageIndex(const CPropertyPage* page) const;
    // FALSE when the page that is left refuses (its data does not validate).
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    void SetTitle(LPCWSTR caption);

    // IDOK or IDCANCEL; -1 when the sheet could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    BOOL PressButton(int button);

    // Ctrl+Tab and Ctrl+PgDn show the next page, Ctrl+Shift+Tab and Ctrl+PgUp the previous one,
    // going round at either end, wherever the focus is in the sheet.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnOK();
    void OnCancel();
    void OnHelp();
    void OnApplyNow();

    DECLARE_MESSAGE_MAP()

private:
    struct Frame;

    BOOL BuildWindow();
    LRESULT NotifyPage(CPropertyPage* page, UINT code);
    BOOL Apply();
    void UpdateHelpButton();

    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    int m_nModalResult = -1;
    bool m_bModalRunning = false;
    std::unique_ptr<Frame> m_frame;
};
