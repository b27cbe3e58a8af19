/*
 * Borrows a window's device context for the lifetime of the object and gives it back on
 * destruction.
 */
#include "platform/ui/CClientDC.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/Painting.h"

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    if (const HDC hdc = ::GetDC(m_hWnd)) Attach(hdc);
}

CClientDC::~CClientDC()
{
    // Detached first, so that the base destructor finds no handle and doesn't delete a context
    // that was only borrowed.
    if (const HDC hdc = Detach()) ::ReleaseDC(m_hWnd, hdc);
}
