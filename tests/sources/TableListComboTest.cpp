// The table listing filling the General page's kind of list: a real, unsorted drop-down list
// (Qt offscreen), through the real ODBC driver.

#include "platform/ui/CComboBox.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/WindowStyles.h"
#include "sources/AccessDatabase.h"
#include "sources/TableList.h"
#include "tests/sources/OdbcTestEnvironment.h"
#include "tests/sources/TestTableList.h"
#include "tests/support/PrivateSession.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. Passing true
// registers the real driver, which the listings below need.
const testing::Environment* const odbc = testing::AddGlobalTestEnvironment(new OdbcTestEnvironment(true));

CString eventsDatabase()
{
    return CString::FromUtf8((OdbcTestEnvironment::Fixtures() / "events.mdb").string());
}

std::vector<CString> entriesOf(const CComboBox& combo)
{
    std::vector<CString> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        entries.push_back(text);
    }
    return entries;
}

class TableListComboTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, u"#32770", u"General", WS_POPUP, RECT{0, 0, 300, 200}, nullptr, 0));
        // The combo is a child of m_parent, so the parent has to exist first; TearDown destroys
        // them in the opposite order.
        ASSERT_TRUE(m_combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 10, 200, 200}, &m_parent, 5067));
    }
    void TearDown() override
    {
        m_combo.DestroyWindow();
        m_parent.DestroyWindow();
    }

    CWnd m_parent;
    CComboBox m_combo;
};

}  // namespace

TEST_F(TableListComboTest, FillsTheComboInCatalogOrderAndSelectsTheStoredName)
{
    MessageBoxRecorder boxes;
    // This entry is missing from the list expected below, which shows that a listing replaces the
    // old content instead of adding to it.
    m_combo.AddString(u"left over");
    CComboTableList<CComboBox> list(m_combo);
    // The stored name is only the start of "My Table" and differs in case. The entry at index 2 is
    // still selected, and table takes over its full text.
    CString table = u"my";
    ListAccessTables(eventsDatabase(), table, list);
    EXPECT_EQ(entriesOf(m_combo), (std::vector<CString>{u"Events", u"KeyOnly", u"My Table", u"Typed", u"Nothing"}));
    EXPECT_EQ(m_combo.GetCurSel(), 2);
    EXPECT_EQ(table, u"My Table");

    // The first entry is found like any other; no name, or a name that matches nothing, selects it.
    table = u"Events";
    ListAccessTables(eventsDatabase(), table, list);
    EXPECT_EQ(m_combo.GetCurSel(), 0);
    table = u"";
    ListAccessTables(eventsDatabase(), table, list);
    EXPECT_EQ(m_combo.GetCurSel(), 0);
    EXPECT_EQ(table, u"Events");
    table = u"Nope";
    ListAccessTables(eventsDatabase(), table, list);
    EXPECT_EQ(m_combo.GetCurSel(), 0);
    EXPECT_EQ(table, u"Events");
    // The recorder has been in place through all four listings, so this covers the unmatched names
    // as well.
    EXPECT_TRUE(boxes.m_texts.empty());
}

TEST_F(TableListComboTest, AMissingFileEmptiesTheComboAndKeepsTheName)
{
    m_combo.AddString(u"left over");
    // Selecting an entry first lets the checks below show that the selection goes along with the
    // entries.
    m_combo.SetCurSel(0);
    CComboTableList<CComboBox> list(m_combo);
    CString table = u"Events";
    ListAccessTables(u"/nonexistent/events.mdb", table, list);
    EXPECT_EQ(m_combo.GetCount(), 0);
    EXPECT_EQ(m_combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(table, u"Events");
    // With nothing selected there is no text to copy, so the stored name has to survive this call
    // too.
    CopySelectedTable(list, table);
    EXPECT_EQ(table, u"Events");
}
