// The General page's table list with the Access source, through the real ODBC driver and the
// fixture database: filled when the page opens and when a database is chosen, the stored table
// selected again, and a table that the database lacks replaced by its first one.

#include "tests/editor/SheetTest.h"

#include "core/BrindleExtension.h"
#include "platform/ui/CPropertySheet.h"
#include "editor/GeneralPage.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/sources/OdbcTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

using editortest::ActiveSheet;
using editortest::Click;
using editortest::Pick;

namespace {

// Initialising this global registers the environment before main starts the tests; GoogleTest
// takes ownership of the object.
const testing::Environment* const odbc = testing::AddGlobalTestEnvironment(new OdbcTestEnvironment(true));

CString Fixture(const char* name) { return CString::FromUtf8((OdbcTestEnvironment::Fixtures() / name).string()); }

class AccessTablesTest : public ::testing::Test {
protected:
    // The page begins on the Access source with no file or table; each test sets what it needs
    // before opening the sheet.
    void SetUp() override
    {
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        page.m_nDataSource = kSourceAccessLocal;
    }
    // The file dialog hook outlives a test, so it is emptied here to keep one test's answer out of
    // the next.
    void TearDown() override
    {
        AfxSetFileDialogHook({});
        uitest::Pump();
    }
    // Opens the sheet, runs body inside its modal loop and then presses OK. The callback has to be
    // registered first, because DoModal doesn't return until the sheet closes. A failed ASSERT in
    // body leaves only body, so OK is still clicked.
    void Run(const std::function<void()>& body)
    {
        uitest::WhenModal([&](QWidget*) {
            body();
            Click(sheet.GetDlgItem(IDOK));
        });
        ASSERT_EQ(sheet.DoModal(), IDOK);
    }
    // Gives the text of the selected table, or an empty string when nothing is selected.
    CString Shown() const
    {
        CString text;
        const int selected = page.m_comboTable.GetCurSel();
        if (selected != CB_ERR) page.m_comboTable.GetLBText(selected, text);
        return text;
    }

    CPropertySheet sheet{u"Docket"};
    CGeneralPage page;
};

TEST_F(AccessTablesTest, TheStoredTableIsSelectedAgainOrReplacedByTheFirst)
{
    struct Case {
        LPCWSTR stored;
        LPCWSTR after;
    };
    // A stored name matches whatever its case and takes the list's spelling, so "typed" becomes
    // "Typed"; "Missing" has no match and gives way to the first table, "Events".
    const Case cases[] = {{u"My Table", u"My Table"}, {u"typed", u"Typed"}, {u"Missing", u"Events"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.stored).ToUtf8());
        page.m_strFileName = Fixture("events.mdb");
        page.m_strTable = c.stored;
        Run([&] {
            EXPECT_EQ(page.m_comboTable.GetCount(), 5);
            EXPECT_EQ(Shown(), CString(c.after));
        });
        // OK writes the selection back, so the member changes even though nobody touched the list.
        EXPECT_EQ(page.m_strTable, CString(c.after));
    }
}

TEST_F(AccessTablesTest, ChoosingADatabaseFillsTheListAndPickingATableStoresIt)
{
    page.m_nDataSource = kSourceCsvLocal;
    page.m_strTable = u"Kept";
    // Stands in for the file dialog: it supplies the fixture's path and answers OK, so no dialog
    // waits for a user.
    AfxSetFileDialogHook([](const FileDialogRequest&, CString& path) {
        path = Fixture("events.mdb");
        return IDOK;
    });
    Run([&] {
        EXPECT_EQ(page.m_comboTable.GetCount(), 0);
        Pick(page.GetDlgItem(5053), kSourceAccessLocal);  // no file yet: nothing to list
        EXPECT_EQ(page.m_comboTable.GetCount(), 0);
        // An empty list must not wipe the stored name when the source changes.
        EXPECT_EQ(page.m_strTable, CString(u"Kept"));
        Click(page.GetDlgItem(5054));
        ASSERT_EQ(page.m_comboTable.GetCount(), 5);
        // "Kept" is not a table of the fixture, so the first one is selected.
        EXPECT_EQ(Shown(), CString(u"Events"));
        Pick(&page.m_comboTable, 2);
    });
    EXPECT_EQ(page.m_strFileName, Fixture("events.mdb"));
    EXPECT_EQ(page.m_strTable, CString(u"My Table"));
}

TEST_F(AccessTablesTest, TheTablePickedInTheSheetIsTheObjectsAfterOk)
{
    CBrindleExtension object;
    object.m_nDataSource = kSourceAccessLocal;
    object.m_strFileName = Fixture("events.mdb");
    object.m_strTable = u"Events";
    // The sheet is created inside Properties, so the callback looks it up as the active one and
    // must press OK itself to end the loop.
    uitest::WhenModal([&](QWidget*) {
        CPropertySheet* shown = ActiveSheet();
        auto* general = static_cast<CGeneralPage*>(shown->GetPage(0));
        ASSERT_EQ(general->m_comboTable.GetCount(), 5);
        Pick(&general->m_comboTable, 2);
        Click(shown->GetDlgItem(IDOK));
    });
    object.Properties(nullptr);
    EXPECT_EQ(object.m_strTable, CString(u"My Table"));
    EXPECT_EQ(object.m_strFileName, Fixture("events.mdb"));
}

}  // namespace
