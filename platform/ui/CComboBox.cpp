/*
 * The list and its selection live in the window: the methods turn their arguments into CB_
 * messages and cast the reply, so errors come back as the negative CB_ codes unless a method says
 * otherwise. Owner drawing runs the other way, from OnChildNotify to the virtual DrawItem and
 * MeasureItem.
 */
#include "platform/ui/CComboBox.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/ControlClasses.h"

namespace {

// Sign-extends the index, so that -1 fills the whole WPARAM with ones and still reads as -1 once
// the receiver casts it back to a signed type.
WPARAM Index(int index) { return static_cast<WPARAM>(static_cast<std::intptr_t>(index)); }

}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, kComboBoxClass, u"", style | WS_CHILD, rect, parent, id);
}

int CComboBox::AddString(LPCWSTR text)
{
    // A null text is sent as an empty string, so it adds an empty entry.
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

int CComboBox::InsertString(int index, LPCWSTR text)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, Index(index), reinterpret_cast<LPARAM>(text ? text : u"")));
}

int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, Index(index))); }

void CComboBox::GetLBText(int index, CString& text) const
{
    // Emptied before the lookup, so that a bad index leaves an empty string and not the caller's
    // old text.
    text.Empty();
    const int length = GetLBTextLen(index);
    // An error code is negative and must not reach GetBufferSetLength as a size.
    if (length < 0) return;
    char16_t* buffer = text.GetBufferSetLength(length);
    SendMessage(CB_GETLBTEXT, Index(index), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer(length);
}

int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, Index(index))); }

int CComboBox::FindString(int startAfter, LPCWSTR text) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING, Index(startAfter), reinterpret_cast<LPARAM>(text ? text : u"")));
}

int CComboBox::FindStringExact(int startAfter, LPCWSTR text) const
{
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, Index(startAfter), reinterpret_cast<LPARAM>(text ? text : u"")));
}

int CComboBox::SelectString(int startAfter, LPCWSTR text)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING, Index(startAfter), reinterpret_cast<LPARAM>(text ? text : u"")));
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    // An error comes back as CB_ERR cast to unsigned, all bits set, which a stored value of -1
    // would match.
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, Index(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, Index(index), static_cast<LPARAM>(data)));
}

void* CComboBox::GetItemDataPtr(int index) const
{
    const LRESULT r = SendMessage(CB_GETITEMDATA, Index(index));
    // CB_ERR becomes null so that no caller follows a pointer made of -1; an entry without a
    // pointer also gives null, so the two look alike.
    return r == CB_ERR ? nullptr : reinterpret_cast<void*>(r);
}

// The pointer is stored as a plain number; no method of this class frees what it points to.
int CComboBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }

void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
// The empty default leaves the sizes as the sender filled them in.
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result) *result = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (result) *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
