#include "host/HostWindow.h"

#include "platform/ui/CPaintDC.h"

BEGIN_MESSAGE_MAP(CHostWindow, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CHostWindow::CHostWindow(IExtensionObject& object) : m_object(object) {}

BOOL CHostWindow::Create(const CString& title, int width, int height)
{
    return CreateEx(0, u"BrindleCanvas", title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, width, height, nullptr, 0);
}

// The whole client area is painted in OnPaint.
BOOL CHostWindow::OnEraseBkgnd(CDC*) { return TRUE; }

void CHostWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    dc.FillSolidRect(client, RGB(255, 255, 255));
    // The object fills the canvas with a margin, as it sits on a page.
    CRect placed = client;
    placed.DeflateRect(20, 20);
    RECT rect = placed;
    m_object.Move(&rect);
    m_object.Draw(dc.GetSafeHdc(), &rect);
}
