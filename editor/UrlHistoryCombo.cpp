/*
 * Keeps a combo box's entries in step with registry values, one value per list position. Each list
 * item owns a heap-allocated CString through its item data pointer, so code that drops an item or
 * the window must free that string first. LoadHistory has to run before the others can read or
 * write values, because it opens the key and sets the section name that value names are built
 * from. After that, AddToHistory changes the list and writes it all back through SaveHistory.
 */
#include "editor/UrlHistoryCombo.h"

#include "platform/system/CWinApp.h"

#include <algorithm>
#include <vector>

namespace {

// The room ReadEntry first offers a value, in characters. Longer values are read in full with a
// second query, so a long address is neither cut nor lost.
constexpr DWORD kEntryBufferChars = 260;

// The value's text up to its first NUL; data that ends without one ends the text there.
CString TextOfValue(const std::vector<char16_t>& buffer, DWORD bytes)
{
    const std::size_t units = std::min<std::size_t>(buffer.size(), bytes / sizeof(char16_t));
    std::size_t length = 0;
    while (length < units && buffer[length] != u'\0')
        ++length;
    return CString(std::u16string_view(buffer.data(), length));
}

}  // namespace

BEGIN_MESSAGE_MAP(CUrlHistoryCombo, CComboBox)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUrlHistoryCombo::~CUrlHistoryCombo() { DeleteAttachedTexts(); }

void CUrlHistoryCombo::LoadHistory(LPCWSTR section)
{
    const CWinApp* app = AfxGetApp();
    if (!app || !section)
        return;
    const CString keyPath = app->GetSectionKeyPath(section);
    if (m_regKey.Create(HKEY_CURRENT_USER, keyPath) != ERROR_SUCCESS)
        return;
    m_strSection = section;

    CString value;
    // Stops at the first index that is missing or empty, so values stored beyond a gap are not
    // loaded.
    for (int index = 0; ReadEntry(index, value); ++index) {
        const int bar = value.Find(u'|');
        if (bar < 0) {
            AppendEntry(value, CString());
            continue;
        }
        // For "a|b|c" the bars are at 1 and 3, so the entry shows "a" and carries "b"; a later
        // save writes "a|b".
        const int secondBar = value.Find(u'|', bar + 1);
        const CString attached = secondBar < 0 ? value.Mid(bar + 1) : value.Mid(bar + 1, secondBar - bar - 1);
        AppendEntry(value.Left(bar), attached);
    }
}

int CUrlHistoryCombo::AddToHistory()
{
    CString text;
    GetWindowText(text);
    text.Trim();
    // "./" is refused anywhere in the text, so "../page" is turned away too.
    if (text.IsEmpty() || text.Find(u"./") >= 0 || text.Compare(u"http://") == 0)
        return -1;

    int index = -1;
    const int count = GetCount();
    for (int i = 0; i < count && index < 0; ++i) {
        CString entry;
        GetLBText(i, entry);
        if (entry.CompareNoCase(text) == 0)
            index = i;
    }
    if (index < 0) {
        // With 16 entries and a limit of 16, one pass drops entry 0 and the new text lands at
        // index 15. The second condition ends the loop when the limit is zero or negative.
        while (GetCount() >= m_nMaxEntries && GetCount() > 0)
            DeleteEntry(0);
        index = AppendEntry(text, CString());
    }
    // Dropping entry 0 moves every later entry down one index, so all values are rewritten, not
    // just the new one.
    SaveHistory();
    return index;
}

void CUrlHistoryCombo::SaveHistory()
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CString entry;
        GetLBText(i, entry);
        entry += u'|';
        if (const auto* attached = static_cast<const CString*>(GetItemDataPtr(i)))
            entry += *attached;
        WriteEntry(i, entry);
    }
}

bool CUrlHistoryCombo::ReadEntry(int index, CString& text)
{
    text.Empty();
    if (!m_regKey.m_hKey)
        return false;
    CString name;
    name.Format(u"%s%d", m_strSection.GetString(), index);

    std::vector<char16_t> buffer(kEntryBufferChars, u'\0');
    DWORD bytes = kEntryBufferChars * sizeof(char16_t);
    LSTATUS status = m_regKey.QueryValue(name, buffer.data(), &bytes);
    if (status == ERROR_MORE_DATA) {
        // bytes now holds the size the value needs.
        buffer.assign(bytes / sizeof(char16_t) + 1, u'\0');
        // The extra unit leaves room for an odd byte count: 601 bytes give 301 units, offered as
        // 602 bytes.
        bytes = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
        status = m_regKey.QueryValue(name, buffer.data(), &bytes);
    }
    if (status != ERROR_SUCCESS)
        return false;
    text = TextOfValue(buffer, bytes);
    return !text.IsEmpty();
}

bool CUrlHistoryCombo::WriteEntry(int index, const CString& text)
{
    if (!m_regKey.m_hKey)
        return false;
    CString name;
    name.Format(u"%s%d", m_strSection.GetString(), index);
    return m_regKey.SetValue(text, name) == ERROR_SUCCESS;
}

void CUrlHistoryCombo::OnDestroy()
{
    CComboBox::OnDestroy();
    // The window handle is still valid while WM_DESTROY is handled, so the item pointers can still
    // be fetched here.
    DeleteAttachedTexts();
}

int CUrlHistoryCombo::AppendEntry(const CString& display, const CString& attached)
{
    const int index = AddString(display);
    // A string is allocated only once the item exists to own it; a failed AddString returns a
    // negative index.
    if (index >= 0)
        SetItemDataPtr(index, new CString(attached));
    return index;
}

void CUrlHistoryCombo::DeleteEntry(int index)
{
    // Must come before DeleteString, after which this index names the next entry.
    delete static_cast<CString*>(GetItemDataPtr(index));
    DeleteString(static_cast<UINT>(index));
}

void CUrlHistoryCombo::DeleteAttachedTexts()
{
    if (!GetSafeHwnd())
        return;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        delete static_cast<CString*>(GetItemDataPtr(i));
        // Clearing the pointer makes a second pass harmless, as both OnDestroy and the destructor
        // call this.
        SetItemDataPtr(i, nullptr);
    }
}
