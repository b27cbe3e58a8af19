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
    // Each child hands its own children to this list before it is deleted, so a tree is taken
    // apart without recursion and no depth of nesting in the host's text can exhaust the stack.
    while (!m_children.IsEmpty()) {
        auto* child = static_cast<CSiteNode*>(m_children.RemoveHead());
        while (!child->m_children.IsEmpty())
            m_children.AddTail(child->m_children.RemoveHead());
        delete child;
    }
    m_posChild = nullptr;
}
