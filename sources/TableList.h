#pragma once
// CTableList: what the listing of an Access database's tables needs of the list it fills, the
// operations of a drop-down list that keeps its entries in the order they are added.
// CComboTableList adapts any combo box with the framework's combo-box operations to it.

#include "platform/base/CString.h"

class CTableList {
public:
    // The index returned when there is no such entry.
    static constexpr int kNone = -1;

    virtual ~CTableList() = default;

    virtual void ResetContent() = 0;
    virtual int AddString(LPCTSTR text) = 0;
    virtual int SetCurSel(int index) = 0;
    virtual int GetCurSel() const = 0;
    virtual CString GetText(int index) const = 0;
};

template <class ComboBox>
class CComboTableList : public CTableList {
public:
    explicit CComboTableList(ComboBox& combo) : m_combo(combo) {}

    void ResetContent() override { m_combo.ResetContent(); }
    int AddString(LPCTSTR text) override { return m_combo.AddString(text); }
    int SetCurSel(int index) override { return m_combo.SetCurSel(index); }
    int GetCurSel() const override
    {
        const int selected = m_combo.GetCurSel();
        return selected < 0 ? kNone : selected;
    }
    CString GetText(int index) const override
    {
        CString text;
        m_combo.GetLBText(index, text);
        return text;
    }

private:
    ComboBox& m_combo;
};
