#pragma once
// CClientDC: a device context on a window's client area outside WM_PAINT (GetDC/ReleaseDC).

#include "platform/ui/CDC.h"

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd = nullptr;
};
