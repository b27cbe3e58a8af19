// The Style page inside a sheet: the family list and its fallback, the four size lists, the
// colour pickers, the integer edits with their spins, and the integer validation.

#include "tests/editor/SheetTest.h"

#include "controls/ColorPicker.h"
#include "editor/GeneralPage.h"
#include "editor/StylePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <functional>

using editortest::Click;
using editortest::Pick;
using uitest::W;

namespace {

// These tests open the property sheet for real, work its controls while the modal loop runs, and
// compare the page's members once the loop has ended. A test fills the members first and then
// calls Run, whose body sees the controls as the sheet shows them. Checks inside a body therefore
// concern what is shown, and checks after Run concern what the OK button wrote back. Message boxes
// are caught by a handler, so a refused entry is seen as a recorded text.
constexpr int IDC_FONT_FAMILY = 5043;
// The order is that of the text, title, month and badge sizes, so 284 (title) stands before 283
// (month).
constexpr int kSizeLists[] = {282, 284, 283, 285};

class StylePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        // The index counts from zero in the order of the AddPage calls below. Index 1 is the style
        // page, so it is the active one when a body runs.
        sheet.m_psh.nStartPage = 1;
        general.m_nDataSource = 5;
        sheet.AddPage(&general);
        sheet.AddPage(&page);
        page.m_strFontFamily = u"Arial";
        page.m_nFontSize = 10;
        page.m_nTitleFontSize = 20;
        page.m_nMonthFontSize = 24;
        page.m_nBadgeFontSize = 40;
        page.m_nBreakpoint = 768;
        // Answering IDOK at once keeps a message from opening a modal loop of its own, which would
        // hold up the body that caused it.
        m_previous = AfxSetMessageBoxHandler([this](LPCWSTR text, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        AfxSetMessageBoxHandler(m_previous);
        uitest::Pump();
    }

    // DoModal blocks, so the body is queued first and runs from within the loop. The closing click
    // comes after the body, even when an ASSERT in the body returns early, because that leaves
    // only the lambda. A body that ends with an entry the page refuses would leave the sheet open.
    INT_PTR Run(const std::function<void()>& body, bool ok = true)
    {
        uitest::WhenModal([&, ok](QWidget*) {
            body();
            Click(sheet.GetDlgItem(ok ? IDOK : IDCANCEL));
        });
        return sheet.DoModal();
    }

    // The cast is unchecked and the control is dereferenced, so the id must belong to a combo box
    // on the created page.
    CComboBox* List(int id) const { return static_cast<CComboBox*>(CWnd::FromHandlePermanent(*page.GetDlgItem(id))); }
    CString SelectedText(int id) const
    {
        CComboBox* list = List(id);
        const int selected = list->GetCurSel();
        // The marker tells a list without a selection from one whose empty entry is selected,
        // which gives an empty text.
        CString text = u"(none)";
        if (selected != CB_ERR) list->GetLBText(selected, text);
        return text;
    }

    CPropertySheet sheet{u"Docket"};
    CGeneralPage general;
    CStylePage page;
    std::vector<CString> boxes;

private:
    MessageBoxHandler m_previous;
};

TEST_F(StylePageTest, TheFamilyShownIsFoundByPrefixOrFallsBackToArialWithoutChangingTheStoredOne)
{
    struct Case {
        LPCWSTR stored;
        LPCWSTR shown;
    };
    // In turn: an unknown name falls back to Arial, a prefix finds the longer name, letter case is
    // ignored, and an empty name selects the empty entry.
    const Case cases[] = {
        {u"NoSuchFamily", u"Arial"},
        {u"Times", u"Times New Roman"},
        {u"liberation serif", u"Liberation Serif"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.stored).ToUtf8());
        page.m_strFontFamily = c.stored;
        Run([&] {
            CComboBox* families = List(IDC_FONT_FAMILY);
            ASSERT_GT(families->GetCount(), 3);
            CString first;
            families->GetLBText(0, first);
            EXPECT_EQ(first, CString());  // the template's empty entry, sorted first
            EXPECT_EQ(SelectedText(IDC_FONT_FAMILY), CString(c.shown));
        });
        // OK was pressed without a pick, so "Times" must remain "Times" although the list showed
        // "Times New Roman".
        EXPECT_EQ(page.m_strFontFamily, CString(c.stored));
    }
}

TEST_F(StylePageTest, PickingAFamilyStoresItsName)
{
    page.m_strFontFamily = u"Times";
    Run([&] {
        CComboBox* families = List(IDC_FONT_FAMILY);
        const int arial = families->FindStringExact(-1, u"Arial");
        ASSERT_NE(arial, CB_ERR);
        Pick(families, arial);
    });
    EXPECT_EQ(page.m_strFontFamily, CString(u"Arial"));
}

TEST_F(StylePageTest, EverySizeListOffersTheSameThirtyFiveSizes)
{
    page.m_nFontSize = 17;  // no entry
    page.m_nTitleFontSize = 6;
    page.m_nMonthFontSize = 36;
    page.m_nBadgeFontSize = 160;
    Run([&] {
        for (const int id : kSizeLists) {
            SCOPED_TRACE(id);
            CComboBox* list = List(id);
            ASSERT_EQ(list->GetCount(), 35);
            for (int i = 0; i < 35; ++i) {
                CString text;
                list->GetLBText(i, text);
                EXPECT_EQ(text.ToUtf8(), std::to_string(CStylePage::kFontSizes[i]));
            }
        }
        // 17 is not among the sizes, so nothing is selected. The check after Run shows that OK
        // then leaves the 17 in place.
        EXPECT_EQ(SelectedText(282), CString(u"(none)"));
        EXPECT_EQ(SelectedText(284), CString(u"6"));
        EXPECT_EQ(SelectedText(283), CString(u"36"));
        EXPECT_EQ(SelectedText(285), CString(u"160"));
        // The loop above compares the lists with this same table, so a few fixed values are needed
        // to notice a change in the table itself.
        EXPECT_EQ(CStylePage::kFontSizes[10], 16);
        EXPECT_EQ(CStylePage::kFontSizes[16], 28);
        EXPECT_EQ(CStylePage::kFontSizes[18], 36);
    });
    EXPECT_EQ(page.m_nFontSize, 17);
    EXPECT_EQ(page.m_nTitleFontSize, 6);
}

TEST_F(StylePageTest, EachSizeListWritesItsOwnSize)
{
    Run([&] {
        // The second argument is an index into kFontSizes, not a size. Four different results
        // reveal a list that writes another list's member.
        Pick(page.GetDlgItem(282), 0);   // 6
        Pick(page.GetDlgItem(284), 11);  // 18
        Pick(page.GetDlgItem(283), 19);  // 40
        Pick(page.GetDlgItem(285), 34);  // 160
    });
    EXPECT_EQ(page.m_nFontSize, 6);
    EXPECT_EQ(page.m_nTitleFontSize, 18);
    EXPECT_EQ(page.m_nMonthFontSize, 40);
    EXPECT_EQ(page.m_nBadgeFontSize, 160);
}

TEST_F(StylePageTest, ThePickersShowTheColoursAndGiveThemBack)
{
    // Each colour is different, so a picker tied to the wrong member shows up.
    page.m_crBorder = 0x010101;
    page.m_crText = 0x020202;
    page.m_crBackground = 0x030303;
    page.m_crBadgeBackground = 0x040404;
    page.m_crStripedBackground = 0x050505;
    page.m_crBadgeText = 0x060606;
    const std::pair<int, COLORREF> pickers[] = {{304, 0x010101}, {147, 0x020202},  {5083, 0x030303},
                                                {5085, 0x040404}, {5088, 0x050505}, {5089, 0x060606}};
    Run([&] {
        for (const auto& [id, color] : pickers) {
            auto* picker = dynamic_cast<CColorPicker*>(CWnd::FromHandlePermanent(*page.GetDlgItem(id)));
            ASSERT_NE(picker, nullptr) << id;
            EXPECT_EQ(picker->GetColor(), color) << id;
            EXPECT_TRUE(picker->GetDefaultText().IsEmpty()) << id;
        }
        // A COLORREF holds red in its lowest byte, so this is pure red. Only this picker changes;
        // the border checked below must keep its colour.
        dynamic_cast<CColorPicker*>(CWnd::FromHandlePermanent(*page.GetDlgItem(5089)))->SetColor(0x0000FF);
        test_support::SaveScreenshot(W(sheet), QStringLiteral("sheet-style-page.png"));
    });
    EXPECT_EQ(page.m_crBorder, 0x010101u);
    EXPECT_EQ(page.m_crBadgeText, 0x0000FFu);
}

TEST_F(StylePageTest, TheIntegerEditsHaveTheirSpinsAndRangesAndTheBreakpointHasNone)
{
    page.m_nBorderWidth = 1;
    page.m_nBorderRadius = 2;
    page.m_nPaddingX = 3;
    page.m_nPaddingY = 4;
    page.m_nLeftBorderWidth = 5;
    page.m_nDateColumnWidth = 6;
    struct Case {
        int edit;
        int spin;
        int upper;
        LPCWSTR shown;
    };
    const Case cases[] = {{5076, 5077, 99, u"1"}, {168, 1462, 99, u"2"},  {172, 1466, 100, u"3"},
                          {173, 1467, 100, u"4"}, {5078, 5079, 100, u"5"}, {5080, 5081, 99, u"6"}};
    Run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.edit);
            EXPECT_EQ(uitest::Text(page.GetDlgItem(c.edit)), CString(c.shown));
            auto* spin = static_cast<CSpinButtonCtrl*>(CWnd::FromHandlePermanent(*page.GetDlgItem(c.spin)));
            ASSERT_NE(spin, nullptr);
            // Starting at -1 keeps a range that was never filled in from passing as a lower bound
            // of 0.
            int lower = -1;
            int upper = -1;
            spin->GetRange32(lower, upper);
            EXPECT_EQ(lower, 0);
            EXPECT_EQ(upper, c.upper);
            EXPECT_EQ(spin->GetBuddy(), page.GetDlgItem(c.edit));
        }
        EXPECT_EQ(uitest::Text(page.GetDlgItem(5082)), CString(u"768"));
        // The breakpoint has no spin id to look up, so every child of the page is visited and each
        // up-down control is asked for its buddy.
        for (CWnd* child = page.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (child->GetClassName() == CString(u"msctls_updown32")) {
                EXPECT_NE(reinterpret_cast<HWND>(child->SendMessage(UDM_GETBUDDY)), page.GetDlgItem(5082)->m_hWnd);
            }
        }
        // Typed values beyond the range are kept; the arrows then step within it.
        page.SetDlgItemText(5077 - 1, u"250");
        // The spin ends at 99: the first Up goes from 98 to 99 and the second stays there.
        page.SetDlgItemText(5080, u"98");
        W(page.GetDlgItem(5080))->setFocus();
        QTest::keyClick(W(page.GetDlgItem(5080)), Qt::Key_Up);
        QTest::keyClick(W(page.GetDlgItem(5080)), Qt::Key_Up);
        EXPECT_EQ(uitest::Text(page.GetDlgItem(5080)), CString(u"99"));
        page.SetDlgItemText(5082, u"-1200");
    });
    // 250 was typed into edit 5076, whose spin ends at 99; the limit binds the arrows, not the
    // text.
    EXPECT_EQ(page.m_nBorderWidth, 250);
    EXPECT_EQ(page.m_nDateColumnWidth, 99);
    EXPECT_EQ(page.m_nBreakpoint, -1200);
}

TEST_F(StylePageTest, AnEditWithoutAnIntegerKeepsThePageOpenUntilItHasOne)
{
    const int edits[] = {168, 5076, 5078, 172, 173, 5080, 5082};
    for (const int id : edits) {
        SCOPED_TRACE(id);
        boxes.clear();
        EXPECT_EQ(Run([&] {
            // The text begins with digits, so this also shows that a leading number is not enough.
            page.SetDlgItemText(id, u"12px");
            Click(sheet.GetDlgItem(IDOK));
            EXPECT_TRUE(W(sheet)->isVisible());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], CString(u"Please enter an integer."));
            // On an X server the focus arrives from the server, a moment later.
            EXPECT_TRUE(uitest::WaitUntil([&] { return CWnd::GetFocus() == page.GetDlgItem(id); }));
            // Leaving for the other page is refused as well.
            editortest::ShowTab(sheet, 0);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            // A negative integer is valid even below the spins' lower bound of 0. It lets the OK
            // click in Run succeed where the one above was refused.
            page.SetDlgItemText(id, u"-7");
        }), IDOK);
    }
    EXPECT_EQ(page.m_nBorderRadius, -7);
    EXPECT_EQ(page.m_nBreakpoint, -7);
}

}  // namespace
