/*
 * Keeps a list of tools (window, id, rectangle, text) and turns relayed mouse messages into Qt
 * tooltips. RelayEvent looks up the tool under the pointer with ToolAt, remembers it in m_pCurrent
 * and calls Show at once or after a delay. Hide takes the tip down and forgets the current tool.
 * Because m_pCurrent points into m_tools, calls that add or remove tools must reset it first.
 */
#include "platform/ui/CToolTipCtrl.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/WindowInternals.h"

#include <QTimer>
#include <QToolTip>
#include <QWidget>

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // The tip window itself never shows; the toolkit's tip does the showing.
    return CreateEx(0, kToolTipClass, u"", WS_POPUP | style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCWSTR text, LPCRECT rect, UINT_PTR id)
{
    if (!m_hWnd || !wnd || !IsWindow(wnd->m_hWnd)) return FALSE;
    Tool tool;
    tool.wnd = wnd->m_hWnd;
    tool.id = id;
    tool.wholeClient = rect == nullptr;
    if (rect) tool.rect = *rect;
    tool.text = text ? text : u"";
    // push_back may move the whole array, which would leave m_pCurrent dangling. A timer still
    // waiting for the old tool then finds no match and shows nothing.
    m_pCurrent = nullptr;
    m_tools.push_back(tool);
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id)
{
    if (!wnd) return;
    // Hide comes before the erase, since erasing shifts the tools that m_pCurrent may point at.
    Hide();
    std::erase_if(m_tools, [&](const Tool& t) { return t.wnd == wnd->m_hWnd && t.id == id; });
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(m_tools.size()); }

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR id)
{
    for (Tool& t : m_tools) {
        if (wnd && t.wnd == wnd->m_hWnd && t.id == id) t.text = text ? text : u"";
    }
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const
{
    text.Empty();
    for (const Tool& t : m_tools) {
        if (wnd && t.wnd == wnd->m_hWnd && t.id == id) {
            text = t.text;
            return;
        }
    }
}

const CToolTipCtrl::Tool* CToolTipCtrl::ToolAt(HWND wnd, POINT client) const
{
    for (const Tool& t : m_tools) {
        if (t.wnd != wnd) continue;
        CRect r = t.rect;
        if (t.wholeClient) {
            // The client area is read at each hit test, so a whole-window tool follows later
            // resizing.
            if (CWnd* w = CWnd::FromHandle(wnd)) w->GetClientRect(&r);
        }
        if (r.PtInRect(client)) return &t;
    }
    return nullptr;
}

BOOL CToolTipCtrl::HitTest(CWnd* wnd, CPoint point, CString* text) const
{
    const Tool* tool = wnd ? ToolAt(wnd->m_hWnd, point) : nullptr;
    if (!tool) return FALSE;
    if (text) *text = tool->text;
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL activate)
{
    m_bActive = activate != FALSE;
    if (!m_bActive) Hide();
}

void CToolTipCtrl::SetDelayTime(DWORD which, int milliseconds)
{
    // Other kinds of delay are ignored. A negative pause becomes 0, which shows the tip without a
    // timer.
    if (which == TTDT_INITIAL || which == TTDT_AUTOMATIC) m_nInitialDelay = std::max(0, milliseconds);
}

void CToolTipCtrl::RelayEvent(LPMSG msg)
{
    if (!msg || !m_bActive || !IsWindow(m_hWnd)) return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        const POINT client{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        const Tool* tool = ToolAt(msg->hwnd, client);
        // Movement inside one tool, or outside them all, leaves the tip and a running timer alone.
        if (tool == m_pCurrent) return;
        Hide();
        // Set after Hide, which clears m_pCurrent.
        m_pCurrent = tool;
        if (!tool) return;
        POINT screen = client;
        if (CWnd* w = CWnd::FromHandle(msg->hwnd)) w->ClientToScreen(&screen);
        m_ptPending = screen;
        if (m_nInitialDelay == 0) {
            Show(*tool, screen);
            return;
        }
        // The tip waits for the pointer to rest; moving on to another tool starts again.
        QWidget* w = uidetail::WidgetOf(m_hWnd);
        auto* timer = new QTimer(w);
        timer->setSingleShot(true);
        const HWND self = m_hWnd;
        const Tool* const pending = tool;
        QObject::connect(timer, &QTimer::timeout, timer, [this, self, pending, timer]() {
            timer->deleteLater();
            // The window test comes first: the members may be read only while the tip window
            // exists. The pointer test drops a timer whose tool was left in the meantime.
            if (IsWindow(self) && m_pCurrent == pending) Show(*pending, m_ptPending);
        });
        timer->start(m_nInitialDelay);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        Hide();
        return;
    default:
        return;
    }
}

void CToolTipCtrl::Show(const Tool& tool, POINT screen)
{
    m_strShown = tool.text;
    // The tip is placed 20 pixels below the point, clear of the pointer.
    QToolTip::showText(QPoint(screen.x, screen.y + 20), uidetail::ToQt(tool.text));
}

void CToolTipCtrl::Hide()
{
    if (!m_strShown.IsEmpty()) QToolTip::hideText();
    m_strShown.Empty();
    m_pCurrent = nullptr;
}

CString CToolTipCtrl::GetShownText() const { return m_strShown; }
