#include "core/SiteStructure.h"

#include <memory>

namespace {

// Stores each name="value" pair of an attribute text; a later duplicate name wins.
void parseAttributes(const CString& text, CMapStringToString& attributes)
{
    int pos = 0;
    while (pos < text.GetLength()) {
        const int equals = text.Find(u'=', pos);
        if (equals < 0)
            return;
        CString name = text.Mid(pos, equals - pos);
        name.Trim();
        const int open = text.Find(u'"', equals + 1);
        if (open < 0) {
            attributes.SetAt(name, CString());
            return;
        }
        const int close = text.Find(u'"', open + 1);
        if (close < 0) {
            attributes.SetAt(name, text.Mid(open + 1));
            return;
        }
        attributes.SetAt(name, text.Mid(open + 1, close - open - 1));
        pos = close + 1;
    }
}

// Splits a tag's name part at its first blank into the tag and the attribute text.
void splitName(const CString& name, CSiteNode& node)
{
    const int blank = name.Find(u' ');
    if (blank < 0) {
        node.m_strTag = name;
        node.m_strAttributeText.Empty();
        return;
    }
    node.m_strTag = name.Left(blank);
    node.m_strAttributeText = name.Mid(blank + 1);
    node.m_strAttributeText.Trim();
    parseAttributes(node.m_strAttributeText, node.m_attributes);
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

void CSiteStructure::actOnTag(TagKind kind, const CString& name)
{
    if (kind == TagKind::Skipped)
        return;
    if (kind == TagKind::Open || kind == TagKind::SelfClosing) {
        if (m_root.m_strTag.IsEmpty()) {
            splitName(name, m_root);
        } else {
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

void CSiteStructure::Parse(LPCWSTR text)
{
    Reset();
    m_strText = text;
    if (m_strText.IsEmpty())
        return;

    // Emptying the buffer keeps its room, so it grows only for the longest tag.
    CString tag;
    tag.Preallocate(4096);
    bool inTag = false;

    for (const char16_t c : m_strText.str()) {
        if (c == u'<') {
            tag += c;
            inTag = true;
        } else if (c == u'>') {
            tag += c;
            CString name;
            const TagKind kind = ParseTag(tag, name);
            tag.Empty();
            actOnTag(kind, name);
            inTag = false;
        } else if (inTag) {
            tag += c;
        }
    }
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
