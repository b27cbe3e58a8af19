// The General page inside a sheet: which controls each source shows, the event list's columns
// and rows, its buttons' rules, the Event dialog round trip and the file dialog's filters.

#include "tests/editor/SheetTest.h"

#include "controls/DefaultColor.h"
#include "controls/PickerMessages.h"
#include "core/BrindleExtension.h"
#include "editor/EventDialog.h"
#include "editor/GeneralPage.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <functional>
#include <set>

using editortest::Click;
using editortest::Pick;
using uitest::W;

namespace {

// Resource ids, looked up on the page with GetDlgItem. Ids used without a name here appear as bare
// numbers in the tests.
constexpr int IDC_DATA_SOURCE = 5053;
constexpr int IDC_FILE_LABEL = 5058;
constexpr int IDC_ADD = 5086;
constexpr int IDC_EDIT = 5087;
constexpr int IDC_DELETE = 5088;
constexpr int IDC_MOVE_UP = 5107;
constexpr int IDC_MOVE_DOWN = 5108;

// Every control that the source decides about.
const std::set<int> kSwitched = {5032, 5054, 5058, 5033, 5066, 5065, 5044, 5045, 5047, 5048, 5049, 5052, 5059,
                                 5060, 5061, 5062, 5063, 5070, 5068, 5067, 5085, 5086, 5087, 5088, 5107, 5108};

// Eight fields parted by bars: title, date, start time, end date, end time, colour, link address,
// description. Row A alone has a colour, so round trips cover both a filled and an empty colour
// field.
const char16_t* const kRows[] = {u"A|1|s1|e1|t1|#010203|u1|d1", u"B|2|s2|e2|t2||u2|d2", u"C|3|s3|e3|t3||u3|d3"};

// A test sets the page's members, calls Run, checks the controls while the sheet is open and the
// members after it has closed. OK writes the controls back to the members. The members outlive a
// Run, so tests that open the sheet repeatedly either cancel or set the changed member again.
class GeneralPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Leaves out the Apply button; the flag has to be in place before DoModal builds the
        // sheet.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        // With this source the event list's buttons are visible, which most list tests need. Tests
        // of other sources overwrite it before calling Run.
        page.m_nDataSource = kSourceNone;
        page.m_nDisplayMode = 1;
        for (const char16_t* row : kRows) page.m_arrEvents.Add(row);
    }
    void TearDown() override
    {
        // The hook outlives the test body and may hold references to its locals, so it is emptied
        // before the next test can browse.
        AfxSetFileDialogHook({});
        uitest::Pump();
    }

    // Opens the sheet, runs body on the page, then closes with OK (true) or Cancel.
    INT_PTR Run(const std::function<void()>& body, bool ok = true)
    {
        // Armed before DoModal, which returns only once the sheet has closed. A failed ASSERT
        // inside body leaves just that lambda, so the click below still closes the sheet and the
        // test cannot hang on it.
        uitest::WhenModal([&, ok](QWidget*) {
            body();
            Click(sheet.GetDlgItem(ok ? IDOK : IDCANCEL));
        });
        return sheet.DoModal();
    }

    // Meaningful only while the sheet is open. Controls outside kSwitched are not reported, so a
    // newly switched control has to be added there to be tested.
    std::set<int> Visible() const
    {
        std::set<int> shown;
        for (const int id : kSwitched) {
            if (page.GetDlgItem(id)->IsWindowVisible()) shown.insert(id);
        }
        return shown;
    }

    CString Cell(int row, int column) const { return page.m_listEvents.GetItemText(row, column); }
    // Joins the first cells from top to bottom, so the order of the rows reads as one word: moving
    // C above B turns "ABC" into "ACB".
    CString Titles() const
    {
        CString titles;
        for (int row = 0; row < page.m_listEvents.GetItemCount(); ++row) titles += Cell(row, 0);
        return titles;
    }
    // Searching from -1 includes row 0; the result is -1 when no row is selected.
    int Selected() const { return page.m_listEvents.GetNextItem(-1, LVNI_SELECTED); }
    // The last argument is the mask of state bits to change, so both selection and focus are set
    // and other bits stay as they are.
    void Select(int row) { page.m_listEvents.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }

    CPropertySheet sheet{u"Docket"};
    // The sheet gets this object's address in SetUp. Both are built anew for each test, so no
    // events or texts carry over between tests.
    CGeneralPage page;
};

// Six openings with six picks each. The picks share one open sheet, so each must also hide what
// the previous source showed, not just show its own controls.
TEST_F(GeneralPageTest, EachSourceShowsItsOwnControls)
{
    const std::set<int> file = {5032, 5054, 5058};
    const std::set<int> url = {5058, 5033};
    const std::set<int> separator = {5066, 5065};
    const std::set<int> mySql = {5044, 5045, 5047, 5048, 5049, 5052, 5059, 5060, 5061, 5062, 5063, 5070};
    const std::set<int> access = {5068, 5067};
    const std::set<int> events = {5085, 5086, 5087, 5088, 5107, 5108};
    // Merges the groups into one set: file and separator give 5032, 5054, 5058, 5065 and 5066.
    const auto join = [](std::initializer_list<std::set<int>> parts) {
        std::set<int> all;
        for (const auto& part : parts) all.insert(part.begin(), part.end());
        return all;
    };
    struct Case {
        int source;
        std::set<int> shown;
        // Checked even where the label itself is hidden, as for MySQL: its text must return to
        // "Filename:" after a URL source.
        LPCWSTR label;
    };
    const Case cases[] = {
        {kSourceCsvLocal, join({file, separator}), u"Filename:"},
        {kSourceCsvOnline, join({url, separator}), u"URL:"},
        {kSourceMySqlOnline, mySql, u"Filename:"},
        {kSourceAccessLocal, join({file, access}), u"Filename:"},
        {kSourceJsonOnline, url, u"URL:"},
        {kSourceNone, events, u"Filename:"},
    };
    // Opening with each source, then switching to every source in turn from the list.
    for (const Case& opened : cases) {
        SCOPED_TRACE(opened.source);
        page.m_nDataSource = opened.source;
        Run([&] {
            EXPECT_EQ(Visible(), opened.shown);
            EXPECT_EQ(uitest::Text(page.GetDlgItem(IDC_FILE_LABEL)), CString(opened.label));
            for (const Case& picked : cases) {
                SCOPED_TRACE(picked.source);
                // The member has to follow the list at once, without waiting for OK, since the
                // visible controls are compared right after.
                Pick(page.GetDlgItem(IDC_DATA_SOURCE), picked.source);
                EXPECT_EQ(page.m_nDataSource, picked.source);
                EXPECT_EQ(Visible(), picked.shown);
                EXPECT_EQ(uitest::Text(page.GetDlgItem(IDC_FILE_LABEL)), CString(picked.label));
                // The calendar settings are always there.
                EXPECT_TRUE(page.GetDlgItem(5080)->IsWindowVisible());
                EXPECT_TRUE(page.GetDlgItem(5046)->IsWindowVisible());
            }
        }, false);
    }
}

// No list entry matches 7, so nothing is selected and even the event buttons that kSourceNone
// shows stay hidden. OK then stores -1, the list's value for no selection, in place of the 7.
TEST_F(GeneralPageTest, ASourceOutsideTheListShowsNothingAndComesBackAsNone)
{
    page.m_nDataSource = 7;
    EXPECT_EQ(Run([&] { EXPECT_EQ(Visible(), std::set<int>{}); }), IDOK);
    EXPECT_EQ(page.m_nDataSource, -1);
}

// The file name and the address live in two separate controls, 5032 and 5033. Switching only hides
// one of them, so its text is still there when OK writes both back.
TEST_F(GeneralPageTest, SwitchingBetweenOnlineAndLocalCsvKeepsBothTexts)
{
    page.m_nDataSource = kSourceCsvOnline;
    page.m_strUrl = u"https://example.org/e.csv";
    page.m_strFileName = u"/home/a/e.csv";
    Run([&] {
        Pick(page.GetDlgItem(IDC_DATA_SOURCE), kSourceCsvLocal);
        EXPECT_EQ(uitest::Text(page.GetDlgItem(IDC_FILE_LABEL)), CString(u"Filename:"));
        EXPECT_TRUE(page.GetDlgItem(5032)->IsWindowVisible());
        EXPECT_FALSE(page.GetDlgItem(5033)->IsWindowVisible());
        EXPECT_EQ(uitest::Text(page.GetDlgItem(5032)), CString(u"/home/a/e.csv"));
        EXPECT_EQ(uitest::Text(page.GetDlgItem(5033)), CString(u"https://example.org/e.csv"));
    });
    EXPECT_EQ(page.m_strUrl, CString(u"https://example.org/e.csv"));
    EXPECT_EQ(page.m_strFileName, CString(u"/home/a/e.csv"));
}

TEST_F(GeneralPageTest, TheListHasEightColumnsWithTheEndDateHiddenButKept)
{
    // A row with just two fields: the six others must show as empty cells, not be refused or shift
    // the columns.
    page.m_arrEvents.Add(u"Short|2024-01-01");
    Run([&] {
        auto* view = qobject_cast<QTreeWidget*>(W(page.m_listEvents));
        ASSERT_NE(view, nullptr);
        const QStringList headings = {"Name", "Date", "Start Time", "End Date", "End Time", "Color", "URL", "Description"};
        ASSERT_EQ(view->columnCount(), 8);
        for (int column = 0; column < 8; ++column) {
            EXPECT_EQ(view->headerItem()->text(column), headings[column]);
            // Width 0 hides the end date from the author, but the cell has to hold its text
            // because the rows are rebuilt from the list on OK.
            if (column == 3)
                EXPECT_EQ(page.m_listEvents.GetColumnWidth(column), 0);
            else
                EXPECT_GE(page.m_listEvents.GetColumnWidth(column), 10) << column;
        }
        EXPECT_TRUE(page.m_listEvents.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
        EXPECT_EQ(Cell(0, 3), CString(u"e1"));
        EXPECT_EQ(Cell(0, 5), CString(u"#010203"));
        EXPECT_EQ(Cell(3, 1), CString(u"2024-01-01"));
        EXPECT_EQ(Cell(3, 7), CString());
        test_support::SaveScreenshot(W(sheet), QStringLiteral("sheet-general-page.png"));
    });
    // A short row is stored with all seven bars, so it comes back as eight fields.
    EXPECT_EQ(page.m_arrEvents[3], CString(u"Short|2024-01-01||||||"));
}

// A long list is sized on several threads; each column is still exactly as wide as the widest of
// its texts and its heading with the cell's room around it, the description at least that.
TEST_F(GeneralPageTest, EachColumnIsAsWideAsItsWidestTextOrHeading)
{
    page.m_arrEvents.RemoveAll();
    // Month and day stay within 1 to 12 and 1 to 28, so each date exists: i = 13 gives 2024-02-14
    // and the title number 91. Every third row has the long colour name.
    for (int i = 0; i < 3000; ++i) {
        CString event;
        event.Format(u"Concert in the park %d|2024-%02d-%02d|7:30 PM|2024-01-01|9:45 PM|%s|https://ex.org/%d|Doors "
                     u"open half an hour before; bring a blanket %d",
                     i * 7, i % 12 + 1, i % 28 + 1, i % 3 ? u"#1A2B3C" : u"lightgoldenrodyellow", i, i);
        page.m_arrEvents.Add(event);
    }
    // The widest title sits once, in the middle, so sizing that skips or loses part of the rows
    // fails. Its letter pairs may be kerned, so adding up single letter widths need not give the
    // width of the whole text.
    page.m_arrEvents[1234] = u"WAVY AWAY: the longest title of them all|2024-12-31|11:59 PM||12:00 AM|red|x|y";
    Run([&] {
        auto* view = qobject_cast<QTreeWidget*>(W(page.m_listEvents));
        ASSERT_NE(view, nullptr);
        const QFontMetrics metrics(view->font());
        // The heading can have another font than the rows, so each text is measured with the font
        // it is drawn in.
        const QFontMetrics headerMetrics(view->header()->font());
        for (const int column : {0, 1, 2, 4, 5, 6, 7}) {
            int widest = headerMetrics.horizontalAdvance(view->headerItem()->text(column));
            for (int row = 0; row < view->topLevelItemCount(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(view->topLevelItem(row)->text(column)));
            // With a widest text of 100 pixels a column must be exactly 112 wide, while the
            // description may be wider than that.
            if (column == 7)
                EXPECT_GE(page.m_listEvents.GetColumnWidth(column), widest + 12);
            else
                EXPECT_EQ(page.m_listEvents.GetColumnWidth(column), widest + 12) << column;
        }
        EXPECT_EQ(page.m_listEvents.GetColumnWidth(3), 0);
    });
}

TEST_F(GeneralPageTest, DeleteAndMoveFollowTheSelection)
{
    struct Case {
        int button;
        int selected;  // -1: none
        LPCWSTR titles;
        int selectedAfter;
    };
    // Delete leaves no selection. Move Up takes it along, so C goes from row 2 to row 1 still
    // selected, while Move Down clears it when a row moves. At the edge of the list, order and
    // selection both stay.
    const Case cases[] = {
        {IDC_DELETE, -1, u"ABC", -1},   {IDC_DELETE, 1, u"AC", -1},     {IDC_DELETE, 2, u"AB", -1},
        {IDC_MOVE_UP, -1, u"ABC", -1},  {IDC_MOVE_UP, 0, u"ABC", 0},    {IDC_MOVE_UP, 2, u"ACB", 1},
        {IDC_MOVE_DOWN, -1, u"ABC", -1}, {IDC_MOVE_DOWN, 2, u"ABC", 2}, {IDC_MOVE_DOWN, 0, u"BAC", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " on row " << c.selected);
        // Closed with Cancel, so the stored events remain A, B, C and each case starts from the
        // same rows.
        Run([&] {
            if (c.selected >= 0) Select(c.selected);
            Click(page.GetDlgItem(c.button));
            EXPECT_EQ(Titles(), CString(c.titles));
            EXPECT_EQ(Selected(), c.selectedAfter);
        }, false);
    }
}

TEST_F(GeneralPageTest, MovedRowsKeepAllTheirFieldsThroughOk)
{
    Run([&] {
        // ABC becomes BAC, then BCA, then CBA. The second Select is needed because Move Down
        // leaves nothing selected; the two Move Up clicks rely on the selection travelling with
        // the row.
        Select(0);
        Click(page.GetDlgItem(IDC_MOVE_DOWN));
        Select(2);
        Click(page.GetDlgItem(IDC_MOVE_UP));
        Click(page.GetDlgItem(IDC_MOVE_UP));
    });
    ASSERT_EQ(page.m_arrEvents.GetSize(), 3);
    EXPECT_EQ(page.m_arrEvents[0], CString(kRows[2]));
    EXPECT_EQ(page.m_arrEvents[1], CString(kRows[1]));
    EXPECT_EQ(page.m_arrEvents[2], CString(kRows[0]));
}

TEST_F(GeneralPageTest, EditAndDoubleClickWithoutASelectionOpenNothing)
{
    Run([&] {
        Click(page.GetDlgItem(IDC_EDIT));
        auto* view = qobject_cast<QTreeWidget*>(W(page.m_listEvents));
        // A point near the bottom of the view, below the three rows, so the double click hits no
        // item.
        const QPoint empty(10, view->viewport()->height() - 5);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, empty);
        // The sheet is still the topmost modal window, so no Event dialog was opened.
        EXPECT_EQ(QApplication::activeModalWidget(), W(sheet));
        EXPECT_EQ(Titles(), CString(u"ABC"));
    });
}

TEST_F(GeneralPageTest, EditHandsTheRowToTheEventDialogAndTakesItsValuesBack)
{
    struct Case {
        bool doubleClick;
        COLORREF chosen;
        LPCWSTR colorCell;
    };
    // A COLORREF holds red in its lowest byte, so 0x0000FF is written as #FF0000. The default
    // marker is stored as an empty cell.
    const Case cases[] = {{false, 0x0000FF, u"#FF0000"}, {true, kDefaultColorMarker, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doubleClick);
        Run([&] {
            // Armed before the click, because the click that opens the dialog does not return
            // until the dialog has closed.
            editortest::WhenNestedModal(W(sheet), [&](QWidget* modal) {
                auto* dialog = editortest::DialogOf<CEventDialog>(modal);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->m_strTitle, CString(u"A"));
                EXPECT_EQ(dialog->m_strStartDate, CString(u"1"));
                EXPECT_EQ(dialog->m_strStartTime, CString(u"s1"));
                EXPECT_EQ(dialog->m_strEndDate, CString(u"e1"));
                EXPECT_EQ(dialog->m_strEndTime, CString(u"t1"));
                // The cell #010203 has red 1, green 2 and blue 3, which a COLORREF holds in
                // reverse order.
                EXPECT_EQ(dialog->m_crColor, 0x030201u);
                EXPECT_EQ(dialog->m_strLinkUrl, CString(u"u1"));
                EXPECT_EQ(dialog->m_strDescription, CString(u"d1"));
                dialog->m_strTitle = u"A2";
                dialog->m_strLinkUrl = u"https://example.org/";
                dialog->m_crColor = c.chosen;
                // Ends the dialog directly, so the members set above are what the page reads,
                // without the controls being copied over them.
                dialog->EndDialog(IDOK);
            });
            if (c.doubleClick) {
                auto* view = qobject_cast<QTreeWidget*>(W(page.m_listEvents));
                const QRect row = view->visualItemRect(view->topLevelItem(0));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
            } else {
                Select(0);
                Click(page.GetDlgItem(IDC_EDIT));
            }
            EXPECT_EQ(Selected(), 0);
        });
        EXPECT_EQ(page.m_arrEvents[0], CString(u"A2|1|s1|e1|t1|") + c.colorCell + u"|https://example.org/|d1");
        // OK has stored the edited row, so it is put back for the next case, which expects title A
        // again.
        page.m_arrEvents[0] = kRows[0];
    }
}

// The colour cell as the author wrote it: the dialog's picker shows the colour the page shows, and
// OK gives the text back unless a colour was chosen in the picker, even the one already shown.
TEST_F(GeneralPageTest, EditKeepsTheColourTextUnlessAColourIsPicked)
{
    struct Case {
        LPCWSTR written;
        COLORREF shown;
        bool pick;
        LPCWSTR stored;
    };
    // #F00 is short for #FF0000, and DodgerBlue is #1E90FF, so its COLORREF is 0xFF901E. Texts
    // that give no colour show the default marker. In the last two cases picking the shown value
    // still replaces the text: red becomes #FF0000, and #zzzzzz becomes empty.
    const Case cases[] = {
        {u"red", 0x0000FF, false, u"red"},
        {u"#F00", 0x0000FF, false, u"#F00"},
        {u"DodgerBlue", 0xFF901E, false, u"DodgerBlue"},
        {u"#zzzzzz", kDefaultColorMarker, false, u"#zzzzzz"},
        {u"transparent", kDefaultColorMarker, false, u"transparent"},
        {u"red", 0x0000FF, true, u"#FF0000"},
        {u"#zzzzzz", kDefaultColorMarker, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.written).ToUtf8() + (c.pick ? " picked" : ""));
        page.m_arrEvents[0] = CString(u"A|1|s1|e1|t1|") + c.written + u"|u1|d1";
        Run([&] {
            editortest::WhenNestedModal(W(sheet), [&](QWidget* modal) {
                auto* dialog = editortest::DialogOf<CEventDialog>(modal);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->m_crColor, c.shown);
                EXPECT_EQ(dialog->m_colorPicker.GetColor(), c.shown);
                // What the palette reports when a cell or the default box is chosen.
                if (c.pick) dialog->m_colorPicker.SendMessage(WM_PICKER_ACCEPTED, c.shown, 0);
                // The real OK button is used here rather than EndDialog, so the dialog's own
                // handling decides which colour text goes back.
                Click(dialog->GetDlgItem(IDOK));
            });
            Select(0);
            Click(page.GetDlgItem(IDC_EDIT));
        });
        EXPECT_EQ(page.m_arrEvents[0], CString(u"A|1|s1|e1|t1|") + c.stored + u"|u1|d1");
    }
}

TEST_F(GeneralPageTest, AddAppendsAnUnselectedRowAndCancelAddsNothing)
{
    Run([&] {
        editortest::WhenNestedModal(W(sheet), [&](QWidget* modal) {
            auto* dialog = editortest::DialogOf<CEventDialog>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->m_crColor, kDefaultColorMarker);
            EXPECT_EQ(dialog->m_strTitle, CString());
            EXPECT_EQ(dialog->m_strLinkUrl, CString());
            dialog->EndDialog(IDCANCEL);
        });
        Click(page.GetDlgItem(IDC_ADD));
        EXPECT_EQ(page.m_listEvents.GetItemCount(), 3);

        editortest::WhenNestedModal(W(sheet), [&](QWidget* modal) {
            auto* dialog = editortest::DialogOf<CEventDialog>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->m_strTitle = u"New";
            dialog->m_strStartDate = u"2024-06-01";
            dialog->EndDialog(IDOK);
        });
        // An existing selection must neither decide where the new row goes nor move to it: the row
        // is appended at index 3 and row 1 stays selected.
        Select(1);
        Click(page.GetDlgItem(IDC_ADD));
        EXPECT_EQ(page.m_listEvents.GetItemCount(), 4);
        EXPECT_EQ(Selected(), 1);
    });
    ASSERT_EQ(page.m_arrEvents.GetSize(), 4);
    // The colour was left at the default marker, so its field is stored empty like the other
    // untouched ones.
    EXPECT_EQ(page.m_arrEvents[3], CString(u"New|2024-06-01||||||"));
}

TEST_F(GeneralPageTest, WhatIsTypedIntoTheEventDialogBecomesTheNewRow)
{
    Run([&] {
        editortest::WhenNestedModal(W(sheet), [&](QWidget* modal) {
            auto* dialog = editortest::DialogOf<CEventDialog>(modal);
            ASSERT_NE(dialog, nullptr);
            // Text goes into the controls, not the members, so this also covers the transfer on
            // OK. The four fields are title, date, end time and description; the gaps between them
            // must stay empty in the stored row.
            dialog->SetDlgItemText(5075, u"Typed title");
            dialog->SetDlgItemText(5101, u"2024-07-01");
            dialog->SetDlgItemText(5106, u"18:00");
            dialog->SetDlgItemText(5076, u"Typed description");
            Click(dialog->GetDlgItem(IDOK));
        });
        Click(page.GetDlgItem(IDC_ADD));
    });
    ASSERT_EQ(page.m_arrEvents.GetSize(), 4);
    EXPECT_EQ(page.m_arrEvents[3], CString(u"Typed title|2024-07-01|||18:00|||Typed description"));
}

TEST_F(GeneralPageTest, BrowseOffersTheFilesOfTheSource)
{
    struct Case {
        int source;
        LPCWSTR pattern;
        LPCWSTR extension;
    };
    const Case cases[] = {{kSourceCsvLocal, u"*.csv", u"csv"}, {kSourceAccessLocal, u"*.mdb", u"mdb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        page.m_nDataSource = c.source;
        // The previous case stored the chosen path. Only with an empty name does this test expect
        // the pattern as the dialog's initial file name.
        page.m_strFileName = u"";
        FileDialogRequest asked;
        // Stands in for the file dialog: it records the request, supplies a path and answers OK.
        // It refers to this pass's request object, so each pass installs its own hook.
        AfxSetFileDialogHook([&](const FileDialogRequest& request, CString& path) {
            asked = request;
            path = u"/nowhere/chosen.file";
            return IDOK;
        });
        Run([&] {
            page.SetDlgItemText(5065, u"#");  // typed before browsing: kept
            Click(page.GetDlgItem(5054));
            EXPECT_EQ(uitest::Text(page.GetDlgItem(5032)), CString(u"/nowhere/chosen.file"));
        });
        EXPECT_TRUE(asked.open);
        // An ASSERT, because the lines below index both filters.
        ASSERT_EQ(asked.filters.size(), 2u);
        EXPECT_EQ(asked.filters[0].second, CString(c.pattern));
        EXPECT_EQ(asked.filters[1].second, CString(u"*.*"));
        EXPECT_EQ(asked.initialFileName, CString(c.pattern));
        EXPECT_EQ(asked.defaultExt, CString(c.extension));
        EXPECT_TRUE(asked.flags & OFN_HIDEREADONLY);
        EXPECT_TRUE(asked.flags & OFN_NOVALIDATE);
        EXPECT_EQ(page.m_strFileName, CString(u"/nowhere/chosen.file"));
        // The separator field belongs to the CSV sources, so it is compared for that case alone.
        if (c.source == kSourceCsvLocal) {
            EXPECT_EQ(page.m_strSeparator, CString(u"#"));
        }
    }
}

TEST_F(GeneralPageTest, ACancelledBrowseChangesNothing)
{
    page.m_nDataSource = kSourceCsvLocal;
    page.m_strFileName = u"/kept.csv";
    // Answers Cancel without touching the path, so both the field and, after OK, the member must
    // still hold the old name.
    AfxSetFileDialogHook([](const FileDialogRequest&, CString&) { return IDCANCEL; });
    Run([&] {
        Click(page.GetDlgItem(5054));
        EXPECT_EQ(uitest::Text(page.GetDlgItem(5032)), CString(u"/kept.csv"));
    });
    EXPECT_EQ(page.m_strFileName, CString(u"/kept.csv"));
}

}  // namespace
