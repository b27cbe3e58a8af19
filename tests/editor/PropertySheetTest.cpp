// The property sheet as the host opens it through Properties: its buttons and pages, which
// settings travel back on OK, and that every other way of closing changes nothing.

#include "tests/editor/SheetTest.h"

#include "core/BrindleExtension.h"
#include "editor/GeneralPage.h"
#include "editor/StylePage.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"

#include <gtest/gtest.h>

using editortest::ActiveSheet;
using editortest::Click;
using editortest::Pick;
using editortest::ShowTab;
using uitest::W;

namespace {

// Turns the object into the bytes Serialize writes for it, so two objects, or one object before
// and after a dialog, compare in one step. A setting that Serialize leaves out does not show here,
// which is why some tests check fields directly as well.
std::vector<BYTE> Record(CBrindleExtension& object)
{
    CMemFile file;
    {
        // The inner block ends the archive before the file is detached. CArchive buffers what it
        // is given, and Close flushes that to the file; detaching earlier could return a record
        // without its end.
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Looks up the size kept for a breakpoint; the key is the width as decimal text, such as "768".
// "(none)" stands for a missing key, so it cannot be confused with a pair whose value is empty.
CString Pair(const CBrindleExtension& object, LPCWSTR key)
{
    CString value;
    return object.m_mapBreakpointData.Lookup(key, value) ? value : CString(u"(none)");
}

// An object whose every setting differs from the defaults, so that a value taken from the wrong
// place shows.
void Customise(CBrindleExtension& o)
{
    o.m_nDataSource = kSourceMySqlOnline;
    o.m_strFileName = u"/data/events.csv";
    o.m_strUrl = u"https://example.org/events.json";
    o.m_strSeparator = u",";
    o.m_strMySqlServer = u"db.example.org";
    o.m_strMySqlDatabase = u"calendar";
    o.m_strMySqlUsername = u"reader";
    o.m_strMySqlPassword = u"s3cret";
    o.m_strMySqlTable = u"events";
    o.m_strMySqlFilter = u"WHERE year = 2024";
    o.m_strTable = u"Termine";
    o.m_strMonthNames = u"Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec";
    o.m_nDisplayMode = 0;
    o.m_strFontFamily = u"NoSuchFamily";
    o.m_nFontSize = 17;
    o.m_nTitleFontSize = 22;
    o.m_nMonthFontSize = 13;
    o.m_nBadgeFontSize = 99;
    o.m_crBorder = 0x112233;
    o.m_nLeftBorderWidth = 7;
    o.m_nBorderWidth = 3;
    o.m_nBorderRadius = 5;
    o.m_crBackground = 0x445566;
    o.m_crStripedBackground = 0x778899;
    o.m_crText = 0x0A0B0C;
    o.m_crBadgeText = 0xABCDEF;
    o.m_crBadgeBackground = 0x123456;
    o.m_nPaddingX = 11;
    o.m_nPaddingY = 12;
    o.m_nDateColumnWidth = 21;
    o.m_nBreakpoint = 600;
    o.m_nID = 4;
    o.m_nReserved = 77;
    o.m_strReserved = u"kept";
    o.m_arrPublishFolders.Add(u"csv|data");
}

// GoogleTest builds a new fixture for each test, so every test starts from a default-constructed
// object, including its three events.
class PropertiesTest : public ::testing::Test {
protected:
    void TearDown() override { uitest::Pump(); }
    CBrindleExtension object;
};

// WhenModal is called before Properties because Properties does not return until the sheet closes.
// The checks therefore run inside the callback, which must also close the sheet.
TEST_F(PropertiesTest, TheSheetIsDocketWithTwoHelpfulPagesAndNoApply)
{
    // A real window is needed here because the owner of the sheet is compared with it; the other
    // tests pass a null handle.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, u"Host", u"Host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
    uitest::WhenModal([&](QWidget* modal) {
        CPropertySheet* sheet = ActiveSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Docket"));
        EXPECT_EQ(sheet->GetOwner(), &host);
        EXPECT_TRUE(modal->isModal());
        ASSERT_EQ(sheet->GetPageCount(), 2);
        EXPECT_NE(dynamic_cast<CGeneralPage*>(sheet->GetPage(0)), nullptr);
        EXPECT_NE(dynamic_cast<CStylePage*>(sheet->GetPage(1)), nullptr);
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        QTabBar* tabs = W(sheet)->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Style"));
        EXPECT_NE(sheet->GetDlgItem(IDOK), nullptr);
        EXPECT_NE(sheet->GetDlgItem(IDCANCEL), nullptr);
        EXPECT_EQ(sheet->GetDlgItem(ID_APPLY_NOW), nullptr);
        ASSERT_NE(sheet->GetDlgItem(IDHELP), nullptr);
        EXPECT_TRUE(sheet->GetDlgItem(IDHELP)->IsWindowEnabled());
        // The Help button is checked again after the switch, since a property sheet can enable it
        // page by page.
        ShowTab(*sheet, 1);
        EXPECT_EQ(sheet->GetActiveIndex(), 1);
        EXPECT_TRUE(sheet->GetDlgItem(IDHELP)->IsWindowEnabled());
        Click(sheet->GetDlgItem(IDCANCEL));
    });
    object.Properties(host.GetSafeHwnd());
    host.DestroyWindow();
}

// Edits on both pages, then a way of closing that is not OK.
TEST_F(PropertiesTest, EveryWayButOkLeavesTheObjectAsItWas)
{
    Customise(object);
    object.LoadBreakpointData(768, 0);
    // Taken after the breakpoint is loaded, so whatever loading changes belongs to the baseline
    // and is not mistaken for an edit.
    const std::vector<BYTE> before = Record(object);
    enum class Close { CancelButton, EscapeKey, CloseBox };
    // All three rounds use the same object and the same baseline. The trace prints the enum value:
    // 0 for Cancel, 1 for Escape, 2 for the close box.
    for (const Close close : {Close::CancelButton, Close::EscapeKey, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(close));
        uitest::WhenModal([&](QWidget* modal) {
            CPropertySheet* sheet = ActiveSheet();
            ASSERT_NE(sheet, nullptr);
            CPropertyPage* general = sheet->GetPage(0);
            general->SetDlgItemText(5080, u"edited");
            // Customise chose a MySQL source, so the source is switched first to bring the event
            // controls into view; the deletion below works through them. Customise leaves the
            // events alone, so three are listed and two remain.
            Pick(general->GetDlgItem(5053), kSourceNone);
            ASSERT_TRUE(general->GetDlgItem(5085)->IsWindowVisible());
            auto& events = static_cast<CGeneralPage*>(general)->m_listEvents;
            events.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            Click(general->GetDlgItem(5088));  // one event deleted on the page
            ASSERT_EQ(events.GetItemCount(), 2);
            ShowTab(*sheet, 1);
            CPropertyPage* style = sheet->GetPage(1);
            Pick(style->GetDlgItem(285), 34);
            style->SetDlgItemText(5076, u"42");
            switch (close) {
            case Close::CancelButton: Click(sheet->GetDlgItem(IDCANCEL)); break;
            case Close::EscapeKey: QTest::keyClick(modal, Qt::Key_Escape); break;
            case Close::CloseBox: modal->close(); break;
            }
        });
        object.Properties(nullptr);
        EXPECT_EQ(Record(object), before);
        EXPECT_EQ(object.m_nCurrentBreakpoint, 768);
        // The pair for the current breakpoint is written on OK only, so after any other closing it
        // must still be missing.
        EXPECT_EQ(Pair(object, u"768"), CString(u"(none)"));
    }
}

TEST_F(PropertiesTest, OkWithoutChangesKeepsEverySettingAndStoresTheBreakpointPair)
{
    Customise(object);
    object.LoadBreakpointData(768, 0);  // no pair for 768 yet: the size stays 17
    // The expected object goes through the same steps without a dialog, plus StoreBreakpointData,
    // the one change that OK makes when nothing was edited.
    CBrindleExtension expected;
    Customise(expected);
    expected.LoadBreakpointData(768, 0);
    expected.StoreBreakpointData();

    uitest::WhenModal([&](QWidget*) { Click(ActiveSheet()->GetDlgItem(IDOK)); });
    object.Properties(nullptr);

    EXPECT_EQ(Pair(object, u"768"), CString(u"17"));
    // The customised size is 17, so a 10 here shows that storing the pair for 768 left the one
    // under -1 alone.
    EXPECT_EQ(Pair(object, u"-1"), CString(u"10"));
    // The Style page never opened: its eighteen values went back as they came, the family and the
    // sizes that no list offers included.
    EXPECT_EQ(object.m_strFontFamily, CString(u"NoSuchFamily"));
    EXPECT_EQ(object.m_nBadgeFontSize, 99);
    EXPECT_EQ(Record(object), Record(expected));
    EXPECT_EQ(object.m_nID, 4);
    EXPECT_EQ(object.m_nCurrentBreakpoint, 768);
    EXPECT_EQ(object.m_arrPublishFolders.GetSize(), 1);
}

TEST_F(PropertiesTest, OkCarriesTheEditsOfBothPagesBack)
{
    // Makes 480 the current breakpoint, so the size chosen below must end up under that key.
    object.LoadBreakpointData(480, 0);
    uitest::WhenModal([&](QWidget*) {
        CPropertySheet* sheet = ActiveSheet();
        CPropertyPage* general = sheet->GetPage(0);
        Pick(general->GetDlgItem(5053), kSourceMySqlOnline);
        general->SetDlgItemText(5044, u"127.0.0.1");
        general->SetDlgItemText(5048, u"pw");
        general->SetDlgItemText(5080, u"A,B,C,D,E,F,G,H,I,J,K,L");
        Pick(general->GetDlgItem(5046), 0);
        ShowTab(*sheet, 1);
        CPropertyPage* style = sheet->GetPage(1);
        Pick(style->GetDlgItem(282), 8);   // 14
        Pick(style->GetDlgItem(285), 34);  // 160
        style->SetDlgItemText(5076, u"250");
        style->SetDlgItemText(5082, u"-20");
        Click(sheet->GetDlgItem(IDOK));
    });
    object.Properties(nullptr);
    EXPECT_EQ(object.m_nDataSource, kSourceMySqlOnline);
    EXPECT_EQ(object.m_strMySqlServer, CString(u"127.0.0.1"));
    EXPECT_EQ(object.m_strMySqlPassword, CString(u"pw"));
    EXPECT_EQ(object.m_strMonthNames, CString(u"A,B,C,D,E,F,G,H,I,J,K,L"));
    EXPECT_EQ(object.m_nDisplayMode, 0);
    EXPECT_EQ(object.m_nFontSize, 14);
    EXPECT_EQ(object.m_nBadgeFontSize, 160);
    EXPECT_EQ(object.m_nBorderWidth, 250);  // beyond the spin's range, stored as typed
    EXPECT_EQ(object.m_nBreakpoint, -20);
    // Not edited, although its page was opened: showing a page must not alter the values on it.
    EXPECT_EQ(object.m_nTitleFontSize, 20);
    // The pair holds the new size, so the edits have to reach the object before the pair is
    // stored.
    EXPECT_EQ(Pair(object, u"480"), CString(u"14"));
    // The events were not shown, yet they come back whole.
    ASSERT_EQ(object.m_arrEvents.GetSize(), 3);
    // 41 characters cover the first four fields: 11 + 10 + 7 + 10, plus the three bars between
    // them.
    EXPECT_EQ(object.m_arrEvents[2].Left(41), CString(u"THIRD EVENT|2023-02-27|2:30 PM|2023-02-01"));
}

// Eight fields mean seven bars. The first event has five fields and gains three empty ones, the
// second has ten and loses the last two, and the empty one becomes seven bars instead of being
// dropped. This happens on OK even with no edit.
TEST_F(PropertiesTest, OkRebuildsEveryEventWithExactlyEightFields)
{
    object.m_nDataSource = kSourceCsvLocal;  // the event list is hidden
    // Clears the default events so that indexes 0 to 2 below are the ones added here.
    object.m_arrEvents.RemoveAll();
    object.m_arrEvents.Add(u"Five|2024-05-01|10:00|2024-05-02|11:00");
    object.m_arrEvents.Add(u"Ten|d|s|e|t|#00FF00|u|desc|extra8|extra9");
    object.m_arrEvents.Add(u"");
    uitest::WhenModal([&](QWidget*) { Click(ActiveSheet()->GetDlgItem(IDOK)); });
    object.Properties(nullptr);
    ASSERT_EQ(object.m_arrEvents.GetSize(), 3);
    EXPECT_EQ(object.m_arrEvents[0], CString(u"Five|2024-05-01|10:00|2024-05-02|11:00|||"));
    EXPECT_EQ(object.m_arrEvents[1], CString(u"Ten|d|s|e|t|#00FF00|u|desc"));
    EXPECT_EQ(object.m_arrEvents[2], CString(u"|||||||"));
}

}  // namespace
