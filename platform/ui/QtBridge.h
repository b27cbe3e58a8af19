#pragma once
// The bridge between the framework's drawing layer and Qt. Private to platform/ui: only its .cpp
// files include this header, so Qt never shows through a platform header.
//
// The window layer paints through it: in a widget's paint event it wraps its QPainter with
// CreatePainterDC, hands the HDC to the message handlers (CDC::FromHandle) and deletes it with
// ::DeleteDC before the painter ends. CreateImageDC does the same over an image that the caller
// keeps, for painting outside a paint event.

#include "platform/system/WinDef.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

class QPainter;

namespace QtBridge {

// Makes sure a Qt application object exists (fonts and screens need one). Creates a QApplication
// when there is none; the platform keeps it until the process ends.
void EnsureApplication();

QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);
// RECT is exclusive on the right and the bottom; QRect holds the last pixel.
QRect ToQRect(const RECT& rect);
RECT FromQRect(const QRect& rect);

// A context over a painter that the caller owns and keeps active for the context's life. size is
// the paint device's size in the context's pixels (used for GetDeviceCaps and clipping).
HDC CreatePainterDC(QPainter* painter, QSize size);
// A context over an image that the caller owns and keeps alive for the context's life.
HDC CreateImageDC(QImage* image);

// The Qt font of a font handle, or the default GUI font for a bad handle.
QFont FontOf(HFONT font);
// The image of a bitmap handle, or null.
const QImage* ImageOf(HBITMAP bitmap);
// A new bitmap handle over a copy of image; bitsPerPixel is what GetObject reports.
HBITMAP CreateBitmap(const QImage& image, int bitsPerPixel);

}  // namespace QtBridge
