// The module's own dialog templates, built into windows: sizes, the controls the pages address
// by id, initial list entries, spin buddies and the controls hidden in the template.

#include "tests/ui/UiTest.h"
#include "tests/support/Screenshot.h"

#include "platform/system/ExtensionModule.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "resources/DialogTemplates.h"
#include "resources/ModuleResources.h"
#include "tests/support/ResourceModule.h"

#include <gtest/gtest.h>


#include <vector>

using uitest::W;

namespace {

// Builds the module's dialog templates into real windows and compares the controls with what the
// templates promise. The two pages are created as children of a host window, while the two dialogs
// run modally and are closed by a simulated Escape. The templates come from a resource module that
// has to be registered before any test runs, so it is done here, in the initializer of a constant.
// The comma expression only supplies the value true, and the test framework takes ownership of the
// environment.
const bool kRegistered =
    (::testing::AddGlobalTestEnvironment(new test_support::ResourceModule(DocketResources())), true);

void Screenshot(const CWnd& wnd, const char* name)
{
    test_support::SaveScreenshot(W(wnd), QString::fromUtf8(name) + QStringLiteral(".png"));
}

void ExpectControls(const CWnd& dialog, std::initializer_list<int> ids)
{
    // EXPECT rather than ASSERT, so one run reports every missing id and not just the first.
    for (int id : ids) EXPECT_NE(dialog.GetDlgItem(id), nullptr) << "control " << id;
}

// Gives -1 for a control that does not exist, so that a missing list is not mistaken for an empty
// one, which gives 0.
int Entries(const CWnd& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    return item ? static_cast<int>(item->SendMessage(CB_GETCOUNT)) : -1;
}

// Pages are made inside a window, as the property sheet makes them.
class PageHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, u"Host", u"Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 700, 500, nullptr, 0));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        uitest::Pump();
    }
    CWnd host;
};

TEST_F(PageHost, GeneralPageHoldsEveryControlOfEverySource)
{
    CDialog page;
    ASSERT_TRUE(page.Create(IDD_GENERAL, &host, true));
    page.ShowWindow(SW_SHOW);
    CRect client;
    page.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(588, 452));
    ExpectControls(page, {5053, 5058, 5032, 5033, 5054, 5059, 5044, 5085, 5086, 5087, 5088, 5107, 5108, 5060, 5045, 5066,
                          5065, 5068, 5067, 5061, 5047, 5062, 5048, 5063, 5049, 5070, 5052, 5080, 5046});
    EXPECT_EQ(Entries(page, 5053), 6);
    EXPECT_EQ(Entries(page, 5046), 2);
    // The combo box is there but starts empty; a missing one would give -1.
    EXPECT_EQ(Entries(page, 5067), 0);
    EXPECT_TRUE(page.GetDlgItem(5048)->GetStyle() & ES_PASSWORD);
    EXPECT_EQ(page.GetDlgItem(5085)->GetClassName(), CString(u"SysListView32"));
    Screenshot(page, "general-page");
}

TEST_F(PageHost, StylePageHasItsSpinsOnTheirEditsAndAnEmptyFamilyEntry)
{
    CDialog page;
    ASSERT_TRUE(page.Create(IDD_STYLE, &host, true));
    page.ShowWindow(SW_SHOW);
    ExpectControls(page, {5043, 282, 5083, 5088, 304, 5076, 5077, 147, 168, 1462, 172, 1466, 173, 1467, 5078, 5079, 5082,
                          5080, 5081, 283, 284, 5085, 5089, 285});
    // Each pair is the spin's id, then the id of the edit it must be attached to.
    const std::pair<int, int> spins[] = {{5077, 5076}, {1462, 168}, {1466, 172}, {1467, 173}, {5079, 5078}, {5081, 5080}};
    for (const auto& [spin, edit] : spins) {
        CWnd* s = page.GetDlgItem(spin);
        ASSERT_NE(s, nullptr);
        // UDM_GETBUDDY returns the buddy's window handle as a plain number, hence the cast before
        // comparing it with the edit's handle.
        EXPECT_EQ(reinterpret_cast<HWND>(s->SendMessage(UDM_GETBUDDY)), page.GetDlgItem(edit)->m_hWnd) << spin;
    }
    EXPECT_EQ(Entries(page, 5043), 1);
    // Length 0 means the first entry exists and has no text; an index without an entry would give
    // CB_ERR, which is -1.
    EXPECT_EQ(page.GetDlgItem(5043)->SendMessage(CB_GETLBTEXTLEN, 0), 0);
    Screenshot(page, "style-page");
}

TEST(ModuleTemplatesTest, EventDialogStartsWithThePageControlsAndEndDateHidden)
{
    class EventLike : public CDialog {
    public:
        EventLike() : CDialog(IDD_EVENT) {}

    protected:
        // The checks run here because the controls exist once the base call has returned, and
        // nothing has yet changed the state the template gave them.
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            ExpectControls(*this, {5101, 5103, 5105, 5106, 5075, 5076, 147, 5015, 205, 5033, 434, 192, 426, 150, IDOK, IDCANCEL});
            // Reads the control's own style bit. IsWindowVisible also depends on the parents, so
            // it could be false here just because the dialog is not shown yet.
            EXPECT_FALSE(GetDlgItem(5105)->GetStyle() & WS_VISIBLE);
            EXPECT_FALSE(GetDlgItem(5105)->IsWindowEnabled());
            EXPECT_FALSE(GetDlgItem(434)->GetStyle() & WS_VISIBLE);
            EXPECT_TRUE(GetDlgItem(434)->GetStyle() & ES_READONLY);
            EXPECT_FALSE(GetDlgItem(192)->GetStyle() & WS_VISIBLE);
            EXPECT_EQ(Entries(*this, 5015), 2);
            EXPECT_EQ(Entries(*this, 150), 4);
            EXPECT_EQ(uitest::Text(GetDlgItem(205)), CString(u"URL:"));
            return TRUE;
        }
    };
    EventLike dialog;
    // Has to be set up before DoModal, which does not return until the dialog closes. The callback
    // runs while the dialog is open, and its Escape is what ends DoModal with IDCANCEL.
    uitest::WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal->size(), QSize(545, 340));
        Screenshot(dialog, "event-dialog");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    uitest::Pump();
}

TEST(ModuleTemplatesTest, SelectPageDialogIsResizableWithItsTree)
{
    CDialog dialog(IDD_SELECT_PAGE);
    uitest::WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Select Page"));
        // WS_THICKFRAME is the sizing border, the style that makes the dialog resizable.
        EXPECT_TRUE(dialog.GetStyle() & WS_THICKFRAME);
        ASSERT_NE(dialog.GetDlgItem(1006), nullptr);
        EXPECT_EQ(dialog.GetDlgItem(1006)->GetClassName(), CString(u"SysTreeView32"));
        ExpectControls(dialog, {IDOK, IDCANCEL});
        Screenshot(dialog, "select-page-dialog");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    uitest::Pump();
}

}  // namespace
