/*
 * Checks how CThemeHelper finds, keeps and closes a theme handle, and how CColorPicker paints with
 * the visual-style library and without it. Two real frames supply the window handles: the first
 * also serves as the application's main window, the second is the pickers' parent. Counters
 * exported by the library show what the helper did behind its answers. Tests read a counter, make
 * requests and then compare differences, since the counts belong to the library and not to one
 * helper. The painting tests compare pixels of grabbed pictures.
 */
#include "controls/ColorPicker.h"
#include "controls/ThemeHelper.h"
#include "platform/base/CString.h"
#include "platform/system/CWinApp.h"
#include "platform/system/ModuleLoader.h"
#include "platform/ui/SystemMetrics.h"
#include "tests/controls/ControlsUi.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace controlstest;

namespace {

// A name that no library should have. The tests of the classic drawing path depend on the load
// failing.
constexpr LPCWSTR kMissingLibrary = u"libdocket-no-such-theme.so";

// The library's own counts of theme handles, through a reference of the test's own: how many are
// open now, and how many were ever opened (a freed handle's address may be handed out again, so
// only the second tells a cached answer from a new one).
class OpenThemes {
public:
    // Holding a reference keeps the two function pointers usable while helpers under test come and
    // go with references of their own.
    OpenThemes() : m_library(AfxLoadLibrary(CString::FromUtf8(DOCKET_UXTHEME_PATH)))
    {
        m_count = reinterpret_cast<PFN_GetOpenThemeCount>(AfxGetProcAddress(m_library, "GetOpenThemeCount"));
        m_total = reinterpret_cast<PFN_GetOpenedThemeTotal>(AfxGetProcAddress(m_library, "GetOpenedThemeTotal"));
    }
    ~OpenThemes() { AfxFreeLibrary(m_library); }
    // -1 stands for a missing export, so that it can't be taken for a count of 0. SetUp turns it
    // into a failure.
    int operator()() const { return m_count ? m_count() : -1; }
    int opened() const { return m_total ? m_total() : -1; }

private:
    HMODULE m_library = nullptr;
    PFN_GetOpenThemeCount m_count = nullptr;
    PFN_GetOpenedThemeTotal m_total = nullptr;
};

class ThemeHelperTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test's body, so the tests can rely on both
    // windows and both counters.
    void SetUp() override
    {
        ASSERT_TRUE(first.CreateFrame(50, 50, 200, 100));
        ASSERT_TRUE(second.CreateFrame(300, 50, 200, 100));
        ASSERT_GE(openThemes(), 0) << "the visual-style library was not found";
        ASSERT_GE(openThemes.opened(), 0) << "the visual-style library counts no opened handles";
    }
    // Runs after a failed SetUp too, so it may meet a frame whose creation did not succeed.
    void TearDown() override
    {
        first.DestroyWindow();
        second.DestroyWindow();
        Pump();
    }

    // Declared before the frames and therefore destroyed after them: the library reference
    // outlasts both.
    OpenThemes openThemes;
    CRecordingFrame first;
    CRecordingFrame second;
};

// A picker bound to another visual-style library file than the system's.
class CPickerWithLibrary : public CColorPicker {
public:
    explicit CPickerWithLibrary(LPCWSTR library) : CColorPicker(library) {}
};

// A single fixed format lets two pictures be compared with operators, and RGB32 makes every pixel
// opaque, as are the three-argument QColor values the tests expect.
QImage Picture(const CWnd& wnd)
{
    return W(wnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST_F(ThemeHelperTest, WithTheLibraryAQtApplicationIsThemed)
{
    CThemeHelper helper;
    EXPECT_TRUE(helper.IsLibraryLoaded());
    EXPECT_TRUE(helper.IsAppThemed());
}

TEST_F(ThemeHelperTest, WithoutTheLibraryEverythingAnswersHarmlessly)
{
    CThemeHelper helper(kMissingLibrary);
    EXPECT_FALSE(helper.IsLibraryLoaded());
    EXPECT_FALSE(helper.IsAppThemed());
    EXPECT_EQ(helper.OpenThemeData(first.GetSafeHwnd(), u"COMBOBOX"), nullptr);
    EXPECT_EQ(helper.CloseThemeData(), 0);
    const RECT r{0, 0, 10, 10};
    // Nothing is checked after this call: it passes by returning, although its first argument is
    // null.
    helper.DrawThemeBackground(nullptr, CP_DROPDOWNBUTTON, CBXS_NORMAL, &r, &r);
}

TEST_F(ThemeHelperTest, TheCacheServesTheSameWindowAndClassInAnyLetterCase)
{
    // Read rather than assumed to be 0, because
    // AHandleOfAWindowThatIsGoneIsForgottenWithoutClosing leaves a handle counted as open.
    const int before = openThemes();
    CThemeHelper helper;
    HTHEME theme = helper.OpenThemeData(first.GetSafeHwnd(), u"COMBOBOX");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(helper.OpenThemeData(first.GetSafeHwnd(), u"combobox"), theme);
    EXPECT_EQ(helper.OpenThemeData(first.GetSafeHwnd(), u"ComboBox"), theme);
    EXPECT_EQ(openThemes(), before + 1);
    // S_OK is 0 as well, so both closes give the same answer. Only the count shows that the first
    // one released a handle.
    EXPECT_EQ(helper.CloseThemeData(), S_OK);
    EXPECT_EQ(openThemes(), before);
    EXPECT_EQ(helper.CloseThemeData(), 0);  // nothing left to close
}

TEST_F(ThemeHelperTest, TheCacheServesARequestThatTheStoredClassListBeginsWith)
{
    const int before = openThemes();
    CThemeHelper helper;
    const HWND window = first.GetSafeHwnd();
    HTHEME theme = helper.OpenThemeData(window, u"ComboBox;Button");
    ASSERT_NE(theme, nullptr);
    struct Case {
        const char16_t* request;
        bool cached;
    };
    // The order matters. A request the cache can't serve replaces the stored list, so the longer
    // list comes last. Placed earlier, it would become the list that the later requests are
    // compared with.
    const Case cases[] = {
        {u"COMBOBOX;BUTTON", true},
        {u"combobox", true},  // the stored list begins with it
        {u"Combo", true},
        {u"COMBOBOX;BUTTON;SCROLLBAR", false},  // longer than what is stored
    };
    for (const Case& c : cases) {
        const int opened = openThemes.opened();
        const HTHEME answer = helper.OpenThemeData(window, c.request);
        ASSERT_NE(answer, nullptr) << CString(c.request).ToUtf8();
        // Compares two truth values: the total must stand still for a cached answer and must move
        // for a new one.
        EXPECT_EQ(openThemes.opened() == opened, c.cached) << CString(c.request).ToUtf8();
        if (c.cached) {
            EXPECT_EQ(answer, theme) << CString(c.request).ToUtf8();
        }
        // Holds in the uncached case too, because the replaced handle is closed when the new one
        // is opened.
        EXPECT_EQ(openThemes(), before + 1) << CString(c.request).ToUtf8();
        theme = answer;
    }
}

TEST_F(ThemeHelperTest, AnotherWindowOrClassClosesThePreviousHandle)
{
    // With n handles open at the start, the count goes to n+1 for the first request, stays there
    // for the second window and for BUTTON, falls to n for LISTBOX, and is n+1 again when the
    // scope ends.
    const int before = openThemes();
    {
        CThemeHelper helper;
        const HTHEME firstTheme = helper.OpenThemeData(first.GetSafeHwnd(), u"COMBOBOX");
        ASSERT_NE(firstTheme, nullptr);
        // The same class for another window is that window's own handle, never the first one's.
        const int opened = openThemes.opened();
        // Not compared with firstTheme: that handle is closed by now and its address may come
        // back. The total on the next line gives the proof.
        ASSERT_NE(helper.OpenThemeData(second.GetSafeHwnd(), u"COMBOBOX"), nullptr);
        EXPECT_EQ(openThemes.opened(), opened + 1);
        EXPECT_EQ(openThemes(), before + 1);
        ASSERT_NE(helper.OpenThemeData(second.GetSafeHwnd(), u"BUTTON"), nullptr);
        EXPECT_EQ(openThemes(), before + 1);
        // A class the library has no theme for leaves no handle.
        EXPECT_EQ(helper.OpenThemeData(second.GetSafeHwnd(), u"LISTBOX"), nullptr);
        // The failed request also gave up the BUTTON handle, so the helper doesn't go on offering
        // a theme for a class nobody asked for last.
        EXPECT_EQ(helper.GetThemeHandle(), nullptr);
        EXPECT_EQ(openThemes(), before);
        // Leaves a handle open, so that the destructor has something to close.
        ASSERT_NE(helper.OpenThemeData(second.GetSafeHwnd(), u"COMBOBOX"), nullptr);
    }
    // Destruction closes what is open.
    EXPECT_EQ(openThemes(), before);
}

TEST_F(ThemeHelperTest, AClassListLongerThanItsRoomIsCutWithItsTerminatorKept)
{
    // The helper keeps 259 units and a terminator; longer lists are compared as cut there.
    const std::u16string base = u"COMBOBOX;";
    // 259 fits exactly, 260 is the first length to be cut, and 400 lies well beyond. The base has
    // 9 units, so the first list is filled up with 250 X.
    for (const std::size_t length : {std::size_t{259}, std::size_t{260}, std::size_t{400}}) {
        const std::u16string list = base + std::u16string(length - base.size(), u'X');
        CThemeHelper helper;
        const HTHEME theme = helper.OpenThemeData(first.GetSafeHwnd(), list.c_str());
        ASSERT_NE(theme, nullptr) << length;
        const int opened = openThemes.opened();
        EXPECT_EQ(helper.OpenThemeData(first.GetSafeHwnd(), list.c_str()), theme) << length;
        // For length 259 the stored list is whole and the request has 261 units. It matches only
        // if the request is cut to 259 before comparing; otherwise it would count as longer than
        // the stored list and open a new handle.
        EXPECT_EQ(helper.OpenThemeData(first.GetSafeHwnd(), (list + u"YZ").c_str()), theme) << length;
        EXPECT_EQ(openThemes.opened(), opened) << length;
    }
}

TEST_F(ThemeHelperTest, AHandleOfAWindowThatIsGoneIsForgottenWithoutClosing)
{
    CRecordingFrame gone;
    ASSERT_TRUE(gone.CreateFrame(10, 10, 50, 50));
    CThemeHelper helper;
    // Kept in a variable so that the same value can be passed again after the window is destroyed.
    const HWND window = gone.GetSafeHwnd();
    HTHEME theme = helper.OpenThemeData(window, u"COMBOBOX");
    ASSERT_NE(theme, nullptr);
    const int open = openThemes();
    gone.DestroyWindow();
    Pump();
    HTHEME fresh = helper.OpenThemeData(window, u"COMBOBOX");
    EXPECT_NE(fresh, nullptr);
    // Comparing addresses is sound here: the old handle was not freed, so the library can't hand
    // out its address again.
    EXPECT_NE(fresh, theme);
    // The old handle was not handed to the library again, so it is still counted as open.
    EXPECT_EQ(openThemes(), open + 1);
}

TEST_F(ThemeHelperTest, APickerOpensItsThemeOnceAcrossPaints)
{
    AfxGetApp()->m_pMainWnd = &first;
    const int before = openThemes();
    {
        CColorPicker picker;
        ASSERT_TRUE(picker.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 30), &second, 147));
        picker.RedrawWindow();
        Pump();
        HTHEME theme = picker.GetThemeHelper().GetThemeHandle();
        ASSERT_NE(theme, nullptr);
        picker.SetColor(0x00FF0000);
        picker.RedrawWindow();
        Pump();
        EXPECT_EQ(picker.GetThemeHelper().GetThemeHandle(), theme);
        // Still one handle after the second paint, so that paint used the one opened before.
        EXPECT_EQ(openThemes(), before + 1);
        picker.DestroyWindow();
    }
    EXPECT_EQ(openThemes(), before);
    // The frame is a member of the fixture and goes with it, so the application must not keep its
    // address.
    AfxGetApp()->m_pMainWnd = nullptr;
}

TEST_F(ThemeHelperTest, ThePickerDrawsItsSwatchAndArrowBothWays)
{
    AfxGetApp()->m_pMainWnd = &first;
    CColorPicker themed;
    CPickerWithLibrary classic(kMissingLibrary);
    CPickerWithLibrary disabled(kMissingLibrary);
    CPickerWithLibrary unset(kMissingLibrary);
    ASSERT_TRUE(themed.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 30), &second, 1));
    ASSERT_TRUE(classic.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 40, 90, 60), &second, 2));
    ASSERT_TRUE(disabled.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(100, 10, 180, 30), &second, 3));
    ASSERT_TRUE(unset.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(100, 40, 180, 60), &second, 4));
    // The unset picker is left out and gets the default marker instead. The disabled one does get
    // the colour, so its plain face below comes from being disabled.
    for (CColorPicker* p : {static_cast<CColorPicker*>(&themed), static_cast<CColorPicker*>(&classic),
                            static_cast<CColorPicker*>(&disabled)})
        p->SetColor(0x000080FF);  // orange
    unset.SetColor(kDefaultColorMarker);
    disabled.EnableWindow(FALSE);
    Pump();

    const QImage themedPicture = Picture(themed);
    const QImage classicPicture = Picture(classic);
    SaveScreenshot(W(second), "color-pickers.png");
    const QColor face(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                      GetBValue(GetSysColor(COLOR_BTNFACE)));
    // A COLORREF keeps red in its lowest byte, so 0x000080FF is red FF, green 80, blue 00. The
    // pickers are 80 by 20, which puts (20, 10) at half height in the left part, inside the
    // swatch.
    EXPECT_EQ(themedPicture.pixelColor(20, 10), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(classicPicture.pixelColor(20, 10), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(Picture(disabled).pixelColor(20, 10), face);
    EXPECT_EQ(Picture(unset).pixelColor(20, 10), face);
    // The frame in the button-shadow colour.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(classicPicture.pixelColor(0, 0), QColor(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)));

    // The two arrows are drawn differently: one by the style, one as the classic frame control.
    EXPECT_TRUE(themed.GetThemeHelper().IsAppThemed());
    EXPECT_FALSE(classic.GetThemeHelper().IsAppThemed());
    const CRect arrow = themed.GetArrowRect();
    // QRect takes a width and a height where CRect holds right and bottom edges.
    const QRect area(arrow.left, arrow.top, arrow.Width(), arrow.Height());
    EXPECT_NE(themedPicture.copy(area), classicPicture.copy(area));
    // A disabled picker's classic arrow is drawn inactive.
    EXPECT_NE(Picture(disabled).copy(area), classicPicture.copy(area));
    AfxGetApp()->m_pMainWnd = nullptr;
}
