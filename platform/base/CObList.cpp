/*
 * Keeps object pointers in a doubly linked list whose nodes stay put, so a POSITION, which is the
 * node's address, holds until that node is removed. The list never touches the objects themselves:
 * removing frees the node alone. Single removals go through RemoveAt, while RemoveAll frees the
 * nodes directly.
 */
#include "platform/base/CObList.h"

#include "platform/base/CFixedAlloc.h"

#include <new>
#include <stdexcept>

struct CObList::Node {
    Node* prev = nullptr;
    Node* next = nullptr;
    CObject* item = nullptr;
};

CObList::Node* CObList::newNode(Node* prev, Node* next, CObject* item)
{
    if (!m_bBlockNodes)
        return new Node{prev, next, item};
    static constinit CFixedAlloc s_alloc(sizeof(Node), alignof(Node));
    return new (s_alloc.Alloc()) Node{prev, next, item};
}

void CObList::freeNode(Node* n)
{
    if (!m_bBlockNodes) {
        delete n;
        return;
    }
    n->~Node();
    CFixedAlloc::Free(n);
}

void CObList::UseBlockAllocation()
{
    // freeNode goes by this flag alone, so it may change only when no node made the other way is
    // left.
    if (!m_head)
        m_bBlockNodes = true;
}

CObList::Node* CObList::node(POSITION pos)
{
    // Only null is caught here; the caller must pass a position whose node is still in the list.
    if (!pos)
        throw std::invalid_argument("CObList: null position");
    return reinterpret_cast<Node*>(pos);
}

CObList::~CObList() { RemoveAll(); }

CObject* CObList::GetHead() const
{
    if (!m_head)
        throw std::out_of_range("CObList::GetHead on an empty list");
    return m_head->item;
}

CObject* CObList::GetTail() const
{
    if (!m_tail)
        throw std::out_of_range("CObList::GetTail on an empty list");
    return m_tail->item;
}

POSITION CObList::AddHead(CObject* item)
{
    // Made before any link changes, so a failed allocation leaves the list as it was.
    auto* n = newNode(nullptr, m_head, item);
    (m_head ? m_head->prev : m_tail) = n;
    m_head = n;
    ++m_count;
    return reinterpret_cast<POSITION>(n);
}

POSITION CObList::AddTail(CObject* item)
{
    auto* n = newNode(m_tail, nullptr, item);
    (m_tail ? m_tail->next : m_head) = n;
    m_tail = n;
    ++m_count;
    return reinterpret_cast<POSITION>(n);
}

CObject* CObList::RemoveHead()
{
    // Throws on an empty list before anything is removed; the item is read first because RemoveAt
    // frees its node.
    CObject* item = GetHead();
    RemoveAt(reinterpret_cast<POSITION>(m_head));
    return item;
}

CObject* CObList::RemoveTail()
{
    CObject* item = GetTail();
    RemoveAt(reinterpret_cast<POSITION>(m_tail));
    return item;
}

void CObList::RemoveAll()
{
    while (m_head) {
        Node* next = m_head->next;
        freeNode(m_head);
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}

POSITION CObList::GetHeadPosition() const { return reinterpret_cast<POSITION>(m_head); }
POSITION CObList::GetTailPosition() const { return reinterpret_cast<POSITION>(m_tail); }

CObject* CObList::GetNext(POSITION& pos) const
{
    Node* n = node(pos);
    // pos moves on before the return, so the caller may remove the node just visited through a
    // saved copy of its position.
    pos = reinterpret_cast<POSITION>(n->next);
    return n->item;
}

CObject* CObList::GetPrev(POSITION& pos) const
{
    Node* n = node(pos);
    pos = reinterpret_cast<POSITION>(n->prev);
    return n->item;
}

CObject* CObList::GetAt(POSITION pos) const { return node(pos)->item; }

void CObList::SetAt(POSITION pos, CObject* item) { node(pos)->item = item; }

void CObList::RemoveAt(POSITION pos)
{
    Node* n = node(pos);
    (n->prev ? n->prev->next : m_head) = n->next;
    (n->next ? n->next->prev : m_tail) = n->prev;
    freeNode(n);
    --m_count;
}

POSITION CObList::InsertBefore(POSITION pos, CObject* item)
{
    if (!pos)
        return AddHead(item);
    Node* at = node(pos);
    auto* n = newNode(at->prev, at, item);
    (at->prev ? at->prev->next : m_head) = n;
    // Comes last because the line above needs the old at->prev: putting X between A and B sets A's
    // next first, then B's prev.
    at->prev = n;
    ++m_count;
    return reinterpret_cast<POSITION>(n);
}

POSITION CObList::InsertAfter(POSITION pos, CObject* item)
{
    if (!pos)
        return AddTail(item);
    Node* at = node(pos);
    auto* n = newNode(at, at->next, item);
    (at->next ? at->next->prev : m_tail) = n;
    at->next = n;
    ++m_count;
    return reinterpret_cast<POSITION>(n);
}

POSITION CObList::Find(const CObject* item, POSITION startAfter) const
{
    // Passing the position of the last hit resumes behind it, which finds an object listed more
    // than once.
    Node* n = startAfter ? node(startAfter)->next : m_head;
    for (; n; n = n->next) {
        if (n->item == item)
            return reinterpret_cast<POSITION>(n);
    }
    return nullptr;
}

POSITION CObList::FindIndex(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    Node* n = m_head;
    // Index 2 takes two steps from the head; the range check above keeps n from running off the
    // end.
    while (index-- > 0)
        n = n->next;
    return reinterpret_cast<POSITION>(n);
}
