#pragma once
// CUrlHistoryCombo: an editable drop-down that remembers the addresses typed into it. The list
// lives in the current user's registry, in a section of the host application's own key, one
// value per entry ("<section><index>", oldest first, counting from 0 without gaps), each value
// the address, '|' and a second text that is carried along but not used.

#include "platform/base/CString.h"
#include "platform/system/CRegistryKey.h"
#include "platform/ui/CComboBox.h"

class CUrlHistoryCombo : public CComboBox {
public:
    CUrlHistoryCombo() = default;
    ~CUrlHistoryCombo() override;

    // Opens (creating when missing) the section's key and fills the list from it. When the key
    // cannot be opened the list stays empty and nothing is ever saved.
    void LoadHistory(LPCWSTR section);
    // Adds the box's current text, trimmed, unless it is empty, the bare "http://" or the
    // address of a project page; an address already remembered (ignoring case) keeps its place.
    // Saves the list either way it was accepted. Returns the entry's index, or -1.
    int AddToHistory();
    void SaveHistory();
    // Reads value `index` of the section; false when it is missing, empty or unusable.
    bool ReadEntry(int index, CString& text);
    bool WriteEntry(int index, const CString& text);

    CString m_strSection;
    CRegistryKey m_regKey;
    int m_nMaxEntries = 16;

protected:
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    int AppendEntry(const CString& display, const CString& attached);
    void DeleteEntry(int index);
    void DeleteAttachedTexts();
};
