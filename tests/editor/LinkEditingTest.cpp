// Link editing in the Event dialog: which layout a stored address opens with, the switches
// between an external address and a page, and choosing a page through the Select Page dialog.

#include "tests/editor/EditorUi.h"

#include "editor/EventDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using editortest::Click;
using editortest::Control;
using editortest::W;

namespace {

constexpr const char16_t* kSite =
    u"<site>"
    u"<folder name=\"News\" url=\"./news/\">"
    u"<page name=\"Summer\" url=\"./news/summer.html\"/>"
    u"<page name=\"Winter\" url=\"./news/winter.html\"/>"
    u"</folder>"
    u"<page url=\"./untitled.html\"/>"
    u"<page name=\"Contact\" url=\"./contact.html\"/>"
    u"</site>";

struct LinkState {
    int linkType;      // entry of list 5015
    bool addressShown;
    bool pageShown;    // page field and "Select..."
    const char* label;
    const char* page;  // text of the page field
};

class LinkEditingTest : public ::testing::Test {
protected:
    void SetUp() override { editortest::ClearHistory(); }
    void TearDown() override { editortest::Pump(); }

    static LinkState StateOf(const CEventDialog& dialog)
    {
        auto shown = [&](int id) { return W(dialog.GetDlgItem(id))->isVisible(); };
        CString label;
        CString page;
        dialog.GetDlgItemText(205, label);
        dialog.GetDlgItemText(434, page);
        static std::string labelText;
        static std::string pageText;
        labelText = label.ToUtf8();
        pageText = page.ToUtf8();
        return {Control<QComboBox>(dialog, 5015)->currentIndex(), shown(5033), shown(434) && shown(192),
                labelText.c_str(), pageText.c_str()};
    }

    std::unique_ptr<CSiteStructure> site = editortest::Site(kSite);
};

void ExpectState(const LinkState& actual, const LinkState& expected)
{
    EXPECT_EQ(actual.linkType, expected.linkType);
    EXPECT_EQ(actual.addressShown, expected.addressShown);
    EXPECT_EQ(actual.pageShown, expected.pageShown);
    EXPECT_STREQ(actual.label, expected.label);
    if (expected.pageShown) {
        EXPECT_STREQ(actual.page, expected.page);
    }
}

TEST_F(LinkEditingTest, StoredAddressDecidesTheLayoutItOpensWith)
{
    struct Case {
        const char16_t* url;
        LinkState opens;
        const char16_t* stored;  // the address after OK
    };
    const Case cases[] = {
        // A page of the project, found by its name ignoring case.
        {u"./news/summer.html", {1, false, true, "&Page:", "summer"}, u"./news/summer.html"},
        {u"./news/2023/WINTER.htm", {1, false, true, "&Page:", "WINTER"}, u"./news/2023/WINTER.htm"},
        // No such page: the list says page, the address stays in view, unchanged.
        {u"./about.html", {1, true, false, "URL:", ""}, u"./about.html"},
        // An empty name finds the first node without one.
        {u"./news/", {1, false, true, "&Page:", ""}, u"./news/"},
        // Neither colon nor "./": the template's layout.
        {u"about.html", {1, true, false, "URL:", ""}, u"about.html"},
        // Any colon makes an external address.
        {u"https://example.org/a.html", {0, true, false, "&URL:", ""}, u"https://example.org/a.html"},
        {u"mailto:info@example.org", {0, true, false, "&URL:", ""}, u"mailto:info@example.org"},
        // Nothing yet: a page to choose.
        {u"", {1, false, true, "&Page:", "Click 'Select' to choose a page"}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.url).ToUtf8());
        CEventDialog dialog;
        dialog.m_pSiteStructure = site.get();
        dialog.m_strLinkUrl = c.url;
        editortest::WhenModal([&](QWidget*) {
            ExpectState(StateOf(dialog), c.opens);
            if (c.opens.addressShown) {
                EXPECT_EQ(Control<QComboBox>(dialog, 5033)->currentText().toStdU16String(), std::u16string(c.url));
            }
            Click(W(dialog.GetDlgItem(IDOK)));
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_strLinkUrl, CString(c.stored));
    }
}

TEST_F(LinkEditingTest, FindPageNodeWalksDepthFirstIgnoringCase)
{
    CEventDialog dialog;
    dialog.m_pSiteStructure = site.get();
    const CSiteNode* winter = dialog.FindPageNode(u"wInTeR");
    ASSERT_NE(winter, nullptr);
    EXPECT_EQ(winter->GetAttribute(u"url"), CString(u"./news/winter.html"));
    // Folders take part, and an empty name matches the first node without one.
    ASSERT_NE(dialog.FindPageNode(u"news"), nullptr);
    EXPECT_EQ(dialog.FindPageNode(u"news")->m_strTag, CString(u"folder"));
    ASSERT_NE(dialog.FindPageNode(u""), nullptr);
    EXPECT_EQ(dialog.FindPageNode(u"")->GetAttribute(u"url"), CString(u"./untitled.html"));
    EXPECT_EQ(dialog.FindPageNode(u"Missing"), nullptr);
    // A start node limits the search to its subtree.
    CSiteNode* news = dialog.FindPageNode(u"News");
    EXPECT_EQ(dialog.FindPageNode(u"Contact", news), nullptr);
    EXPECT_EQ(dialog.FindPageNode(u"Summer", news)->GetAttribute(u"name"), CString(u"Summer"));

    CEventDialog withoutSite;
    EXPECT_EQ(withoutSite.FindPageNode(u"Summer"), nullptr);
}

TEST_F(LinkEditingTest, SwitchingTheLinkTypeKeepsOrResetsTheAddress)
{
    struct Case {
        const char16_t* url;
        Qt::Key key;  // pressed on the link-type list
        LinkState after;
        const char* address;  // text of the address box afterwards
        const char16_t* stored;
    };
    const Case cases[] = {
        // A page address survives the switch to external.
        {u"./news/summer.html", Qt::Key_Up, {0, true, false, "&URL:", ""}, "./news/summer.html", u"./news/summer.html"},
        // Nothing becomes "http://", which OK stores but does not remember.
        {u"", Qt::Key_Up, {0, true, false, "&URL:", ""}, "http://", u"http://"},
        // An external address is dropped for a page still to choose.
        {u"https://example.org/", Qt::Key_Down, {1, false, true, "&Page:", "Click 'Select' to choose a page"}, "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.url).ToUtf8());
        editortest::ClearHistory();
        CEventDialog dialog;
        dialog.m_pSiteStructure = site.get();
        dialog.m_strLinkUrl = c.url;
        editortest::WhenModal([&](QWidget* modal) {
            auto* linkType = Control<QComboBox>(dialog, 5015);
            linkType->setFocus();
            QTest::keyClick(linkType, c.key);
            ExpectState(StateOf(dialog), c.after);
            EXPECT_EQ(Control<QComboBox>(dialog, 5033)->currentText().toStdString(), c.address);
            // The focus goes where the author types or clicks next.
            QWidget* focus = modal->focusWidget();
            auto* address = Control<QComboBox>(dialog, 5033);
            if (c.after.addressShown)
                EXPECT_TRUE(focus == address || focus == address->lineEdit());
            else
                EXPECT_EQ(focus, W(dialog.GetDlgItem(192)));
            Click(W(dialog.GetDlgItem(IDOK)));
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_strLinkUrl, CString(c.stored));
        EXPECT_TRUE(editortest::HistoryValues().empty());
    }
}

TEST_F(LinkEditingTest, ChoosingAPageKeepsWhatWasTypedAndStoresThePageAddress)
{
    CEventDialog dialog;
    dialog.m_pSiteStructure = site.get();
    editortest::WhenModal([&](QWidget* modal) {
        auto* title = Control<QLineEdit>(dialog, 5075);
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("Picnic"));
        editortest::WhenModal(
            [&](QWidget* chooser) {
                auto* tree = chooser->findChild<QTreeWidget*>();
                ASSERT_NE(tree, nullptr);
                // Open the folder with the keyboard, then double-click the page.
                const QList<QTreeWidgetItem*> news = tree->findItems(QStringLiteral("News"), Qt::MatchRecursive);
                ASSERT_EQ(news.size(), 1);
                tree->setFocus();
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(news[0]).center());
                QTest::keyClick(tree, Qt::Key_Right);
                const QList<QTreeWidgetItem*> winter = tree->findItems(QStringLiteral("Winter"), Qt::MatchRecursive);
                ASSERT_EQ(winter.size(), 1);
                const QPoint at = tree->visualItemRect(winter[0]).center();
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            },
            modal);
        Click(W(dialog.GetDlgItem(192)));
        editortest::Pump();
        EXPECT_EQ(title->text(), QStringLiteral("Picnic"));
        EXPECT_EQ(StateOf(dialog).page, std::string("Winter"));
        EXPECT_TRUE(W(dialog.GetDlgItem(434))->isVisible());
        Click(W(dialog.GetDlgItem(IDOK)));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strTitle, CString(u"Picnic"));
    EXPECT_EQ(dialog.m_strLinkUrl, CString(u"./news/winter.html"));
    EXPECT_EQ(dialog.m_nLinkType, 1);
    // Addresses of project pages are not remembered.
    EXPECT_TRUE(editortest::HistoryValues().empty());
}

TEST_F(LinkEditingTest, CancelledPageChoiceChangesNothing)
{
    CEventDialog dialog;
    dialog.m_pSiteStructure = site.get();
    dialog.m_strLinkUrl = u"./contact.html";
    editortest::WhenModal([&](QWidget* modal) {
        editortest::WhenModal([&](QWidget* chooser) { QTest::keyClick(chooser, Qt::Key_Escape); }, modal);
        Click(W(dialog.GetDlgItem(192)));
        editortest::Pump();
        EXPECT_EQ(StateOf(dialog).page, std::string("contact"));
        Click(W(dialog.GetDlgItem(IDOK)));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strLinkUrl, CString(u"./contact.html"));
}

}  // namespace
