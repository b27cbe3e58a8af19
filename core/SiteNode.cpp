#include "core/SiteNode.h"

CSiteNode::~CSiteNode() { DeleteChildren(); }

CString CSiteNode::GetAttribute(LPCWSTR name) const
{
    CString value;
    m_attributes.Lookup(name, value);
    return value;
}

void CSiteNode::DeleteChildren()
{
    // Each child hands its own children to the head of this list, in their order, before it is
    // deleted: a tree is taken apart without recursion, so no depth of nesting in the host's text
    // can exhaust the stack, and in the order a recursive deletion takes (a child, then its
    // subtree, then the next child), which is also the order the parser made the nodes in.
    while (!m_children.IsEmpty()) {
        auto* child = static_cast<CSiteNode*>(m_children.RemoveHead());
        while (!child->m_children.IsEmpty())
            m_children.AddHead(child->m_children.RemoveTail());
        delete child;
    }
    m_posChild = nullptr;
}
