#include "platform/base/CStringArray.h"

#include "platform/archive/CArchive.h"
#include "platform/base/LargeBuffer.h"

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

std::uint64_t CStringArray::StoredSize() const
{
    std::uint64_t bytes = CArchive::StoredCountSize(m_items.size());
    for (const CString& s : m_items)
        bytes += CArchive::StoredSize(s);
    return bytes;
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
    // Every string takes at least one byte, so a count the archive holds that many bytes for can
    // be reserved at once; a damaged one cannot make it reserve memory the archive does not back,
    // and where the archive cannot tell, the list grows as the strings arrive.
    if (ar.CanRead(count)) {
        loaded.reserve(static_cast<std::size_t>(count));
        AdviseLargeBuffer(loaded.data(), loaded.capacity() * sizeof(CString));
    }
    for (std::uint64_t i = 0; i < count; ++i)
        ar >> loaded.emplace_back();
    m_items = std::move(loaded);
}
