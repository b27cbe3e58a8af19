// Combo boxes, spin controls and tooltips.

#include "tests/ui/SampleTemplates.h"
#include "tests/ui/UiTest.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/CToolTipCtrl.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QToolTip>

using uitest::W;

namespace {

// Parent window that counts the selection changes its combo box reports. The tests compare the
// count to tell a user's choice, which is reported, from a selection made by the program, which is
// not.
class ComboHost : public CWnd {
public:
    int selChanges = 0;

protected:
    void OnSelChange() { ++selChanges; }
    DECLARE_MESSAGE_MAP()
};

// The 7 must match the control number the tests pass to combo.Create; with another number the
// counter would stay at 0 and the checks for no report would prove nothing.
BEGIN_MESSAGE_MAP(ComboHost, CWnd)
    ON_CBN_SELCHANGE(7, OnSelChange)
END_MESSAGE_MAP()

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, u"Host", u"Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
        // Typing goes to the focus, which only an active window has.
        host.SetForegroundWindow();
        ASSERT_TRUE(test_support::WaitForWindowActive(W(host)));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        uitest::Pump();
    }
    // Creates the combo in the given style and adds six entries whose positions the tests use as
    // plain numbers. They include an empty entry, differences in case and names that begin with
    // one another, so changing the list means revising the indexes and counts in the tests.
    void Make(DWORD style)
    {
        ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | style, CRect(10, 10, 200, 200), &host, 7));
        for (LPCWSTR s : {u"Times New Roman", u"arial", u"Verdana", u"Times", u"", u"Arial Black"}) combo.AddString(s);
    }

    ComboHost host;
    CComboBox combo;
};

TEST_F(ComboTest, UnsortedListKeepsTheOrderOfAdding)
{
    Make(CBS_DROPDOWNLIST);
    ASSERT_EQ(combo.GetCount(), 6);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, CString(u"Times New Roman"));
    combo.GetLBText(4, text);
    EXPECT_EQ(text, CString());
    // Inserting at 1 moves "arial" from 1 to 2. Deleting that entry again returns the number left,
    // 7 - 1 = 6, not an index.
    EXPECT_EQ(combo.InsertString(1, u"Courier"), 1);
    combo.GetLBText(2, text);
    EXPECT_EQ(text, CString(u"arial"));
    EXPECT_EQ(combo.DeleteString(1), 6);
    EXPECT_EQ(combo.DeleteString(99), CB_ERR);
    // text still holds "arial" from the call above, so this also shows that an index out of range
    // clears the string.
    combo.GetLBText(99, text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ComboTest, SortedListOrdersIgnoringCaseAndReportsWhereEachEntryWent)
{
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 200, 200), &host, 7));
    // Each result is the entry's place at the moment it is added. "Times", "arial" and the empty
    // text each go to the front, giving "", "arial", "Times"; "Verdana" then lands at 3, and
    // "Arial Black" goes in between "arial" and "Times" at 2.
    EXPECT_EQ(combo.AddString(u"Times"), 0);
    EXPECT_EQ(combo.AddString(u"arial"), 0);
    EXPECT_EQ(combo.AddString(u""), 0);
    EXPECT_EQ(combo.AddString(u"Verdana"), 3);
    EXPECT_EQ(combo.AddString(u"Arial Black"), 2);
    std::vector<CString> order;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString t;
        combo.GetLBText(i, t);
        order.push_back(t);
    }
    EXPECT_EQ(order, (std::vector<CString>{u"", u"arial", u"Arial Black", u"Times", u"Verdana"}));
}

TEST_F(ComboTest, PrefixSearchStartsAfterTheIndexAndWrapsAround)
{
    Make(CBS_DROPDOWNLIST);
    // 0 "Times New Roman", 1 "arial", 2 "Verdana", 3 "Times", 4 "", 5 "Arial Black"
    struct Case {
        int after;
        const char16_t* prefix;
        int found;
    };
    // The search starts one past the given index and wraps. From 3, "times" is looked for at 4, 5
    // and then 0, where "Times New Roman" matches; from 0 it finds "Times" at 3. An empty prefix
    // matches whichever entry comes next, so 4 gives 5. The index 99 is past the end, and the
    // search then finds "Verdana" at 2 as if from the start.
    const Case cases[] = {
        {-1, u"times", 0}, {0, u"TIMES", 3}, {3, u"times", 0},  {-1, u"Arial", 1}, {1, u"arial", 5},
        {5, u"arial", 1},  {-1, u"", 0},      {4, u"", 5},       {-1, u"Zapf", CB_ERR}, {99, u"v", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(combo.FindString(c.after, c.prefix), c.found) << c.after << " " << CString(c.prefix).ToUtf8();
    }
    // The exact search still ignores case but compares the whole text, so it passes over "Times
    // New Roman" at 0 and finds "Times" at 3.
    EXPECT_EQ(combo.FindStringExact(-1, u"TIMES"), 3);
    // Selecting through the message: the entry is selected and no change is reported.
    EXPECT_EQ(combo.SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"verd")), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    // A search that finds nothing leaves the earlier selection in place.
    EXPECT_EQ(combo.SelectString(2, u"Nothing"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(host.selChanges, 0);
}

TEST_F(ComboTest, ItemDataStaysWithItsEntry)
{
    Make(CBS_DROPDOWNLIST);
    int payload = 5;
    EXPECT_EQ(combo.SetItemDataPtr(2, &payload), CB_OKAY);
    EXPECT_EQ(combo.GetItemDataPtr(2), &payload);
    EXPECT_EQ(combo.GetItemData(0), 0u);
    // The new first entry moves the one with the payload from 2 to 3, and its data has to move
    // with it.
    combo.InsertString(0, u"First");
    EXPECT_EQ(combo.GetItemDataPtr(3), &payload);
    EXPECT_EQ(combo.SetItemData(42, 1), CB_ERR);
    // GetItemData returns an unsigned value, so it is cast back to a signed one before the
    // comparison with the negative CB_ERR.
    EXPECT_EQ(static_cast<LRESULT>(combo.GetItemData(42)), CB_ERR);
}

TEST_F(ComboTest, UserSelectionIsReportedButProgramSelectionIsNot)
{
    Make(CBS_DROPDOWNLIST);
    combo.SetCurSel(0);
    EXPECT_EQ(host.selChanges, 0);
    W(combo)->setFocus();
    // The key press stands for the user: it moves the selection from 0 to 1 and is reported
    // exactly once.
    QTest::keyClick(W(combo), Qt::Key_Down);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(host.selChanges, 1);
    // An index of -1 clears the selection. CB_ERR is the normal result here, not a sign of
    // failure.
    EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
}

TEST_F(ComboTest, EditableDropDownHasItsOwnText)
{
    Make(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    combo.SetWindowText(u"typed text");
    EXPECT_EQ(uitest::Text(&combo), CString(u"typed text"));
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // The result is the new entry's index: Make added six entries, at 0 to 5.
    EXPECT_EQ(combo.AddString(u"more"), 6);
    EXPECT_EQ(uitest::Text(&combo), CString(u"typed text"));  // adding does not touch the text
}

TEST_F(ComboTest, DeletingTheSelectedEntryLeavesNoneSelectedAndTheTypedTextAlone)
{
    struct Case {
        const char* name;
        DWORD style;
        int selected;
        int deleted;
        int selectedAfter;
    };
    // Deleting an entry before the selected one lowers the selected index by one, so 2 becomes 1
    // and 3 becomes 2. Deleting one after it changes nothing, and deleting the selected entry
    // itself leaves CB_ERR.
    const Case cases[] = {
        {"list, the selected entry", CBS_DROPDOWNLIST, 2, 2, CB_ERR},
        {"list, an entry before it", CBS_DROPDOWNLIST, 2, 0, 1},
        {"list, an entry after it", CBS_DROPDOWNLIST, 2, 4, 2},
        {"editable, the selected entry", CBS_DROPDOWN, 0, 0, CB_ERR},
        {"editable, an entry before it", CBS_DROPDOWN, 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.style);
        combo.SetCurSel(c.selected);
        // The text is kept from before the deletion, so that the check below can tell whether the
        // new index still means the same entry and is not just the expected number.
        CString selectedText;
        combo.GetLBText(c.selected, selectedText);
        // The text is set after the selection and equals none of the entries, so a deletion that
        // rewrote the edit field would show.
        if (c.style == CBS_DROPDOWN) combo.SetWindowText(u"http://typed.example");
        EXPECT_EQ(combo.DeleteString(static_cast<UINT>(c.deleted)), 5);
        EXPECT_EQ(combo.GetCurSel(), c.selectedAfter);
        if (c.selectedAfter != CB_ERR) {
            CString text;
            combo.GetLBText(c.selectedAfter, text);
            EXPECT_EQ(text, selectedText);
        }
        if (c.style == CBS_DROPDOWN) {
            EXPECT_EQ(uitest::Text(&combo), CString(u"http://typed.example"));
        }
        EXPECT_EQ(host.selChanges, 0);
        // The next round calls Make on the same combo object, which needs the old window gone
        // first.
        combo.DestroyWindow();
    }
}

TEST_F(ComboTest, TypingIntoTheEditableDropDownIsNotCompletedFromTheEntries)
{
    Make(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // The second case below types this whole entry in capitals, so a completion that matched
    // without regard to case would change what was typed.
    combo.AddString(u"http://example.org/page");
    struct Case {
        const char* typed;
    };
    // A prefix of an entry, one that differs only in case, and one that matches nothing.
    for (const Case c : {Case{"http://example.org"}, Case{"HTTP://EXAMPLE.ORG/PAGE"}, Case{"Tim"}}) {
        SCOPED_TRACE(c.typed);
        // The text of the previous round is removed, since the keys would otherwise add to it.
        combo.SetWindowText(u"");
        W(combo)->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(uitest::Text(&combo).ToUtf8(), c.typed);
        // Even text that equals an entry except for case selects nothing.
        EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    }
}

// ---- spin --------------------------------------------------------------------------------------

class SpinDialog : public CDialog {
public:
    SpinDialog() : CDialog(IDD_SAMPLE) {}
    CSpinButtonCtrl m_spin;
    // Holds the body of a test. It runs while the dialog's controls exist, which is only during
    // DoModal.
    std::function<void(SpinDialog&)> check;

protected:
    // Attaches the spin control, runs check and ends the dialog straight away, so DoModal returns
    // without any input. The order matters: check uses m_spin, and after EndDialog the dialog is
    // on its way out.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_spin.SubclassDlgItem(IDC_COUNT_SPIN, this);
        if (check) check(*this);
        EndDialog(IDOK);
        return TRUE;
    }
};

// Finds one of the spin's two directions by the arrow its button shows, as the buttons are reached
// only through the Qt widget. Gives null when no button has that arrow.
QToolButton* Arrow(CSpinButtonCtrl& spin, Qt::ArrowType type)
{
    for (auto* b : W(spin)->findChildren<QToolButton*>()) {
        if (b->arrowType() == type) return b;
    }
    return nullptr;
}

TEST(SpinTest, TakesThePreviousControlAsBuddyAndSitsAgainstItsRightEdge)
{
    SpinDialog dialog;
    dialog.check = [](SpinDialog& d) {
        CWnd* count = d.GetDlgItem(IDC_COUNT);
        // Nothing in the test names a buddy; the spin has to have picked the edit by itself.
        EXPECT_EQ(d.m_spin.GetBuddy(), count);
        const QRect edit = W(count)->geometry();
        const QRect spin = W(d.m_spin)->geometry();
        // The edit (50 units wide, 75 pixels) gave up the spin's width on its right.
        EXPECT_EQ(spin.left(), edit.right() + 1);
        // QRect::right() is the last pixel inside, left + width - 1. An edit that began at 75 and
        // was 75 wide ended at 149, and the spin now ends there in its place.
        EXPECT_EQ(spin.right(), 75 + 75 - 1);
        EXPECT_EQ(spin.height(), edit.height());
    };
    dialog.DoModal();
    uitest::Pump();
}

TEST(SpinTest, ArrowsStepWithinTheRangeAndWritePlainNumbersIntoTheBuddy)
{
    SpinDialog dialog;
    dialog.check = [](SpinDialog& d) {
        CWnd* count = d.GetDlgItem(IDC_COUNT);
        d.m_spin.SetRange32(0, 99);
        // Both start at a value that is neither limit, so a GetRange32 that wrote nothing would be
        // noticed.
        int lo = -1;
        int hi = -1;
        d.m_spin.GetRange32(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 99);
        // One below the upper limit: the first click reaches 99 and the second has to stay there
        // instead of wrapping to 0.
        d.m_spin.SetPos32(98);
        EXPECT_EQ(uitest::Text(count), CString(u"98"));
        QTest::mouseClick(Arrow(d.m_spin, Qt::UpArrow), Qt::LeftButton);
        EXPECT_EQ(uitest::Text(count), CString(u"99"));
        QTest::mouseClick(Arrow(d.m_spin, Qt::UpArrow), Qt::LeftButton);
        EXPECT_EQ(uitest::Text(count), CString(u"99"));

        // A typed value outside the range is the position until the arrows bring it back.
        count->SetWindowText(u"250");
        // The text was set on the buddy alone, so the position must be read from the buddy and not
        // from a number the spin remembers.
        EXPECT_EQ(d.m_spin.GetPos32(), 250);
        // One step down from 250 would be 249, still above the range, so the result is the limit
        // 99.
        QTest::mouseClick(Arrow(d.m_spin, Qt::DownArrow), Qt::LeftButton);
        EXPECT_EQ(uitest::Text(count), CString(u"99"));

        d.m_spin.SetRange32(0, 100000);
        d.m_spin.SetPos32(12345);
        EXPECT_EQ(uitest::Text(count), CString(u"12345"));  // no thousands separators

        // The buddy's arrow keys step too.
        d.m_spin.SetPos32(10);
        // Two steps up and one down from 10 give 11, both in the buddy's text and as the spin's
        // position.
        QTest::keyClick(W(count), Qt::Key_Up);
        QTest::keyClick(W(count), Qt::Key_Up);
        QTest::keyClick(W(count), Qt::Key_Down);
        EXPECT_EQ(uitest::Text(count), CString(u"11"));
        EXPECT_EQ(d.m_spin.GetPos32(), 11);
    };
    dialog.DoModal();
    uitest::Pump();
}

// ---- tooltips ----------------------------------------------------------------------------------

class TipWindow : public CWnd {
public:
    CToolTipCtrl tips;
    // Shows each message to the tooltip control before the usual handling. The result comes from
    // the base class alone, so relaying never holds a message back.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        tips.RelayEvent(msg);
        return CWnd::PreTranslateMessage(msg);
    }
};

TEST(ToolTipTest, ToolsByRectangleShowTheirTextWhereThePointerRests)
{
    TipWindow window;
    ASSERT_TRUE(window.CreateEx(0, u"Tips", nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, 0));
    ASSERT_TRUE(window.tips.Create(&window));
    // The two rectangles meet at x = 100 and together cover the whole 200 by 100 window.
    const CRect left(0, 0, 100, 100);
    const CRect right(100, 0, 200, 100);
    ASSERT_TRUE(window.tips.AddTool(&window, u"Left half", &left, 1));
    // Both tools carry the number 1, and the count of 2 shows that the second one does not replace
    // the first.
    ASSERT_TRUE(window.tips.AddTool(&window, u"Right half", &right, 1));
    EXPECT_EQ(window.tips.GetToolCount(), 2);
    CString hit;
    EXPECT_TRUE(window.tips.HitTest(&window, CPoint(150, 50), &hit));
    EXPECT_EQ(hit, CString(u"Right half"));
    // x = 250 lies outside both rectangles, so no tool is hit.
    EXPECT_FALSE(window.tips.HitTest(&window, CPoint(250, 50)));

    // The window must have its final place first, because the pointer is moved to screen
    // coordinates worked out from it.
    ASSERT_TRUE(test_support::WaitForWindowPlaced(W(window)));
    ASSERT_TRUE(test_support::MovePointer(W(window), QPoint(20, 20)));
    // The first tip comes only after the initial delay, so the test waits for it, first in the
    // control's own record and then in Qt's tooltip.
    EXPECT_TRUE(uitest::WaitUntil([&] { return window.tips.GetShownText() == CString(u"Left half"); }));
    EXPECT_TRUE(uitest::WaitUntil([] { return QToolTip::text() == QStringLiteral("Left half"); }));
    // With no delay left, the tip for the right half has to be there as soon as the move has
    // arrived, so the next check does not wait.
    window.tips.SetDelayTime(TTDT_INITIAL, 0);
    ASSERT_TRUE(test_support::MovePointer(W(window), QPoint(120, 20)));
    EXPECT_EQ(window.tips.GetShownText(), CString(u"Right half"));
    // The press lands where the pointer already rests, so it is the button and not a change of
    // tool that takes the tip away.
    QTest::mousePress(W(window), Qt::LeftButton, {}, QPoint(120, 20));
    EXPECT_TRUE(window.tips.GetShownText().IsEmpty());
    window.DestroyWindow();
    uitest::Pump();
}

}  // namespace
