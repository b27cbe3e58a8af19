#pragma once
// A table list without a window, with the selection rules of a drop-down list that does not sort,
// and a recorder of the message boxes shown meanwhile.

#include "platform/system/MessageBox.h"
#include "sources/TableList.h"

#include <vector>

class TestTableList : public CTableList {
public:
    void ResetContent() override
    {
        m_entries.clear();
        m_selected = kNone;
    }
    int AddString(LPCTSTR text) override
    {
        m_entries.emplace_back(text);
        return static_cast<int>(m_entries.size()) - 1;
    }
    int SetCurSel(int index) override
    {
        m_selected = index >= 0 && index < static_cast<int>(m_entries.size()) ? index : kNone;
        return m_selected;
    }
    int GetCurSel() const override { return m_selected; }
    CString GetText(int index) const override { return m_entries.at(index); }

    std::vector<CString> m_entries;
    int m_selected = kNone;
};

// Answers every message box with OK and keeps its text, for as long as it lives.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
        : m_previous(AfxSetMessageBoxHandler([this](LPCWSTR text, UINT type) {
              m_texts.emplace_back(text);
              m_types.push_back(type);
              return IDOK;
          }))
    {
    }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
    ~MessageBoxRecorder() { AfxSetMessageBoxHandler(m_previous); }

    std::vector<CString> m_texts;
    std::vector<UINT> m_types;

private:
    MessageBoxHandler m_previous;
};
