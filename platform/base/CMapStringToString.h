#pragma once
// CMapStringToString: a hash map from text to text.
//
// Iteration order is part of what the map offers: the archive writes the pairs in it, so stored
// files depend on it. It is the order of the framework's fixed table: pairs grouped by their hash
// modulo the nominal table size (17 unless InitHashTable said otherwise), groups in ascending
// order, each group newest entry first. It depends only on the keys and the order of insertion.
// Lookups go through a separate index that grows with the map, so a large map stays fast while
// the order, and every file written from it, stays what it always was.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstdint>
#include <vector>

class CMapStringToString : public CObject {
public:
    // blockSize is the allocation step of the framework's map; it changes no result here.
    explicit CMapStringToString(int blockSize = 10) : m_nBlockSize(blockSize) {}
    CMapStringToString(const CMapStringToString&) = delete;
    CMapStringToString& operator=(const CMapStringToString&) = delete;
    ~CMapStringToString() override;

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    int GetBlockSize() const { return m_nBlockSize; }
    // The nominal table size that orders the iteration; 0 until the first pair is stored.
    UINT GetHashTableSize() const { return m_tableMade ? m_nHashTableSize : 0; }
    // Sets the nominal table size; only takes effect while the map is empty.
    void InitHashTable(UINT size);

    bool Lookup(const char16_t* key, CString& value) const;
    void SetAt(const char16_t* key, const CString& value);
    void SetAt(const char16_t* key, CString&& value);
    CString& operator[](const char16_t* key);
    bool RemoveKey(const char16_t* key);
    void RemoveAll();

    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& pos, CString& key, CString& value) const;

    // From now on the pairs come from blocks shared by all such maps (CFixedAlloc), for a map that
    // is one of a great many made and dropped together, as in a large tree. Only an empty map
    // switches; the map's behaviour, its order included, is the same either way.
    void UseBlockAllocation();

    // The count, then each key followed by its value, in iteration order. Loading adds the pairs.
    void Serialize(CArchive& ar) override;
    // The bytes Serialize stores (for CArchive::ReserveForStore).
    std::uint64_t StoredSize() const;

    // The hash of a key, as the map uses it; the same for the same code units.
    static UINT HashKey(const char16_t* key);

private:
    struct Assoc {
        CString key;
        CString value;
        UINT hash = 0;
        UINT group = 0;              // hash modulo the nominal table size, fixed while pairs exist
        Assoc* chainNext = nullptr;  // next in the same index bucket
        Assoc* next = nullptr;       // next in iteration order
        Assoc* prev = nullptr;
    };

    static UINT groupOf(const Assoc* a) { return a->group; }
    Assoc* newAssoc();
    void freeAssoc(Assoc* a);
    Assoc* find(const char16_t* key, UINT hash) const;
    std::size_t indexSlot(UINT hash) const;
    void growIndex();
    void insertBefore(Assoc* a, Assoc* before);
    void unlink(Assoc* a);

    // Every pair in iteration order. A large map also keeps the first pair of each group of the
    // nominal table, where a new pair of that group goes, and a lookup index: buckets, a power of
    // two, at most one pair per bucket on average. A small map finds both by walking the list.
    Assoc* m_head = nullptr;
    Assoc* m_tail = nullptr;
    std::vector<Assoc*> m_groupHeads;
    std::vector<Assoc*> m_index;
    int m_count = 0;
    int m_nBlockSize;
    UINT m_nHashTableSize = 17;
    int m_indexShift = 0;  // 32 minus the bits of the index size
    bool m_tableMade = false;
    bool m_bBlockAssocs = false;
};
