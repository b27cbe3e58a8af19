/*
 * Checks the parser that turns site markup into a tree of CSiteNode objects, the cursor walks over
 * that tree, and the order in which its nodes are destroyed. Most parser tests print the tree as a
 * short text and compare it with the expected one. Printing uses the structure's own walks, so it
 * moves the cursor of each node it visits. Structures are also parsed into repeatedly, because a
 * new parse has to replace the old tree completely. The last tests hang nodes into the tree that
 * record their own destruction.
 */
#include "core/BrindleExtension.h"
#include "core/SiteStructure.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A node as tag{name=value,...}(children), attributes sorted by name; an empty tag shows as <>.
// Printing walks with the structure's own cursor operations.
std::string print(CSiteStructure& s, CSiteNode* node)
{
    std::string out = node->m_strTag.IsEmpty() ? "<>" : node->m_strTag.ToUtf8();
    // The attribute map promises no order of its own, so the pairs are sorted here to make the
    // printed text repeatable.
    std::map<std::string, std::string> attributes;
    CString key, value;
    for (POSITION pos = node->m_attributes.GetStartPosition(); pos;) {
        node->m_attributes.GetNextAssoc(pos, key, value);
        attributes[key.ToUtf8()] = value.ToUtf8();
    }
    if (!attributes.empty()) {
        out += '{';
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            out += (it == attributes.begin() ? "" : ",") + it->first + "=" + it->second;
        out += '}';
    }
    CSiteNode* child = s.GetFirstChild(node);
    // A leaf gets no parentheses: "page" has no children, while "page(<>)" has one without a name.
    if (!child)
        return out;
    out += '(';
    // Printing a child in the middle of this walk is possible because each node keeps its own
    // cursor. The recursion takes one call per level, so this suits trees of moderate depth only.
    for (bool first = true; child; child = s.GetNextChild(node), first = false)
        out += (first ? "" : " ") + print(s, child);
    return out + ')';
}

std::string parsed(const char16_t* text)
{
    // A new structure each time, so the result can serve as the reference for structures that are
    // used again.
    CSiteStructure s;
    s.Parse(text);
    return print(s, &s.m_root);
}

// Builds a text of n sibling pages under one root.
CString pages(int n)
{
    // Names count from 0: pages(2) gives p0 and p1. Other tests cut and insert by position and
    // rely on the text starting with the three units "<r>" and ending with the four units "</r>".
    CString text(u"<r>");
    for (int i = 0; i < n; ++i)
        text.AppendFormat(u"<page name=\"p%d\"/>", i);
    return text + u"</r>";
}

}  // namespace

TEST(SiteParser, BuildsTheTreeTheTagsDescribe)
{
    struct Case {
        const char16_t* text;
        const char* tree;
    };
    // The parser is lenient, and these rows fix how. The first named tag fills the root, which
    // goes on receiving nodes even when self-closed or closed too often. Only a space ends a tag's
    // name, so a tab or line break becomes part of it. An unquoted value is stored as empty, and
    // the later of two equal attributes wins. In name="a>b"/ the tag ends at the first '>' as an
    // open page with the value a; the second '>' then opens a nameless child.
    const Case cases[] = {
        {u"", "<>"},
        {nullptr, "<>"},
        {u"just text", "<>"},
        {u"<r><folder name=\"A\"><page name=\"B\"/></folder><page name=\"C\"/></r>",
         "r(folder{name=A}(page{name=B}) page{name=C})"},
        {u"<?xml version=\"1.0\"?>\r\n<r><folder name=\"A\"><page name=\"B\"/></folder><page name=\"C\"/></r>",
         "r(folder{name=A}(page{name=B}) page{name=C})"},
        {u"<r><page name=\"a\"/><!-- note --><page name=\"b\"/></r>", "r(page{name=a} page{name=b})"},
        {u"<!DOCTYPE site><r/>", "r"},
        {u"<r><page name=\"x\" title=\"a b\"/></r>", "r(page{name=x,title=a b})"},
        {u"<r><page name = \"x\"/></r>", "r(page{name=x})"},
        {u"<r><page name=x/></r>", "r(page{name=})"},
        {u"<r><page name=\"a\" name=\"b\"/></r>", "r(page{name=b})"},
        {u"<r><page a=xx\"v\" b=\"  w  \"/></r>", "r(page{a=v,b=  w  })"},
        {u"<r><page name/></r>", "r(page)"},
        {u"<r><page name=\"abc/></r>", "r(page{name=abc})"},   // no closing quote
        {u"<r><page name=\"a>b\"/></r>", "r(page{name=a}(<>))"},  // '>' ends the tag even inside quotes
        {u"<r><page/><page/></r>", "r(page page)"},
        {u"<r><page><page/></r>", "r(page(page))"},
        {u"<r/><page name=\"x\"/>", "r(page{name=x})"},
        {u"<r></r></r><page name=\"x\"/>", "r(page{name=x})"},
        {u"<r><folder></page><page/></r>", "r(folder page)"},  // closing names are not compared
        {u"<r>\n<page\nname=\"x\"/></r>", "r(page\nname=\"x\")"},
        {u"<r><page\tname=\"x\"/></r>", "r(page\tname=\"x\")"},
        {u"<r> text <page/> more </r>", "r(page)"},
        {u"<r><page name=\"x\"/><page", "r(page{name=x})"},  // unfinished tag dropped
        {u"<site title=\"My site\" lang=\"en\"><page/></site>", "site{lang=en,title=My site}(page)"},
        {u"> <r/>", "r"},
        {u"<r>><page/></r>", "r(<>(page))"},  // a stray '>' opens a node without a name
        {u"<a<b>", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.text), c.tree) << (c.text ? CString(c.text).ToUtf8() : "(null)");
}

TEST(SiteParser, AttributeTextIsTheTrimmedRestAfterTheFirstBlank)
{
    CSiteStructure s;
    s.Parse(u"<r   a=\"1\"  ><page   name=\"x\"   /><page/></r>");
    EXPECT_EQ(s.m_root.m_strTag, u"r");
    EXPECT_EQ(s.m_root.m_strAttributeText, u"a=\"1\"");
    CSiteNode* first = s.GetFirstChild(&s.m_root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strTag, u"page");
    EXPECT_EQ(first->m_strAttributeText, u"name=\"x\"");
    EXPECT_EQ(first->m_pParent, &s.m_root);
    // Continues the walk that GetFirstChild began above; without that call there would be no
    // second child to get.
    CSiteNode* second = s.GetNextChild(&s.m_root);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->m_strAttributeText.IsEmpty());
}

TEST(SiteParser, TagsAreClassifiedByTheirMarks)
{
    using Kind = CSiteStructure::TagKind;
    struct Case {
        const char16_t* tag;
        Kind kind;
        const char16_t* name;
    };
    // In "</>" the single slash counts as the one before '>', which gives SelfClosing and not
    // Close. "<page />" keeps its blank in the name, so trimming is not ParseTag's work. A slash
    // in the middle, as in "<a/b>", has no meaning.
    const Case cases[] = {
        {u"<page name=\"x\">", Kind::Open, u"page name=\"x\""},
        {u"</page>", Kind::Close, u"page"},
        {u"<page/>", Kind::SelfClosing, u"page"},
        {u"<page />", Kind::SelfClosing, u"page "},
        {u"<!-- c -->", Kind::Skipped, u""},
        {u"<?xml?>", Kind::Skipped, u""},
        {u">", Kind::Open, u""},
        {u"</>", Kind::SelfClosing, u""},
        {u"<a/b>", Kind::Open, u"a/b"},
        {u"", Kind::Skipped, u""},
    };
    for (const Case& c : cases) {
        // Starts with text in it to show that skipped and empty tags clear the name and don't
        // leave the caller's old value.
        CString name(u"stale");
        EXPECT_EQ(CSiteStructure::ParseTag(c.tag, name), c.kind) << CString(c.tag).ToUtf8();
        EXPECT_EQ(name, c.name);
    }
}

TEST(SiteParser, EveryParseStartsFromScratch)
{
    CSiteStructure s;
    s.Parse(u"<old a=\"1\"><page/><page/></old>");
    s.Parse(u"<new/>");
    // The printed text would show a leftover attribute or child of the first parse, so this one
    // line covers both.
    EXPECT_EQ(print(s, &s.m_root), "new");
    EXPECT_EQ(s.m_strText, u"<new/>");
    EXPECT_EQ(s.m_root.m_pParent, nullptr);
    s.Parse(u"");
    EXPECT_EQ(print(s, &s.m_root), "<>");
    EXPECT_TRUE(s.m_strText.IsEmpty());
}

TEST(SiteParser, ParsingAgainGivesTheTreeOfANewStructure)
{
    // The old tree is taken apart while the new one is built: each text, parsed into the tree of
    // the one before, gives the tree that a new structure gives it.
    CString deep(u"<r>");
    // Neither these folders nor the root are ever closed, which gives a chain 3000 levels deep, as
    // opposed to the flat list of the same size in wide.
    for (int i = 0; i < 3000; ++i)
        deep.AppendFormat(u"<f name=\"%d\">", i);
    const CString wide = pages(3000);
    CString mixed(u"<site>");
    for (int i = 0; i < 200; ++i)
        mixed.AppendFormat(u"<folder name=\"F%d\"><page name=\"a\" url=\"a%d.html\"/><folder><page/></folder></folder>", i, i);
    // The order makes differing shapes follow each other: flat then deep, deep then tiny, large
    // then empty, empty then deep, and deep twice in a row.
    const CString texts[] = {wide, deep, u"<r><page/></r>", mixed, wide, u"", deep, deep, mixed, u"<x/>", wide};
    CSiteStructure s;
    for (const CString& text : texts) {
        s.Parse(text);
        ASSERT_EQ(print(s, &s.m_root), parsed(text)) << text.Left(40).ToUtf8();
        EXPECT_EQ(s.m_strText, text);
    }
}

TEST(SiteParser, ParsesTheTextItHolds)
{
    CSiteStructure s;
    s.Parse(u"<r><page name=\"a\"/><page name=\"b\"/></r>");
    // The argument points into the very member that Parse replaces, so the text must stay readable
    // until the parse has finished with it.
    s.Parse(s.m_strText);
    EXPECT_EQ(print(s, &s.m_root), "r(page{name=a} page{name=b})");
    EXPECT_EQ(s.m_strText, u"<r><page name=\"a\"/><page name=\"b\"/></r>");
    // A part of it: from the second tag on.
    s.Parse(s.m_strText.GetString() + 3);
    // Skipping three units drops "<r>", so page a becomes the root. Although self-closed, it takes
    // page b as its child, and the "</r>" left over closes nothing.
    EXPECT_EQ(print(s, &s.m_root), "page{name=a}(page{name=b})");
    EXPECT_EQ(s.m_strText, u"<page name=\"a\"/><page name=\"b\"/></r>");
}

TEST(SiteParser, SetSiteStructureParsesIntoTheSettingsRecord)
{
    CBrindleExtension o;
    o.SetSiteStructure(u"<site><folder name=\"F\"><page name=\"P\" url=\"p.html\"/></folder></site>");
    EXPECT_EQ(print(o.m_siteStructure, &o.m_siteStructure.m_root), "site(folder{name=F}(page{name=P,url=p.html}))");
    // A null text empties the settings' tree just as an empty one would; the previous site must
    // not survive.
    o.SetSiteStructure(nullptr);
    EXPECT_EQ(print(o.m_siteStructure, &o.m_siteStructure.m_root), "<>");
}

TEST(SiteParser, LongTextsKeepEveryTag)
{
    // Many tags, and one tag longer than the collecting buffer's first room.
    CString text = pages(5000);
    CString longName(u'n', 10000);
    // Position 3 is directly behind "<r>", which makes the long tag the root's first child and
    // brings the count to 5001.
    text.Insert(3, CString(u"<page name=\"") + longName + u"\"/>");
    CSiteStructure s;
    s.Parse(text);
    EXPECT_EQ(s.m_root.m_children.GetCount(), 5001);
    CSiteNode* first = s.GetFirstChild(&s.m_root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAttribute(u"name"), longName);
    CSiteNode* last = static_cast<CSiteNode*>(s.m_root.m_children.GetTail());
    EXPECT_EQ(last->GetAttribute(u"name"), u"p4999");
}

TEST(SiteParser, ManyBlocksEachGiveTheTreeOfOneBlock)
{
    // A block whose tags open as many nodes as they close, with the rules' odd cases: skipped
    // tags, a duplicate attribute, an unfinished value, a tag holding a further '<', an empty tag
    // and deep nesting. Whatever came before, a block must give the same subtree, in a long text
    // read where the caller holds it and again from the structure's own stored copy.
    CString block(u"<!-- folder --><folder name=\"F\" title=\"a b\">"
                  u"<page name=\"one\" url=\"one.html\"/><? skipped ?>"
                  u"<page name = \"two\" name=\"dup\" url=\"x\"/>"
                  u"<odd <inner a=\"1\"></odd><>text</x><page name=\"unfinished/>");
    // Opens 40 levels that the second loop closes again. Without this balance the next block would
    // land inside the previous one, and the expected text could not be made by repetition.
    for (int i = 0; i < 40; ++i)
        block.AppendFormat(u"<deep level=\"%d\">", i);
    block += u"<leaf/>";
    for (int i = 0; i < 40; ++i)
        block += u"</deep>";
    block += u"</folder><loose/>";

    const std::string one = parsed(CString(u"<r>") + block + u"</r>");
    // The slicing below depends on this form, a root without attributes followed by its children.
    ASSERT_EQ(one.substr(0, 2), "r(");
    // Takes off "r(" in front and ")" at the end: "r(x y)" has 6 characters, and 3 of them from
    // position 2 are "x y".
    const std::string forest = one.substr(2, one.size() - 3);
    for (const int blocks : {1, 3, 100, 600}) {
        CString text(u"<r>");
        std::string expected = "r(";
        for (int i = 0; i < blocks; ++i) {
            text += block;
            expected += (i ? " " : "") + forest;
        }
        expected += ")";
        CSiteStructure s;
        s.Parse(text + u"</r>");
        EXPECT_EQ(print(s, &s.m_root), expected) << blocks << " blocks";
        s.Parse(s.m_strText);  // again, into the tree of the same text
        EXPECT_EQ(print(s, &s.m_root), expected) << blocks << " blocks, parsed again";
    }
}

TEST(SiteParser, TheParseEndsAtTheInnermostNodeLeftOpen)
{
    // Short and long texts, the root left open: the node receiving children is the innermost one.
    for (const int siblings : {0, 5000}) {
        // With 0 siblings this is "<r></r>", which the deletion below turns into a lone "<r>".
        CString text = pages(siblings);
        text.Delete(text.GetLength() - 4, 4);  // "</r>": the root stays open
        text += u"<a><b></b><c><d/>";
        CSiteStructure s;
        s.Parse(text);
        ASSERT_NE(s.m_pCurrent, nullptr);
        // b was closed and d closes itself, so neither remains current. That leaves c, inside a.
        EXPECT_EQ(s.m_pCurrent->m_strTag, u"c") << siblings;
        ASSERT_NE(s.m_pCurrent->m_pParent, nullptr);
        EXPECT_EQ(s.m_pCurrent->m_pParent->m_strTag, u"a");
        s.Parse(text + u"</c></a>");
        // The two added closing tags lead from c to a and from a to the root.
        EXPECT_EQ(s.m_pCurrent, &s.m_root) << siblings;
    }
}

TEST(SiteParser, DeeplyNestedTextIsBuiltAndTornDown)
{
    // Far deeper than any stack could follow by recursion.
    constexpr int kDepth = 200000;
    CString text(u"<r>");
    // 200000 tags of three units each, plus three for "<r>", so the text is built without growing
    // step by step.
    text.Preallocate(3 * kDepth + 3);
    for (int i = 0; i < kDepth; ++i)
        text += u"<a>";
    {
        CSiteStructure s;
        s.Parse(text);
        int depth = 0;
        // Goes down with a loop, since print would need one nested call for each of the 200000
        // levels. Counting starts at the root's child, so the root itself is not included.
        for (CSiteNode* node = s.GetFirstChild(&s.m_root); node; node = s.GetFirstChild(node))
            ++depth;
        EXPECT_EQ(depth, kDepth);
        s.Parse(u"<r><page/></r>");  // the old tree goes on Reset
        EXPECT_EQ(print(s, &s.m_root), "r(page)");
        s.Parse(text);
    }  // and this one with the structure
}

TEST(SiteStructure, NewStructureIsAnEmptyRoot)
{
    CSiteStructure s;
    EXPECT_TRUE(s.m_root.m_strTag.IsEmpty());
    EXPECT_TRUE(s.m_root.m_strAttributeText.IsEmpty());
    EXPECT_TRUE(s.m_strText.IsEmpty());
    EXPECT_EQ(s.m_root.m_pParent, nullptr);
    EXPECT_EQ(s.m_root.m_posChild, nullptr);
    // A null cursor means that no walk is under way, and asking for the next child then gives null
    // and doesn't start one.
    EXPECT_EQ(s.GetNextChild(&s.m_root), nullptr);  // walk never started
    EXPECT_EQ(s.GetFirstChild(&s.m_root), nullptr);
}

TEST(SiteStructure, AttributeNamesAreCaseSensitive)
{
    CSiteStructure s;
    s.Parse(u"<r><page name=\"x\"/></r>");
    CSiteNode* page = s.GetFirstChild(&s.m_root);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetAttribute(u"name"), u"x");
    // A missing attribute answers with an empty string, the same as one stored without a value, so
    // GetAttribute alone can't tell the two apart.
    EXPECT_TRUE(page->GetAttribute(u"Name").IsEmpty());
    EXPECT_TRUE(page->GetAttribute(u"url").IsEmpty());
}

TEST(SiteStructure, WalksOfDifferentNodesNest)
{
    CSiteStructure s;
    s.Parse(u"<r><folder name=\"f1\"><page name=\"a\"/><page name=\"b\"/></folder>"
            u"<folder name=\"f2\"><page name=\"c\"/></folder></r>");
    CSiteNode* root = &s.m_root;

    CSiteNode* f1 = s.GetFirstChild(root);
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->GetAttribute(u"name"), u"f1");
    // A walk of f1 inside the walk of the root.
    EXPECT_EQ(s.GetFirstChild(f1)->GetAttribute(u"name"), u"a");
    EXPECT_EQ(s.GetNextChild(f1)->GetAttribute(u"name"), u"b");
    EXPECT_EQ(s.GetNextChild(f1), nullptr);
    EXPECT_EQ(s.GetNextChild(f1), nullptr);  // stays at the end

    // The root's walk goes on where it stood, untouched by the complete walk of f1 in between.
    CSiteNode* f2 = s.GetNextChild(root);
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->GetAttribute(u"name"), u"f2");
    // f2's walk was never started.
    EXPECT_EQ(s.GetNextChild(f2), nullptr);
    EXPECT_EQ(s.GetNextChild(root), nullptr);

    // GetFirstChild restarts a walk, also one that had ended.
    EXPECT_EQ(s.GetFirstChild(root), f1);
    // Asked twice in a row to show that the call goes back to the start and doesn't advance.
    EXPECT_EQ(s.GetFirstChild(root), f1);
    EXPECT_EQ(s.GetNextChild(root), f2);
    EXPECT_EQ(s.GetFirstChild(f1)->GetAttribute(u"name"), u"a");
}

namespace {

// A node that notes when it goes.
class NotingNode : public CSiteNode {
public:
    // The list is held by reference and must outlive each node that writes to it.
    NotingNode(std::vector<std::string>& gone, std::string name) : m_gone(gone), m_name(std::move(name)) {}
    // Runs before the base class's destructor, so a child released only there would be noted after
    // its parent. The expected order therefore requires the subtree to be gone before the node's
    // own destruction begins.
    ~NotingNode() override { m_gone.push_back(m_name); }

    // Returns the new child and not this node, so calls can be chained downwards:
    // a->Add("a2")->Add("a21") puts a21 below a2. The tree takes over the allocated node and
    // deletes it.
    NotingNode* Add(std::string name)
    {
        auto* child = new NotingNode(m_gone, std::move(name));
        child->m_pParent = this;
        m_children.AddTail(child);
        return child;
    }

private:
    std::vector<std::string>& m_gone;
    std::string m_name;
};

// The root's children a(a1, a2(a21)) and b(b1).
void addNotingTree(CSiteStructure& s, std::vector<std::string>& gone)
{
    // The structure owns these nodes once they are in the root's list. The parent is set by hand,
    // as the parser is not involved.
    auto* a = new NotingNode(gone, "a");
    a->m_pParent = &s.m_root;
    s.m_root.m_children.AddTail(a);
    a->Add("a1");
    a->Add("a2")->Add("a21");
    auto* b = new NotingNode(gone, "b");
    b->m_pParent = &s.m_root;
    s.m_root.m_children.AddTail(b);
    b->Add("b1");
}

}  // namespace

TEST(SiteStructure, ANodesSubtreeGoesBeforeItAndChildrenGoInTheirOrder)
{
    const std::vector<std::string> order{"a1", "a21", "a2", "a", "b1", "b"};
    std::vector<std::string> gone;
    {
        // Declared after the list and in an inner scope, so the nodes its destructor deletes can
        // still write to the list.
        CSiteStructure s;
        addNotingTree(s, gone);
        s.Reset();
        EXPECT_EQ(gone, order) << "Reset";
        EXPECT_TRUE(s.m_root.m_children.IsEmpty());

        gone.clear();
        addNotingTree(s, gone);
        s.Parse(u"<r><page/><page/><page/></r>");
        EXPECT_EQ(gone, order) << "Parse";
        EXPECT_EQ(print(s, &s.m_root), "r(page page page)");

        gone.clear();
        // Removes the three pages from the parse, which note nothing, so the recording tree hangs
        // from an empty root again when the scope ends.
        s.Reset();
        addNotingTree(s, gone);
    }
    EXPECT_EQ(gone, order) << "the structure's destruction";
}

TEST(SiteStructure, ResetEmptiesTheTree)
{
    CSiteStructure s;
    s.Parse(u"<r a=\"1\"><folder><page/></folder></r>");
    // Begins a walk, so the cursor checks below are made on a root that has been used and not on a
    // fresh one.
    s.GetFirstChild(&s.m_root);
    s.Reset();
    EXPECT_TRUE(s.m_root.m_strTag.IsEmpty());
    EXPECT_TRUE(s.m_root.m_children.IsEmpty());
    EXPECT_TRUE(s.m_root.GetAttribute(u"a").IsEmpty());
    EXPECT_EQ(s.m_root.m_posChild, nullptr);
    // Had it stayed on a node of the old tree, it would now point to deleted memory.
    EXPECT_EQ(s.m_pCurrent, &s.m_root);
    EXPECT_EQ(s.GetNextChild(&s.m_root), nullptr);
}
