// Property sheets: the buttons, pages made when first shown, the help notification, validation
// on leaving a page, and what OK and Cancel do to the pages.

#include "tests/ui/SampleTemplates.h"
#include "tests/ui/UiTest.h"
#include "tests/support/Screenshot.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/DataExchange.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

using uitest::W;

namespace {

// Runs real modal sheets and drives them from inside their own loop: a body queued with
// uitest::WhenModal clicks and types once the sheet is active, and the checks after DoModal read
// what the pages were left with. The page classes tie one edit field each to a member and count
// the calls made on them. The fixture joins two pages to a sheet and records message box texts
// instead of showing them. WhenModal has to come before DoModal, and each body must end the loop
// itself with OK, Cancel or Escape.
class TextPage : public CPropertyPage {
public:
    TextPage() : CPropertyPage(IDD_FIRST_PAGE) {}
    CString m_strText;
    int inits = 0;
    int oks = 0;
    int helps = 0;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // Every notification structure begins with an NMHDR, so the code can be read before the
        // kind of notification is known. The base still gets the message, help or not.
        if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_HELP) ++helps;
        return CPropertyPage::OnNotify(wParam, lParam, result);
    }

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_PAGE_TEXT, m_strText); }
    BOOL OnInitDialog() override
    {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    void OnOK() override
    {
        ++oks;
        CPropertyPage::OnOK();
    }
};

class NumberPage : public CPropertyPage {
public:
    NumberPage() : CPropertyPage(IDD_SECOND_PAGE) {}
    int m_nNumber = 0;
    int inits = 0;
    int oks = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_PAGE_NUMBER, m_nNumber); }
    BOOL OnInitDialog() override
    {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    // The base is not called here, yet a test expects -12 in m_nNumber after OK: saving the field
    // does not depend on this override.
    void OnOK() override { ++oks; }
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flags are or-ed in to keep those the sheet already has. PSH_NOAPPLYNOW is why
        // looking up ID_APPLY_NOW gives null.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
        // Only this page offers help, so the sheet's Help button is enabled on tab 0 and disabled
        // on tab 1.
        first.m_psp.dwFlags |= PSP_HASHELP;
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        // Set before DoModal, because a page copies its members into its controls when its window
        // is made.
        first.m_strText = u"start";
        second.m_nNumber = 3;
        // The handler captures this fixture, so TearDown has to put the old one back before the
        // fixture goes. Returning IDOK answers a box at once, and no second modal loop starts
        // inside the sheet's.
        m_previous = AfxSetMessageBoxHandler([this](LPCWSTR text, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(m_previous);
        uitest::Pump();
    }

    // Call this only while the sheet has a window, since the widget is dereferenced without a
    // check.
    QTabBar* Tabs() const { return W(sheet)->findChild<QTabBar*>(); }

    CPropertySheet sheet{u"Docket"};
    TextPage first;
    NumberPage second;
    // Message texts in the order they were raised; the size tells how many attempts were refused.
    std::vector<CString> boxes;

private:
    MessageBoxHandler m_previous;
};

TEST_F(PropertySheetTest, ShowsTabsAndButtonsAndMakesPagesWhenFirstShown)
{
    // Only queued here; the body runs later, inside DoModal, so capturing locals by reference
    // works.
    uitest::WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Docket"));
        ASSERT_NE(Tabs(), nullptr);
        EXPECT_EQ(Tabs()->count(), 2);
        EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("First"));
        EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("Second"));
        EXPECT_NE(sheet.GetDlgItem(IDOK), nullptr);
        EXPECT_NE(sheet.GetDlgItem(IDCANCEL), nullptr);
        EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr);
        ASSERT_NE(sheet.GetDlgItem(IDHELP), nullptr);
        EXPECT_TRUE(sheet.GetDlgItem(IDHELP)->IsWindowEnabled());
        EXPECT_NE(first.m_hWnd, nullptr);
        // The second page has no window until its tab is clicked below.
        EXPECT_EQ(second.m_hWnd, nullptr);
        EXPECT_EQ(first.GetParent(), &sheet);
        EXPECT_EQ(uitest::Text(first.GetDlgItem(IDC_PAGE_TEXT)), CString(u"start"));

        QTest::mouseClick(W(sheet.GetDlgItem(IDHELP)), Qt::LeftButton);
        EXPECT_EQ(first.helps, 1);

        QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(1).center());
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_NE(second.m_hWnd, nullptr);
        EXPECT_TRUE(second.IsWindowVisible());
        EXPECT_FALSE(first.IsWindowVisible());
        EXPECT_FALSE(sheet.GetDlgItem(IDHELP)->IsWindowEnabled());  // the second page has no help
        EXPECT_EQ(uitest::Text(second.GetDlgItem(IDC_PAGE_NUMBER)), CString(u"3"));
        test_support::SaveScreenshot(modal, QStringLiteral("property-sheet.png"));
        QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(0).center());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        QTest::mouseClick(W(sheet.GetDlgItem(IDCANCEL)), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(first.inits, 1);
    // Each page was shown, and the first one twice, but a page left behind is hidden and not
    // destroyed, so each count stays at 1.
    EXPECT_EQ(second.inits, 1);
    EXPECT_EQ(first.oks, 0);
    EXPECT_EQ(first.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, OkSavesAndAppliesEveryPageThatWasShown)
{
    uitest::WhenModal([&](QWidget*) {
        // This changes the control only; m_strText follows when OK runs the data exchange.
        first.SetDlgItemText(IDC_PAGE_TEXT, u"edited");
        QTest::mouseClick(W(sheet.GetDlgItem(IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.m_strText, CString(u"edited"));
    EXPECT_EQ(first.oks, 1);
    EXPECT_EQ(second.inits, 0);  // never shown: never made, never applied
    EXPECT_EQ(second.oks, 0);
    EXPECT_EQ(second.m_nNumber, 3);
}

TEST_F(PropertySheetTest, CancelLeavesTheMembersAlone)
{
    uitest::WhenModal([&](QWidget* modal) {
        first.SetDlgItemText(IDC_PAGE_TEXT, u"edited");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(first.m_strText, CString(u"start"));
}

TEST_F(PropertySheetTest, APageWithABadValueCannotBeLeftOrAccepted)
{
    // Page indexes count from 0, so the sheet opens on the number page and the first page is not
    // made.
    sheet.m_psh.nStartPage = 1;
    uitest::WhenModal([&](QWidget* modal) {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        second.SetDlgItemText(IDC_PAGE_NUMBER, u"many");
        QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(0).center());
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(Tabs()->currentIndex(), 1);
        EXPECT_EQ(first.m_hWnd, nullptr);
        QTest::mouseClick(W(sheet.GetDlgItem(IDOK)), Qt::LeftButton);
        EXPECT_TRUE(modal->isVisible());
        // One box for the refused tab click and one for the refused OK.
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_EQ(CWnd::GetFocus(), second.GetDlgItem(IDC_PAGE_NUMBER));
        second.SetDlgItemText(IDC_PAGE_NUMBER, u"-12");
        QTest::mouseClick(W(sheet.GetDlgItem(IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(second.m_nNumber, -12);
    // OK was clicked twice, but the refused click never reached OnOK.
    EXPECT_EQ(second.oks, 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], CString(u"Please enter an integer."));
}

TEST_F(PropertySheetTest, CtrlTabAndCtrlPageKeysSwitchPagesGoingRoundWhereverTheFocusIs)
{
    TextPage third;
    sheet.AddPage(&third);
    // Same order as the AddPage calls, so step.shown indexes both the tabs and this array.
    const CPropertyPage* pages[] = {&first, &second, &third};
    uitest::WhenModal([&](QWidget* modal) {
        first.GetDlgItem(IDC_PAGE_TEXT)->SetFocus();
        // Each step starts where the last one ended: from page 0 the shown pages run 1, 2, 0, 2,
        // 1, 2, 0, 2, 1. The checks after the loop rely on ending at 1, the number page.
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
            int shown;
        } steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, 1},
            {Qt::Key_Tab, Qt::ControlModifier, 2},
            {Qt::Key_Tab, Qt::ControlModifier, 0},  // round the end
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},  // round the start
            {Qt::Key_PageUp, Qt::ControlModifier, 1},
            {Qt::Key_PageDown, Qt::ControlModifier, 2},
            {Qt::Key_PageDown, Qt::ControlModifier, 0},
            {Qt::Key_PageUp, Qt::ControlModifier, 2},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        };
        for (const auto& step : steps) {
            // Looked up afresh for each step, because the focus moves to the page just shown.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, static_cast<Qt::Key>(step.key), step.modifiers);
            EXPECT_EQ(sheet.GetActiveIndex(), step.shown);
            EXPECT_EQ(Tabs()->currentIndex(), step.shown);
            EXPECT_TRUE(pages[step.shown]->IsWindowVisible());
            // The keys that follow go to the page on show.
            EXPECT_TRUE(W(*pages[step.shown])->isAncestorOf(QApplication::focusWidget())) << "after step to " << step.shown;
        }
        // Alt or no Ctrl leaves the pages alone; a page with a bad value is not left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        second.SetDlgItemText(IDC_PAGE_NUMBER, u"many");
        second.GetDlgItem(IDC_PAGE_NUMBER)->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(boxes.size(), 1u);
        second.SetDlgItemText(IDC_PAGE_NUMBER, u"4");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

}  // namespace

namespace {

// The host's window in a corner of the screen: the sheet centred over it would leave OK and
// Cancel off the screen.
TEST(PropertySheetPlacement, ASheetOverAnOwnerInACornerKeepsItsButtonsOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CWnd owner;
    // The owner is 200 by 160 and starts 100 left of and 80 above the screen's last pixel, so its
    // centre lies on the corner. A sheet centred there would have about three quarters of its area
    // off the screen.
    ASSERT_TRUE(owner.CreateEx(0, u"Owner", u"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, screen.right() - 100,
                               screen.bottom() - 80, 200, 160, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W(owner)));
    CPropertySheet sheet(u"Docket", &owner);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    TextPage page;
    sheet.AddPage(&page);
    uitest::WhenModal([&](QWidget* modal) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        // Polled, as a window system may still move the window after showing it. The frame
        // geometry takes in the title bar too.
        EXPECT_TRUE(uitest::WaitUntil([&] { return screen.contains(modal->frameGeometry()); }));
        for (int id : {IDOK, IDCANCEL}) {
            const QWidget* button = W(sheet.GetDlgItem(id));
            ASSERT_NE(button, nullptr);
            // A child's own position is relative to its parent, so its top left corner is mapped
            // to screen coordinates before comparing.
            EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << id;
        }
        QTest::mouseClick(W(sheet.GetDlgItem(IDCANCEL)), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    owner.DestroyWindow();
    uitest::Pump();
}

}  // namespace
