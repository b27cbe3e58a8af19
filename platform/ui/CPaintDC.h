#pragma once
// CPaintDC: the device context of one WM_PAINT, on the window's picture.

#include "platform/ui/CDC.h"
#include "platform/ui/Painting.h"

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd = nullptr;
};
