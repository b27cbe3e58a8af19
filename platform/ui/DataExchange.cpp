/*
 * Moves values between dialog controls and members in the direction given by m_bSaveAndValidate:
 * true reads the control into the member, false writes the member to the control. The value
 * routines first look their control up through PrepareCtrl or PrepareEditCtrl; DDX_Control does so
 * only while its object is still unbound. The lookup also records the control as the last one
 * used, which Fail needs to put the focus back on a refused field before it throws.
 */
#include "platform/ui/DataExchange.h"

#include "platform/base/Exceptions.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrl.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

CString ControlText(HWND control)
{
    CString text;
    if (CWnd* wnd = CWnd::FromHandle(control)) wnd->GetWindowText(text);
    return text;
}

void SetControlText(HWND control, const CString& text)
{
    CWnd* wnd = CWnd::FromHandle(control);
    if (!wnd) return;
    // Unchanged text is not set again, so the caret and selection stay.
    CString current;
    wnd->GetWindowText(current);
    if (current != text) wnd->SetWindowText(text);
}

// Optional blanks, an optional sign, decimal digits, optional blanks; within the int range.
bool ParseInt(const CString& text, int& value)
{
    std::string s = text.ToUtf8();
    const char* begin = s.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (*begin == '\0') return false;
    // strtoll skips blanks by itself and gives no reliable error for text without digits, so the
    // character after the sign is checked first; "- 5" and a lone "+" are refused.
    const char* digits = begin + ((*begin == '-' || *begin == '+') ? 1 : 0);
    if (*digits < '0' || *digits > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    // 2147483648 fits a long long but not an int, so the int limits are checked besides ERANGE.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!control) throw CNotSupportedException();
    m_hWndLastControl = control->m_hWnd;
    m_bEditLastControl = FALSE;
    return control->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    // PrepareCtrl clears the edit flag, so the flag can only be set after this call.
    const HWND h = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (CWnd* control = CWnd::FromHandle(m_hWndLastControl)) {
        control->SetFocus();
        // The range 0 to -1 selects the whole text, so typing replaces the refused entry.
        if (m_bEditLastControl) control->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    }
    throw CUserException();
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // A bound object is left alone, so repeated exchanges do not subclass the control twice.
    if (control.m_hWnd) return;
    const HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h)) throw CNotSupportedException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    const HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) value = ControlText(h);
    else SetControlText(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    const HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format(u"%d", value);
        SetControlText(h, text);
        return;
    }
    int parsed = 0;
    if (!ParseInt(ControlText(h), parsed)) {
        AfxMessageBox(kParseIntMessage, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    // Reached only after a successful parse, since Fail throws; refused text leaves value as it
    // was.
    value = parsed;
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    const HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, CB_GETCURSEL));
    else ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index)));
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    const HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, BM_GETCHECK));
    else ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value));
}
