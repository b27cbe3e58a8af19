/*
 * Turns the sheet's notifications into virtual calls and their results into the answers the sheet
 * reads. By default a page accepts everything except being left, which depends on
 * UpdateData(TRUE).
 */
#include "platform/ui/CPropertyPage.h"

CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId, nullptr) {}

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
END_MESSAGE_MAP()

BOOL CPropertyPage::CreatePage(CWnd* sheet) { return Create(m_nIDTemplate, sheet, true); }

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

// The sheet closes itself; a page's OK and Cancel only look after the page's own data.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// TRUE means handled, with the answer in *result; other codes go to CDialog.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    LRESULT local = 0;
    // A caller may pass no result; the answer then goes into the local.
    LRESULT* const out = result ? result : &local;
    if (hdr) {
        switch (hdr->code) {
        case PSN_SETACTIVE: *out = OnSetActive() ? 0 : -1; return TRUE;
        // The sense is reversed: a page that agrees to be left answers 0, one that refuses answers
        // nonzero.
        case PSN_KILLACTIVE: *out = OnKillActive() ? FALSE : TRUE; return TRUE;
        case PSN_APPLY: *out = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID; return TRUE;
        case PSN_RESET: OnReset(); *out = 0; return TRUE;
        case PSN_HELP: SendMessage(WM_COMMAND, ID_HELP); *out = 0; return TRUE;
        default: break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
