#pragma once
// CSiteNode: one tag of the host's site description, with its attributes and child tags.

#include "platform/base/CMapStringToString.h"
#include "platform/base/CObList.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CSiteNode : public CObject {
public:
    CSiteNode();
    CSiteNode(const CSiteNode&) = delete;
    CSiteNode& operator=(const CSiteNode&) = delete;
    // Deletes the children (and so their subtrees) from the head of the list.
    ~CSiteNode() override;

    // A site text of a few megabytes makes a hundred thousand nodes: they are carved from blocks
    // and go back a block at a time once the tree is taken apart.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // The value stored under exactly this name (case-sensitive), or an empty text.
    CString GetAttribute(LPCWSTR name) const;

    // Removes and deletes every child, each with its subtree, from the head of the list.
    void DeleteChildren();

    CString m_strTag;
    CString m_strAttributeText;
    CObList m_children{10};  // of CSiteNode, owned
    CMapStringToString m_attributes{10};
    CSiteNode* m_pParent = nullptr;
    POSITION m_posChild = nullptr;  // cursor of the child walk
};
