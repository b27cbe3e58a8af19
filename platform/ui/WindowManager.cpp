// The handle table, the event adapter that turns toolkit events into messages, message dispatch
// with capture and pre-translation, and window creation and destruction.

#include "platform/ui/WindowInternals.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowStyles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

std::unordered_map<const QWidget*, HWND>& WidgetTable()
{
    static std::unordered_map<const QWidget*, HWND> table;
    return table;
}

std::unordered_set<HWND>& LiveHandles()
{
    static std::unordered_set<HWND> live;
    return live;
}

HWND g_capture = nullptr;
HWND g_lastFocus = nullptr;
MSG g_lastInput;
// The modifier keys held with the last key or mouse event, for GetKeyState.
Qt::KeyboardModifiers g_inputModifiers;
// The frame the window manager last put around a captioned window of a fixed size and around
// one that can be sized.
QMargins g_frameMargins[2];
// The window that the program asked to activate, until the window system has made a window active.
QPointer<QWidget> g_activating;

// A key event travels from the widget that had the focus to its parents until one accepts it;
// PreTranslateMessage sees it once, at the first window of ours on the way.
struct SeenKey {
    const QEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;
};
SeenKey g_seenKey;

bool FirstSight(const QKeyEvent* event)
{
    const SeenKey now{event, event->type(), event->key(), event->timestamp()};
    const bool seen = g_seenKey.event == now.event && g_seenKey.type == now.type && g_seenKey.key == now.key &&
                      g_seenKey.timestamp == now.timestamp;
    g_seenKey = now;
    return !seen;
}

UINT VirtualKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
    }
}

// A key event as the message the classic platform's queue gives window h; from now on it is also
// the last input message.
MSG KeyMessage(HWND h, const QKeyEvent* event)
{
    MSG msg;
    msg.hwnd = h;
    msg.message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = VirtualKey(event->key());
    msg.lParam = 1 | (event->isAutoRepeat() ? (1 << 30) : 0);
    msg.time = static_cast<DWORD>(event->timestamp());
    const QPoint cursor = QCursor::pos();
    msg.pt = {cursor.x(), cursor.y()};
    g_lastInput = msg;
    g_inputModifiers = event->modifiers();
    return msg;
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

LPARAM PackPoint(QPoint p)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x())), static_cast<WORD>(static_cast<short>(p.y())));
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    const bool right = button == Qt::RightButton;
    switch (type) {
    case QEvent::MouseMove: return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress: return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease: return right ? WM_RBUTTONUP : WM_LBUTTONUP;
    case QEvent::MouseButtonDblClick: return right ? WM_RBUTTONDOWN : WM_LBUTTONDBLCLK;
    default: return 0;
    }
}

// Runs the message through the target's and its parents' PreTranslateMessage, top-level last.
bool PreTranslate(MSG& msg)
{
    for (HWND h = msg.hwnd; h && uidetail::IsLive(h);) {
        if (CWnd* wnd = h->wnd; wnd && wnd->PreTranslateMessage(&msg)) return true;
        if (!uidetail::IsLive(h) || !(h->style & WS_CHILD)) break;
        h = uidetail::ParentHandleOf(h->widget);
    }
    return false;
}

// Delivers one toolkit event as a message. The widget's own handling runs when the handler calls
// the default processing, or after the message when no CWnd is bound.
bool Deliver(HWND h, QEvent* event, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!h->wnd) return false;
    QEvent* const savedEvent = h->pendingEvent;
    const UINT savedMessage = h->pendingMessage;
    const bool savedDone = h->pendingDone;
    h->pendingEvent = event;
    h->pendingMessage = message;
    h->pendingDone = false;
    ++h->dispatchDepth;
    h->wnd->WindowProc(message, wParam, lParam);
    --h->dispatchDepth;
    h->pendingEvent = savedEvent;
    h->pendingMessage = savedMessage;
    h->pendingDone = savedDone;
    return true;
}

}  // namespace

// A captioned window without a sizing frame keeps its size; with one, the window's answer to
// WM_GETMINMAXINFO bounds what the user can make of its size.
void ApplyTrackLimits(HWND h)
{
    if (!uidetail::IsLive(h) || !h->widget->isWindow()) return;
    QWidget* const frame = h->widget;
    if ((h->style & WS_CAPTION) == WS_CAPTION && !(h->style & WS_THICKFRAME)) {
        if (frame->minimumSize() != frame->size() || frame->maximumSize() != frame->size()) frame->setFixedSize(frame->size());
        return;
    }
    if (frame->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!h->wnd) {
        if (frame->minimumSize() != QSize(0, 0)) frame->setMinimumSize(0, 0);
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    MINMAXINFO info;
    info.ptMaxSize = {area.width(), area.height()};
    info.ptMaxTrackSize = {area.width(), area.height()};
    info.ptMinTrackSize = {0, 0};
    uidetail::Dispatch(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!uidetail::IsLive(h)) return;
    QWidget* w = h->widget;
    // The track sizes are the frame's; the toolkit bounds the client area.
    const QMargins frameMargins = uidetail::FrameMargins(w);
    const int frameX = frameMargins.left() + frameMargins.right();
    const int frameY = frameMargins.top() + frameMargins.bottom();
    const QSize minimum(std::max<LONG>(0, info.ptMinTrackSize.x - frameX), std::max<LONG>(0, info.ptMinTrackSize.y - frameY));
    if (w->minimumSize() != minimum) w->setMinimumSize(minimum);
    if (info.ptMaxTrackSize.x != area.width() || info.ptMaxTrackSize.y != area.height()) {
        w->setMaximumSize(std::max<LONG>(1, info.ptMaxTrackSize.x - frameX), std::max<LONG>(1, info.ptMaxTrackSize.y - frameY));
    }
}

namespace {

class WindowAdapter : public QObject {
public:
    explicit WindowAdapter(HWND h, QObject* parent) : QObject(parent), m_h(h) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ApplicationAdapter;
    bool MouseEvent(QMouseEvent* event);
    bool KeyEvent(QKeyEvent* event);
    bool PaintEvent(QEvent* event);

    HWND m_h;
};

bool WindowAdapter::MouseEvent(QMouseEvent* event)
{
    HWND target = m_h;
    QPoint local = event->position().toPoint();
    if (g_capture && g_capture != m_h && uidetail::IsLive(g_capture)) {
        target = g_capture;
        local = g_capture->widget->mapFromGlobal(event->globalPosition().toPoint());
    }
    const UINT message = MouseMessage(event->type(), event->button());
    if (!message) return false;
    MSG msg;
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = MouseKeys(event->buttons(), event->modifiers());
    msg.lParam = PackPoint(local);
    msg.time = static_cast<DWORD>(event->timestamp());
    msg.pt = {event->globalPosition().toPoint().x(), event->globalPosition().toPoint().y()};
    g_lastInput = msg;
    g_inputModifiers = event->modifiers();
    if (PreTranslate(msg)) return true;
    if (!uidetail::IsLive(target)) return true;
    if (target != m_h) {
        // The captured window gets the message; the widget under the pointer sees nothing.
        if (target->wnd) {
            Deliver(target, nullptr, msg.message, msg.wParam, msg.lParam);
        }
        return true;
    }
    if (!Deliver(target, event, msg.message, msg.wParam, msg.lParam)) return false;
    return true;
}

bool WindowAdapter::KeyEvent(QKeyEvent* event)
{
    MSG msg = KeyMessage(m_h, event);
    if (FirstSight(event) && PreTranslate(msg)) return true;
    if (!uidetail::IsLive(m_h)) return true;
    if (!Deliver(m_h, event, msg.message, msg.wParam, msg.lParam)) return false;
    if (uidetail::IsLive(m_h) && event->type() == QEvent::KeyPress && !event->text().isEmpty() && m_h->wnd) {
        // WM_CHAR follows for keys that type a character; the widget typed it already.
        Deliver(m_h, nullptr, WM_CHAR, event->text().at(0).unicode(), msg.lParam);
    }
    return true;
}

bool WindowAdapter::PaintEvent(QEvent* event)
{
    // A self-painting window renders WM_PAINT into its picture from its own paint handling.
    if (!m_h->wnd || m_h->selfPainted) return false;
    Deliver(m_h, event, WM_PAINT, 0, 0);
    return true;
}

bool WindowAdapter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_h->widget || m_h->destroyed) return false;
    QWidget* const w = m_h->widget;
    const QEvent::Type type = event->type();
    // The manager's frame becomes known as a window is placed; later windows take it until
    // they are framed themselves.
    if (w->isWindow() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate))
        (void)uidetail::FrameMargins(w);
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return MouseEvent(static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return KeyEvent(static_cast<QKeyEvent*>(event));
    case QEvent::Paint:
        return PaintEvent(event);
    case QEvent::Resize: {
        const auto* re = static_cast<QResizeEvent*>(event);
        if (w->isWindow()) ApplyTrackLimits(m_h);
        if (re->size() != re->oldSize()) m_h->invalid = true;
        const UINT type = w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        return Deliver(m_h, event, WM_SIZE, type,
                       MAKELPARAM(static_cast<WORD>(re->size().width()), static_cast<WORD>(re->size().height())));
    }
    case QEvent::WindowStateChange: {
        const auto* se = static_cast<QWindowStateChangeEvent*>(event);
        if (w->isMinimized() && w->isModal() && !(m_h->style & WS_MINIMIZEBOX)) {
            // Some window managers offer to minimise any window whatever its hints say; a modal
            // dialog gone from the screen would leave its owner blocked with no way back.
            const QPointer<QWidget> modal(w);
            QTimer::singleShot(0, [modal] {
                if (!modal) return;
                modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
                modal->show();
                uidetail::RequestActivation(modal);
            });
            return true;
        }
        if (w->isMinimized()) {
            return Deliver(m_h, event, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        // A window manager may resize the window before it tells of the new state, so the size
        // message of a maximised or restored window can only follow the change of state.
        const bool wasMaximized = (se->oldState() & Qt::WindowMaximized) != 0;
        if ((se->oldState() & Qt::WindowMinimized) || wasMaximized != w->isMaximized()) {
            return Deliver(m_h, event, WM_SIZE, w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                           MAKELPARAM(static_cast<WORD>(w->width()), static_cast<WORD>(w->height())));
        }
        return false;
    }
    case QEvent::Show:
        if (!w->isWindow()) return false;
        ApplyTrackLimits(m_h);
        // A modal window takes the keyboard from the window it blocks; on a real server that
        // happens only when the server says so, so the request goes out as it shows.
        if (w->isModal()) uidetail::RequestActivation(w);
        return false;
    case QEvent::Move:
        return Deliver(m_h, event, WM_MOVE, 0, PackPoint(w->pos()));
    case QEvent::FocusIn: {
        const HWND previous = g_lastFocus;
        g_lastFocus = m_h;
        return Deliver(m_h, event, WM_SETFOCUS, reinterpret_cast<WPARAM>(IsWindow(previous) ? previous : nullptr), 0);
    }
    case QEvent::FocusOut: {
        QWidget* next = QApplication::focusWidget();
        const HWND nextHandle = next ? uidetail::HandleOf(next) : nullptr;
        return Deliver(m_h, event, WM_KILLFOCUS, reinterpret_cast<WPARAM>(nextHandle), 0);
    }
    case QEvent::WindowActivate:
        if (!w->isWindow()) return false;
        g_activating = nullptr;
        if (!Deliver(m_h, event, WM_ACTIVATE, WA_ACTIVE, 0)) return false;
        if (uidetail::IsLive(m_h)) uidetail::Dispatch(m_h, WM_QUERYNEWPALETTE, 0, 0);
        return true;
    case QEvent::WindowDeactivate:
        if (!w->isWindow()) return false;
        return Deliver(m_h, event, WM_ACTIVATE, WA_INACTIVE, 0);
    case QEvent::Close: {
        if (!m_h->wnd) return false;
        // The window decides in WM_CLOSE whether it goes; the toolkit never closes it itself.
        event->ignore();
        Deliver(m_h, nullptr, WM_CLOSE, 0, 0);
        return true;
    }
    default:
        return false;
    }
}

// Tells every top-level window when the application gains or loses the active state, and
// brings the mouse to the window that holds the capture from the toolkit's inner widgets too.
class ApplicationAdapter : public QObject {
public:
    explicit ApplicationAdapter(QObject* parent) : QObject(parent)
    {
        m_leaving.setSingleShot(true);
        m_leaving.setInterval(kLeavingGrace);
        m_leaving.callOnTimeout(this, [this] {
            m_inactiveTold = true;
            TellTopLevels(FALSE);
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (IsMouse(event->type()) && uidetail::IsLive(g_capture) && watched->isWidgetType())
            return ToCapture(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        if (IsKey(event->type()) && watched->isWidgetType()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (StrayRepeat(key)) return true;
            return InnerKey(static_cast<QWidget*>(watched), key);
        }
        if (event->type() == QEvent::ApplicationStateChange && watched == qApp)
            StateChanged(static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive);
        return false;
    }

private:
    // When the window manager moves the focus from one of our windows to another (a popup that
    // opens over a dialog), X may report the first window's loss a moment before the second
    // one's gain, and the toolkit then says the application is inactive in between. Only an
    // inactive state that lasts is another application taking over.
    static constexpr int kLeavingGrace = 300;  // milliseconds

    void StateChanged(bool active)
    {
        if (!active) {
            if (!m_inactiveTold && !m_leaving.isActive()) m_leaving.start();
            return;
        }
        if (m_leaving.isActive()) {
            m_leaving.stop();  // the windows never heard that it went
            return;
        }
        m_inactiveTold = false;
        TellTopLevels(TRUE);
    }

    static void TellTopLevels(BOOL active)
    {
        const std::vector<HWND> tops = TopLevels();
        for (HWND h : tops) {
            if (uidetail::IsLive(h)) uidetail::Dispatch(h, WM_ACTIVATEAPP, static_cast<WPARAM>(active), 0);
        }
    }

    // A key that went down before this application had the focus and was never let go: the
    // server repeats it to whichever window has the focus now. On X a key stays down across
    // processes when its release never reached the server (a tool that sends the press to a
    // window and the release after that window is gone), and its repeats would close every
    // dialog that opens later with Escape, or type into it. Only a key whose press we saw repeats.
    //
    // X repeats a key as a release and a press with the same time. The toolkit tells repeats by
    // looking for the press while it handles the release, and takes both for real ones when the
    // press has not arrived yet, as happens under load; the times tell them apart regardless.
    bool StrayRepeat(const QKeyEvent* event)
    {
        const quint32 code = event->nativeScanCode() ? event->nativeScanCode() : static_cast<quint32>(event->key());
        const quint64 time = event->timestamp();
        if (event->type() == QEvent::KeyRelease) {
            m_lastRelease = {code, time, m_keysDown.erase(code) > 0};
            return false;
        }
        const bool pairedWithRelease = time != 0 && code == m_lastRelease.code && time == m_lastRelease.time;
        if (pairedWithRelease && !m_lastRelease.wasDown) return true;
        if (!pairedWithRelease && event->isAutoRepeat() && !m_keysDown.contains(code)) return true;
        m_keysDown.insert(code);
        return false;
    }

    struct Release {
        quint32 code = 0;
        quint64 time = 0;
        bool wasDown = false;
    };

    QTimer m_leaving;
    bool m_inactiveTold = false;
    std::unordered_set<quint32> m_keysDown;
    Release m_lastRelease;

    static bool IsMouse(QEvent::Type type)
    {
        return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
               type == QEvent::MouseButtonDblClick;
    }

    static bool IsKey(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }

    // A toolkit part inside a window of ours (the edit field of a combo box) has the focus: its
    // keys pass through PreTranslateMessage as if that window had them, and the part then
    // handles them itself. Widgets of our own run the translation in their adapter.
    static bool InnerKey(QWidget* receiver, QKeyEvent* event)
    {
        if (uidetail::HandleOf(receiver)) return false;
        HWND nearest = nullptr;
        for (QWidget* w = receiver->parentWidget(); w && !nearest; w = w->isWindow() ? nullptr : w->parentWidget())
            nearest = uidetail::HandleOf(w);
        if (!nearest || nearest->destroyed || !FirstSight(event)) return false;
        MSG msg = KeyMessage(nearest, event);
        return PreTranslate(msg);
    }

    // A widget of our own sends the mouse on to the capture itself. A toolkit part inside one (the
    // viewport of a list or a multi-line edit) has no window of ours, so the capture would miss
    // what happens over it: route it as its nearest window would.
    static bool ToCapture(QWidget* receiver, QMouseEvent* event)
    {
        if (uidetail::HandleOf(receiver)) return false;
        for (QWidget* w = receiver->parentWidget(); w; w = w->parentWidget()) {
            const HWND h = uidetail::HandleOf(w);
            if (!h) continue;
            if (h == g_capture) return false;
            WindowAdapter nearest(h, nullptr);
            return nearest.MouseEvent(event);
        }
        return false;
    }

    static std::vector<HWND> TopLevels()
    {
        std::vector<HWND> tops;
        for (HWND h : LiveHandles()) {
            if (!(h->style & WS_CHILD)) tops.push_back(h);
        }
        return tops;
    }
};

void EnsureApplicationAdapter()
{
    static QPointer<ApplicationAdapter> adapter;
    if (adapter || !qApp) return;
    AfxInstallWindowMessageBox();
    adapter = new ApplicationAdapter(qApp);
    qApp->installEventFilter(adapter);
}

// Destruction order as on the classic platform: WM_DESTROY parent first, WM_NCDESTROY children
// first, then the objects let go of their handles.
void SendDestroy(HWND h)
{
    if (!uidetail::IsLive(h)) return;
    h->destroyed = true;
    uidetail::Dispatch(h, WM_DESTROY, 0, 0);
    if (!uidetail::IsLive(h)) return;
    // A copy: a handler may destroy another window (an owned popup) and so change the list.
    const QObjectList children = h->widget->children();
    for (QObject* child : children) {
        auto* cw = qobject_cast<QWidget*>(child);
        if (HWND ch = cw ? uidetail::HandleOf(cw) : nullptr) SendDestroy(ch);
    }
}

void SendNcDestroy(HWND h)
{
    const QObjectList children = h->widget->children();
    for (QObject* child : children) {
        auto* cw = qobject_cast<QWidget*>(child);
        // A child window destroyed on the way (by a WM_DESTROY handler) is already done with.
        if (HWND ch = cw ? uidetail::HandleOf(cw) : nullptr; ch && uidetail::IsLive(ch)) SendNcDestroy(ch);
    }
    if (g_capture == h) g_capture = nullptr;
    if (g_lastFocus == h) g_lastFocus = nullptr;
    if (h->wnd) h->wnd->WindowProc(WM_NCDESTROY, 0, 0);
    LiveHandles().erase(h);
    CWnd* const wnd = h->wnd;
    h->wnd = nullptr;
    h->temporary.reset();
    if (wnd) {
        wnd->m_hWnd = nullptr;
        wnd->PostNcDestroy();
    }
}

}  // namespace

namespace uidetail {

QString ToQt(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }
QString ToQt(LPCWSTR text) { return text ? QString::fromUtf16(text) : QString(); }
CString FromQt(const QString& text)
{
    return CString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

HWND HandleOf(const QWidget* widget)
{
    const auto it = WidgetTable().find(widget);
    return it == WidgetTable().end() ? nullptr : it->second;
}

HWND ParentHandleOf(const QWidget* widget)
{
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return parent ? HandleOf(parent) : nullptr;
}

QWidget* WidgetOf(HWND hWnd) { return IsLive(hWnd) ? hWnd->widget : nullptr; }

bool IsLive(HWND hWnd) { return hWnd && LiveHandles().count(hWnd) != 0; }

HWND RegisterWidget(QWidget* widget, LPCWSTR className, DWORD style, DWORD exStyle, UINT id, HWND owner,
                    WindowClassProc classProc, bool selfPainted)
{
    EnsureApplicationAdapter();
    auto* h = new HWND__;
    h->widget = widget;
    h->className = className;
    h->style = style;
    h->exStyle = exStyle;
    h->id = id;
    h->owner = owner;
    h->classProc = classProc;
    h->selfPainted = selfPainted;
    WidgetTable()[widget] = h;
    LiveHandles().insert(h);
    widget->installEventFilter(new WindowAdapter(h, widget));
    // Windows hear the pointer move whether or not a button is down.
    widget->setMouseTracking(true);
    // The handle's memory goes with the widget, however the widget goes.
    QObject::connect(widget, &QObject::destroyed, [h]() {
        if (LiveHandles().count(h)) {
            LiveHandles().erase(h);
            if (g_capture == h) g_capture = nullptr;
            if (g_lastFocus == h) g_lastFocus = nullptr;
            if (CWnd* wnd = h->wnd) {
                h->wnd = nullptr;
                wnd->m_hWnd = nullptr;
                wnd->PostNcDestroy();
            }
        }
        WidgetTable().erase(h->widget);
        delete h;
    });
    return h;
}

LRESULT Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsLive(hWnd)) return 0;
    if (hWnd->wnd) return hWnd->wnd->WindowProc(message, wParam, lParam);
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

void NotifyCommand(HWND control, UINT code)
{
    if (!IsLive(control) || !(control->style & WS_CHILD)) return;
    const HWND parentHandle = ParentHandleOf(control->widget);
    if (!parentHandle) return;
    Dispatch(parentHandle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), static_cast<WORD>(code)),
             reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header)
{
    if (!IsLive(control)) return 0;
    header.hwndFrom = control;
    header.idFrom = control->id;
    const HWND parentHandle = ParentHandleOf(control->widget);
    if (!parentHandle) return 0;
    return Dispatch(parentHandle, WM_NOTIFY, control->id, reinterpret_cast<LPARAM>(&header));
}

QMargins FrameMargins(const QWidget* window)
{
    if (!window || !window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    // Managers frame a window that can be sized differently (a handle along its bottom edge), and
    // a maximised one differently again; sizes are worked out with the frame of the normal state.
    const HWND h = HandleOf(window);
    QMargins& known = g_frameMargins[h && (h->style & WS_THICKFRAME) ? 1 : 0];
    const bool normal = !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (normal && window->isVisible() && window->windowHandle()) {
        const QMargins own = window->windowHandle()->frameMargins();
        if (!own.isNull()) known = own;
    }
    return known;
}

// A window manager may pass over a request that carries an old time (a busy machine); the window
// is asked for again a few times while the program's request stands.
static void AskForActivationAgain(QPointer<QWidget> window, int times)
{
    if (times <= 0) return;
    QTimer::singleShot(150, window, [window, times]() {
        if (!window || g_activating != window || window->isActiveWindow() || !window->isVisible()) return;
        window->activateWindow();
        AskForActivationAgain(window, times - 1);
    });
}

void RequestActivation(QWidget* window)
{
    if (!window || !window->isWindow()) return;
    if (window->isActiveWindow()) {
        g_activating = nullptr;
        return;
    }
    g_activating = window;
    window->activateWindow();
    AskForActivationAgain(window, 5);
}

QWidget* FocusWidget()
{
    if (g_activating && g_activating->isVisible() && !g_activating->isActiveWindow()) return g_activating->focusWidget();
    g_activating = nullptr;
    return QApplication::focusWidget();
}

int ScreenDpi() { return AfxGetScreenDpi(); }

int DluToPixelsX(int dlu) { return static_cast<int>(std::lround(dlu * 6.0 * ScreenDpi() / (96.0 * 4.0))); }
int DluToPixelsY(int dlu) { return static_cast<int>(std::lround(dlu * 13.0 * ScreenDpi() / (96.0 * 8.0))); }

LRESULT CommonWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* w = WidgetOf(hWnd);
    if (!w) return 0;
    switch (message) {
    case WM_SETTEXT:
        SetWidgetText(w, FromQt(ToQt(reinterpret_cast<LPCWSTR>(lParam))));
        return TRUE;
    case WM_GETTEXTLENGTH:
        return WidgetText(w).GetLength();
    case WM_GETTEXT: {
        // wParam: room in the buffer, terminator included.
        const CString text = WidgetText(w);
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        if (!buffer || wParam == 0) return 0;
        const int n = std::min<int>(text.GetLength(), static_cast<int>(wParam) - 1);
        std::copy(text.GetString(), text.GetString() + n, buffer);
        buffer[n] = u'\0';
        return n;
    }
    case WM_SETREDRAW:
        hWnd->redraw = wParam != 0;
        w->setUpdatesEnabled(hWnd->redraw);
        return 0;
    case WM_CLOSE:
        ::DestroyWindow(hWnd);
        return 0;
    case WM_CREATE:
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_QUERYNEWPALETTE:
        return FALSE;
    default:
        return 0;
    }
}

}  // namespace uidetail

LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!uidetail::IsLive(hWnd)) return 0;
    if (hWnd->pendingEvent && hWnd->pendingMessage == message && !hWnd->pendingDone) {
        hWnd->pendingDone = true;
        // event() bypasses the event filters, so the adapter is not asked again.
        static_cast<QObject*>(hWnd->widget)->event(hWnd->pendingEvent);
        return 0;
    }
    if (hWnd->classProc) return hWnd->classProc(hWnd, message, wParam, lParam);
    return uidetail::CommonWindowProc(hWnd, message, wParam, lParam);
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return uidetail::Dispatch(hWnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!uidetail::IsLive(hWnd)) return FALSE;
    QPointer<QWidget> target = hWnd->widget;
    QMetaObject::invokeMethod(
        hWnd->widget,
        [target, hWnd, message, wParam, lParam]() {
            if (target && uidetail::IsLive(hWnd)) uidetail::Dispatch(hWnd, message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return uidetail::IsLive(hWnd) && !hWnd->destroyed; }

HWND GetCapture() { return uidetail::IsLive(g_capture) ? g_capture : nullptr; }

BOOL ReleaseCapture()
{
    const HWND old = GetCapture();
    g_capture = nullptr;
    if (old) uidetail::Dispatch(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND SetCaptureHandle(HWND hWnd)
{
    const HWND old = GetCapture();
    if (old == hWnd) return old;
    g_capture = hWnd;
    if (old) uidetail::Dispatch(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

DWORD GetMessagePos()
{
    return static_cast<DWORD>(PackPoint(QPoint(g_lastInput.pt.x, g_lastInput.pt.y)));
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point) return FALSE;
    const QPoint p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return TRUE;
}

SHORT GetKeyState(int virtualKey)
{
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    switch (virtualKey) {
    case VK_SHIFT: modifier = Qt::ShiftModifier; break;
    case VK_CONTROL: modifier = Qt::ControlModifier; break;
    case VK_MENU: modifier = Qt::AltModifier; break;
    default: return 0;
    }
    return g_inputModifiers.testFlag(modifier) ? static_cast<SHORT>(0x8000) : 0;
}

const MSG* LastInputMessage() { return &g_lastInput; }

BOOL DestroyWindow(HWND hWnd)
{
    if (!IsWindow(hWnd)) return FALSE;
    QPointer<QWidget> widget = hWnd->widget;
    const bool busy = hWnd->dispatchDepth > 0;
    if (g_capture == hWnd) ReleaseCapture();
    SendDestroy(hWnd);
    if (!widget) return TRUE;
    widget->hide();
    SendNcDestroy(hWnd);
    if (!widget) return TRUE;
    // The toolkit may still be inside an event of this widget or of one of its children (a
    // button whose click closes the dialog); the widget goes once control is back in the loop.
    (void)busy;
    widget->setParent(nullptr);
    widget->deleteLater();
    return TRUE;
}

namespace {

Qt::WindowFlags topLevelWindowFlags(DWORD style)
{
    if ((style & WS_CAPTION) != WS_CAPTION)
        return Qt::Tool | Qt::FramelessWindowHint;
    // The title bar offers only the boxes the style asks for: a modal dialog that could be
    // minimised would leave its owner disabled with nothing on the screen to bring it back.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                     int cy, HWND parent, UINT id, void* param)
{
    QtBridge::EnsureApplication();
    const bool child = (style & WS_CHILD) != 0;
    if (child && !IsWindow(parent)) return nullptr;
    const CString cls = className ? CString(className) : CString();
    QWidget* parentWidget = child ? parent->widget : nullptr;
    const ControlClass klass = MakeControl(cls, style, parentWidget);
    QWidget* w = klass.widget;
    if (!w) return nullptr;
    if (!child) {
        const Qt::WindowFlags flags = topLevelWindowFlags(style);
        QWidget* ownerWidget = IsWindow(parent) ? parent->widget->window() : nullptr;
        w->setParent(ownerWidget, flags);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    const HWND h = uidetail::RegisterWidget(w, cls.IsEmpty() ? u"" : cls.GetString(), style & ~WS_VISIBLE, exStyle,
                                            child ? id : 0, child ? nullptr : (IsWindow(parent) ? parent : nullptr),
                                            klass.proc, klass.selfPainted);
    if (windowName) SetWidgetText(w, CString(windowName));
    const QRect geometry = ControlGeometry(cls, style, QRect(x, y, std::max(cx, 0), std::max(cy, 0)));
    if (!child && (style & WS_CAPTION) == WS_CAPTION) {
        // A window with a caption is placed by its frame, as SetWindowPos and CenterWindow place it.
        w->resize(geometry.size());
        w->move(geometry.topLeft());
    } else {
        w->setGeometry(geometry);
    }
    if (style & WS_DISABLED) w->setEnabled(false);
    AttachCreatingWindow(h);
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (uidetail::Dispatch(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h)) return nullptr;
    // A window of its own that paints itself takes the keyboard when it shows, as a popup does.
    if (!child && klass.selfPainted) w->setFocusPolicy(Qt::StrongFocus);
    if (style & WS_VISIBLE) {
        h->style |= WS_VISIBLE;
        w->show();
        if (!child && klass.selfPainted) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            uidetail::RequestActivation(w);
        }
    } else if (child) {
        w->hide();
    }
    return h;
}
