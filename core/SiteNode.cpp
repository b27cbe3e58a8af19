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
    while (!m_children.IsEmpty())
        delete static_cast<CSiteNode*>(m_children.RemoveHead());
    m_posChild = nullptr;
}
