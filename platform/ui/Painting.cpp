// Painting on a window's picture: during WM_PAINT (BeginPaint) and at any time (GetDC).

#include "platform/ui/Painting.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/WindowInternals.h"

#include <QWidget>

namespace {

// Brings the picture to the widget's size; a new picture starts in the window colour.
QImage* Surface(HWND h)
{
    const QSize size = h->widget->size().expandedTo(QSize(1, 1));
    if (h->surface.size() != size) {
        h->surface = QImage(size, QImage::Format_RGB32);
        h->surface.fill(h->widget->palette().color(QPalette::Base));
        h->invalid = true;
    }
    return &h->surface;
}

}  // namespace

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint)
{
    if (!IsWindow(hWnd) || !paint) return nullptr;
    QImage* image = Surface(hWnd);
    paint->hdc = CreateSurfaceDC(hWnd, image);
    paint->fErase = FALSE;
    paint->rcPaint = {0, 0, image->width(), image->height()};
    return paint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc) DeleteSurfaceDC(paint->hdc);
    return IsWindow(hWnd);
}

HDC GetDC(HWND hWnd)
{
    if (!IsWindow(hWnd)) return nullptr;
    const HDC hdc = CreateSurfaceDC(hWnd, Surface(hWnd));
    if (hdc) ++hWnd->dcCount;
    return hdc;
}

int ReleaseDC(HWND hWnd, HDC hdc)
{
    if (!hdc) return 0;
    DeleteSurfaceDC(hdc);
    if (!uidetail::IsLive(hWnd)) return 1;
    if (hWnd->dcCount > 0) --hWnd->dcCount;
    // Show what was drawn without asking the window to paint again.
    hWnd->widget->update();
    return 1;
}
