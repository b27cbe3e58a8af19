/*
 * Builds a window from a dialog template and either runs it modally or leaves it for the caller to
 * place. Both routes create the window and then call HandleInitDialog, whose default OnInitDialog
 * loads the members into the controls through UpdateData(FALSE). A modal run blocks in exec()
 * until EndDialog stores the result and calls done(). The default OnOK gets that far only when
 * UpdateData(TRUE) accepts the values, while OnCancel ends the run without saving.
 */
#include "platform/ui/CDialog.h"

#include "platform/base/Exceptions.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WindowInternals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

BOOL CDialog::Create(UINT templateId, CWnd* parent, bool child)
{
    QtBridge::EnsureApplication();
    if (m_hWnd) return FALSE;
    m_nIDTemplate = templateId;
    if (parent) m_pParentWnd = parent;
    const DialogTemplate* tmpl = AfxFindDialogTemplate(templateId);
    if (!tmpl) return FALSE;
    const bool asChild = child || (tmpl->style & WS_CHILD);
    const HWND parentHandle = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // Either the caller or the template can ask for a child. A child needs a parent window, so
    // this fails before anything is created.
    if (asChild && !parentHandle) return FALSE;
    if (!CreateDialogWindow(*tmpl, this, parentHandle, asChild)) return FALSE;
    HandleInitDialog();
    // An OnInitDialog override can destroy the window, so m_hWnd is tested again here and for the
    // return value.
    if (m_hWnd && (tmpl->style & WS_VISIBLE)) ShowWindow(SW_SHOW);
    return m_hWnd != nullptr;
}

INT_PTR CDialog::DoModal()
{
    QtBridge::EnsureApplication();
    if (m_hWnd) return -1;
    const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (!tmpl) return -1;
    // Without a parent the active window owns the dialog.
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : CWnd::GetActiveWindow();
    // Reset for each run, so a window that goes away without EndDialog yields -1 and not the
    // result of an earlier run.
    m_nModalResult = -1;
    m_bEnded = false;
    if (!CreateDialogWindow(*tmpl, this, owner ? owner->m_hWnd : nullptr, false)) return -1;
    // Kept in a local because handlers may destroy the window; the checks and the cleanup below
    // must refer to the window made here.
    const HWND h = m_hWnd;
    HandleInitDialog();
    // EndDialog called during OnInitDialog finds no loop to stop. It leaves m_bEnded set, so
    // exec() is skipped and the stored result is returned.
    if (!m_bEnded && IsWindow(h)) {
        auto* dialog = qobject_cast<QDialog*>(uidetail::WidgetOf(h));
        if (dialog) {
            CenterWindow();
            m_bModalRunning = true;
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->exec();
            m_bModalRunning = false;
        }
    }
    if (IsWindow(h)) ::DestroyWindow(h);
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = true;
    // Outside exec() only the result and the flag are recorded; the window itself is left alone.
    if (!m_bModalRunning) return;
    if (auto* dialog = qobject_cast<QDialog*>(uidetail::WidgetOf(m_hWnd))) dialog->done(result);
}

BOOL CDialog::HandleInitDialog()
{
    const HWND h = m_hWnd;
    const BOOL focusDefault = OnInitDialog();
    // FALSE from OnInitDialog leaves the focus where the override put it.
    if (!IsWindow(h) || !focusDefault) return focusDefault;
    // The first control that takes the tab key gets the focus.
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        if ((c->GetStyle() & WS_TABSTOP) && (c->GetStyle() & WS_VISIBLE) && c->IsWindowEnabled()) {
            c->SetFocus();
            break;
        }
    }
    return focusDefault;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    if (!IsWindow(m_hWnd)) return FALSE;
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        // The exchange has told the user and placed the focus.
        return FALSE;
    } catch (const CNotSupportedException& e) {
        // A control the exchange names is missing from the template, or cannot be bound.
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONHAND);
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control) control->SetFocus();
}

namespace {

// Moves the focus to the next (or previous) control inside the dialog that takes the tab key.
void MoveDialogFocus(HWND dialogHandle, bool forward)
{
    QWidget* dialog = uidetail::WidgetOf(dialogHandle);
    QWidget* focus = uidetail::FocusWidget();
    if (!dialog || !focus || !dialog->isAncestorOf(focus)) return;
    auto step = [forward](QWidget* w) { return forward ? w->nextInFocusChain() : w->previousInFocusChain(); };
    QWidget* target = step(focus);
    // Qt's focus chain is a ring through the whole window, so widgets outside this dialog are
    // stepped over, and coming back to the starting widget ends the search.
    while (target && target != focus &&
           (!dialog->isAncestorOf(target) || !(target->focusPolicy() & Qt::TabFocus) || !target->isVisible())) {
        target = step(target);
    }
    if (target) target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace

void CDialog::NextDlgCtrl() const { MoveDialogFocus(m_hWnd, true); }

void CDialog::PrevDlgCtrl() const { MoveDialogFocus(m_hWnd, false); }
