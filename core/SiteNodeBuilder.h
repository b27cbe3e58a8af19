#pragma once
// CSiteNodeBuilder: makes the nodes of a site tree whose shape is already known, each from its
// tag's name part, and links them under the root in their order. With many nodes the work is
// shared out among a few threads, each taking a stretch of the nodes in their order and linking
// those whose parent lies within its stretch; the rest are linked after, in their order, so the
// tree is the one that making the nodes one by one gives.

#include "core/SiteNode.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <vector>

class CSiteTreeDeleter;

class CSiteNodeBuilder {
public:
    static constexpr std::int32_t kRoot = -1;

    // A node to make: its tag's name part (a stretch of a text that outlives the building) and
    // the index of its parent among the nodes, always an earlier one, or kRoot.
    struct Pending {
        const char16_t* name = nullptr;
        std::uint32_t length = 0;
        std::int32_t parent = kRoot;
    };

    // Splits a tag's name part at its first blank into the node's tag and attribute text, and
    // stores the attributes (name="value" pairs; a later duplicate name wins).
    static void SplitName(std::u16string_view name, CSiteNode& node);

    CSiteNodeBuilder(const std::vector<Pending>& pending, CSiteNode& root) : m_pending(pending), m_root(root) {}
    CSiteNodeBuilder(const CSiteNodeBuilder&) = delete;
    CSiteNodeBuilder& operator=(const CSiteNodeBuilder&) = delete;

    // Makes and links every node, and runs alongside (when given) on another thread meanwhile
    // where there is one. The calling thread deletes one of oldTree's nodes for each node it
    // makes, so that the new ones take the memory the old ones leave, and the rest of them while
    // the other threads work. When making a node or alongside fails, the nodes not yet linked are
    // deleted and the exception goes on.
    void Build(CSiteTreeDeleter& oldTree, const std::function<void()>& alongside = {});

    // A node made by Build.
    CSiteNode& NodeAt(std::size_t index) const { return *m_nodes[index]; }

private:
    struct Stretch {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::vector<std::size_t> unlinked;  // nodes whose parent lies before the stretch
        std::exception_ptr error;
    };

    void buildStretch(Stretch& stretch, CSiteTreeDeleter* oldTree) noexcept;
    CSiteNode& parentOf(std::size_t index) const;
    void deleteUnlinked() noexcept;

    const std::vector<Pending>& m_pending;
    CSiteNode& m_root;
    std::vector<CSiteNode*> m_nodes;  // by index; a node belongs to its parent once linked
};
