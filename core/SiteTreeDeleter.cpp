/*
 * Moves child lists under a holding node and deletes them bottom up, each call resuming where the
 * stack of half-emptied nodes left off.
 */
#include "core/SiteTreeDeleter.h"

void CSiteTreeDeleter::TakeChildren(CSiteNode& node)
{
    while (!node.m_children.IsEmpty())
        m_taken.m_children.AddTail(node.m_children.RemoveHead());
    node.m_posChild = nullptr;
}

bool CSiteTreeDeleter::DeleteNext()
{
    if (m_emptying.empty()) {
        if (m_taken.m_children.IsEmpty())
            return false;
        m_emptying.push_back(&m_taken);
    }
    for (;;) {
        CSiteNode* node = m_emptying.back();
        if (!node->m_children.IsEmpty()) {
            m_emptying.push_back(static_cast<CSiteNode*>(node->m_children.RemoveHead()));
            continue;
        }
        m_emptying.pop_back();
        // The holding node is a member: it is popped, not deleted, and pushed again if more
        // children are taken.
        if (node == &m_taken)
            return false;
        delete node;
        return true;
    }
}
