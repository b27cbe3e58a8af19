/*
 * Brackets one paint: the constructor calls BeginPaint and attaches the context, the destructor
 * detaches it and calls EndPaint.
 */
#include "platform/ui/CPaintDC.h"

#include "platform/ui/CWnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    if (const HDC hdc = ::BeginPaint(m_hWnd, &m_ps)) Attach(hdc);
}

CPaintDC::~CPaintDC()
{
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
