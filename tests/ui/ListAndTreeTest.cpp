// The report list and the tree: columns and their automatic widths, rows, selection, and the
// notifications that real clicks and keys produce.

#include "tests/ui/UiTest.h"

#include "platform/system/Resources.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/Icon.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImageWriter>
#include <QTreeWidget>

using uitest::W;

namespace {

// Builds a real list and a real tree under a host window, works them by calls, clicks and keys,
// and checks both the state they then report and the notifications that reached the host. Each
// notification becomes one Notice, appended in order of arrival; fields that a notification does
// not carry keep their defaults. The fixtures create the host first, since the controls are its
// children, and tests clear the notices before a step whose own notices they count. The icon test
// stands apart and makes its own window, image list and icon file.
struct Notice {
    UINT code = 0;
    int item = -1;
    UINT action = 0;
    UINT state = 0;
    HTREEITEM treeItem = nullptr;
};

// Parent window of the control under test. The message map picks the handler by notification code
// and control id, so the ids must match those the fixtures pass to Create: 1 for the list, 2 for
// the tree.
class ControlHost : public CWnd {
public:
    std::vector<Notice> notices;

protected:
    void OnListDblClk(NMHDR* hdr, LRESULT* result)
    {
        // The cast holds because a list's NM_DBLCLK passes an NMITEMACTIVATE, which begins with
        // the NMHDR. Its iItem is the row hit, or -1 for a double click below the rows.
        notices.push_back({hdr->code, reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem});
        *result = 0;
    }
    // Serves both TVN_ITEMEXPANDED and TVN_SELCHANGED, which pass the same NMTREEVIEW structure;
    // the recorded code tells them apart. The -1 fills the row number, which a tree item does not
    // have.
    void OnTree(NMHDR* hdr, LRESULT* result)
    {
        const auto* tv = reinterpret_cast<NMTREEVIEW*>(hdr);
        notices.push_back({hdr->code, -1, tv->action, tv->itemNew.state, tv->itemNew.hItem});
        *result = 0;
    }
    // A tree's double click passes a bare NMHDR without an item, so only the code can be recorded.
    // Casting it to NMTREEVIEW here would read past the structure.
    void OnTreeDblClk(NMHDR* hdr, LRESULT* result)
    {
        notices.push_back({hdr->code});
        *result = 0;
    }

    DECLARE_MESSAGE_MAP()
};

// NM_DBLCLK appears twice with different ids because the list and the tree send different
// structures with it.
BEGIN_MESSAGE_MAP(ControlHost, CWnd)
    ON_NOTIFY(NM_DBLCLK, 1, OnListDblClk)
    ON_NOTIFY(TVN_ITEMEXPANDED, 2, OnTree)
    ON_NOTIFY(TVN_SELCHANGED, 2, OnTree)
    ON_NOTIFY(NM_DBLCLK, 2, OnTreeDblClk)
END_MESSAGE_MAP()

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, u"Host", u"Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 500, 300, nullptr, 0));
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                                CRect(0, 0, 480, 280), &host, 1));
        // The current column count is the index of the next column, so the headings land at 0, 1
        // and 2 in the order written.
        for (LPCWSTR heading : {u"Name", u"Date", u"Description"}) list.InsertColumn(list.GetHeaderCtrl()->GetItemCount(), heading);
        // Tests rely on these lengths: the third name is the longest text of its column, and the
        // descriptions, at most one character each, are narrower than their heading.
        const char16_t* rows[][3] = {{u"Summer fair", u"2024-07-01", u"y"},
                                     {u"Quiz", u"2024-08-15", u""},
                                     {u"A considerably longer event title", u"2024-09-30", u"x"}};
        for (auto& row : rows) {
            // InsertItem fills column 0 and returns the row's index, which the other two columns
            // need.
            const int i = list.InsertItem(list.GetItemCount(), row[0]);
            list.SetItemText(i, 1, row[1]);
            list.SetItemText(i, 2, row[2]);
        }
        uitest::Pump();
    }
    void TearDown() override
    {
        // The list is a child window and goes with the host, while both C++ objects are still
        // alive as members of the fixture.
        host.DestroyWindow();
        uitest::Pump();
    }

    ControlHost host;
    CListCtrl list;
};

TEST_F(ListTest, RowsAndColumnsHoldTheirTexts)
{
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(2, 0), CString(u"A considerably longer event title"));
    EXPECT_EQ(list.GetItemText(0, 2), CString(u"y"));
    // Inserting at 1 pushes "Quiz" from row 1 to row 2, and deleting row 1 brings it back.
    EXPECT_EQ(list.InsertItem(1, u"Inserted"), 1);
    EXPECT_EQ(list.GetItemText(2, 0), CString(u"Quiz"));
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(list.GetItemText(1, 0), CString(u"Quiz"));
    // With three rows, index 7 names none: the call reports failure and the rows stay as they
    // were, which the append at 3 on the next line confirms.
    EXPECT_FALSE(list.DeleteItem(7));
    EXPECT_EQ(list.InsertItem(99, u"Last"), 3);  // past the end appends
    // Reading a row that does not exist gives an empty text, not an error.
    EXPECT_EQ(list.GetItemText(9, 0), CString());

    // A column of width 0 is not visible but keeps its texts.
    list.SetColumnWidth(1, 0);
    EXPECT_EQ(list.GetColumnWidth(1), 0);
    EXPECT_EQ(list.GetItemText(0, 1), CString(u"2024-07-01"));
}

TEST_F(ListTest, AutomaticWidthsFitTheTextsAndOptionallyTheHeading)
{
    // Measured with the widget's own font; another font would make the comparisons with the column
    // widths meaningless.
    const QFontMetrics metrics(W(list)->font());
    list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    const int contents = list.GetColumnWidth(0);
    EXPECT_GT(contents, metrics.horizontalAdvance(QStringLiteral("A considerably longer event title")));
    // The column may add some room around the text, but less than 30 pixels.
    EXPECT_LT(contents, metrics.horizontalAdvance(QStringLiteral("A considerably longer event title")) + 30);

    // "Description" is wider than its texts: only the heading-aware size makes room for it.
    list.SetColumnWidth(1, LVSCW_AUTOSIZE);
    list.SetColumnWidth(2, LVSCW_AUTOSIZE);
    const int bare = list.GetColumnWidth(2);
    // Being narrower than the heading shows that the plain automatic size measures the rows alone.
    EXPECT_LT(bare, metrics.horizontalAdvance(QStringLiteral("Description")));
    list.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
    const int withHeading = list.GetColumnWidth(2);
    EXPECT_GE(withHeading, metrics.horizontalAdvance(QStringLiteral("Description")));
}

// A long list is measured in shares on several threads, each distinct text once: the width must
// still be that of its single widest text, wherever that row is and whatever its script.
TEST_F(ListTest, AutomaticWidthsOfLongListsAreThoseOfTheirWidestText)
{
    // The number of characters says little about the width of these texts, which mix scripts,
    // combining marks and an empty text.
    const QString texts[] = {
        QStringLiteral("AVAWAY To Wa"),         QStringLiteral("2024-01-01"),  QStringLiteral("#1A2B3C"),
        QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
        QStringLiteral("\u65E5\u672C\u8A9E\u306E\u30A4\u30D9\u30F3\u30C8"), QStringLiteral("Cafe\u0301 cre\u0300me"),
        QStringLiteral("\U0001F389 party"),   QString(),                     QStringLiteral("office ffi fl"),
    };
    const QString widest = QStringLiteral("The one row that is wider than every other text in the list, by far");
    const QFontMetrics metrics(W(list)->font());
    int widestOfTheRest = 0;
    // The suffix " 0000" stands in for the number that each row gets below, a space and four
    // digits, so that the comparison covers the rows as they are inserted.
    for (const QString& text : texts) widestOfTheRest = std::max(widestOfTheRest, metrics.horizontalAdvance(text + QStringLiteral(" 0000")));
    // A precondition of the test: in a font where this failed, the expected widths below would be
    // those of the wrong text.
    ASSERT_GT(metrics.horizontalAdvance(widest), widestOfTheRest);

    constexpr int kRows = 9000;
    // The widest text is tried in row 0, row 4507 and row 8999, so a part of the list left out of
    // the measuring at either end or past the middle would show.
    for (const int at : {0, kRows / 2 + 7, kRows - 1}) {
        SCOPED_TRACE(at);
        list.DeleteAllItems();
        for (int i = 0; i < kRows; ++i) {
            // Most texts are distinct, some repeat, as the dates and colours of an event list do.
            const QString text = i == at ? widest : texts[i % std::size(texts)] + QStringLiteral(" %1").arg(i % 4000, 4, 10, QChar(u'0'));
            // The pointer from utf16() belongs to text, which lives until the end of this pass of
            // the loop.
            list.InsertItem(i, reinterpret_cast<LPCWSTR>(text.utf16()));
        }
        list.SetColumnWidth(0, LVSCW_AUTOSIZE);
        // The width is exact here: the widest text plus 12 pixels. One pixel less would already
        // mean that another row was taken for the widest.
        EXPECT_EQ(list.GetColumnWidth(0), metrics.horizontalAdvance(widest) + 12);
        list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
        // The heading "Name" is shorter than the widest row, so taking it into account must not
        // change the result.
        EXPECT_EQ(list.GetColumnWidth(0), metrics.horizontalAdvance(widest) + 12);
    }
}

TEST_F(ListTest, SelectionAndFocusAreStatesOfRows)
{
    // A search from -1 begins at the first row; a result of -1 means that no row matches.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // The second argument holds the new values and the third the mask of the bits to change; bits
    // outside the mask stay as they are.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetItemState(1, LVIS_FOCUSED | LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED);
    // Single selection: selecting another row drops the first.
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    // Row -1 addresses all rows at once, so this clears the selection wherever it is.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
}

TEST_F(ListTest, DoubleClickReportsTheRowUnderThePointer)
{
    auto* view = qobject_cast<QTreeWidget*>(W(list));
    const QRect row1 = view->visualItemRect(view->topLevelItem(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row1.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);  // the click selected the row
    // Five pixels above the bottom of the view lies below the three short rows, on empty ground.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, view->viewport()->height() - 5));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, view->viewport()->height() - 5));
    // The single clicks leave no notice, as the map takes only NM_DBLCLK from the list: one notice
    // for the row, one for the empty ground.
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[0].code, NM_DBLCLK);
    EXPECT_EQ(host.notices[0].item, 1);
    EXPECT_EQ(host.notices[1].item, -1);
}

// ---- tree --------------------------------------------------------------------------------------

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, u"Host", u"Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 300, nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                CRect(0, 0, 280, 280), &host, 2));
        // The tree is Web Site with the children News and About, and News with the children Summer
        // and Winter. The two numbers are the image indexes for the normal and the selected state.
        root = tree.InsertItem(u"Web Site", 0, 0);
        news = tree.InsertItem(u"News", 2, 2, root);
        summer = tree.InsertItem(u"Summer", 1, 1, news);
        winter = tree.InsertItem(u"Winter", 1, 1, news);
        about = tree.InsertItem(u"About", 1, 1, root);
        tree.SetItemData(summer, 11);
        uitest::Pump();
        // Drops whatever building the tree has reported, so that a test counts only its own
        // notices.
        host.notices.clear();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        uitest::Pump();
    }

    ControlHost host;
    CTreeCtrl tree;
    HTREEITEM root = nullptr;
    HTREEITEM news = nullptr;
    HTREEITEM summer = nullptr;
    HTREEITEM winter = nullptr;
    HTREEITEM about = nullptr;
};

TEST_F(TreeTest, ItemsCanBeWalkedDepthFirst)
{
    std::vector<CString> walk;
    HTREEITEM item = tree.GetRootItem();
    while (item) {
        walk.push_back(tree.GetItemText(item));
        // Goes down first. Without a child, the walk climbs until an item has a next sibling: from
        // Winter up to News, then on to About. From About it climbs past the root to null, which
        // ends the loop.
        if (HTREEITEM child = tree.GetChildItem(item)) {
            item = child;
            continue;
        }
        while (item && !tree.GetNextSiblingItem(item)) item = tree.GetParentItem(item);
        if (item) item = tree.GetNextSiblingItem(item);
    }
    EXPECT_EQ(walk, (std::vector<CString>{u"Web Site", u"News", u"Summer", u"Winter", u"About"}));
    EXPECT_EQ(tree.GetItemData(summer), 11u);
    // An item whose data was never set reads as 0.
    EXPECT_EQ(tree.GetItemData(winter), 0u);
    EXPECT_EQ(tree.GetCount(), 5u);
    EXPECT_TRUE(tree.ItemHasChildren(news));
    EXPECT_EQ(tree.GetPrevSiblingItem(winter), summer);
    int image = -1;
    int selected = -1;
    EXPECT_TRUE(tree.GetItemImage(news, image, selected));
    EXPECT_EQ(image, 2);
    const HTREEITEM first = tree.InsertItem(u"Alpha", root, TVI_FIRST);
    EXPECT_EQ(tree.GetChildItem(root), first);
    // The children of the root stand as Alpha, News, About at this point, and the sorted insert
    // puts Middle directly before News.
    const HTREEITEM sorted = tree.InsertItem(u"Middle", root, TVI_SORT);
    EXPECT_EQ(tree.GetNextSiblingItem(sorted), news);
}

// A dialog that remembers what was last opened (the Select Page dialog) learns of every
// expansion, whether the program or the user makes it, and cannot tell the two apart.
TEST_F(TreeTest, EveryExpansionIsReportedOnceWhoeverMakesIt)
{
    tree.Expand(root, TVE_EXPAND);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].code, TVN_ITEMEXPANDED);
    EXPECT_EQ(host.notices[0].action, TVE_EXPAND);
    EXPECT_EQ(host.notices[0].treeItem, root);
    // The state holds the expanded bit alone because the root is not selected; compare the
    // keyboard case below.
    EXPECT_EQ(host.notices[0].state, TVIS_EXPANDED);

    // Asking for the state an item is already in changes nothing and says nothing.
    host.notices.clear();
    tree.Expand(root, TVE_EXPAND);
    tree.Expand(news, TVE_COLLAPSE);
    EXPECT_TRUE(host.notices.empty());

    // News is closed, so the first toggle opens it and the second closes it, each with a notice of
    // its own.
    tree.Expand(news, TVE_TOGGLE);
    tree.Expand(news, TVE_TOGGLE);
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[0].action, TVE_EXPAND);
    EXPECT_EQ(host.notices[0].state, TVIS_EXPANDED);
    EXPECT_EQ(host.notices[1].action, TVE_COLLAPSE);
    EXPECT_EQ(host.notices[1].state, 0u);

    // The user opens and closes the selected "News" with the keyboard: the same notices, with
    // the selection in the state.
    auto* view = qobject_cast<QTreeWidget*>(W(tree));
    tree.SelectItem(news);
    // Selecting News has itself sent a notice, which must not count among those of the keys.
    host.notices.clear();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].code, TVN_ITEMEXPANDED);
    EXPECT_EQ(host.notices[0].action, TVE_EXPAND);
    EXPECT_EQ(host.notices[0].treeItem, news);
    EXPECT_EQ(host.notices[0].state, TVIS_EXPANDED | TVIS_SELECTED);

    QTest::keyClick(view, Qt::Key_Left);
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[1].action, TVE_COLLAPSE);
    // Only the expanded bit is checked, since News is still selected and may carry that bit too.
    EXPECT_EQ(host.notices[1].state & TVIS_EXPANDED, 0u);
}

TEST_F(TreeTest, SelectingOpensTheWayAndReportsEachOpeningAndTheChange)
{
    EXPECT_FALSE(tree.GetItemState(news, TVIS_EXPANDED));
    tree.SelectItem(winter);
    EXPECT_EQ(tree.GetSelectedItem(), winter);
    EXPECT_TRUE(tree.GetItemState(news, TVIS_EXPANDED));
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED));
    std::vector<std::pair<UINT, HTREEITEM>> seen;
    // Keeps just the code and the item of each notice, so that one comparison covers their number
    // and their order.
    for (const Notice& n : host.notices) seen.emplace_back(n.code, n.treeItem);
    // The items above open from the item upwards, before the selection moves.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, HTREEITEM>>{
                        {TVN_ITEMEXPANDED, news}, {TVN_ITEMEXPANDED, root}, {TVN_SELCHANGED, winter}}));
    EXPECT_TRUE(host.notices.back().state & TVIS_SELECTED);

    // Showing an item whose way is open already reports nothing but the selection.
    host.notices.clear();
    tree.EnsureVisible(summer);
    EXPECT_TRUE(host.notices.empty());
    // Selecting null takes the selection away.
    tree.SelectItem(nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(TreeTest, DoubleClickIsReportedAndStillOpensAFolder)
{
    // News has a place in the view to click on only while its parent is open.
    tree.Expand(root, TVE_EXPAND);
    auto* view = qobject_cast<QTreeWidget*>(W(tree));
    // The cast relies on a tree handle being the address of the Qt item itself.
    const QRect rect = view->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(news));
    // A real double click: press and release, then the second press that the toolkit reports
    // as a double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    bool dblclk = false;
    bool expanded = false;
    // Looks for the two notices anywhere in the list, because opening the root and the first click
    // add others.
    for (const Notice& n : host.notices) {
        dblclk |= n.code == NM_DBLCLK;
        expanded |= n.code == TVN_ITEMEXPANDED && n.treeItem == news;
    }
    EXPECT_TRUE(dblclk);
    EXPECT_TRUE(expanded);
    EXPECT_TRUE(tree.GetItemState(news, TVIS_EXPANDED));
}

// An icon file with a 16- and a 32-pixel image, each a plain colour.
QByteArray IconFile()
{
    QByteArray file;
    std::vector<QByteArray> images;
    for (int size : {16, 32}) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(size == 16 ? Qt::red : Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The encoded image is kept because its length must be known before the directory can be
        // written.
        images.push_back(png);
    }
    // Numbers in an icon file are little-endian: put32(38) writes the bytes 38, 0, 0, 0.
    auto put16 = [&](int v) { file.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](int v) { put16(v & 0xFFFF); put16((v >> 16) & 0xFFFF); };
    // The file header: a reserved 0, type 1 for icons, and the number of images.
    put16(0);
    put16(1);
    put16(2);
    // The first image follows the 6-byte header and two 16-byte directory entries, at byte 38. If
    // it took 100 bytes, the second would start at 138.
    int offset = 6 + 16 * 2;
    const int sizes[] = {16, 32};
    for (int i = 0; i < 2; ++i) {
        // One directory entry: width, height, no palette and a reserved byte, then planes, bits
        // per pixel, length and offset.
        file.append(char(sizes[i])).append(char(sizes[i])).append(char(0)).append(char(0));
        put16(1);
        put16(32);
        put32(static_cast<int>(images[i].size()));
        put32(offset);
        offset += static_cast<int>(images[i].size());
    }
    // The images must follow in the order of their entries, or the offsets would point at the
    // wrong data.
    for (const QByteArray& png : images) file.append(png);
    return file;
}

TEST(IconTest, LoadsTheImageOfTheAskedSizeIntoAnImageList)
{
    static const QByteArray bytes = IconFile();
    static int moduleTag = 0;
    const auto module = reinterpret_cast<HINSTANCE>(&moduleTag);
    // The entry points into bytes without copying, so bytes must outlive the registration.
    const ResourceEntry entries[] = {{RT_GROUP_ICON, 31155, bytes.constData(), static_cast<std::size_t>(bytes.size())}};
    AfxRegisterResources(module, entries);
    HICON small = LoadImageIcon(module, MAKEINTRESOURCE(31155), 16, 16);
    HICON large = LoadImageIcon(module, MAKEINTRESOURCE(31155), 32, 32);
    // The file has no 24-pixel image, yet the icon must come out at the size asked for, as checked
    // below.
    HICON between = LoadImageIcon(module, MAKEINTRESOURCE(31155), 24, 24);
    EXPECT_EQ(LoadImageIcon(module, MAKEINTRESOURCE(1), 16, 16), nullptr);
    // Comes before the assertions, so that a failing one cannot leave the module registered for
    // later tests. The icons stay in use after it.
    AfxUnregisterResources(module);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(between, nullptr);
    SIZE size;
    EXPECT_TRUE(GetIconSize(between, &size));
    EXPECT_EQ(size.cx, 24);

    CImageList images;
    ASSERT_TRUE(images.Create(24, 24, ILC_COLOR32 | ILC_MASK, 1, 1));
    // The 16- and the 32-pixel icon both go into a list of 24-pixel images, whose size stays 24.
    EXPECT_EQ(images.Add(small), 0);
    EXPECT_EQ(images.Add(large), 1);
    EXPECT_EQ(images.GetImageCount(), 2);
    int cx = 0;
    int cy = 0;
    EXPECT_TRUE(images.GetIconSize(cx, cy));
    EXPECT_EQ(cx, 24);
    // The image list is used further down, after its source icons are gone.
    DestroyIcon(small);
    DestroyIcon(large);
    DestroyIcon(between);

    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, u"Host", nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 100, 100), &host, 3));
    tree.InsertItem(u"Item", 1, 1);
    // The item exists before the list is attached and must still receive its icon. The null result
    // says that no image list was set before.
    EXPECT_EQ(tree.SetImageList(&images), nullptr);
    auto* view = qobject_cast<QTreeWidget*>(W(tree));
    EXPECT_EQ(view->iconSize(), QSize(24, 24));
    EXPECT_FALSE(view->topLevelItem(0)->icon(0).isNull());
    host.DestroyWindow();
    uitest::Pump();
}

}  // namespace

TEST_F(ListTest, DeletingTheSelectedRowLeavesNoRowSelected)
{
    struct Case {
        const char* name;
        int row;
        int focusAfter;
    };
    // The focus moves to the row that takes the deleted one's place (the last row at the end).
    for (const Case c : {Case{"middle", 1, 1}, Case{"first", 0, 0}, Case{"last", 2, 1}}) {
        SCOPED_TRACE(c.name);
        while (list.GetItemCount() < 3) list.InsertItem(list.GetItemCount(), u"row");
        list.SetItemState(c.row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_TRUE(list.DeleteItem(c.row));
        uitest::Pump();
        // The selection must not follow the focus to the neighbouring row.
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
        EXPECT_EQ(list.GetSelectedCount(), 0);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), c.focusAfter);
    }

    // Moving a row down is a delete and an insert: the moved row and its neighbours stay unselected.
    while (list.GetItemCount() < 3) list.InsertItem(list.GetItemCount(), u"row");
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const CString moved = list.GetItemText(0, 0);
    list.DeleteItem(0);
    // After the deletion the old row 1 is row 0, so inserting at 1 puts the text one place below
    // where it was.
    list.InsertItem(1, moved);
    uitest::Pump();
    EXPECT_EQ(list.GetItemText(1, 0), moved);
    EXPECT_EQ(list.GetSelectedCount(), 0);

    // Deleting a row that is not the selected one keeps the selection where it was.
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.DeleteItem(0);
    // The selected row moves from index 2 to 1 because a row above it has gone.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
}
