#include "platform/base/CMapStringToString.h"

#include "platform/archive/CArchive.h"

#include <stdexcept>

CMapStringToString::~CMapStringToString() { RemoveAll(); }

UINT CMapStringToString::HashKey(const char16_t* key)
{
    UINT hash = 0;
    for (; key && *key; ++key)
        hash = (hash << 5) + hash + *key;
    return hash;
}

void CMapStringToString::InitHashTable(UINT size)
{
    if (m_count == 0 && size > 0) {
        m_nHashTableSize = size;
        m_buckets.clear();
    }
}

CMapStringToString::Assoc* CMapStringToString::find(const char16_t* key, UINT hash) const
{
    if (m_buckets.empty())
        return nullptr;
    for (Assoc* a = m_buckets[hash % m_buckets.size()]; a; a = a->next) {
        if (a->hash == hash && a->key == key)
            return a;
    }
    return nullptr;
}

bool CMapStringToString::Lookup(const char16_t* key, CString& value) const
{
    const Assoc* a = find(key, HashKey(key));
    if (!a)
        return false;
    value = a->value;
    return true;
}

CString& CMapStringToString::operator[](const char16_t* key)
{
    const UINT hash = HashKey(key);
    if (Assoc* a = find(key, hash))
        return a->value;
    if (m_buckets.empty())
        m_buckets.assign(m_nHashTableSize, nullptr);
    auto owned = std::make_unique<Assoc>();
    owned->key = key;
    owned->hash = hash;
    Assoc*& head = m_buckets[hash % m_buckets.size()];
    owned->next = head;
    head = owned.release();
    ++m_count;
    return head->value;
}

void CMapStringToString::SetAt(const char16_t* key, const CString& value) { (*this)[key] = value; }

bool CMapStringToString::RemoveKey(const char16_t* key)
{
    if (m_buckets.empty())
        return false;
    const UINT hash = HashKey(key);
    for (Assoc** link = &m_buckets[hash % m_buckets.size()]; *link; link = &(*link)->next) {
        Assoc* a = *link;
        if (a->hash == hash && a->key == key) {
            *link = a->next;
            delete a;
            --m_count;
            return true;
        }
    }
    return false;
}

void CMapStringToString::RemoveAll()
{
    for (Assoc*& head : m_buckets) {
        while (head) {
            Assoc* next = head->next;
            delete head;
            head = next;
        }
    }
    m_buckets.clear();
    m_count = 0;
}

POSITION CMapStringToString::GetStartPosition() const
{
    for (Assoc* head : m_buckets) {
        if (head)
            return reinterpret_cast<POSITION>(head);
    }
    return nullptr;
}

void CMapStringToString::GetNextAssoc(POSITION& pos, CString& key, CString& value) const
{
    if (!pos)
        throw std::invalid_argument("CMapStringToString::GetNextAssoc: null position");
    const Assoc* a = reinterpret_cast<const Assoc*>(pos);
    key = a->key;
    value = a->value;
    const Assoc* next = a->next;
    for (std::size_t b = a->hash % m_buckets.size() + 1; !next && b < m_buckets.size(); ++b)
        next = m_buckets[b];
    pos = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
}

void CMapStringToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint64_t>(m_count));
        CString key;
        CString value;
        for (POSITION pos = GetStartPosition(); pos;) {
            GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return;
    }
    const std::uint64_t count = ar.ReadCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        CString key;
        CString value;
        ar >> key >> value;
        SetAt(key, value);
    }
}
