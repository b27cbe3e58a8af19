// The site-structure parser on any text: it must not crash, and the tree it builds must be the one
// that a plain character-by-character reading of the tag rules builds.

#include "core/SiteStructure.h"
#include "fuzz/FuzzInput.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct ReferenceNode {
    CString tag;
    CString attributeText;
    std::map<CString, CString> attributes;
    std::vector<std::unique_ptr<ReferenceNode>> children;
    ReferenceNode* parent = nullptr;
};

void referenceAttributes(const CString& text, std::map<CString, CString>& attributes)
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
            attributes[name] = CString();
            return;
        }
        const int close = text.Find(u'"', open + 1);
        if (close < 0) {
            attributes[name] = text.Mid(open + 1);
            return;
        }
        attributes[name] = text.Mid(open + 1, close - open - 1);
        pos = close + 1;
    }
}

void referenceSplit(const CString& name, ReferenceNode& node)
{
    const int blank = name.Find(u' ');
    if (blank < 0) {
        // The root is named again while its tag is empty ("< a>" then ">"): the text goes too.
        node.tag = name;
        node.attributeText.Empty();
        return;
    }
    node.tag = name.Left(blank);
    node.attributeText = name.Mid(blank + 1);
    node.attributeText.Trim();
    referenceAttributes(node.attributeText, node.attributes);
}

// Collects every tag from '<' to '>' one character at a time and classifies it with ParseTag.
void referenceParse(const CString& text, ReferenceNode& root)
{
    using Kind = CSiteStructure::TagKind;
    ReferenceNode* current = &root;
    CString tag;
    bool inTag = false;
    for (const char16_t c : text.str()) {
        if (c != u'<' && c != u'>') {
            if (inTag)
                tag += c;
            continue;
        }
        tag += c;
        if (c == u'<') {
            inTag = true;
            continue;
        }
        CString name;
        const Kind kind = CSiteStructure::ParseTag(tag, name);
        tag.Empty();
        inTag = false;
        if (kind == Kind::Skipped)
            continue;
        if (kind == Kind::Open || kind == Kind::SelfClosing) {
            if (root.tag.IsEmpty()) {
                referenceSplit(name, root);
            } else {
                auto node = std::make_unique<ReferenceNode>();
                node->parent = current;
                referenceSplit(name, *node);
                current->children.push_back(std::move(node));
                current = current->children.back().get();
            }
        }
        if ((kind == Kind::Close || kind == Kind::SelfClosing) && current->parent)
            current = current->parent;
    }
}

std::map<CString, CString> attributesOf(const CSiteNode& node)
{
    std::map<CString, CString> attributes;
    CString key;
    CString value;
    for (POSITION pos = node.m_attributes.GetStartPosition(); pos;) {
        node.m_attributes.GetNextAssoc(pos, key, value);
        if (!attributes.emplace(key, value).second)
            fuzz::Fail("an attribute is visited twice");
    }
    return attributes;
}

void compare(CSiteStructure& site, const ReferenceNode& reference)
{
    // Without recursion: deep nesting is a legitimate input.
    std::vector<std::pair<CSiteNode*, const ReferenceNode*>> pending{{&site.m_root, &reference}};
    while (!pending.empty()) {
        auto [node, expected] = pending.back();
        pending.pop_back();
        if (node->m_strTag != expected->tag)
            fuzz::Fail("tag");
        if (node->m_strAttributeText != expected->attributeText)
            fuzz::Fail("attribute text");
        if (attributesOf(*node) != expected->attributes || node->m_attributes.GetCount() != static_cast<int>(expected->attributes.size()))
            fuzz::Fail("attributes");
        if (node->m_children.GetCount() != static_cast<int>(expected->children.size()))
            fuzz::Fail("number of children");
        std::size_t i = 0;
        for (CSiteNode* child = site.GetFirstChild(node); child; child = site.GetNextChild(node), ++i) {
            if (child->m_pParent != node)
                fuzz::Fail("parent");
            pending.emplace_back(child, expected->children[i].get());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString text = fuzz::Utf16Text(data, size);
    ReferenceNode reference;
    referenceParse(text, reference);

    CSiteStructure site;
    site.Parse(u"<old><page name=\"gone\"/></old>");
    site.Parse(text);  // into a tree that held another text
    compare(site, reference);
    if (site.m_strText != text)
        fuzz::Fail("stored text");
    // Again from the text the structure holds, into the tree that text made: the old nodes go
    // while the new ones are made.
    site.Parse(site.m_strText);
    compare(site, reference);
    if (site.m_strText != text)
        fuzz::Fail("stored text parsed again");
    return 0;
}
