#pragma once
// CObList: a doubly linked list of CObject pointers. The list does not own what it holds.

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CObList : public CObject {
public:
    explicit CObList(int blockSize = 10) : m_nBlockSize(blockSize) {}
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;
    ~CObList() override;

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    CObject* GetHead() const;
    CObject* GetTail() const;
    POSITION AddHead(CObject* item);
    POSITION AddTail(CObject* item);
    CObject* RemoveHead();
    CObject* RemoveTail();
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // Return the item at pos and move pos to the next (previous) one, null after the end.
    CObject* GetNext(POSITION& pos) const;
    CObject* GetPrev(POSITION& pos) const;
    CObject* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, CObject* item);
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, CObject* item);
    POSITION InsertAfter(POSITION pos, CObject* item);
    POSITION Find(const CObject* item, POSITION startAfter = nullptr) const;
    POSITION FindIndex(int index) const;

    // From now on the nodes come from blocks shared by all such lists (CFixedAlloc), for a list
    // that is one of a great many made and dropped together, as in a large tree. Only an empty
    // list switches; the list's behaviour is the same either way.
    void UseBlockAllocation();

private:
    struct Node;
    static Node* node(POSITION pos);
    Node* newNode(Node* prev, Node* next, CObject* item);
    void freeNode(Node* n);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    int m_nBlockSize;
    bool m_bBlockNodes = false;
};
