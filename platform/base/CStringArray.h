#pragma once
// CStringArray: an ordered, growable array of CString values.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

class CStringArray : public CObject {
public:
    CStringArray() = default;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int newSize);

    const CString& GetAt(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    CString& ElementAt(int index) { return m_items.at(static_cast<std::size_t>(index)); }
    void SetAt(int index, const CString& value) { ElementAt(index) = value; }
    const CString& operator[](int index) const { return GetAt(index); }
    CString& operator[](int index) { return ElementAt(index); }

    // Returns the index of the new element.
    int Add(const CString& value);
    int Append(const CStringArray& other);
    void Copy(const CStringArray& other) { m_items = other.m_items; }
    void SetAtGrow(int index, const CString& value);
    void InsertAt(int index, const CString& value, int count = 1);
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { m_items.clear(); }
    void Reserve(int count) { m_items.reserve(static_cast<std::size_t>(count)); }

    // The count (WriteCount form), then each string. Loading replaces the contents only once the
    // whole list was read.
    void Serialize(CArchive& ar) override;
    // The bytes Serialize stores (for CArchive::ReserveForStore).
    std::uint64_t StoredSize() const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<CString> m_items;
};
