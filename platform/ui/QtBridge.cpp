// The bridge to Qt: the application object, colour and rectangle conversions, and contexts over
// Qt paint targets.

#include "platform/ui/QtBridge.h"

#include "platform/ui/GdiState.h"

#include <QApplication>

namespace QtBridge {

void EnsureApplication()
{
    // Any existing application object is enough, so a host program that made its own keeps it.
    if (QCoreApplication::instance())
        return;
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static and not locals of this call.
    static int argc = 1;
    static char name[] = "brindle";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: destroying it in a static destructor would race Qt's own.
    static QApplication* const application = new QApplication(argc, argv);
    (void)application;
}

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(const QColor& color)
{
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
}

QRect ToQRect(const RECT& rect)
{
    // QRect's corner constructor includes the last pixel: a RECT of 0, 0, 10, 5 becomes (0,0) to
    // (9,4), still 10 wide and 5 high. An empty RECT gives a QRect of zero width or height.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

RECT FromQRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

static HDC createDC(HDC__::Target target, QPainter* painter, QImage* image, QSize size)
{
    auto dc = std::make_unique<HDC__>();
    dc->target = target;
    dc->painter = painter;
    dc->image = image;
    dc->painterSize = size;
    dc->attrs = Gdi::DefaultAttributes();
    // Ownership of dc moves away here, so later steps go through handle. The context then retains
    // each default object it has selected.
    HDC handle = Gdi::RegisterDC(std::move(dc));
    for (HGDIOBJ h : {handle->attrs.pen, handle->attrs.brush, handle->attrs.font, handle->attrs.palette})
        Gdi::Retain(h);
    return handle;
}

HDC CreatePainterDC(QPainter* painter, QSize size)
{
    if (!painter)
        return nullptr;
    return createDC(HDC__::Target::Painter, painter, nullptr, size);
}

HDC CreateImageDC(QImage* image)
{
    if (!image || image->isNull())
        return nullptr;
    return createDC(HDC__::Target::Image, nullptr, image, image->size());
}

QFont FontOf(HFONT handle)
{
    if (const GdiFont* font = Gdi::Cast<GdiFont>(handle))
        return font->font;
    return Gdi::MakeQFont(Gdi::DefaultGuiLogFont());
}

const QImage* ImageOf(HBITMAP handle)
{
    const GdiBitmap* bitmap = Gdi::Cast<GdiBitmap>(handle);
    // Points into the bitmap object itself, so the result must not be used after that bitmap is
    // gone.
    return bitmap ? &bitmap->image : nullptr;
}

HBITMAP CreateBitmap(const QImage& image, int bitsPerPixel)
{
    if (image.isNull())
        return nullptr;
    auto bitmap = std::make_unique<GdiBitmap>();
    // QImage shares its pixels until one side writes, so this copy is cheap and later drawing on
    // either image leaves the other alone.
    bitmap->image = image;
    bitmap->bitsPerPixel = bitsPerPixel;
    return Gdi::Register(std::move(bitmap));
}

}  // namespace QtBridge
