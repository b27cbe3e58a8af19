#pragma once
// CMapStringToString: a hash map from text to text. Iteration walks the buckets in order and each
// bucket newest entry first, so the order depends only on the keys and the order of insertion.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <memory>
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
    UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }
    // Only takes effect while the map is empty.
    void InitHashTable(UINT size);

    bool Lookup(const char16_t* key, CString& value) const;
    void SetAt(const char16_t* key, const CString& value);
    CString& operator[](const char16_t* key);
    bool RemoveKey(const char16_t* key);
    void RemoveAll();

    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& pos, CString& key, CString& value) const;

    // The count, then each key followed by its value, in iteration order. Loading adds the pairs.
    void Serialize(CArchive& ar) override;

private:
    struct Assoc {
        CString key;
        CString value;
        UINT hash = 0;
        Assoc* next = nullptr;
    };

    static UINT HashKey(const char16_t* key);
    Assoc* find(const char16_t* key, UINT hash) const;

    std::vector<Assoc*> m_buckets;
    int m_count = 0;
    int m_nBlockSize;
    UINT m_nHashTableSize = 17;
};
