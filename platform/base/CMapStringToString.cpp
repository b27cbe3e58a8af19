#include "platform/base/CMapStringToString.h"

#include "platform/archive/CArchive.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace {
// Up to this many pairs the groups of the nominal table are short enough to search.
constexpr int kSmallMap = 32;
constexpr int kFirstIndexBits = 6;
}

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
        m_order.clear();
    }
}

std::size_t CMapStringToString::indexSlot(UINT hash) const
{
    // The key hash mixes poorly in its low bits; a multiplicative step spreads it over the index.
    return static_cast<std::size_t>(static_cast<UINT>(hash * 0x9E3779B1u) >> m_indexShift);
}

CMapStringToString::Assoc* CMapStringToString::find(const char16_t* key, UINT hash) const
{
    if (m_order.empty())
        return nullptr;
    if (m_index.empty()) {
        for (Assoc* a = m_order[hash % m_order.size()]; a; a = a->orderNext) {
            if (a->hash == hash && a->key == key)
                return a;
        }
        return nullptr;
    }
    for (Assoc* a = m_index[indexSlot(hash)]; a; a = a->chainNext) {
        if (a->hash == hash && a->key == key)
            return a;
    }
    return nullptr;
}

void CMapStringToString::growIndex()
{
    const int bits = m_index.empty() ? kFirstIndexBits : 33 - m_indexShift;
    m_index.assign(std::size_t{1} << bits, nullptr);
    m_indexShift = 32 - bits;
    for (Assoc* head : m_order) {
        for (Assoc* a = head; a; a = a->orderNext) {
            Assoc*& slot = m_index[indexSlot(a->hash)];
            a->chainNext = slot;
            slot = a;
        }
    }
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
    if (m_order.empty())
        m_order.assign(m_nHashTableSize, nullptr);
    auto owned = std::make_unique<Assoc>();
    owned->key = key;
    owned->hash = hash;
    Assoc* a = owned.release();
    if (!m_index.empty()) {
        Assoc*& slot = m_index[indexSlot(hash)];
        a->chainNext = slot;
        slot = a;
    }
    Assoc*& head = m_order[hash % m_order.size()];
    a->orderNext = head;
    if (head)
        head->orderPrev = a;
    head = a;
    ++m_count;
    // The index is made once the map outgrows searching its groups, and doubles as it fills.
    const std::size_t room = m_index.empty() ? kSmallMap : m_index.size();
    if (static_cast<std::size_t>(m_count) > room)
        growIndex();
    return a->value;
}

void CMapStringToString::SetAt(const char16_t* key, const CString& value) { (*this)[key] = value; }
void CMapStringToString::SetAt(const char16_t* key, CString&& value) { (*this)[key] = std::move(value); }

void CMapStringToString::unlinkFromOrder(Assoc* a)
{
    if (a->orderPrev)
        a->orderPrev->orderNext = a->orderNext;
    else
        m_order[a->hash % m_order.size()] = a->orderNext;
    if (a->orderNext)
        a->orderNext->orderPrev = a->orderPrev;
}

bool CMapStringToString::RemoveKey(const char16_t* key)
{
    const UINT hash = HashKey(key);
    Assoc* a = find(key, hash);
    if (!a)
        return false;
    if (!m_index.empty()) {
        Assoc** link = &m_index[indexSlot(hash)];
        while (*link != a)
            link = &(*link)->chainNext;
        *link = a->chainNext;
    }
    unlinkFromOrder(a);
    delete a;
    --m_count;
    return true;
}

void CMapStringToString::RemoveAll()
{
    for (Assoc* head : m_order) {
        while (head) {
            Assoc* next = head->orderNext;
            delete head;
            head = next;
        }
    }
    m_order.clear();
    m_index.clear();
    m_indexShift = 0;
    m_count = 0;
}

POSITION CMapStringToString::GetStartPosition() const
{
    for (Assoc* head : m_order) {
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
    const Assoc* next = a->orderNext;
    for (std::size_t b = a->hash % m_order.size() + 1; !next && b < m_order.size(); ++b)
        next = m_order[b];
    pos = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
}

void CMapStringToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint64_t>(m_count));
        for (const Assoc* head : m_order) {
            for (const Assoc* a = head; a; a = a->orderNext)
                ar << a->key << a->value;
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
