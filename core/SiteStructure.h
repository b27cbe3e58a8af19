#pragma once
// CSiteStructure: the tree of the host's site description (folders and pages), rebuilt from the
// host's tag text by Parse. Walks keep their cursor in the node being walked, so walks of
// different nodes nest while two interleaved walks of the same node disturb each other.

#include "core/SiteNode.h"

#include <string_view>

class CSiteTreeDeleter;

class CSiteStructure {
public:
    enum class TagKind { Open, Close, SelfClosing, Skipped };

    CSiteStructure() = default;
    CSiteStructure(const CSiteStructure&) = delete;
    CSiteStructure& operator=(const CSiteStructure&) = delete;
    virtual ~CSiteStructure() = default;

    // Empties the tree: deletes the root's children and clears the root.
    void Reset();
    // Rebuilds the tree from text (null counts as empty). Never fails on any input.
    void Parse(LPCWSTR text);
    // Classifies one collected tag ("<...>") and extracts its name part.
    static TagKind ParseTag(const CString& tag, CString& name);

    // Starts the walk of node's children: the first child, or null.
    CSiteNode* GetFirstChild(CSiteNode* node);
    // The child at node's cursor, advancing it; null at the end or before a walk started.
    CSiteNode* GetNextChild(CSiteNode* node);

    CString m_strText;
    CSiteNode m_root;
    CSiteNode* m_pCurrent = nullptr;  // the node receiving new children while parsing

private:
    void storeText(std::u16string_view text);
    void actOnTag(TagKind kind, std::u16string_view name, CSiteTreeDeleter& oldTree);
};
