#include "core/SiteStructure.h"

#include "core/SiteTreeDeleter.h"
#include "core/UnitSearch.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>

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

// Stores each name="value" pair of an attribute text; a later duplicate name wins.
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

// Splits a tag's name part at its first blank into the tag and the attribute text.
void splitName(View name, CSiteNode& node)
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

// Calls onTag(kind, name) for every tag of text in its order. Text between tags is dropped, and a
// tag runs from its '<' to the next '>'; a '>' with no '<' before it is the tag ">" alone, and an
// unfinished tag is dropped. Tags are classified where they stand in the text; the rare tag that
// holds a further '<' goes through ParseTag, and its name lasts only for the call.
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
            onTag(kind, name);
            continue;
        }
        CString name;
        const Kind kind = CSiteStructure::ParseTag(CString(tag), name);
        onTag(kind, name.view());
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

void CSiteStructure::actOnTag(TagKind kind, std::u16string_view name, CSiteTreeDeleter& oldTree)
{
    if (kind == TagKind::Skipped)
        return;
    if (kind == TagKind::Open || kind == TagKind::SelfClosing) {
        if (m_root.m_strTag.IsEmpty()) {
            splitName(name, m_root);
        } else {
            oldTree.DeleteNext();
            auto node = std::make_unique<CSiteNode>();
            node->m_pParent = m_pCurrent;
            splitName(name, *node);
            m_pCurrent->m_children.AddTail(node.get());
            m_pCurrent = node.release();
        }
    }
    if ((kind == TagKind::Close || kind == TagKind::SelfClosing) && m_pCurrent->m_pParent)
        m_pCurrent = m_pCurrent->m_pParent;
}

void CSiteStructure::storeText(std::u16string_view text)
{
    const View held = m_strText.view();
    const std::less_equal<const char16_t*> notAfter;
    if (notAfter(held.data(), text.data()) && notAfter(text.data(), held.data() + held.size())) {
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
    // The old nodes leave the tree at once, as on Reset, and are deleted in Reset's order one by
    // one as the new nodes are made: each new node takes the memory an old one has just given
    // back, while it is still in the cache, instead of a tree's worth being freed and then sought
    // again piece by piece.
    CSiteTreeDeleter oldTree;
    oldTree.TakeChildren(m_root);
    Reset();
    storeText(text ? View(text, lengthOf(text)) : View());
    forEachTag(m_strText.view(), [&](TagKind kind, View name) { actOnTag(kind, name, oldTree); });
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
