#include "core/SiteStructure.h"

#include "core/SiteNodeBuilder.h"
#include "core/SiteTreeDeleter.h"
#include "core/UnitSearch.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using View = std::u16string_view;

// The length of a zero-terminated text. A site text runs to megabytes, so from the first 16-byte
// boundary on it is searched eight units at a time. Such a block never crosses a page, so the
// units read past the terminator can be read, but they lie outside the text: the address
// sanitizer is told not to look here.
[[gnu::no_sanitize_address]] std::size_t lengthOf(const char16_t* text)
{
    std::size_t n = 0;
#if defined(__SSE2__)
    for (; n < 8 && reinterpret_cast<std::uintptr_t>(text + n) % 16 != 0; ++n) {
        if (!text[n])
            return n;
    }
    if (reinterpret_cast<std::uintptr_t>(text + n) % 16 == 0) {
        const __m128i zero = _mm_setzero_si128();
        for (;; n += 8) {
            const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(text + n));
            if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero))))
                return n + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
        }
    }
#endif
    while (text[n])
        ++n;
    return n;
}

// A site text has a tag in every few dozen units; a guess too low only makes the list grow.
constexpr std::size_t kUnitsPerTagGuess = 64;

bool within(View part, View whole)
{
    const std::less_equal<const char16_t*> notAfter;
    return notAfter(whole.data(), part.data()) && notAfter(part.data(), whole.data() + whole.size());
}

// ParseTag for a tag "<...>" with no further '<' inside, or the lone ">": the name is a stretch of
// the tag itself, so nothing is copied.
CSiteStructure::TagKind classifyPlainTag(View tag, View& name)
{
    using Kind = CSiteStructure::TagKind;
    name = {};
    if (tag.size() < 3)  // ">" and "<>": an open tag with an empty name
        return Kind::Open;
    Kind kind = Kind::Open;
    std::size_t first = 1;
    if (tag[1] == u'!' || tag[1] == u'?')
        return Kind::Skipped;
    if (tag[1] == u'/') {
        kind = Kind::Close;
        first = 2;
    }
    std::size_t last = tag.size() - 1;  // the '>'
    if (tag[last - 1] == u'/') {
        // A '/' right before '>' makes the tag self-closing and is no part of the name; in "</>"
        // it is the close mark itself, and the name is empty.
        kind = Kind::SelfClosing;
        if (last > first)
            --last;
    }
    name = tag.substr(first, last - first);
    return kind;
}

// Calls onTag(kind, name, rewritten) for every tag of text in its order. Text between tags is
// dropped, and a tag runs from its '<' to the next '>'; a '>' with no '<' before it is the tag ">"
// alone, and an unfinished tag is dropped. Tags are classified where they stand in the text; the
// rare tag that holds a further '<' goes through ParseTag, and its name, given as rewritten, may
// be moved away by onTag.
template <typename OnTag>
void forEachTag(View s, OnTag&& onTag)
{
    using Kind = CSiteStructure::TagKind;
    std::size_t i = 0;
    for (;;) {
        const std::size_t open = FindFirstOf<u'<', u'>'>(s, i);
        if (open == View::npos)
            return;
        i = open;
        bool further = false;
        if (s[i] == u'<') {
            do {
                i = FindFirstOf<u'<', u'>'>(s, i + 1);
                if (i == View::npos)
                    return;
                further |= s[i] == u'<';
            } while (s[i] == u'<');
        }
        const View tag = s.substr(open, i - open + 1);
        ++i;
        if (!further) {
            View name;
            const Kind kind = classifyPlainTag(tag, name);
            onTag(kind, name, nullptr);
            continue;
        }
        CString name;
        const Kind kind = CSiteStructure::ParseTag(CString(tag), name);
        onTag(kind, name.view(), &name);
    }
}

}  // namespace

void CSiteStructure::Reset()
{
    m_root.DeleteChildren();
    m_pCurrent = &m_root;
    m_root.m_pParent = nullptr;
    m_root.m_posChild = nullptr;
    m_root.m_strTag.Empty();
    m_root.m_strAttributeText.Empty();
    // The root's attributes belong to the text that is being replaced as well.
    m_root.m_attributes.RemoveAll();
}

CSiteStructure::TagKind CSiteStructure::ParseTag(const CString& tag, CString& name)
{
    name.Empty();
    if (tag.IsEmpty())
        return TagKind::Skipped;
    TagKind kind = TagKind::Open;
    char16_t previous = u'\0';
    for (int i = 0; i < tag.GetLength(); ++i) {
        const char16_t c = tag[i];
        if (previous == u'<') {
            if (c == u'!' || c == u'?')
                return TagKind::Skipped;
            if (c == u'/')
                kind = TagKind::Close;
            else if (c != u'<' && c != u'>')
                name += c;
        } else if (previous == u'/' && c == u'>') {
            if (!name.IsEmpty())
                name.Delete(name.GetLength() - 1);
            kind = TagKind::SelfClosing;
        } else if (c != u'<' && c != u'>') {
            name += c;
        }
        previous = c;
    }
    return kind;
}

void CSiteStructure::storeText(std::u16string_view text)
{
    if (within(text, m_strText.view())) {
        // The text is (part of) the one held: copied before the old one goes.
        m_strText = CString(text);
        return;
    }
    // Into the room the previous text had, which is usually enough.
    m_strText.Empty();
    m_strText.Append(text.data(), static_cast<int>(text.size()));
}

void CSiteStructure::Parse(LPCWSTR text)
{
    // The old nodes leave the tree at once, as on Reset, and go while the new nodes are made.
    CSiteTreeDeleter oldTree;
    oldTree.TakeChildren(m_root);
    Reset();
    // A text that is (part of) the one held is stored first; any other is read where it lies and
    // copied while the nodes are made.
    const View source = text ? View(text, lengthOf(text)) : View();
    const bool held = within(source, m_strText.view());
    if (held)
        storeText(source);

    // The tags, read in their order, give the tree's shape; the nodes are made from them after.
    using Builder = CSiteNodeBuilder;
    std::vector<Builder::Pending> pending;
    std::deque<CString> rewrittenNames;  // a deque: a name stays where it is as more are added
    std::int32_t current = Builder::kRoot;
    pending.reserve(source.size() / kUnitsPerTagGuess);
    forEachTag(held ? m_strText.view() : source, [&](TagKind kind, View name, CString* rewritten) {
        if (rewritten)
            name = rewrittenNames.emplace_back(std::move(*rewritten)).view();
        if (kind == TagKind::Skipped)
            return;
        if (kind == TagKind::Close) {
            if (current != Builder::kRoot)
                current = pending[static_cast<std::size_t>(current)].parent;
            return;
        }
        // Tags name the root while its tag is empty, so no node exists before it has one.
        if (m_root.m_strTag.IsEmpty()) {
            Builder::SplitName(name, m_root);
            return;
        }
        pending.push_back({name.data(), static_cast<std::uint32_t>(name.size()), current});
        if (kind == TagKind::Open)
            current = static_cast<std::int32_t>(pending.size() - 1);
    });
    Builder builder(pending, m_root);
    if (held)
        builder.Build(oldTree);
    else
        builder.Build(oldTree, [&] { storeText(source); });
    // Where the reading of the tags ended, as when each node was made as its tag was read.
    m_pCurrent = current == Builder::kRoot ? &m_root : &builder.NodeAt(static_cast<std::size_t>(current));
}

CSiteNode* CSiteStructure::GetFirstChild(CSiteNode* node)
{
    node->m_posChild = node->m_children.GetHeadPosition();
    return GetNextChild(node);
}

CSiteNode* CSiteStructure::GetNextChild(CSiteNode* node)
{
    if (!node->m_posChild)
        return nullptr;
    return static_cast<CSiteNode*>(node->m_children.GetNext(node->m_posChild));
}
