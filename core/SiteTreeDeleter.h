#pragma once
// CSiteTreeDeleter: takes trees of site nodes apart one node at a time, in the order a recursive
// deletion takes them (a child's subtree, then the child, then the next child), with the nodes
// being emptied kept on a stack of its own, so that no depth of nesting can exhaust the call stack.
// A node is deleted once its own list is empty, so its destructor finds nothing left to delete.

#include "core/SiteNode.h"

#include <vector>

class CSiteTreeDeleter {
public:
    CSiteTreeDeleter() = default;
    CSiteTreeDeleter(const CSiteTreeDeleter&) = delete;
    CSiteTreeDeleter& operator=(const CSiteTreeDeleter&) = delete;
    // Deletes what is left.
    ~CSiteTreeDeleter() { DeleteAll(); }

    // Takes over the children of node, in their order, after any taken before; node keeps none.
    void TakeChildren(CSiteNode& node);
    // Deletes the next node; false once none is left.
    bool DeleteNext();
    void DeleteAll()
    {
        while (DeleteNext()) {
        }
    }

private:
    CSiteNode m_taken;  // the taken children, under a node that is never deleted
    std::vector<CSiteNode*> m_emptying;  // the nodes whose children are being deleted, innermost last
};
