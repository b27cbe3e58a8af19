#pragma once
// CDialog: a window built from a dialog template, run modally (DoModal) or placed inside another
// window (Create, for property pages). Controls and members meet through DoDataExchange.

#include "platform/ui/CWnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // IDOK, IDCANCEL or what EndDialog was given; -1 when the dialog could not be made (no such
    // template, no application object).
    virtual INT_PTR DoModal();
    // Makes the dialog's window without running it: a child of parent when the template (or
    // child) says so, otherwise a window owned by parent.
    BOOL Create(UINT templateId, CWnd* parent = nullptr, bool child = false);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Saves the controls into the members (TRUE) or loads them; FALSE when a value was refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;

    UINT m_nIDTemplate = 0;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    // Runs OnInitDialog once the window exists, and gives the focus when it answers TRUE.
    BOOL HandleInitDialog();
    bool IsModalRunning() const { return m_bModalRunning; }

    DECLARE_MESSAGE_MAP()

private:
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }

    int m_nModalResult = -1;
    bool m_bModalRunning = false;
    bool m_bEnded = false;
};
