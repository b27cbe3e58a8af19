// Message maps: handlers found by message, by notification code and control id, through the
// base classes' maps, and notifications reflected back to the control that sent them.

#include "tests/ui/UiTest.h"
#include "tests/support/WindowSystem.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CommCtrl.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <string>
#include <vector>

using uitest::W;

namespace {

// Sends messages and mouse clicks to a live window and checks which handler answers. A message is
// looked up in the map of the window's own class first, then in those of its bases, and one
// without an entry gets the default processing. The handlers leave traces in public members, which
// the tests read afterwards together with the value SendMessage returns. The fixture makes a new
// window for each test, so no trace carries over to the next.
constexpr UINT WM_PING = WM_USER + 5;
constexpr UINT WM_BASE_ONLY = WM_USER + 6;

class BaseWindow : public CWnd {
public:
    std::vector<std::string> log;

protected:
    LRESULT OnPing(WPARAM, LPARAM)
    {
        log.push_back("base ping");
        return 1;
    }
    LRESULT OnBaseOnly(WPARAM w, LPARAM)
    {
        log.push_back("base only");
        return static_cast<LRESULT>(w) * 2;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
    ON_MESSAGE(WM_PING, OnPing)
    ON_MESSAGE(WM_BASE_ONLY, OnBaseOnly)
END_MESSAGE_MAP()

class DerivedWindow : public BaseWindow {
public:
    int clicks42 = 0;
    int clicks43 = 0;
    UINT notifiedCode = 0;
    std::vector<std::pair<int, int>> sizes;

protected:
    // Hides the base's OnPing instead of overriding it, as neither is virtual. Which one runs
    // depends on which map is searched first.
    LRESULT OnPing(WPARAM w, LPARAM l)
    {
        log.push_back("derived ping");
        return static_cast<LRESULT>(w) + l;
    }
    void OnClick42() { ++clicks42; }
    void OnClick43() { ++clicks43; }
    void OnTreeSelChanged(NMHDR* hdr, LRESULT* result)
    {
        // The code goes to the test through the member; the 7 written to *result becomes the
        // return value of SendMessage.
        notifiedCode = hdr->code;
        *result = 7;
    }
    void OnSize(UINT type, int cx, int cy)
    {
        CWnd::OnSize(type, cx, cy);
        sizes.emplace_back(cx, cy);
    }

    DECLARE_MESSAGE_MAP()
};

// Naming BaseWindow as the parent map keeps its entries in reach: WM_BASE_ONLY has no entry here
// and is found there.
BEGIN_MESSAGE_MAP(DerivedWindow, BaseWindow)
    ON_MESSAGE(WM_PING, OnPing)
    ON_BN_CLICKED(42, OnClick42)
    ON_BN_CLICKED(43, OnClick43)
    ON_NOTIFY(TVN_SELCHANGED, 77, OnTreeSelChanged)
    ON_WM_SIZE()
END_MESSAGE_MAP()

// A button that answers its own clicks, as a control that opens something when pressed.
class SelfClickingButton : public CButton {
public:
    int clicks = 0;

protected:
    void OnReflectedClick() { ++clicks; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfClickingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEx(0, u"TestWindow", u"Messages", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200,
                                    nullptr, 0));
    }
    void TearDown() override
    {
        window.DestroyWindow();
        uitest::Pump();
    }

    DerivedWindow window;
};

TEST_F(MessageMapTest, OwnMessagesReachTheMostDerivedHandlerAndBaseEntriesStayReachable)
{
    // 40 + 2 comes from the derived handler; the base one would have returned 1.
    EXPECT_EQ(window.SendMessage(WM_PING, 40, 2), 42);
    EXPECT_EQ(window.SendMessage(WM_BASE_ONLY, 21), 42);
    EXPECT_EQ(window.SendMessage(WM_USER + 99, 1, 1), 0);  // no handler: the default processing
    EXPECT_EQ(window.log, (std::vector<std::string>{"derived ping", "base only"}));
}

TEST_F(MessageMapTest, ClicksOnChildButtonsArriveByControlId)
{
    CButton a;
    CButton b;
    ASSERT_TRUE(a.Create(u"A", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &window, 42));
    ASSERT_TRUE(b.Create(u"B", WS_VISIBLE | BS_PUSHBUTTON, CRect(100, 10, 180, 40), &window, 43));
    QTest::mouseClick(W(a), Qt::LeftButton);
    QTest::mouseClick(W(a), Qt::LeftButton);
    QTest::mouseClick(W(b), Qt::LeftButton);
    EXPECT_EQ(window.clicks42, 2);
    EXPECT_EQ(window.clicks43, 1);
}

TEST_F(MessageMapTest, ReflectedClickIsTakenByTheControlBeforeItsParent)
{
    SelfClickingButton button;
    // The id is 42 because the parent has a click entry for it. If the button let the click
    // through, clicks42 would become 1.
    ASSERT_TRUE(button.Create(u"Self", WS_VISIBLE, CRect(10, 10, 90, 40), &window, 42));
    QTest::mouseClick(W(button), Qt::LeftButton);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(window.clicks42, 0);
}

TEST_F(MessageMapTest, NotificationsMatchCodeAndId)
{
    NMHDR hdr;
    hdr.code = TVN_SELCHANGED;
    hdr.idFrom = 77;
    EXPECT_EQ(window.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&hdr)), 7);
    EXPECT_EQ(window.notifiedCode, TVN_SELCHANGED);

    // Cleared so that a wrong call would show. Code and id must both match: first the right code
    // comes with id 78, then the right id with another code, and both get the default 0.
    window.notifiedCode = 0;
    hdr.idFrom = 78;
    EXPECT_EQ(window.SendMessage(WM_NOTIFY, 78, reinterpret_cast<LPARAM>(&hdr)), 0);
    hdr.idFrom = 77;
    hdr.code = TVN_ITEMEXPANDED;
    EXPECT_EQ(window.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&hdr)), 0);
    EXPECT_EQ(window.notifiedCode, 0u);
}

TEST_F(MessageMapTest, ResizingSendsTheNewClientSize)
{
    // Sizes reported while the window was being created must not satisfy the wait below.
    window.sizes.clear();
    window.SetWindowPos(nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
    // On a real server the new size comes back from the window manager some time later.
    test_support::WaitFor([&] { return !window.sizes.empty() && window.sizes.back() == std::make_pair(320, 240); });
    ASSERT_FALSE(window.sizes.empty());
    EXPECT_EQ(window.sizes.back(), std::make_pair(320, 240));
    CRect client;
    window.GetClientRect(&client);
    // The client area has the full 320 by 240 passed to SetWindowPos, although the window has a
    // caption: the caption is not taken off the size.
    EXPECT_EQ(client, CRect(0, 0, 320, 240));
}

}  // namespace
