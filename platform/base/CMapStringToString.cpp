/*
 * Keeps text pairs in one doubly linked list whose order is the order of iteration and of storing.
 * Lookups walk that list while the map is small and follow hash chains once it has outgrown
 * kSmallMap. New pairs, loaded ones included, enter through operator[], which puts them first in
 * their group. growIndex fills m_index and m_groupHeads together, so an empty one tells that the
 * map still works by walking.
 */
#include "platform/base/CMapStringToString.h"

#include "platform/archive/CArchive.h"
#include "platform/base/CFixedAlloc.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace {
// Up to this many pairs the list is short enough to walk for a lookup or an insertion.
constexpr int kSmallMap = 32;
constexpr int kFirstIndexBits = 6;

// HashKey, and the length of the key on the way.
UINT hashAndLength(const char16_t* key, std::size_t& length)
{
    // A null key hashes like an empty one, to 0 with length 0. The sum wraps at 32 bits; "ab"
    // gives 97 * 33 + 98 = 3299.
    UINT hash = 0;
    length = 0;
    for (; key && key[length]; ++length)
        hash = (hash << 5) + hash + key[length];
    return hash;
}

}  // namespace

CMapStringToString::~CMapStringToString() { RemoveAll(); }

CMapStringToString::Assoc* CMapStringToString::newAssoc()
{
    // Default-initialised: its members start as they are declared, without a zero-fill first.
    if (!m_bBlockAssocs)
        return new Assoc;
    static constinit CFixedAlloc s_alloc(sizeof(Assoc), alignof(Assoc));
    return new (s_alloc.Alloc()) Assoc;
}

void CMapStringToString::freeAssoc(Assoc* a)
{
    if (!m_bBlockAssocs) {
        delete a;
        return;
    }
    a->~Assoc();
    CFixedAlloc::Free(a);
}

void CMapStringToString::UseBlockAllocation()
{
    // freeAssoc picks the way to free by this flag alone, so it must not change while pairs made
    // the other way exist.
    if (m_count == 0)
        m_bBlockAssocs = true;
}

UINT CMapStringToString::HashKey(const char16_t* key)
{
    std::size_t length = 0;
    return hashAndLength(key, length);
}

void CMapStringToString::InitHashTable(UINT size)
{
    // Each pair stores its group, computed from this size, so the size can change only without
    // pairs; zero is refused because operator[] divides by it. An index left after RemoveKey
    // emptied the map goes too, as its group heads have the old size.
    if (m_count == 0 && size > 0) {
        m_nHashTableSize = size;
        m_groupHeads.clear();
        m_index.clear();
        m_tableMade = false;
    }
}

// Keeps the top bits of the product: with 64 buckets the shift is 26, and hash 1 lands in bucket
// 39. Needs a non-empty index.
std::size_t CMapStringToString::indexSlot(UINT hash) const
{
    // The key hash mixes poorly in its low bits; a multiplicative step spreads it over the index.
    return static_cast<std::size_t>(static_cast<UINT>(hash * 0x9E3779B1u) >> m_indexShift);
}

CMapStringToString::Assoc* CMapStringToString::find(const char16_t* key, UINT hash) const
{
    if (m_index.empty()) {
        for (Assoc* a = m_head; a; a = a->next) {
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
    // One bit more than now: a shift of 26 (64 buckets) gives 7 bits, so 128 buckets and a shift
    // of 25.
    const int bits = m_index.empty() ? kFirstIndexBits : 33 - m_indexShift;
    m_index.assign(std::size_t{1} << bits, nullptr);
    m_indexShift = 32 - bits;
    if (m_groupHeads.empty())
        m_groupHeads.assign(m_nHashTableSize, nullptr);
    for (Assoc* a = m_head; a; a = a->next) {
        Assoc*& slot = m_index[indexSlot(a->hash)];
        a->chainNext = slot;
        slot = a;
        // The walk is in iteration order, so the first pair met of a group is its head; heads
        // already set stay on a later growth.
        Assoc*& first = m_groupHeads[groupOf(a)];
        if (!first)
            first = a;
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

void CMapStringToString::insertBefore(Assoc* a, Assoc* before)
{
    a->next = before;
    a->prev = before ? before->prev : m_tail;
    (a->prev ? a->prev->next : m_head) = a;
    (before ? before->prev : m_tail) = a;
}

CString& CMapStringToString::operator[](const char16_t* key)
{
    std::size_t length = 0;
    const UINT hash = hashAndLength(key, length);
    if (Assoc* a = find(key, hash))
        return a->value;
    m_tableMade = true;

    Assoc* a = newAssoc();
    try {
        a->key.Append(key, static_cast<int>(length));
    } catch (...) {
        // The pair is in no list yet, so RemoveAll would not find it.
        freeAssoc(a);
        throw;
    }
    a->hash = hash;
    a->group = hash % m_nHashTableSize;
    const UINT group = a->group;
    // A new pair goes first in its group: before the group's first pair, or before the first
    // pair of a later group, or at the end.
    Assoc* before = nullptr;
    if (m_groupHeads.empty()) {
        before = m_head;
        while (before && groupOf(before) < group)
            before = before->next;
    } else {
        for (UINT g = group; !before && g < m_nHashTableSize; ++g)
            before = m_groupHeads[g];
        // Replaced only after the scan above has read the old head. If group 3 is empty and group
        // 5 is the next in use, the new pair goes before the first pair of group 5.
        m_groupHeads[group] = a;
        Assoc*& slot = m_index[indexSlot(hash)];
        a->chainNext = slot;
        slot = a;
    }
    insertBefore(a, before);
    ++m_count;
    // The index is made once the map outgrows walking its list, and doubles as it fills.
    const std::size_t room = m_index.empty() ? kSmallMap : m_index.size();
    // Pair 33 makes the first index with 64 buckets, pair 65 doubles it to 128. The new pair must
    // be linked by now, since growIndex finds the pairs through the list.
    if (static_cast<std::size_t>(m_count) > room)
        growIndex();
    return a->value;
}

void CMapStringToString::SetAt(const char16_t* key, const CString& value) { (*this)[key] = value; }
void CMapStringToString::SetAt(const char16_t* key, CString&& value) { (*this)[key] = std::move(value); }

void CMapStringToString::unlink(Assoc* a)
{
    if (!m_groupHeads.empty()) {
        Assoc*& first = m_groupHeads[groupOf(a)];
        // Must run before the links change: the next pair takes over as head only if it belongs to
        // the same group, otherwise the group is now empty.
        if (first == a)
            first = a->next && groupOf(a->next) == groupOf(a) ? a->next : nullptr;
    }
    (a->prev ? a->prev->next : m_head) = a->next;
    (a->next ? a->next->prev : m_tail) = a->prev;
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
    unlink(a);
    freeAssoc(a);
    --m_count;
    return true;
}

void CMapStringToString::RemoveAll()
{
    for (Assoc* a = m_head; a;) {
        Assoc* next = a->next;
        freeAssoc(a);
        a = next;
    }
    m_head = nullptr;
    m_tail = nullptr;
    // The pairs were freed without being unlinked, so whatever pointed at them is dropped here;
    // the nominal size and the kind of allocation stay.
    m_groupHeads.clear();
    m_index.clear();
    m_indexShift = 0;
    m_count = 0;
    m_tableMade = false;
}

POSITION CMapStringToString::GetStartPosition() const { return reinterpret_cast<POSITION>(m_head); }

void CMapStringToString::GetNextAssoc(POSITION& pos, CString& key, CString& value) const
{
    if (!pos)
        throw std::invalid_argument("CMapStringToString::GetNextAssoc: null position");
    const Assoc* a = reinterpret_cast<const Assoc*>(pos);
    key = a->key;
    value = a->value;
    pos = reinterpret_cast<POSITION>(a->next);
}

std::uint64_t CMapStringToString::StoredSize() const
{
    std::uint64_t bytes = CArchive::StoredCountSize(static_cast<std::uint64_t>(m_count));
    for (const Assoc* a = m_head; a; a = a->next)
        bytes += CArchive::StoredSize(a->key) + CArchive::StoredSize(a->value);
    return bytes;
}

void CMapStringToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint64_t>(m_count));
        for (const Assoc* a = m_head; a; a = a->next)
            ar << a->key << a->value;
        return;
    }
    const std::uint64_t count = ar.ReadCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        CString key;
        CString value;
        ar >> key >> value;
        // A key already present gets the loaded value. Because a new pair goes first in its group,
        // two pairs of one group read as B, A into an empty map iterate as A, B.
        SetAt(key, std::move(value));
    }
}
