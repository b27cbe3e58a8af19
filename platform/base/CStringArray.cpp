#include "platform/base/CStringArray.h"

#include "platform/archive/CArchive.h"

#include <algorithm>
#include <stdexcept>

void CStringArray::SetSize(int newSize) { m_items.resize(static_cast<std::size_t>(std::max(newSize, 0))); }

int CStringArray::Add(const CString& value)
{
    m_items.push_back(value);
    return GetUpperBound();
}

int CStringArray::Append(const CStringArray& other)
{
    const int first = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return first;
}

void CStringArray::SetAtGrow(int index, const CString& value)
{
    if (index < 0)
        throw std::out_of_range("CStringArray::SetAtGrow");
    if (index >= GetSize())
        SetSize(index + 1);
    m_items[static_cast<std::size_t>(index)] = value;
}

void CStringArray::InsertAt(int index, const CString& value, int count)
{
    if (index < 0 || count < 0)
        throw std::out_of_range("CStringArray::InsertAt");
    if (index > GetSize())
        SetSize(index);
    m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), value);
}

void CStringArray::RemoveAt(int index, int count)
{
    if (index < 0 || count < 0 || index + count > GetSize())
        throw std::out_of_range("CStringArray::RemoveAt");
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}

void CStringArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_items.size());
        for (const CString& s : m_items)
            ar << s;
        return;
    }
    const std::uint64_t count = ar.ReadCount();
    std::vector<CString> loaded;
    // A damaged count must not reserve memory the archive cannot back: read one by one.
    for (std::uint64_t i = 0; i < count; ++i) {
        CString s;
        ar >> s;
        loaded.push_back(std::move(s));
    }
    m_items = std::move(loaded);
}
