/*
 * Turns each call into a message to the edit window, so the text limit, selection and cue are not
 * stored in this object.
 */
#include "platform/ui/CEdit.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/ControlClasses.h"

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, kEditClass, u"", style | WS_CHILD, rect, parent, id);
}

BOOL CEdit::SetCueBanner(LPCWSTR cue)
{
    return static_cast<BOOL>(SendMessage(EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(cue ? cue : u"")));
}

CString CEdit::GetCueBanner() const
{
    char16_t buffer[260] = {};
    // The buffer starts zeroed, so a message that writes nothing gives an empty string.
    SendMessage(EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), 260);
    return CString(buffer);
}

BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }

void CEdit::SetSel(int start, int end)
{
    // The sign is carried into WPARAM, so start -1 arrives with all bits set.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(start)), end);
}

void CEdit::LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
