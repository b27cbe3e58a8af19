// The seam between the window layer and the drawing layer: device contexts over a window's
// picture.

#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/QtBridge.h"

HDC CreateSurfaceDC(HWND, QImage* image) { return QtBridge::CreateImageDC(image); }

void DeleteSurfaceDC(HDC hdc)
{
    if (hdc) ::DeleteDC(hdc);
}

CDC* CWnd::DCFromHandle(HDC hdc) { return CDC::FromHandle(hdc); }

int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->GetSafeHdc()) : 0; }
