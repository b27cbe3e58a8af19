#include "core/SiteNodeBuilder.h"

#include "core/SiteTreeDeleter.h"
#include "core/UnitSearch.h"
#include "core/WorkerPool.h"

#include <algorithm>

namespace {

using View = std::u16string_view;

// Below this many nodes a stretch costs more to hand to a thread than to make here.
constexpr std::size_t kNodesPerStretch = 128;
constexpr std::size_t kMaxStretches = 64;
constexpr std::size_t kNodesSharedBesideAnOldTree = 4096;

bool isWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The text without white space at either end, as CString::Trim leaves it.
View trimmed(View text)
{
    while (!text.empty() && isWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

void parseAttributes(View text, CMapStringToString& attributes)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t equals = FindFirstOf<u'='>(text, pos);
        if (equals == View::npos)
            return;
        const CString name(trimmed(text.substr(pos, equals - pos)));
        const std::size_t open = FindFirstOf<u'"'>(text, equals + 1);
        if (open == View::npos) {
            attributes.SetAt(name, CString());
            return;
        }
        const std::size_t close = FindFirstOf<u'"'>(text, open + 1);
        if (close == View::npos) {
            attributes.SetAt(name, CString(text.substr(open + 1)));
            return;
        }
        attributes.SetAt(name, CString(text.substr(open + 1, close - open - 1)));
        pos = close + 1;
    }
}

void link(CSiteNode& node, CSiteNode& parent)
{
    parent.m_children.AddTail(&node);
    node.m_pParent = &parent;  // only once the parent holds it: see deleteUnlinked
}

// The stretches are many more than the threads, so that a thread the system leaves waiting holds
// up no more than one small stretch while the others take the rest. With an old tree to take
// apart, the calling thread frees blocks that the other threads' allocators hand out at the same
// time, and until a few thousand nodes that costs more than sharing out saves; the calling thread
// then makes the nodes alone, each in the room an old one has just left.
std::size_t stretchesFor(std::size_t nodes, const CSiteTreeDeleter& oldTree)
{
    const std::size_t wanted = std::min(nodes / kNodesPerStretch, kMaxStretches);
    if (wanted < 2 || (!oldTree.IsEmpty() && nodes < kNodesSharedBesideAnOldTree))
        return 1;
    if (CWorkerPool::Shared().GetThreadCount() == 0)
        return 1;
    return wanted;
}

}  // namespace

void CSiteNodeBuilder::SplitName(View name, CSiteNode& node)
{
    const std::size_t blank = FindFirstOf<u' '>(name, 0);
    if (blank == View::npos) {
        node.m_strTag = CString(name);
        node.m_strAttributeText.Empty();
        return;
    }
    node.m_strTag = CString(name.substr(0, blank));
    node.m_strAttributeText = CString(trimmed(name.substr(blank + 1)));
    parseAttributes(node.m_strAttributeText.view(), node.m_attributes);
}

CSiteNode& CSiteNodeBuilder::parentOf(std::size_t index) const
{
    const std::int32_t parent = m_pending[index].parent;
    return parent == kRoot ? m_root : *m_nodes[static_cast<std::size_t>(parent)];
}

void CSiteNodeBuilder::buildStretch(Stretch& stretch, CSiteTreeDeleter* oldTree) noexcept
{
    try {
        for (std::size_t i = stretch.begin; i < stretch.end; ++i) {
            if (oldTree)
                oldTree->DeleteNext();
            const Pending& pending = m_pending[i];
            m_nodes[i] = new CSiteNode;
            SplitName(View(pending.name, pending.length), *m_nodes[i]);
            // The first stretch holds every node before its own, the root's children included.
            const bool parentHere = pending.parent == kRoot
                ? stretch.begin == 0
                : static_cast<std::size_t>(pending.parent) >= stretch.begin;
            if (parentHere)
                link(*m_nodes[i], parentOf(i));
            else
                stretch.unlinked.push_back(i);
        }
        // The rest of the old tree goes while the other stretches are being made.
        if (oldTree)
            oldTree->DeleteAll();
    } catch (...) {
        stretch.error = std::current_exception();
    }
}

void CSiteNodeBuilder::deleteUnlinked() noexcept
{
    // A linked node goes with its parent; the root keeps the nodes it holds, as a tree cut short.
    for (CSiteNode* node : m_nodes) {
        if (node && !node->m_pParent)
            delete node;
    }
}

void CSiteNodeBuilder::Build(CSiteTreeDeleter& oldTree, const std::function<void()>& alongside)
{
    const std::size_t count = m_pending.size();
    std::vector<Stretch> stretches(stretchesFor(count, oldTree));
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        stretches[s].begin = count * s / stretches.size();
        stretches[s].end = count * (s + 1) / stretches.size();
    }
    m_nodes.assign(count, nullptr);
    std::exception_ptr alongsideError;
    const auto runAlongside = [&]() noexcept {
        try {
            if (alongside)
                alongside();
        } catch (...) {
            alongsideError = std::current_exception();
        }
    };
    if (stretches.size() == 1) {
        runAlongside();
        buildStretch(stretches[0], &oldTree);
    } else {
        // Task 1, the first another thread takes, is the work alongside.
        CWorkerPool::Shared().Run(stretches.size() + 1, [&](std::size_t task) {
            if (task == 1)
                runAlongside();
            else
                buildStretch(stretches[task ? task - 1 : 0], task == 0 ? &oldTree : nullptr);
        });
    }
    try {
        if (alongsideError)
            std::rethrow_exception(alongsideError);
        for (const Stretch& stretch : stretches) {
            if (stretch.error)
                std::rethrow_exception(stretch.error);
        }
        for (const Stretch& stretch : stretches) {
            for (const std::size_t i : stretch.unlinked)
                link(*m_nodes[i], parentOf(i));
        }
    } catch (...) {
        deleteUnlinked();
        throw;
    }
}
