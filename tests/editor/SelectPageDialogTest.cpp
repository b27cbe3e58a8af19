// The Select Page dialog: the tree built from the site structure, the icons by screen
// resolution, the page shown selected, the remembered expansion, and which choices close it.

#include "tests/editor/EditorUi.h"

#include "editor/SelectPageDialog.h"
#include "platform/ui/SystemMetrics.h"

#include <gtest/gtest.h>

#include <set>

#include <QPushButton>
#include <QTreeWidget>

using editortest::Click;
using editortest::W;

namespace {

// As the host writes it: a declaration, a comment, one tag a line.
constexpr const char16_t* kSite =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    u"<!-- the site of the project -->\r\n"
    u"<site name=\"Club\">\r\n"
    u"   <folder name=\"News\" url=\"./news/\">\r\n"
    u"      <page name=\"Summer\" url=\"./news/summer.html\" />\r\n"
    u"      <page name=\"Winter\" url=\"./news/winter.html\" />\r\n"
    u"   </folder>\r\n"
    u"   <image name=\"Logo\"><page name=\"Hidden\" url=\"./hidden.html\"/></image>\r\n"
    u"   <Page name=\"About\" url=\"./about.html\"/>\r\n"
    u"   <FOLDER name=\"Archive\"><folder name=\"2023\"><page name=\"Old\" url=\"./archive/2023/old.html\"/></folder></FOLDER>\r\n"
    u"</site>\r\n";

class SelectPageDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editortest::SetLastExpanded(nullptr);
        dialog.m_pSiteStructure = site.get();
    }
    void TearDown() override
    {
        AfxSetScreenDpi(0);
        editortest::Pump();
    }

    QTreeWidget* Tree() const { return qobject_cast<QTreeWidget*>(W(dialog.m_treePages)); }
    QTreeWidgetItem* Item(const char* text) const
    {
        const auto found = Tree()->findItems(QString::fromUtf8(text), Qt::MatchRecursive | Qt::MatchFixedString);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Where a person clicks an item; the folders above it must have been opened.
    QPoint PlaceOf(const char* text) const
    {
        QTreeWidgetItem* item = Item(text);
        EXPECT_NE(item, nullptr) << text;
        const QRect place = item ? Tree()->visualItemRect(item) : QRect();
        EXPECT_FALSE(place.isEmpty()) << text << " is not in view";
        return place.center();
    }
    void ClickItem(const char* text) const
    {
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, PlaceOf(text));
    }
    // Selects a folder by clicking it and opens it with the Right key.
    void OpenFolder(const char* text) const
    {
        ClickItem(text);
        QTest::keyClick(Tree(), Qt::Key_Right);
    }
    void DoubleClickItem(const char* text) const
    {
        const QPoint at = PlaceOf(text);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    bool OkEnabled() const { return W(dialog.GetDlgItem(IDOK))->isEnabled(); }
    // The tree as text: one line per item, indented by depth, with its image index.
    std::string Outline() const
    {
        std::string out;
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
            for (; item; item = dialog.m_treePages.GetNextSiblingItem(item)) {
                int image = -1;
                int selected = -1;
                dialog.m_treePages.GetItemImage(item, image, selected);
                out += std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                       dialog.m_treePages.GetItemText(item).ToUtf8() + " [" + std::to_string(image) + "/" +
                       std::to_string(selected) + "]\n";
                walk(dialog.m_treePages.GetChildItem(item), depth + 1);
            }
        };
        walk(dialog.m_treePages.GetRootItem(), 0);
        return out;
    }

    // No folder or page is selected. The root may be: a tree that takes the focus without a
    // selection puts its caret on the first item, as the classic tree does.
    static void ExpectNothingChosen(const CSelectPageDialog& chooser)
    {
        HTREEITEM selected = chooser.m_treePages.GetSelectedItem();
        EXPECT_TRUE(!selected || selected == chooser.m_treePages.GetRootItem())
            << chooser.m_treePages.GetItemText(selected).ToUtf8() << " is selected";
    }

    std::unique_ptr<CSiteStructure> site = editortest::Site(kSite);
    CSelectPageDialog dialog;
};

TEST_F(SelectPageDialogTest, TreeShowsFoldersAndPagesOnlyWithTheirIcons)
{
    editortest::WhenModal([&](QWidget* modal) {
        // 300 × 254 dialog units.
        EXPECT_EQ(modal->size(), QSize(450, 413));
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Select Page"));
        EXPECT_EQ(Outline(), "Web Site [0/0]\n"
                             "  News [2/2]\n"
                             "    Summer [1/1]\n"
                             "    Winter [1/1]\n"
                             "  About [1/1]\n"
                             "  Archive [2/2]\n"
                             "    2023 [2/2]\n"
                             "      Old [1/1]\n");
        EXPECT_TRUE(Item("Web Site")->isExpanded());
        EXPECT_FALSE(Item("News")->isExpanded());
        ExpectNothingChosen(dialog);
        EXPECT_EQ(dialog.m_imageList.GetImageCount(), 3);
        EXPECT_FALSE(Tree()->topLevelItem(0)->icon(0).isNull());
        Tree()->expandAll();
        editortest::SaveScreenshot(modal, "select-page-dialog-site");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Tags are lower-cased in place for every later reader.
    CSiteNode* about = nullptr;
    for (CSiteNode* node = site->GetFirstChild(&site->m_root); node; node = site->GetNextChild(&site->m_root))
        if (node->GetAttribute(u"name") == u"About")
            about = node;
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->m_strTag, CString(u"page"));
}

TEST_F(SelectPageDialogTest, IconSizeFollowsTheScreenResolution)
{
    const std::pair<int, int> cases[] = {{96, 16}, {120, 24}, {72, 24}, {144, 24}, {191, 24}, {192, 32}, {288, 32}};
    for (const auto& [dpi, size] : cases) {
        SCOPED_TRACE(dpi);
        AfxSetScreenDpi(dpi);
        CSelectPageDialog chooser;
        chooser.m_pSiteStructure = site.get();
        editortest::WhenModal([&](QWidget* modal) {
            int cx = 0;
            int cy = 0;
            EXPECT_TRUE(chooser.m_imageList.GetIconSize(cx, cy));
            EXPECT_EQ(cx, size);
            EXPECT_EQ(cy, size);
            EXPECT_EQ(chooser.m_imageList.GetImageCount(), 3);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    }
}

TEST_F(SelectPageDialogTest, PageNameSelectsItsItemIgnoringCaseWithTheFolderOpened)
{
    editortest::SetLastExpanded(u"Archive");
    dialog.m_strPageName = u"winter";
    editortest::WhenModal([&](QWidget* modal) {
        QTreeWidgetItem* winter = Item("Winter");
        ASSERT_NE(winter, nullptr);
        EXPECT_TRUE(winter->isSelected());
        EXPECT_TRUE(Item("News")->isExpanded());
        EXPECT_FALSE(Item("Archive")->isExpanded());  // the name wins over the remembered place
        EXPECT_TRUE(OkEnabled());
        QTest::keyClick(modal, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(dialog.m_pSelectedNode, nullptr);
    EXPECT_EQ(dialog.m_pSelectedNode->GetAttribute(u"url"), CString(u"./news/winter.html"));
    // Opening "News" to show the page was the dialog's doing, not the author's.
    EXPECT_EQ(editortest::LastExpanded(), std::optional<std::string>("Archive"));
}

TEST_F(SelectPageDialogTest, NewLinkShowsTheRememberedFolderOpenedWithNothingSelected)
{
    struct Case {
        const char16_t* pageName;
        const char16_t* remembered;
        std::set<std::string> open;  // besides the root
    };
    const Case cases[] = {
        {u"Click 'Select' to choose a page", u"news", {"News"}},
        // Showing a folder opens the folders above it.
        {u"", u"2023", {"Archive", "2023"}},
        {u"", u"Nowhere", {}},
        {u"", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered ? CString(c.remembered).ToUtf8() : "(none)");
        editortest::SetLastExpanded(c.remembered);
        CSelectPageDialog chooser;
        chooser.m_pSiteStructure = site.get();
        chooser.m_strPageName = c.pageName;
        editortest::WhenModal([&](QWidget* modal) {
            auto* tree = qobject_cast<QTreeWidget*>(W(chooser.m_treePages));
            std::set<std::string> open;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->isExpanded() && (*it)->text(0) != QStringLiteral("Web Site"))
                    open.insert((*it)->text(0).toStdString());
            }
            EXPECT_EQ(open, c.open);
            ExpectNothingChosen(chooser);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(chooser.DoModal(), IDCANCEL);
        // Opening it for the author is not the author's expansion.
        EXPECT_EQ(editortest::LastExpanded(), c.remembered ? std::optional(CString(c.remembered).ToUtf8()) : std::nullopt);
    }
}

TEST_F(SelectPageDialogTest, OkIsForPagesOnly)
{
    editortest::WhenModal([&](QWidget* modal) {
        OpenFolder("News");
        EXPECT_FALSE(OkEnabled());
        ClickItem("Summer");
        EXPECT_TRUE(OkEnabled());
        // The root keeps the state, but OK on it does nothing.
        ClickItem("Web Site");
        EXPECT_TRUE(OkEnabled());
        Click(W(dialog.GetDlgItem(IDOK)));
        editortest::Pump();
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(dialog.m_pSelectedNode, nullptr);
        // A folder reached with the keyboard disables it again; Return then keeps the dialog.
        ClickItem("Archive");
        EXPECT_FALSE(OkEnabled());
        QTest::keyClick(Tree(), Qt::Key_Return);
        editortest::Pump();
        EXPECT_TRUE(modal->isVisible());
        ClickItem("About");
        EXPECT_TRUE(OkEnabled());
        Click(W(dialog.GetDlgItem(IDOK)));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(dialog.m_pSelectedNode, nullptr);
    EXPECT_EQ(dialog.m_pSelectedNode->GetAttribute(u"name"), CString(u"About"));
}

TEST_F(SelectPageDialogTest, DoubleClickChoosesAPageAndOnlyOpensAFolder)
{
    editortest::WhenModal([&](QWidget* modal) {
        DoubleClickItem("News");
        editortest::Pump();
        EXPECT_TRUE(modal->isVisible());
        EXPECT_TRUE(Item("News")->isExpanded());
        DoubleClickItem("News");
        editortest::Pump();
        EXPECT_FALSE(Item("News")->isExpanded());
        DoubleClickItem("News");
        editortest::Pump();
        DoubleClickItem("Winter");
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(dialog.m_pSelectedNode, nullptr);
    EXPECT_EQ(dialog.m_pSelectedNode->GetAttribute(u"name"), CString(u"Winter"));
}

TEST_F(SelectPageDialogTest, ExpandingByHandIsRememberedButNotForTheRoot)
{
    editortest::WhenModal([&](QWidget* modal) {
        // Opening the root and the page given by name is the dialog's own doing.
        EXPECT_EQ(editortest::LastExpanded(), std::nullopt);
        ClickItem("Web Site");
        Tree()->setFocus();
        QTest::keyClick(Tree(), Qt::Key_Left);  // closes the root
        QTest::keyClick(Tree(), Qt::Key_Right);  // opens it again
        EXPECT_EQ(editortest::LastExpanded(), std::nullopt);
        // A folder opened by its own expand button, and one selected and then opened by key.
        ClickItem("News");
        QTest::keyClick(Tree(), Qt::Key_Right);
        EXPECT_EQ(editortest::LastExpanded(), std::optional<std::string>("News"));
        ClickItem("Archive");
        QTest::keyClick(Tree(), Qt::Key_Right);
        EXPECT_EQ(editortest::LastExpanded(), std::optional<std::string>("Archive"));
        // Closing writes nothing.
        QTest::keyClick(Tree(), Qt::Key_Left);
        EXPECT_EQ(editortest::LastExpanded(), std::optional<std::string>("Archive"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(SelectPageDialogTest, EmptySiteOffersOnlyTheRootAndOnlyCancelLeaves)
{
    for (const char16_t* text : {u"", u"<site></site>"}) {
        auto empty = editortest::Site(text);
        CSelectPageDialog chooser;
        chooser.m_pSiteStructure = empty.get();
        CSelectPageDialog withoutSite;  // no structure at all behaves alike
        for (CSelectPageDialog* d : {&chooser, &withoutSite}) {
            editortest::WhenModal([&](QWidget* modal) {
                auto* tree = qobject_cast<QTreeWidget*>(W(d->m_treePages));
                ASSERT_EQ(tree->topLevelItemCount(), 1);
                EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
                Click(tree->viewport());
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  tree->visualItemRect(tree->topLevelItem(0)).center());
                QTest::keyClick(modal, Qt::Key_Return);
                Click(W(d->GetDlgItem(IDOK)));
                editortest::Pump();
                EXPECT_TRUE(modal->isVisible());
                Click(W(d->GetDlgItem(IDCANCEL)));
            });
            EXPECT_EQ(d->DoModal(), IDCANCEL);
        }
    }
}

TEST_F(SelectPageDialogTest, TreeAndButtonsFollowTheDialogsSize)
{
    editortest::WhenModal([&](QWidget* modal) {
        const QRect tree = Tree()->geometry();
        const QRect ok = W(dialog.GetDlgItem(IDOK))->geometry();
        const QRect cancel = W(dialog.GetDlgItem(IDCANCEL))->geometry();
        modal->resize(modal->width() + 100, modal->height() + 60);
        // On a real server the new size arrives from the server.
        editortest::WaitUntil([&] { return Tree()->geometry() == tree.adjusted(0, 0, 100, 60); });
        EXPECT_EQ(Tree()->geometry(), tree.adjusted(0, 0, 100, 60));
        EXPECT_EQ(W(dialog.GetDlgItem(IDOK))->geometry(), ok.translated(100, 60));
        EXPECT_EQ(W(dialog.GetDlgItem(IDCANCEL))->geometry(), cancel.translated(100, 60));
        // Not smaller than it opened.
        modal->resize(100, 100);
        editortest::WaitUntil([&] { return modal->width() < 550; });
        EXPECT_GE(modal->width(), 450);
        EXPECT_GE(modal->height(), 413);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The window manager frames a window only after InitLayout has measured it, and before any
// sizable window of the process was framed its frame is unknown: the first dialog of a process
// must not take the smaller, frameless size for its minimum once the frame is known. CTest also
// runs this test in a process of its own (editor_first_select_page_xcb).
TEST_F(SelectPageDialogTest, NeverSmallerThanItOpenedAlsoAfterItsFirstResize)
{
    editortest::WhenModal([&](QWidget* modal) {
        ASSERT_TRUE(editortest::WaitUntil([&] { return modal->isActiveWindow(); }));
        const QSize initial = modal->size();
        for (const QSize& size : {initial + QSize(120, 80), QSize(100, 100), initial + QSize(40, 20), QSize(1, 1)}) {
            modal->resize(size);
            editortest::WaitUntil([&] { return modal->size() == size.expandedTo(initial); });
            EXPECT_GE(modal->width(), initial.width()) << "after a resize to " << size.width() << "x" << size.height();
            EXPECT_GE(modal->height(), initial.height()) << "after a resize to " << size.width() << "x" << size.height();
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
