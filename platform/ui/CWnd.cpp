// CWnd: binding objects to window handles, the message path, and the window operations.

#include "platform/ui/CWnd.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowInternals.h"

#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>

using uidetail::IsLive;

namespace {

// The object whose CreateEx call is running. AttachCreatingWindow takes it, which ties the new
// handle to the object before ::CreateWindowExW returns.
CWnd* g_creating = nullptr;
// The message being handled by the innermost WindowProc. It points into that call's stack frame,
// so it must not be kept after the handler returns.
const MSG* g_currentMsg = nullptr;

// Running timers by window and id. The map does not own them: each QTimer belongs to its window's
// widget, and SetTimer arranges for the entry to go when the timer does.
std::map<std::pair<HWND, UINT_PTR>, QTimer*>& Timers()
{
    static std::map<std::pair<HWND, UINT_PTR>, QTimer*> timers;
    return timers;
}

// True for a command sent to the parent and for the same command reflected back to the control.
bool IsCommandLike(UINT message)
{
    return message == WM_COMMAND || message == WM_REFLECT_BASE + WM_COMMAND;
}

bool IsNotifyLike(UINT message) { return message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY; }

// The first entry of the map chain for the message; commands and notifications also match
// their code and, unless reflected, their control id.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, WPARAM wParam, LPARAM lParam)
{
    UINT code = 0;
    UINT id = 0;
    // A reflected message is already at the control that sent it, so its entry needs no control
    // id.
    const bool reflected = message >= WM_REFLECT_BASE;
    if (IsCommandLike(message)) {
        // A command packs both values in wParam: 0x000103E9 is code 1 from id 1001.
        code = HIWORD(wParam);
        id = LOWORD(wParam);
    } else if (IsNotifyLike(message)) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr) return nullptr;
        code = hdr->code;
        id = static_cast<UINT>(hdr->idFrom);
    }
    const bool keyed = IsCommandLike(message) || IsNotifyLike(message);
    // Goes from the most derived class to its bases, so an entry in a derived class hides a
    // matching one below it. Each table ends with an entry whose message is 0.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nMessage != 0; ++e) {
            if (e->nMessage != message) continue;
            if (keyed) {
                if (e->nCode != code) continue;
                // Entries cover a range of ids with both ends included: 100 to 110 takes 110 but
                // not 111. An entry for one control needs both ends equal.
                if (!reflected && (id < e->nID || id > e->nLastID)) continue;
            }
            return e;
        }
        if (map->pfnGetBaseMap == nullptr) break;
    }
    return nullptr;
}

QWidget* Widget(const CWnd* wnd) { return wnd ? uidetail::WidgetOf(wnd->m_hWnd) : nullptr; }

// For a child window this is the nearest parent in the widget tree; for other windows it is the
// owner, or null when there is none or it is gone.
HWND ParentHandle(HWND h)
{
    if (!IsLive(h)) return nullptr;
    if (!(h->style & WS_CHILD)) return h->owner && IsLive(h->owner) ? h->owner : nullptr;
    return uidetail::ParentHandleOf(h->widget);
}

// Collects the direct children in widget order. Inner widgets without a handle and owned windows
// without WS_CHILD are left out. The result is a copy, so callers may send messages that change
// the real child list while they loop.
std::vector<HWND> ChildHandles(HWND h)
{
    std::vector<HWND> children;
    if (!IsLive(h)) return children;
    for (QObject* o : h->widget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (HWND ch = uidetail::HandleOf(w); ch && IsWindow(ch) && (ch->style & WS_CHILD)) children.push_back(ch);
    }
    return children;
}

// Gives the outer rectangle in screen coordinates, frame included for top-level windows.
QRect ScreenRect(const QWidget* w)
{
    if (!w->isWindow()) return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QMargins frame = uidetail::FrameMargins(w);
    // A frame geometry that differs from the plain one means that Qt already knows the frame.
    // Otherwise the margins are added by hand: content of 300 by 200 with margins 8, 31, 8, 8
    // counts as 316 by 239.
    if (frame.isNull() || w->frameGeometry() != w->geometry()) return w->frameGeometry();
    // Not framed yet: the window is placed by its frame, so its position is the frame's.
    return QRect(w->pos(), w->size().grownBy(frame));
}

}  // namespace

// Links object and handle in both directions. Clearing g_creating at once means that a window
// created while this one is still being set up, such as a child made in OnCreate, does not take
// over the same object.
void AttachCreatingWindow(HWND hWnd)
{
    if (!g_creating) return;
    g_creating->m_hWnd = hWnd;
    hWnd->wnd = g_creating;
    g_creating = nullptr;
}

// Destroys the window only when this object is the one bound to it. A temporary wrapper from
// FromHandle is not, so its end leaves the window alone. The derived part is already gone here, so
// virtual calls during the destruction reach CWnd's own versions.
CWnd::~CWnd()
{
    if (IsLive(m_hWnd) && m_hWnd->wnd == this) {
        ::DestroyWindow(m_hWnd);
        // The handle outlives the object when its window is still busy.
        if (IsLive(m_hWnd) && m_hWnd->wnd == this) m_hWnd->wnd = nullptr;
    }
}

// Returns the bound object or else a plain wrapper, made once and owned by the handle, so callers
// must not delete it. The wrapper is not entered in hWnd->wnd, and the window can still be
// attached to a real object later.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!IsWindow(hWnd)) return nullptr;
    if (hWnd->wnd) return hWnd->wnd;
    if (!hWnd->temporary) {
        hWnd->temporary = std::make_unique<CWnd>();
        hWnd->temporary->m_hWnd = hWnd;
    }
    return hWnd->temporary.get();
}

// Never makes a wrapper. Message routing uses it because only a bound object can have handlers of
// its own.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return IsLive(hWnd) ? hWnd->wnd : nullptr; }

// Runs PreCreateWindow, then creates the window with g_creating set so that the handle is bound
// during the call. Returns TRUE only if a window was made and is still bound to this object.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parentOrOwner, UINT id, void* param)
{
    // One object holds at most one window; it can be reused once m_hWnd is null again.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = parentOrOwner;
    cs.hMenu = id;
    cs.lpCreateParams = param;
    // The override gets the structure by reference, and the creation below reads its values from
    // there, so changes to style, class or size take effect.
    if (!PreCreateWindow(cs)) return FALSE;
    g_creating = this;
    const HWND h = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                     cs.cx, cs.cy, cs.hwndParent, static_cast<UINT>(cs.hMenu), cs.lpCreateParams);
    // Needed when creation failed before the handle was bound; otherwise the next window made
    // would be tied to this object.
    g_creating = nullptr;
    // Creation can also fail after the handle was bound, which would leave a dead handle here.
    if (!h) m_hWnd = nullptr;
    return h != nullptr && m_hWnd == h;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parentOrOwner, UINT id, void* param)
{
    // Turns edges into a size: left 10 and right 110 give a width of 100.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parentOrOwner ? parentOrOwner->m_hWnd : nullptr, id, param);
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

// Keeps the link one to one: it refuses when this object already has a window or the window
// already has an object.
BOOL CWnd::Attach(HWND hWnd)
{
    if (m_hWnd || !IsWindow(hWnd) || hWnd->wnd) return FALSE;
    m_hWnd = hWnd;
    hWnd->wnd = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    const HWND h = m_hWnd;
    // A temporary wrapper also holds the handle without being its bound object; detaching it must
    // not cut off the real one.
    if (IsLive(h) && h->wnd == this) h->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

// The hook runs after the attach, so an override can already use m_hWnd.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent) return FALSE;
    CWnd* control = parent->GetDlgItem(static_cast<int>(id));
    // Only the handle is taken from the found object, which is usually a temporary wrapper. A
    // control that already has a bound object makes Attach fail.
    return control ? SubclassWindow(control->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

int CWnd::GetDlgCtrlID() const { return IsLive(m_hWnd) ? static_cast<int>(m_hWnd->id) : 0; }

int CWnd::SetDlgCtrlID(int id)
{
    if (!IsLive(m_hWnd)) return 0;
    const int old = static_cast<int>(m_hWnd->id);
    m_hWnd->id = static_cast<UINT>(id);
    return old;
}

CWnd* CWnd::GetParent() const { return FromHandle(ParentHandle(m_hWnd)); }

// Prefers an explicit owner that still exists and falls back to the parent.
CWnd* CWnd::GetOwner() const
{
    if (!IsLive(m_hWnd)) return nullptr;
    return m_hWnd->owner && IsWindow(m_hWnd->owner) ? FromHandle(m_hWnd->owner) : GetParent();
}

// Null makes GetOwner fall back on the parent. For a window without WS_CHILD this field also
// decides what GetParent returns.
void CWnd::SetOwner(CWnd* owner)
{
    if (IsLive(m_hWnd)) m_hWnd->owner = owner ? owner->m_hWnd : nullptr;
}

// Searches direct children only; when ids repeat, the first in child order wins.
CWnd* CWnd::GetDlgItem(int id) const
{
    for (HWND ch : ChildHandles(m_hWnd)) {
        if (static_cast<int>(ch->id) == id) return FromHandle(ch);
    }
    return nullptr;
}

CWnd* CWnd::GetWindow(UINT relation) const
{
    if (!IsLive(m_hWnd)) return nullptr;
    switch (relation) {
    case GW_CHILD: {
        const auto children = ChildHandles(m_hWnd);
        return children.empty() ? nullptr : FromHandle(children.front());
    }
    case GW_OWNER: return m_hWnd->owner ? FromHandle(m_hWnd->owner) : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        const auto siblings = ChildHandles(ParentHandle(m_hWnd));
        if (siblings.empty()) return nullptr;
        if (relation == GW_HWNDFIRST) return FromHandle(siblings.front());
        if (relation == GW_HWNDLAST) return FromHandle(siblings.back());
        // The list contains this window too, so its neighbours are one step away; stepping past
        // either end gives null.
        const auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
        if (it == siblings.end()) return nullptr;
        if (relation == GW_HWNDNEXT) return it + 1 == siblings.end() ? nullptr : FromHandle(*(it + 1));
        return it == siblings.begin() ? nullptr : FromHandle(*(it - 1));
    }
    default: return nullptr;
    }
}

CWnd* CWnd::GetTopLevelParent() const
{
    QWidget* w = Widget(this);
    return w ? FromHandle(uidetail::HandleOf(w->window())) : nullptr;
}

// True for descendants at any depth within the same top-level window, never for the window itself.
BOOL CWnd::IsChild(const CWnd* other) const
{
    QWidget* w = Widget(this);
    QWidget* o = Widget(other);
    return w && o && o != w && w->isAncestorOf(o);
}

CString CWnd::GetClassName() const { return IsLive(m_hWnd) ? m_hWnd->className : CString(); }

// Returns whether the window was visible before, not whether the call worked. The stored style
// changes before the widget, so code run by the change finds it up to date.
BOOL CWnd::ShowWindow(int command)
{
    QWidget* w = Widget(this);
    if (!w) return FALSE;
    const BOOL wasVisible = !w->isHidden();
    switch (command) {
    case SW_HIDE:
        m_hWnd->style &= ~WS_VISIBLE;
        w->hide();
        break;
    case SW_SHOWMAXIMIZED:
        m_hWnd->style |= WS_VISIBLE;
        w->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        m_hWnd->style |= WS_VISIBLE;
        w->showMinimized();
        break;
    case SW_RESTORE:
        m_hWnd->style |= WS_VISIBLE;
        w->showNormal();
        break;
    // Commands without a case of their own, such as SW_SHOWNA, simply show the window.
    default:
        m_hWnd->style |= WS_VISIBLE;
        w->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = Widget(this);
    if (!w || w->isHidden()) return FALSE;
    // Moves w up with p and stops once w is a top-level window. A child on a hidden panel is
    // therefore not visible, while a dialog with a hidden owner still can be.
    for (QWidget* p = w->parentWidget(); p && !w->isWindow(); w = p, p = p->parentWidget()) {
        if (p->isHidden()) return FALSE;
    }
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    QWidget* w = Widget(this);
    if (!w) return FALSE;
    const BOOL wasDisabled = !w->isEnabledTo(nullptr) || w->testAttribute(Qt::WA_Disabled);
    w->setEnabled(enable != FALSE);
    // The stored style bit is kept in step with the widget, for code that reads the style
    // directly.
    m_hWnd->style = enable ? (m_hWnd->style & ~WS_DISABLED) : (m_hWnd->style | WS_DISABLED);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* w = Widget(this);
    return w && !w->testAttribute(Qt::WA_Disabled);
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = Widget(this);
    return w && w->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* w = Widget(this);
    return w && w->isMaximized();
}

// Goes by message, so each kind of control can store the text its own way; null counts as empty
// text.
void CWnd::SetWindowText(LPCWSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")); }

void CWnd::GetWindowText(CString& text) const
{
    const int length = static_cast<int>(SendMessage(WM_GETTEXTLENGTH));
    char16_t* buffer = text.GetBufferSetLength(length);
    // The count includes the terminator: for 5 characters the control is told 6.
    const LRESULT n = SendMessage(WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(buffer));
    // The reply is held between 0 and the length asked for, so a text that changed between the two
    // messages cannot set a length beyond the buffer.
    text.ReleaseBuffer(static_cast<int>(std::max<LRESULT>(0, std::min<LRESULT>(n, length))));
}

int CWnd::GetWindowTextLength() const { return static_cast<int>(SendMessage(WM_GETTEXTLENGTH)); }

void CWnd::SetDlgItemText(int id, LPCWSTR text)
{
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so a missing control gives an empty text and the result 0.
    text.Empty();
    if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
    return text.GetLength();
}

CWnd* CWnd::SetFocus()
{
    // Read before the change, since the previous focus is the return value.
    CWnd* const old = GetFocus();
    QWidget* w = Widget(this);
    if (!w) return old;
    w->setFocus(Qt::OtherFocusReason);
    // The focus in a window that is not active makes it active, as the keyboard goes with it.
    if (w->window()->isVisible()) uidetail::RequestActivation(w->window());
    return old;
}

CWnd* CWnd::GetFocus()
{
    // Qt's focus may be in an inner widget without a handle, such as the edit field of a combo
    // box. The walk goes up to the nearest widget that has one and does not leave the window.
    for (QWidget* w = uidetail::FocusWidget(); w; w = w->parentWidget()) {
        if (const HWND h = uidetail::HandleOf(w)) return FromHandle(h);
        if (w->isWindow()) break;
    }
    return nullptr;
}

CWnd* CWnd::SetCapture() { return FromHandle(SetCaptureHandle(m_hWnd)); }

CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

BOOL CWnd::SetForegroundWindow()
{
    QWidget* w = Widget(this);
    if (!w) return FALSE;
    // Acts on the top-level window, so the call also works for a control.
    w->window()->raise();
    w->window()->activateWindow();
    return TRUE;
}

CWnd* CWnd::GetActiveWindow()
{
    // Null when none of the application's windows is active.
    QWidget* w = QApplication::activeWindow();
    return w ? FromHandle(uidetail::HandleOf(w)) : nullptr;
}

// The rectangle is zeroed before the window is looked up, so a missing window gives an empty
// result, not old values.
void CWnd::GetWindowRect(LPRECT rect) const
{
    if (!rect) return;
    *rect = {};
    QWidget* w = Widget(this);
    if (!w) return;
    // The right and bottom edges are exclusive, hence the sums: left 10 and width 100 give 110,
    // where QRect::right() would give 109.
    const QRect r = ScreenRect(w);
    *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (!rect) return;
    *rect = {};
    if (QWidget* w = Widget(this)) *rect = {0, 0, w->width(), w->height()};
}

// Leaves the point unchanged when there is no window.
void CWnd::ClientToScreen(LPPOINT point) const
{
    QWidget* w = Widget(this);
    if (!w || !point) return;
    const QPoint p = w->mapToGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (!rect) return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = {a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    QWidget* w = Widget(this);
    if (!w || !point) return;
    const QPoint p = w->mapFromGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (!rect) return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = {a.x, a.y, b.x, b.y};
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint)
{
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// A null rectangle leaves the window where it is.
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Applies position, size, stacking and visibility in that order, each unless its flag excludes it.
// Callers that only move or size must pass SWP_NOZORDER: a null insertAfter means the top and
// raises the window.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = Widget(this);
    if (!w) return FALSE;
    if (!(flags & SWP_NOMOVE)) {
        if (w->isWindow()) w->move(x, y);  // frame origin, screen coordinates
        else w->move(x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        // A window's size includes its frame; the toolkit sizes what is inside.
        const QMargins frame = uidetail::FrameMargins(w);
        // With side margins of 8 each, a requested width of 316 gives 300 for the content.
        cx -= frame.left() + frame.right();
        cy -= frame.top() + frame.bottom();
        // A size smaller than the frame would turn negative, so it stops at 0. ControlHeight then
        // decides the final height for this widget.
        const QSize size(std::max(cx, 0), ControlHeight(w, std::max(cy, 0)));
        // The program may size a window that the user cannot.
        if (w->isWindow() && w->minimumSize() == w->maximumSize()) w->setFixedSize(size);
        w->resize(size);
    }
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr) w->raise();
    // Showing comes after moving and sizing, so the window appears in its final place.
    if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    if (flags & SWP_FRAMECHANGED) Invalidate();
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    QWidget* w = Widget(this);
    if (!w) return;
    // Without an explicit alternative the owner is used, which for a plain child is its parent. A
    // missing or hidden one leaves the screen's work area to centre on.
    QWidget* over = Widget(alternateOwner ? alternateOwner : GetOwner());
    const bool overVisible = over && over->isVisible();
    const QRect ownerRect = overVisible ? ScreenRect(over->window()) : QRect();
    // The work area of the screen that shows the owner's middle (the primary screen without one).
    const QScreen* screen = overVisible ? QGuiApplication::screenAt(ownerRect.center()) : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QRect area = overVisible ? ownerRect : workArea;
    const QRect own = ScreenRect(w);
    int x = area.center().x() - own.width() / 2;
    int y = area.center().y() - own.height() / 2;
    if (w->isWindow()) {
        // An owner near an edge must not push the dialog, and its buttons, off the screen. A
        // dialog larger than the work area keeps its caption on it.
        x = std::max(workArea.left(), std::min(x, workArea.right() + 1 - own.width()));
        // The lower limit is applied last, so the top edge wins. In a work area from 0 to 1040, a
        // dialog 300 high wanted at 900 moves to 740, and one 1200 high starts at 0 instead of
        // -160.
        y = std::max(workArea.top(), std::min(y, workArea.bottom() + 1 - own.height()));
    } else {
        // A child is positioned in its parent's coordinates, while the centre was worked out on
        // the screen.
        const QPoint p = w->parentWidget()->mapFromGlobal(QPoint(x, y));
        x = p.x();
        y = p.y();
    }
    w->move(x, y);
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    QWidget* w = Widget(this);
    if (!w) return;
    // The picture is rendered whole; a partial invalidation repaints all of it.
    m_hWnd->invalid = true;
    if (rect) w->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else w->update();
}

void CWnd::ValidateRect(LPCRECT rect)
{
    // Since the picture is rendered as a whole, validating a part of it leaves the mark in place.
    if (IsLive(m_hWnd) && !rect) m_hWnd->invalid = false;
}

void CWnd::UpdateWindow()
{
    QWidget* w = Widget(this);
    // Paints before returning, unlike the update() of InvalidateRect, which waits for the event
    // loop. Hidden windows and those with updates switched off are skipped.
    if (w && w->isVisible() && w->updatesEnabled()) w->repaint();
}

// Marks first and paints last, so RDW_INVALIDATE with RDW_UPDATENOW shows the new picture before
// the call returns.
BOOL CWnd::RedrawWindow(LPCRECT rect, void* region, UINT flags)
{
    QWidget* w = Widget(this);
    if (!w) return FALSE;
    (void)region;
    if (flags & RDW_INVALIDATE) {
        InvalidateRect(rect, (flags & RDW_ERASE) != 0);
        if (flags & RDW_ALLCHILDREN) {
            for (HWND ch : ChildHandles(m_hWnd)) {
                // RDW_ALLCHILDREN stays in the flags, so the marking goes on to grandchildren.
                // Children are invalidated whole because the rectangle is in this window's
                // coordinates.
                if (CWnd* child = FromHandle(ch)) child->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
            }
        }
    }
    if (flags & RDW_VALIDATE) ValidateRect(rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
    return TRUE;
}

void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw)); }

CDC* CWnd::GetDC()
{
    const HDC hdc = ::GetDC(m_hWnd);
    return hdc ? DCFromHandle(hdc) : nullptr;
}

DWORD CWnd::GetStyle() const
{
    QWidget* w = Widget(this);
    if (!w) return 0;
    // These four states can change through the toolkit or the user without passing through the
    // stored style, so they are read from the widget each time.
    DWORD style = m_hWnd->style & ~(WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE);
    if (!w->isHidden()) style |= WS_VISIBLE;
    if (w->testAttribute(Qt::WA_Disabled)) style |= WS_DISABLED;
    if (w->isWindow() && w->isMaximized()) style |= WS_MAXIMIZE;
    if (w->isWindow() && w->isMinimized()) style |= WS_MINIMIZE;
    return style;
}

DWORD CWnd::GetExStyle() const { return IsLive(m_hWnd) ? m_hWnd->exStyle : 0; }

// Computes the new style and then carries the changed bits over to the widget. FALSE means that
// there is no window or that nothing changed.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    if (!IsLive(m_hWnd)) return FALSE;
    const DWORD old = GetStyle();
    // A bit named in both masks ends up set, as adding comes last.
    const DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    // Visibility and enabling are left to the two calls below, which set their bits along with the
    // widget; GetStyle reads both from the widget.
    m_hWnd->style = now & ~(WS_VISIBLE | WS_DISABLED);
    // The exclusive or picks out the bits that differ, so an unchanged state causes no show or
    // hide.
    if ((now ^ old) & WS_VISIBLE) ShowWindow((now & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    if ((now ^ old) & WS_DISABLED) EnableWindow(!(now & WS_DISABLED));
    // Read-only is a state of the edit control itself, so the style bit alone would not change its
    // behaviour.
    if (m_hWnd->className.CompareNoCase(kEditClass) == 0 && ((now ^ old) & ES_READONLY)) {
        SendMessage(EM_SETREADONLY, (now & ES_READONLY) ? TRUE : FALSE);
    }
    if ((now ^ old) & WS_THICKFRAME) ApplyTrackLimits(m_hWnd);
    // The zeros are never applied, because moving, sizing and restacking are switched off; only
    // the caller's extra flags act.
    if (flags) SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    m_hWnd->widget->update();
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    if (!IsLive(m_hWnd)) return FALSE;
    const DWORD old = m_hWnd->exStyle;
    m_hWnd->exStyle = (old & ~remove) | add;
    if (flags) SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return old != m_hWnd->exStyle;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) const
{
    for (HWND ch : ChildHandles(m_hWnd)) {
        ::SendMessage(ch, message, wParam, lParam);
        // The child's handler may have destroyed it. A child gets the message before its own
        // descendants do.
        if (deep && IsWindow(ch)) {
            if (CWnd* child = FromHandle(ch)) child->SendMessageToDescendants(message, wParam, lParam, deep);
        }
    }
}

const MSG* CWnd::GetCurrentMessage() { return g_currentMsg; }

// Starts a repeating timer that sends WM_TIMER to the window. Returns 0 when there is no window.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse)
{
    QWidget* w = Widget(this);
    if (!w) return 0;
    // A timer with the same id is replaced. It must go before the new entry is made, because its
    // destroyed handler erases by window and id and would remove the new entry.
    KillTimer(id);
    auto* timer = new QTimer(w);
    const HWND h = m_hWnd;
    // Captures the handle and not this object, so the timer keeps serving the window if another
    // object is attached to it.
    QObject::connect(timer, &QTimer::timeout, timer, [h, id]() { uidetail::Dispatch(h, WM_TIMER, id, 0); });
    // When the window's widget goes, it deletes the timer with it; this keeps the map from holding
    // a dead pointer.
    QObject::connect(timer, &QObject::destroyed, [h, id]() { Timers().erase({h, id}); });
    Timers()[{h, id}] = timer;
    timer->start(static_cast<int>(elapse));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    const auto it = Timers().find({m_hWnd, id});
    if (it == Timers().end()) return FALSE;
    QTimer* timer = it->second;
    // Erased before the delete, so the destroyed handler then finds nothing to remove.
    Timers().erase(it);
    delete timer;
    return TRUE;
}

// Entry point for a message to this object: records it as the current message, offers it to
// OnWndMsg and passes it to DefWindowProc if nobody took it.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Time and pointer position come from the last input message, as the call itself carries
    // neither.
    msg.time = LastInputMessage()->time;
    msg.pt = LastInputMessage()->pt;
    // Handlers can send further messages to the same window, so the outer message is saved and put
    // back afterwards.
    const MSG* const savedGlobal = g_currentMsg;
    const MSG* const savedOwn = m_pCurrentMsg;
    g_currentMsg = &msg;
    m_pCurrentMsg = &msg;
    LRESULT result = 0;
    // The object may go while handling its own messages (a popup that deletes itself); nothing
    // below touches it then.
    const HWND h = m_hWnd;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    g_currentMsg = savedGlobal;
    // The bound object is checked through the local handle; if it was deleted or detached, its
    // member is left alone.
    if (IsLive(h) && h->wnd == this) m_pCurrentMsg = savedOwn;
    return result;
}

// Chooses the route for a message: commands and notifications have their own functions, owner-draw
// requests are offered to the control, and everything else goes to the message map. FALSE leads
// WindowProc to the default handling.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT local = 0;
    LRESULT* const out = result ? result : &local;
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) return OnNotify(wParam, lParam, out);
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        // Owner-draw requests go to the control first.
        HWND control = nullptr;
        if (message == WM_DRAWITEM) {
            // WM_DRAWITEM carries the control's handle, but WM_MEASUREITEM has only its id, which
            // must be looked up among the children.
            control = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        } else if (CWnd* item = GetDlgItem(static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID))) {
            control = item->m_hWnd;
        }
        // CWnd's own OnChildNotify declines both messages, so only a class that overrides it takes
        // them here.
        if (CWnd* c = FromHandlePermanent(control); c && c->OnChildNotify(message, wParam, lParam, out)) return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), message, wParam, lParam);
    return entry ? entry->pfn(this, wParam, lParam, out) : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Offers the command to the sending control first and then to this window's map. A menu command
// has no control, so it goes straight to the map.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND control = reinterpret_cast<HWND>(lParam);
    LRESULT result = 0;
    if (CWnd* c = FromHandlePermanent(control); c && c != this && c->OnChildNotify(WM_COMMAND, wParam, lParam, &result)) {
        return TRUE;
    }
    // The control's handler may have destroyed this window. Answering TRUE keeps the default
    // handling from running on it.
    if (!IsLive(m_hWnd)) return TRUE;
    const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), WM_COMMAND, wParam, lParam);
    return entry ? entry->pfn(this, wParam, lParam, &result) : FALSE;
}

// Follows the same route as OnCommand, but keeps the handler's result, since the sender of a
// notification may use it.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr) return FALSE;
    LRESULT local = 0;
    LRESULT* const out = result ? result : &local;
    if (CWnd* c = FromHandlePermanent(hdr->hwndFrom); c && c != this && c->OnChildNotify(WM_NOTIFY, wParam, lParam, out)) {
        return TRUE;
    }
    if (!IsLive(m_hWnd)) return TRUE;
    const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), WM_NOTIFY, wParam, lParam);
    return entry ? entry->pfn(this, wParam, lParam, out) : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_COMMAND && message != WM_NOTIFY) return FALSE;
    // Adding WM_REFLECT_BASE sets the control's own handlers apart from those for its children.
    // With no matching entry, FALSE lets the parent handle the message.
    const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), WM_REFLECT_BASE + message, wParam, lParam);
    LRESULT local = 0;
    return entry ? entry->pfn(this, wParam, lParam, result ? result : &local) : FALSE;
}

// Does nothing by default; an override returns TRUE to say it has used up the message.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PreSubclassWindow() {}
// Returning FALSE from an override cancels CreateEx before any window is made.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PostNcDestroy() {}

// Repeats the message as it arrived, so arguments that an override changes before calling its base
// handler have no effect on the default handling. Outside a message it does nothing and returns 0.
LRESULT CWnd::Default()
{
    const MSG* m = m_pCurrentMsg;
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

// This and the handlers below are the base versions that overrides call to get the default
// handling; an override that does not call its base suppresses it.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
// The default's answer is passed back, because the sender reads it to learn whether the background
// was erased.
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }

// The end of every map chain: the null base function stops the search in FindEntry, and the single
// zero entry makes an empty table.
const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map{nullptr, entries};
    return &map;
}

// Virtual, so a search started from a CWnd pointer begins at the most derived map.
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
