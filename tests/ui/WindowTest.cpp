// Windows: identity and relations, visibility, enabling, text, rectangles, styles, destruction
// order, mouse capture, pre-translation, keys, focus and timers, driven by real toolkit events.

#include "tests/ui/UiTest.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWindow>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <string>
#include <vector>

using uitest::W;

namespace {

// One log for every probe window in the program, so the order of events across objects can be
// compared. Other tests write to it too, so a test that reads it clears it first.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Records destruction and the input it sees.
class ProbeWindow : public CWnd {
public:
    // Pass true for deleteSelf only with an object made by new, since PostNcDestroy then deletes
    // it; a probe on the stack keeps the default.
    explicit ProbeWindow(std::string name, bool deleteSelf = false) : m_name(std::move(name)), m_deleteSelf(deleteSelf) {}

    std::vector<MSG> input;
    std::vector<std::pair<UINT, UINT>> keys;  // message, key
    std::vector<UINT> timers;
    // Null before the focus is lost, and also when it goes to no window.
    HWND killFocusTo = nullptr;
    bool swallowMoves = false;
    UINT swallowKey = 0;  // a virtual key whose WM_KEYDOWN goes no further
    std::vector<UINT> pretranslated;
    // Whole messages, so that a test can check which window a key was meant for; characters are
    // left out.
    std::vector<MSG> pretranslatedKeys;

    // Records before it decides, so swallowed messages show up here as well. TRUE ends the
    // message's journey. With swallowKey set to 'B', the WM_KEYDOWN of B stops here but its
    // WM_KEYUP goes on; zero swallows no key.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        pretranslated.push_back(msg->message);
        if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) pretranslatedKeys.push_back(*msg);
        if (swallowKey && msg->message == WM_KEYDOWN && msg->wParam == swallowKey) return TRUE;
        return swallowMoves && msg->message == WM_MOUSEMOVE;
    }

protected:
    // Logged before the base class runs, so the log shows the order in which the windows were
    // told.
    void OnDestroy()
    {
        Events().push_back("destroy " + m_name);
        CWnd::OnDestroy();
    }
    void OnNcDestroy()
    {
        Events().push_back("ncdestroy " + m_name);
        CWnd::OnNcDestroy();
    }
    // The object may be gone after this line, so nothing may follow the delete.
    void PostNcDestroy() override
    {
        if (m_deleteSelf) delete this;
    }
    // Rebuilds a message from the handler's arguments. Each coordinate is cut to 16 bits, and
    // GET_X_LPARAM reads it back with its sign: -5 is stored as 0xFFFB and comes back as -5. The
    // screen position is not among the arguments, so it is taken from the message being handled.
    void OnLButtonUp(UINT flags, CPoint point)
    {
        MSG m;
        m.message = WM_LBUTTONUP;
        m.wParam = flags;
        m.lParam = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
        m.pt = GetCurrentMessage()->pt;
        input.push_back(m);
        CWnd::OnLButtonUp(flags, point);
    }
    // Fills in just the message and the client point; wParam and pt carry nothing a test could
    // compare.
    void OnMouseMove(UINT flags, CPoint point)
    {
        MSG m;
        m.message = WM_MOUSEMOVE;
        m.lParam = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
        input.push_back(m);
        CWnd::OnMouseMove(flags, point);
    }
    void OnKeyDown(UINT ch, UINT repeat, UINT flags)
    {
        keys.emplace_back(WM_KEYDOWN, ch);
        CWnd::OnKeyDown(ch, repeat, flags);
    }
    void OnChar(UINT ch, UINT repeat, UINT flags)
    {
        keys.emplace_back(WM_CHAR, ch);
        CWnd::OnChar(ch, repeat, flags);
    }
    // Keeps the handle and not the pointer, so the comparison does not depend on how long the
    // object behind next lives.
    void OnKillFocus(CWnd* next)
    {
        killFocusTo = next ? next->m_hWnd : nullptr;
        CWnd::OnKillFocus(next);
    }
    void OnTimer(UINT_PTR id) { timers.push_back(static_cast<UINT>(id)); }

    DECLARE_MESSAGE_MAP()

private:
    std::string m_name;
    bool m_deleteSelf;
};

// The handlers are not virtual, so each one needs its entry here to be called. PreTranslateMessage
// and PostNcDestroy are virtual and need none.
BEGIN_MESSAGE_MAP(ProbeWindow, CWnd)
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_WM_TIMER()
END_MESSAGE_MAP()

constexpr DWORD kTopLevel = WS_POPUP | WS_CAPTION | WS_SYSMENU;

TEST(WindowTest, ChildrenAreFoundByIdAndKnowTheirParentAndOwner)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel, 50, 50, 300, 200, nullptr, 0));
    CButton button;
    ASSERT_TRUE(button.Create(u"Go", WS_VISIBLE, CRect(5, 5, 60, 30), &frame, 501));
    CWnd popup;
    // Without WS_CHILD the handle passed as parent becomes the owner, which is why GetOwner is
    // asked about the popup and GetParent about the button.
    ASSERT_TRUE(popup.CreateEx(0, u"Popup", nullptr, WS_POPUP, 0, 0, 50, 50, frame.m_hWnd, 0));

    EXPECT_EQ(frame.GetDlgItem(501), &button);
    // The number 502 is free at this point; a window created below takes it.
    EXPECT_EQ(frame.GetDlgItem(502), nullptr);
    EXPECT_EQ(button.GetDlgCtrlID(), 501);
    EXPECT_EQ(button.GetParent(), &frame);
    EXPECT_EQ(popup.GetOwner(), &frame);
    EXPECT_EQ(button.GetTopLevelParent(), &frame);
    EXPECT_TRUE(frame.IsChild(&button));
    EXPECT_EQ(button.GetClassName(), CString(u"BUTTON"));

    // A window without an object of its own gets a wrapper that stays the same.
    const HWND loose = CreateWindowExW(0, u"BUTTON", u"Loose", WS_CHILD, 0, 0, 10, 10, frame.m_hWnd, 502, nullptr);
    CWnd* wrapper = frame.GetDlgItem(502);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_hWnd, loose);
    EXPECT_EQ(CWnd::FromHandle(loose), wrapper);
    // The permanent lookup knows only objects that were attached to their window by the program,
    // not wrappers made on demand.
    EXPECT_EQ(CWnd::FromHandlePermanent(loose), nullptr);
    // Takes the loose window down along with the frame. The wrapper goes out of use with it, so
    // only the handle is looked at afterwards.
    frame.DestroyWindow();
    EXPECT_FALSE(IsWindow(loose));
    EXPECT_EQ(CWnd::FromHandle(loose), nullptr);
    uitest::Pump();
}

TEST(WindowTest, VisibilityEnablingAndTextFollowTheClassicRules)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel, 50, 50, 300, 200, nullptr, 0));
    CButton button;
    ASSERT_TRUE(button.Create(u"Go", WS_VISIBLE, CRect(5, 5, 60, 30), &frame, 1));

    // Visible in its own right, but not on screen while the frame is hidden.
    EXPECT_TRUE(button.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(button.IsWindowVisible());
    frame.ShowWindow(SW_SHOW);
    EXPECT_TRUE(button.IsWindowVisible());
    button.ShowWindow(SW_HIDE);
    EXPECT_FALSE(button.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(button.IsWindowVisible());
    button.ShowWindow(SW_SHOW);

    int clicks = 0;
    // Counts clicks at the toolkit's own signal, which relies on the widget behind a BUTTON being
    // a QPushButton.
    QObject::connect(static_cast<QPushButton*>(W(button)), &QPushButton::clicked, [&clicks]() { ++clicks; });
    button.EnableWindow(FALSE);
    EXPECT_FALSE(button.IsWindowEnabled());
    EXPECT_TRUE(button.GetStyle() & WS_DISABLED);
    // The toolkit drops input to a disabled widget, so the count stays 0 here and reaches 1 with
    // the same click after enabling.
    QTest::mouseClick(W(button), Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    button.EnableWindow(TRUE);
    QTest::mouseClick(W(button), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    // The last character lies outside the basic plane and takes two UTF-16 units, so the nine
    // visible characters have a length of 10.
    button.SetWindowText(u"Grüße € 𝄞");
    EXPECT_EQ(uitest::Text(&button), CString(u"Grüße € 𝄞"));
    EXPECT_EQ(button.GetWindowTextLength(), CString(u"Grüße € 𝄞").GetLength());
    frame.SetWindowText(u"Caption");
    EXPECT_EQ(uitest::Text(&frame), CString(u"Caption"));
    frame.DestroyWindow();
    uitest::Pump();
}

TEST(WindowTest, RectanglesAreInScreenAndClientCoordinates)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel | WS_VISIBLE, 120, 80, 400, 300, nullptr, 0));
    CButton button;
    ASSERT_TRUE(button.Create(u"Go", WS_VISIBLE, CRect(10, 20, 110, 50), &frame, 1));
    // A real window system places windows some time after they are shown, so margins and positions
    // mean nothing before this wait.
    ASSERT_TRUE(test_support::WaitForWindowPlaced(W(frame)));

    // The window's rectangle is its frame's, placed where it was asked for; the client area lies
    // inside the frame (which offscreen has no width).
    const QMargins frameMargins = W(frame)->windowHandle()->frameMargins();
    const CPoint client(120 + frameMargins.left(), 80 + frameMargins.top());
    CRect outer;
    frame.GetWindowRect(&outer);
    // The 400 by 300 asked for at creation is expected as the client area, so the frame's margins
    // are added on the right and at the bottom: without a frame, 120 + 400 = 520 and 80 + 300 =
    // 380.
    EXPECT_EQ(outer, CRect(120, 80, 520 + frameMargins.left() + frameMargins.right(),
                           380 + frameMargins.top() + frameMargins.bottom()));
    CRect r;
    button.GetWindowRect(&r);
    // Without a frame this is (130, 100, 230, 130): the client origin (120, 80) plus the button's
    // own corners.
    EXPECT_EQ(r, CRect(client.x + 10, client.y + 20, client.x + 110, client.y + 50));
    frame.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 110, 50));
    button.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 100, 30));

    // SWP_NOSIZE makes the two zeros meaningless. The button stays 100 by 30, so its far corner
    // moves to (130, 70).
    button.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    button.GetWindowRect(&r);
    frame.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(30, 40, 130, 70));
    frame.MoveWindow(200, 150, 300, 250);
    // The move may take effect later, so the rectangle is read again on each try, and outer holds
    // the last one seen for the failure message. Here the size includes the frame: 200 + 300 = 500
    // and 150 + 250 = 400.
    EXPECT_TRUE(test_support::WaitFor([&] {
        frame.GetWindowRect(&outer);
        return outer == CRect(200, 150, 500, 400);
    })) << outer.left << ", " << outer.top << ", " << outer.right << ", " << outer.bottom;
    frame.DestroyWindow();
    uitest::Pump();
}

TEST(WindowTest, StylesCanBeAddedAndRemoved)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel, 0, 0, 100, 100, nullptr, 0));
    EXPECT_FALSE(frame.GetStyle() & WS_CLIPCHILDREN);
    // The first argument lists bits to remove, the second bits to add; the result tells whether
    // the style changed.
    EXPECT_TRUE(frame.ModifyStyle(0, WS_CLIPCHILDREN | WS_THICKFRAME));
    EXPECT_EQ(frame.GetStyle() & (WS_CLIPCHILDREN | WS_THICKFRAME), WS_CLIPCHILDREN | WS_THICKFRAME);
    EXPECT_FALSE(frame.ModifyStyle(0, WS_THICKFRAME));  // nothing changed
    EXPECT_TRUE(frame.ModifyStyle(WS_THICKFRAME, 0));
    EXPECT_EQ(frame.GetStyle() & (WS_CLIPCHILDREN | WS_THICKFRAME), WS_CLIPCHILDREN);
    frame.DestroyWindow();
    uitest::Pump();
}

// A modal dialog that could be minimised would leave its owner disabled and nothing on the screen
// to bring it back, so the title bar offers only the boxes that the style names.
TEST(WindowTest, TheTitleBarOffersTheBoxesThatTheStyleNames)
{
    // The close box follows WS_SYSMENU, so the last row, which lacks it, expects no box at all. A
    // sizing frame by itself brings no box: the second row has its maximize box from
    // WS_MAXIMIZEBOX.
    const struct {
        DWORD style;
        bool close;
        bool minimize;
        bool maximize;
    } cases[] = {
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, true, false, false},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, true, false, true},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, true, true},
        {WS_POPUP | WS_CAPTION, false, false, false},
    };
    for (const auto& c : cases) {
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, u"Frame", u"Window", c.style, 0, 0, 100, 100, nullptr, 0));
        const Qt::WindowFlags flags = W(&window)->windowFlags();
        // The style is printed in hex to tell which row failed.
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close) << std::hex << c.style;
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize) << std::hex << c.style;
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximize) << std::hex << c.style;
        window.DestroyWindow();
    }
    uitest::Pump();
}

TEST(WindowTest, DestructionRunsParentFirstThenChildrenFirstAndLetsObjectsGo)
{
    // Probes of earlier tests have left their entries in the shared log.
    Events().clear();
    auto* frame = new ProbeWindow("frame", true);
    ASSERT_TRUE(frame->CreateEx(0, u"Frame", u"Frame", kTopLevel, 0, 0, 100, 100, nullptr, 0));
    // Lives on the stack and outlives its window, the opposite case to the frame, whose object
    // goes with its window.
    ProbeWindow child("child");
    ASSERT_TRUE(child.CreateEx(0, u"Child", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd, 1));
    // Copied now, because the frame pointer dangles after DestroyWindow.
    const HWND frameHandle = frame->m_hWnd;
    frame->DestroyWindow();  // deletes the frame object through PostNcDestroy
    // WM_DESTROY travels from the parent down, while WM_NCDESTROY comes back up, so the frame's
    // entries enclose the child's.
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy frame", "destroy child", "ncdestroy child", "ncdestroy frame"}));
    EXPECT_FALSE(IsWindow(frameHandle));
    // The child was destroyed through its parent, yet its object has let go of the handle, so a
    // second DestroyWindow finds nothing to do and returns FALSE.
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_FALSE(child.DestroyWindow());
    uitest::Pump();
}

TEST(WindowTest, CapturedMouseGoesToTheCapturingWindowWhereverItIsReleased)
{
    ProbeWindow popup("popup");
    ASSERT_TRUE(popup.CreateEx(0, u"Popup", nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, 0));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, u"Other", nullptr, kTopLevel | WS_VISIBLE, 400, 300, 200, 200, nullptr, 0));
    ASSERT_TRUE(test_support::WaitForWindowPlaced(W(popup)));
    ASSERT_TRUE(test_support::WaitForWindowPlaced(W(other)));

    popup.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &popup);
    // The release is delivered to the other window's widget, and the capture has to redirect it to
    // the popup.
    QTest::mouseRelease(W(other), Qt::LeftButton, {}, QPoint(10, 20));
    ASSERT_EQ(popup.input.size(), 1u);
    // The point (10, 20) of the other window, in the popup's client area and on the screen
    // (410, 320 and 310, 220 where windows have no frames).
    const QPoint screen = W(other)->mapToGlobal(QPoint(10, 20));
    // Worked out from the toolkit's own mapping, so that it holds with or without frames.
    const QPoint inPopup = screen - W(popup)->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(GET_X_LPARAM(popup.input[0].lParam), inPopup.x());
    EXPECT_EQ(GET_Y_LPARAM(popup.input[0].lParam), inPopup.y());
    EXPECT_EQ(popup.input[0].pt.x, screen.x());
    EXPECT_EQ(popup.input[0].pt.y, screen.y());
    // The fixed numbers hold only where no window manager adds frames or moves windows.
    if (!test_support::OnRealServer()) {
        EXPECT_EQ(inPopup, QPoint(310, 220));
    }

    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The same release as before, now without capture: the popup's count has to stay at 1.
    QTest::mouseRelease(W(other), Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(popup.input.size(), 1u);
    popup.DestroyWindow();
    other.DestroyWindow();
    uitest::Pump();
}

TEST(WindowTest, InputPassesThroughPreTranslateMessageOfTheTargetAndItsParents)
{
    ProbeWindow frame("frame");
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel | WS_VISIBLE, 0, 0, 200, 200, nullptr, 0));
    ProbeWindow child("child");
    ASSERT_TRUE(child.CreateEx(0, u"Child", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, frame.m_hWnd, 1));
    ASSERT_TRUE(test_support::WaitForWindowPlaced(W(frame)));

    ASSERT_TRUE(test_support::MovePointer(W(child), QPoint(5, 6)));
    ASSERT_FALSE(child.input.empty());
    EXPECT_EQ(child.input.back().message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(child.input.back().lParam), 5);
    // The move was aimed at the child, so finding it in the frame's record shows that parents are
    // asked too.
    EXPECT_NE(std::find(frame.pretranslated.begin(), frame.pretranslated.end(), WM_MOUSEMOVE), frame.pretranslated.end());

    // A parent that swallows the message keeps it from the child.
    child.input.clear();
    // The pointer then goes to a new place, so that there is a fresh move to swallow. The frame's
    // TRUE keeps it from being dispatched, and the child's OnMouseMove does not run.
    frame.swallowMoves = true;
    ASSERT_TRUE(test_support::MovePointer(W(child), QPoint(20, 30)));
    EXPECT_TRUE(child.input.empty());
    frame.DestroyWindow();
    uitest::Pump();
}

// The edit field of an editable combo box is a part of the toolkit, not a window of ours; what is
// typed into it still passes through the translation of the combo box and its parents, once.
TEST(WindowTest, KeysTypedIntoAComboBoxsEditFieldPassThroughPreTranslateMessage)
{
    ProbeWindow frame("frame");
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel | WS_VISIBLE, 0, 0, 200, 200, nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, CRect(10, 10, 150, 200), &frame, 7));
    auto* box = qobject_cast<QComboBox*>(W(combo));
    ASSERT_NE(box, nullptr);
    // Qt gives a line edit only for an editable combo box, which CBS_DROPDOWN asks for.
    QLineEdit* field = box->lineEdit();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(uidetail::HandleOf(field), nullptr);  // the case at hand: no window behind the field

    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    std::vector<std::pair<UINT, WPARAM>> seen;
    for (const MSG& m : frame.pretranslatedKeys) seen.emplace_back(m.message, m.wParam);
    // Exactly one pair means the key was not translated a second time on its way through the field
    // and the box. The value is the virtual key 'A', although the text typed is a small a.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}}));
    ASSERT_FALSE(frame.pretranslatedKeys.empty());
    // The field has no handle, so the message names the combo box around it.
    EXPECT_EQ(frame.pretranslatedKeys[0].hwnd, combo.m_hWnd);

    // A key that the translation takes never reaches the field.
    frame.swallowKey = 'B';
    // Of the keys B and C only C arrives, which turns "a" into "ac".
    QTest::keyClick(field, Qt::Key_B);
    QTest::keyClick(field, Qt::Key_C);
    EXPECT_EQ(field->text(), QStringLiteral("ac"));
    frame.DestroyWindow();
    uitest::Pump();
}

TEST(WindowTest, KeysArriveAsVirtualKeysFollowedByTheirCharacters)
{
    ProbeWindow frame("frame");
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel | WS_VISIBLE, 0, 0, 200, 200, nullptr, 0));
    // Lets the bare frame, which has no control inside, take the keyboard focus.
    W(frame)->setFocusPolicy(Qt::StrongFocus);
    QTest::keyClick(W(frame), Qt::Key_Down);
    QTest::keyClick(W(frame), Qt::Key_Return);
    QTest::keyClick(W(frame), Qt::Key_A);
    // An arrow key has no character, so it brings a WM_KEYDOWN alone. Return adds a carriage
    // return, and A without Shift gives the virtual key 'A' and then the character 'a'. Releases
    // are missing because the probe has no handler for them.
    const std::vector<std::pair<UINT, UINT>> expected{
        {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, u'\r'}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}};
    EXPECT_EQ(frame.keys, expected);
    frame.DestroyWindow();
    uitest::Pump();
}

TEST(WindowTest, FocusMovesBetweenControlsWithKillFocusNamingTheNewWindow)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel | WS_VISIBLE, 0, 0, 300, 100, nullptr, 0));
    ProbeWindow first("first");
    // An EDIT behind a probe object: a real control that can take the focus and also records where
    // it went.
    ASSERT_TRUE(first.CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 100, 20, frame.m_hWnd, 1));
    CEdit second;
    ASSERT_TRUE(second.Create(WS_VISIBLE | WS_TABSTOP, CRect(120, 5, 220, 25), &frame, 2));
    // The focus moves as expected only inside an active window, so activation is awaited first.
    W(frame)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W(frame)));
    first.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &first);
    second.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &second);
    EXPECT_EQ(first.killFocusTo, second.m_hWnd);
    frame.DestroyWindow();
    uitest::Pump();
}

TEST(WindowTest, TimersAndPostedMessagesArriveFromTheEventLoop)
{
    ProbeWindow frame("frame");
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Frame", kTopLevel, 0, 0, 100, 100, nullptr, 0));
    EXPECT_EQ(frame.SetTimer(9, 10), 9u);
    // Two ticks show that the timer repeats and does not fire just once.
    EXPECT_TRUE(uitest::WaitUntil([&] { return frame.timers.size() >= 2; }));
    EXPECT_EQ(frame.timers.front(), 9u);
    EXPECT_TRUE(frame.KillTimer(9));
    // The wait that follows is five periods of the 10 ms timer, enough for a timer still running
    // to show itself.
    const std::size_t seen = frame.timers.size();
    QTest::qWait(50);
    EXPECT_EQ(frame.timers.size(), seen);

    frame.keys.clear();
    EXPECT_TRUE(frame.PostMessage(WM_KEYDOWN, VK_F1));
    EXPECT_TRUE(frame.keys.empty());  // not sent at once
    // The posted message is handled here, inside the event loop, and not in PostMessage.
    uitest::Pump();
    EXPECT_EQ(frame.keys, (std::vector<std::pair<UINT, UINT>>{{WM_KEYDOWN, VK_F1}}));
    frame.DestroyWindow();
    uitest::Pump();
}

}  // namespace

namespace {

// A window that can be sized down to its first size and no further, with a size grip.
class SizedWindow : public CWnd {
public:
    CWnd grip;
    // One entry for each WM_SIZE: its type, then the client width and height.
    std::vector<std::tuple<UINT, int, int>> sizes;
    // A width of -1 means no limit yet; width and height have to be set together, because only the
    // width is tested.
    CSize minimum{-1, -1};

protected:
    void OnSize(UINT type, int cx, int cy)
    {
        CWnd::OnSize(type, cx, cy);
        sizes.emplace_back(type, cx, cy);
    }
    void OnGetMinMaxInfo(MINMAXINFO* info)
    {
        if (minimum.cx != -1) info->ptMinTrackSize = {minimum.cx, minimum.cy};
        CWnd::OnGetMinMaxInfo(info);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SizedWindow, CWnd)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

TEST(WindowTest, SizeGripResizesDownToTheMinimumTrackSize)
{
    SizedWindow window;
    ASSERT_TRUE(window.CreateEx(0, u"Sized", u"Sized", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 100, 100, 300, 200, nullptr, 0));
    CRect client;
    window.GetClientRect(&client);
    // The grip gets the whole client rectangle of 300 by 200 and is expected to settle at (283,
    // 183), 17 pixels from the right and bottom edges.
    ASSERT_TRUE(window.grip.CreateEx(0, u"SCROLLBAR", u"", 0x5400001C, client, &window, 59393));
    // Set before the window is shown and dragged, so that the limit is in place when the size is
    // first negotiated.
    window.minimum = CSize(300, 200);
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(test_support::WaitForWindowPlaced(W(window)));
    QWidget* grip = W(window.grip);
    ASSERT_NE(grip, nullptr);
    // Given the whole client area, the grip takes its own size in the lower right corner.
    EXPECT_EQ(grip->geometry(), QRect(300 - 17, 200 - 17, 17, 17));

    // A drag of the grip, as a person makes it.
    auto drag = [&](QPoint by) {
        const QSize before = W(window)->size();
        test_support::Drag(grip, grip->rect().center(), by);
        // The result is ignored on purpose: a drag that changes nothing just uses up the wait, and
        // the checks after it report the size.
        test_support::WaitFor([&] { return W(window)->size() != before; });
        uitest::Pump();
    };
    // Adds 100 and 50 to the client size of 300 by 200, giving 400 by 250.
    drag(QPoint(100, 50));
    window.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(400, 250));
    ASSERT_FALSE(window.sizes.empty());
    EXPECT_EQ(window.sizes.back(), std::make_tuple(SIZE_RESTORED, 400, 250));
    // The minimum track size is the whole window's; what is left inside the frame (none
    // offscreen) is the client area.
    drag(QPoint(-300, -300));
    // Shrinking 400 by 250 by 300 each way would ask for 100 by -50, so the minimum of 300 by 200
    // takes over in both directions.
    const QSize frame = W(window)->frameGeometry().size() - W(window)->size();
    window.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(300 - frame.width(), 200 - frame.height()));

    window.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(uitest::WaitUntil([&] { return !window.sizes.empty() && std::get<0>(window.sizes.back()) == SIZE_MAXIMIZED; }));
    EXPECT_TRUE(window.IsZoomed());
    window.ShowWindow(SW_RESTORE);
    // The list is known to have entries by now and nothing clears it, so back() needs no check for
    // empty.
    EXPECT_TRUE(uitest::WaitUntil([&] { return std::get<0>(window.sizes.back()) == SIZE_RESTORED; }));
    window.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(uitest::WaitUntil([&] { return std::get<0>(window.sizes.back()) == SIZE_MINIMIZED; }));
    window.DestroyWindow();
    uitest::Pump();
}

}  // namespace

namespace {

// A popup that ends itself on a click or Escape, as a palette does, and deletes its object.
class SelfEndingPopup : public CWnd {
public:
    // The flag is written by the destructor, so it has to outlive the popup.
    explicit SelfEndingPopup(bool* gone) : m_gone(gone) {}
    ~SelfEndingPopup() override { *m_gone = true; }

protected:
    // DestroyWindow leads to PostNcDestroy and so deletes this object. It therefore comes last,
    // the capture is given up before it, and the base handler is not called.
    void OnLButtonUp(UINT, CPoint)
    {
        ReleaseCapture();
        DestroyWindow();
    }
    void OnKeyDown(UINT ch, UINT repeat, UINT flags)
    {
        if (ch == VK_ESCAPE) {
            DestroyWindow();
            // Without this return the call below would run on a deleted object.
            return;
        }
        CWnd::OnKeyDown(ch, repeat, flags);
    }
    // Requires that the popup was made with new.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()

private:
    bool* m_gone;
};

BEGIN_MESSAGE_MAP(SelfEndingPopup, CWnd)
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

TEST(WindowTest, PopupCanEndAndDeleteItselfFromItsOwnInput)
{
    bool gone = false;
    auto* popup = new SelfEndingPopup(&gone);
    ASSERT_TRUE(popup->CreateEx(0, u"Palette", nullptr, WS_POPUP | WS_VISIBLE, 10, 10, 80, 80, nullptr, 0));
    popup->SetCapture();
    // Handle and widget are fetched before the click, since the popup pointer is dead after it.
    const HWND handle = popup->m_hWnd;
    QWidget* widget = W(handle);
    // A click is a press and a release; the release is what ends the popup.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(gone);
    EXPECT_FALSE(IsWindow(handle));
    // The free function, which returns a handle: no window may keep the capture after the popup
    // has gone.
    EXPECT_EQ(GetCapture(), nullptr);
    uitest::Pump();

    // The first popup left the flag true, which would hide a second one that stays alive.
    gone = false;
    popup = new SelfEndingPopup(&gone);
    ASSERT_TRUE(popup->CreateEx(0, u"Palette", nullptr, WS_POPUP | WS_VISIBLE, 10, 10, 80, 80, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowActive(W(*popup)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the popup has the keyboard
    EXPECT_TRUE(gone);
    uitest::Pump();
}

class ActivationProbe : public CWnd {
public:
    // One entry for each WM_ACTIVATEAPP, TRUE for gaining and FALSE for losing the active state.
    std::vector<BOOL> appStates;

protected:
    void OnActivateApp(BOOL active, DWORD thread)
    {
        appStates.push_back(active);
        CWnd::OnActivateApp(active, thread);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ActivationProbe, CWnd)
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

TEST(WindowTest, TopLevelWindowsHearWhenTheApplicationLosesTheActiveState)
{
    ActivationProbe probe;
    ASSERT_TRUE(probe.CreateEx(0, u"Probe", u"Probe", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    W(probe)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W(probe)));
    uitest::Pump();
    // Drops what the window's own activation has recorded, so that the counts below start from
    // zero.
    probe.appStates.clear();
    // The application object hears that another application took over, then that this one is
    // back, as the window system integration tells it.
    const auto tell = [](Qt::ApplicationState state) {
        // Sent and handled at once on the application object; the windows themselves keep their
        // real state.
        QApplicationStateChangeEvent change(state);
        QCoreApplication::sendEvent(qApp, &change);
    };

    // A moment without an active window, as when the focus passes from one of the application's
    // windows to another, is not the application going.
    tell(Qt::ApplicationInactive);
    QTest::qWait(50);
    tell(Qt::ApplicationActive);
    // Long enough for a notice still pending from the short inactive spell to come out, if coming
    // back had not cancelled it.
    QTest::qWait(500);
    EXPECT_TRUE(probe.appStates.empty());

    tell(Qt::ApplicationInactive);
    EXPECT_TRUE(probe.appStates.empty()) << "told only once the inactive state lasts";
    ASSERT_TRUE(test_support::WaitFor([&] { return !probe.appStates.empty(); }));
    ASSERT_EQ(probe.appStates.size(), 1u);
    EXPECT_EQ(probe.appStates.back(), FALSE);
    // Coming back is reported without delay, so the second entry is checked with no wait in
    // between.
    tell(Qt::ApplicationActive);
    ASSERT_EQ(probe.appStates.size(), 2u);
    EXPECT_EQ(probe.appStates.back(), TRUE);
    probe.DestroyWindow();
    uitest::Pump();
}

}  // namespace

namespace {

TEST(WindowTest, OnlyASizingFrameLetsTheUserResize)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, u"Fixed", u"Fixed", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0));
    QWidget* w = W(window);
    ASSERT_TRUE(test_support::WaitForWindowPlaced(w));
    // Equal lower and upper limits hold the user to the current size.
    EXPECT_EQ(w->minimumSize(), QSize(200, 100));
    EXPECT_EQ(w->maximumSize(), QSize(200, 100));
    // The program still can; the size it gives includes the frame (none offscreen).
    const QSize frame = w->frameGeometry().size() - w->size();
    // Goes beyond the limits of 200 by 100 just checked, so they must give way to a size set by
    // the program. Without a frame the client area becomes 250 by 120.
    window.SetWindowPos(nullptr, 0, 0, 250, 120, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(250 - frame.width(), 120 - frame.height()));
    CRect outer;
    window.GetWindowRect(&outer);
    EXPECT_TRUE(test_support::WaitFor([&] {
        window.GetWindowRect(&outer);
        return outer.Size() == CSize(250, 120);
    })) << outer.Width() << " x " << outer.Height();
    // Adding the sizing frame to a live window has to lift both limits, back to Qt's defaults of
    // zero and QWIDGETSIZE_MAX.
    window.ModifyStyle(0, WS_THICKFRAME);
    EXPECT_EQ(w->minimumSize(), QSize(0, 0));
    EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window.DestroyWindow();
    uitest::Pump();
}

}  // namespace
