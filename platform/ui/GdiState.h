#pragma once
// What the opaque GDI handles point at. Private to platform/ui.

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Gdi.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

enum class GdiKind { Pen, Brush, Font, Bitmap, Palette };

struct HGDIOBJ__ {
    explicit HGDIOBJ__(GdiKind k) : kind(k) {}
    HGDIOBJ__(const HGDIOBJ__&) = delete;
    HGDIOBJ__& operator=(const HGDIOBJ__&) = delete;
    virtual ~HGDIOBJ__();

    const GdiKind kind;
    bool stock = false;
    // Selections (and saved selections) in device contexts that hold the object.
    int uses = 0;
    // DeleteObject came while the object was in use: it goes when the last use ends.
    bool deletePending = false;
    CGdiObject* owner = nullptr;                // the wrapper that owns the handle, if any
    std::unique_ptr<CGdiObject> tempWrapper;  // made by FromHandle when nobody owns it
};

struct GdiPen : HGDIOBJ__ {
    GdiPen() : HGDIOBJ__(GdiKind::Pen) {}
    LOGPEN log;
};

struct GdiBrush : HGDIOBJ__ {
    GdiBrush() : HGDIOBJ__(GdiKind::Brush) {}
    LOGBRUSH log;
};

struct GdiFont : HGDIOBJ__ {
    GdiFont() : HGDIOBJ__(GdiKind::Font) {}
    LOGFONTW log;
    QFont font;
};

struct GdiBitmap : HGDIOBJ__ {
    GdiBitmap() : HGDIOBJ__(GdiKind::Bitmap) {}
    QImage image;
    int bitsPerPixel = 32;
    HDC selectedIn = nullptr;  // a bitmap is selected into one memory context at a time
};

struct GdiPalette : HGDIOBJ__ {
    GdiPalette() : HGDIOBJ__(GdiKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

// The part of a context's state that SaveDC keeps.
struct DcAttributes {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ palette = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    QPoint origin;
    std::optional<QRect> clip;  // in device pixels
    QPoint position;            // MoveTo's current position, logical
};

struct HDC__ {
    HDC__() = default;
    HDC__(const HDC__&) = delete;
    HDC__& operator=(const HDC__&) = delete;
    ~HDC__();

    enum class Target { Memory, Painter, Image };
    Target target = Target::Memory;
    QPainter* painter = nullptr;  // Target::Painter, not owned
    QImage* image = nullptr;      // Target::Image, not owned
    QSize painterSize;
    HGDIOBJ bitmap = nullptr;     // Target::Memory: the selected bitmap
    DcAttributes attrs;
    std::vector<DcAttributes> saved;
    CDC* owner = nullptr;
    std::unique_ptr<CDC> tempWrapper;
};

namespace Gdi {

// The object behind a live handle of the given kind, else null.
template <typename T>
T* Cast(HGDIOBJ handle);
bool IsLive(HGDIOBJ handle);
bool IsLive(HDC dc);
// Registers a new object and returns its handle.
HGDIOBJ Register(std::unique_ptr<HGDIOBJ__> object);
HDC RegisterDC(std::unique_ptr<HDC__> dc);

// Use counting for selections; Release frees an object whose deletion was pending.
void Retain(HGDIOBJ handle);
void Release(HGDIOBJ handle);

// The stock objects selected into a fresh context.
DcAttributes DefaultAttributes();

QFont MakeQFont(const LOGFONTW& log);
LOGFONTW DefaultGuiLogFont();

}  // namespace Gdi

template <> GdiPen* Gdi::Cast<GdiPen>(HGDIOBJ);
template <> GdiBrush* Gdi::Cast<GdiBrush>(HGDIOBJ);
template <> GdiFont* Gdi::Cast<GdiFont>(HGDIOBJ);
template <> GdiBitmap* Gdi::Cast<GdiBitmap>(HGDIOBJ);
template <> GdiPalette* Gdi::Cast<GdiPalette>(HGDIOBJ);
