#include "core/SiteNode.h"

#include "core/SiteTreeDeleter.h"
#include "platform/base/CFixedAlloc.h"

#include <new>

namespace {
constinit CFixedAlloc g_nodeAlloc(sizeof(CSiteNode), alignof(CSiteNode));
}

CSiteNode::CSiteNode()
{
    // A tree's lists and maps are made and dropped with its nodes, by the hundred thousand.
    m_children.UseBlockAllocation();
    m_attributes.UseBlockAllocation();
}

CSiteNode::~CSiteNode() { DeleteChildren(); }

void* CSiteNode::operator new(std::size_t size)
{
    // A class made from this one is another size: it takes the ordinary way.
    return size == sizeof(CSiteNode) ? g_nodeAlloc.Alloc() : ::operator new(size);
}

void CSiteNode::operator delete(void* p, std::size_t size) noexcept
{
    if (size == sizeof(CSiteNode))
        CFixedAlloc::Free(p);
    else
        ::operator delete(p);
}

CString CSiteNode::GetAttribute(LPCWSTR name) const
{
    CString value;
    m_attributes.Lookup(name, value);
    return value;
}

void CSiteNode::DeleteChildren()
{
    m_posChild = nullptr;
    if (m_children.IsEmpty())
        return;
    CSiteTreeDeleter deleter;
    deleter.TakeChildren(*this);
    deleter.DeleteAll();
}
