// The handle tables of the drawing layer and the functions that create, describe and delete GDI
// objects and memory contexts.

#include "platform/ui/Gdi.h"

#include "platform/base/CString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/GdiState.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/SystemMetrics.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// Handles are only touched on the user-interface thread. The tables are never destroyed, so no
// object outlives Qt's own shut-down in a static destructor.
struct Tables {
    // A handle is the address of the object it names, and the table owns that object. Looking an
    // address up tells whether it is live without reading through it, so stale handles can be
    // tested.
    std::unordered_map<HGDIOBJ__*, std::unique_ptr<HGDIOBJ__>> objects;
    std::unordered_map<HDC__*, std::unique_ptr<HDC__>> dcs;
    // One slot for each stock index, filled by GetStockObject on first use.
    std::array<HGDIOBJ, 18> stock{};
    // The resolution for which the DEFAULT_GUI_FONT slot was last built.
    int stockGuiFontDpi = 0;
    // The bitmap that new memory contexts share; made by the first CreateCompatibleDC.
    HGDIOBJ defaultBitmap = nullptr;
};

Tables& tables()
{
    static Tables* t = new Tables;
    return *t;
}

void freeObject(HGDIOBJ handle)
{
    // Erasing the entry destroys the object, and its destructor also detaches the wrapper objects
    // that point to it.
    tables().objects.erase(handle);
}

HGDIOBJ makeStockBrush(UINT style, COLORREF color)
{
    auto brush = std::make_unique<GdiBrush>();
    brush->log.lbStyle = style;
    brush->log.lbColor = color;
    // The stock flag makes DeleteObject report success and leave the object in place.
    brush->stock = true;
    return Gdi::Register(std::move(brush));
}

HGDIOBJ makeStockPen(UINT style, COLORREF color)
{
    auto pen = std::make_unique<GdiPen>();
    pen->log.lopnStyle = style;
    pen->log.lopnWidth = {1, 0};
    pen->log.lopnColor = color;
    pen->stock = true;
    return Gdi::Register(std::move(pen));
}

LOGFONTW stockLogFont(int index)
{
    // Starts from the dialog font, so a case only changes what differs; DEFAULT_GUI_FONT and
    // DEVICE_DEFAULT_FONT keep it as it is. The heights set below are positive and thus cell
    // heights, while the default is a negative character height.
    LOGFONTW log = Gdi::DefaultGuiLogFont();
    switch (index) {
    case SYSTEM_FONT:
        log.lfHeight = AfxScaleForDpi(16);
        log.lfWeight = FW_BOLD;
        SetFaceName(log, u"System");
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        log.lfHeight = AfxScaleForDpi(13);
        log.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        SetFaceName(log, u"Courier New");
        break;
    case ANSI_VAR_FONT:
        SetFaceName(log, u"MS Sans Serif");
        break;
    default:
        break;
    }
    return log;
}

HGDIOBJ makeStockFont(int index)
{
    auto font = std::make_unique<GdiFont>();
    font->log = stockLogFont(index);
    font->font = Gdi::MakeQFont(font->log);
    font->stock = true;
    return Gdi::Register(std::move(font));
}

HGDIOBJ makeStock(int index)
{
    switch (index) {
    case WHITE_BRUSH: return makeStockBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return makeStockBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return makeStockBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return makeStockBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return makeStockBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return makeStockBrush(BS_NULL, 0);
    case WHITE_PEN: return makeStockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return makeStockPen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return makeStockPen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: return makeStockFont(index);
    case DEFAULT_PALETTE: {
        // The twenty static colours of a palette device.
        static constexpr COLORREF kStatic[20] = {
            0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
            0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
            0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        // A COLORREF keeps red in its lowest byte, so 0x000080 in the table is dark red and
        // becomes the entry 128, 0, 0.
        auto palette = std::make_unique<GdiPalette>();
        for (const COLORREF c : kStatic)
            palette->entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
        palette->stock = true;
        return Gdi::Register(std::move(palette));
    }
    default: return nullptr;
    }
}

QString faceOf(const LOGFONTW& log)
{
    // The face array may be filled to its last element without a terminator, so the scan stops at
    // LF_FACESIZE as well.
    std::size_t n = 0;
    while (n < LF_FACESIZE && log.lfFaceName[n] != u'\0')
        ++n;
    return QString::fromUtf16(log.lfFaceName, static_cast<qsizetype>(n));
}

// The family that stands in for the classic dialog faces: a real sans-serif face of this machine.
QString guiFamily()
{
    // The choice is made on the first call and kept; when none of the candidates is installed, the
    // general system font is used.
    static const QString family = [] {
        for (const char* candidate : {"Liberation Sans", "DejaVu Sans", "Noto Sans"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(candidate)))
                return QString::fromLatin1(candidate);
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QString substituteFace(const QString& face)
{
    static const QStringList kDialogFaces = {
        QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2"), QStringLiteral("MS Sans Serif"),
        QStringLiteral("System"), QStringLiteral("Tahoma"), QStringLiteral("Segoe UI")};
    // An empty name and the dialog face names all lead to the same family; other names go to Qt
    // unchanged, which finds a match of its own for a face that is not installed.
    if (face.isEmpty() || kDialogFaces.contains(face, Qt::CaseInsensitive))
        return guiFamily();
    return face;
}

int bitsPerPixelOfBmp(const unsigned char* bytes, std::size_t size)
{
    const auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    // The highest byte read below is at offset 29, so 30 bytes are enough for both header forms. A
    // result of 0 means the data is not a bitmap file.
    if (size < 30 || bytes[0] != 'B' || bytes[1] != 'M')
        return 0;
    const std::uint32_t headerSize = u32(14);
    // The old 12-byte core header has its bit count at offset 24; the longer headers have it at 28
    // because their width and height take four bytes each.
    if (headerSize == 12)
        return u16(24);
    return u16(28);
}

}  // namespace

HGDIOBJ__::~HGDIOBJ__()
{
    // Wrapper objects may outlive the handle, so their copy of it is cleared and they do not go on
    // naming a destroyed object.
    if (tempWrapper)
        tempWrapper->m_hObject = nullptr;
    if (owner)
        owner->m_hObject = nullptr;
}

HDC__::~HDC__()
{
    if (tempWrapper)
        tempWrapper->m_hDC = nullptr;
    if (owner)
        owner->m_hDC = nullptr;
}

namespace Gdi {

template <typename T, GdiKind K>
static T* castTo(HGDIOBJ handle)
{
    // The liveness test has to come first, since reading the kind of a dead handle would touch
    // freed memory. A handle of another kind gives null, so callers need a single check.
    if (!IsLive(handle) || handle->kind != K)
        return nullptr;
    return static_cast<T*>(handle);
}

template <> GdiPen* Cast<GdiPen>(HGDIOBJ h) { return castTo<GdiPen, GdiKind::Pen>(h); }
template <> GdiBrush* Cast<GdiBrush>(HGDIOBJ h) { return castTo<GdiBrush, GdiKind::Brush>(h); }
template <> GdiFont* Cast<GdiFont>(HGDIOBJ h) { return castTo<GdiFont, GdiKind::Font>(h); }
template <> GdiBitmap* Cast<GdiBitmap>(HGDIOBJ h) { return castTo<GdiBitmap, GdiKind::Bitmap>(h); }
template <> GdiPalette* Cast<GdiPalette>(HGDIOBJ h) { return castTo<GdiPalette, GdiKind::Palette>(h); }

bool IsLive(HGDIOBJ handle)
{
    return handle && tables().objects.contains(handle);
}

bool IsLive(HDC dc)
{
    return dc && tables().dcs.contains(dc);
}

HGDIOBJ Register(std::unique_ptr<HGDIOBJ__> object)
{
    // The address is taken before the move; afterwards the pointer object is empty and could no
    // longer supply the handle.
    HGDIOBJ handle = object.get();
    tables().objects.emplace(handle, std::move(object));
    return handle;
}

HDC RegisterDC(std::unique_ptr<HDC__> dc)
{
    HDC handle = dc.get();
    tables().dcs.emplace(handle, std::move(dc));
    return handle;
}

void Retain(HGDIOBJ handle)
{
    // Counts one place that holds the object, such as a device context. Each Retain needs its
    // Release, or a later DeleteObject stays pending for good.
    if (IsLive(handle))
        ++handle->uses;
}

void Release(HGDIOBJ handle)
{
    if (!IsLive(handle))
        return;
    if (handle->uses > 0)
        --handle->uses;
    // Completes a deletion that had to wait. A pen deleted while a context holds it is only
    // marked, and the Release from deleting that context brings the count to 0 and frees it here.
    if (handle->uses == 0 && handle->deletePending)
        freeObject(handle);
}

DcAttributes DefaultAttributes()
{
    // The handles are filled in without being retained; whoever puts them into a context has to do
    // that, as CreateCompatibleDC does.
    DcAttributes attrs;
    attrs.pen = GetStockObject(BLACK_PEN);
    attrs.brush = GetStockObject(WHITE_BRUSH);
    attrs.font = GetStockObject(SYSTEM_FONT);
    attrs.palette = GetStockObject(DEFAULT_PALETTE);
    return attrs;
}

LOGFONTW DefaultGuiLogFont()
{
    LOGFONTW log;
    // Eight points in pixels, negative to mean character height without leading: at 96 dots per
    // inch 8 * 96 / 72 rounds to 11, so the height is -11.
    log.lfHeight = -MulDiv(8, AfxGetScreenDpi(), 72);
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(log, u"MS Shell Dlg");
    return log;
}

QFont MakeQFont(const LOGFONTW& log)
{
    // Qt needs its application object before fonts can be used, and this may be the first drawing
    // call of the program.
    QtBridge::EnsureApplication();
    QFont font(substituteFace(faceOf(log)));
    switch (log.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: font.setStyleHint(QFont::Serif); break;
    case FF_SWISS: font.setStyleHint(QFont::SansSerif); break;
    case FF_MODERN: font.setStyleHint(QFont::Monospace); break;
    default: break;
    }
    if ((log.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        font.setFixedPitch(true);
    // GDI does not kern, and text widths must add up for the ellipsis and the extents.
    font.setKerning(false);
    // A weight of 0 or less leaves the choice open and is taken as normal.
    font.setWeight(log.lfWeight <= 0 ? QFont::Normal
                                     : static_cast<QFont::Weight>(std::clamp<LONG>(log.lfWeight, 1, 1000)));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    if (log.lfQuality == 3)  // NONANTIALIASED_QUALITY
        font.setStyleStrategy(QFont::NoAntialias);

    if (log.lfHeight < 0) {
        // A negative height is the character height and maps directly to the pixel size, capped at
        // 2048.
        font.setPixelSize(std::min<LONG>(-static_cast<std::int64_t>(log.lfHeight), 2048));
    } else if (log.lfHeight > 0) {
        // A positive height is the cell height, leading included.
        const int cell = std::min<LONG>(log.lfHeight, 2048);
        font.setPixelSize(cell);
        // The font is first tried at the full cell height and then reduced by the ratio it
        // overshoots. For a cell of 16 that measures 19 high, 16 * 16 / 19 gives a pixel size of
        // 13; the lower bound keeps a tiny cell from reaching 0, which Qt does not accept.
        const int height = QFontMetrics(font).height();
        if (height > cell)
            font.setPixelSize(std::max(1, cell * cell / height));
    } else {
        // Height 0 asks for a default size, here that of the dialog font.
        font.setPixelSize(-DefaultGuiLogFont().lfHeight);
    }
    return font;
}

}  // namespace Gdi

HGDIOBJ GetStockObject(int index)
{
    Tables& t = tables();
    if (index < 0 || index >= static_cast<int>(t.stock.size()) || index == 9)
        return nullptr;
    // Objects are made on first use and the same handle is returned from then on. An index that
    // makeStock does not know leaves its slot null.
    if (!t.stock[index]) {
        t.stock[index] = makeStock(index);
        if (index == DEFAULT_GUI_FONT)
            t.stockGuiFontDpi = AfxGetScreenDpi();
    }
    // The dialog font follows the resolution, which tests may change.
    if (index == DEFAULT_GUI_FONT && t.stock[index] && t.stockGuiFontDpi != AfxGetScreenDpi()) {
        // The font is changed inside the existing object, so handles already given out stay valid
        // and show the new size.
        auto* font = static_cast<GdiFont*>(t.stock[index]);
        font->log = stockLogFont(index);
        font->font = Gdi::MakeQFont(font->log);
        t.stockGuiFontDpi = AfxGetScreenDpi();
    }
    return t.stock[index];
}

int GetObject(HGDIOBJ object, int size, void* buffer)
{
    if (!Gdi::IsLive(object) || !buffer || size <= 0)
        return 0;
    const auto copy = [&](const auto& value) {
        // A buffer that is too small gets nothing at all and the result is 0; otherwise the result
        // is the number of bytes written. A larger buffer is accepted and its rest is left
        // untouched.
        if (static_cast<std::size_t>(size) < sizeof(value))
            return 0;
        std::memcpy(buffer, &value, sizeof(value));
        return static_cast<int>(sizeof(value));
    };
    switch (object->kind) {
    case GdiKind::Pen: return copy(static_cast<GdiPen*>(object)->log);
    case GdiKind::Brush: return copy(static_cast<GdiBrush*>(object)->log);
    case GdiKind::Font: return copy(static_cast<GdiFont*>(object)->log);
    case GdiKind::Palette:
        // For a palette only the number of entries is given, as one WORD; the colours come from
        // GetPaletteEntries.
        return copy(static_cast<WORD>(static_cast<GdiPalette*>(object)->entries.size()));
    case GdiKind::Bitmap: {
        const auto* bitmap = static_cast<GdiBitmap*>(object);
        BITMAP info;
        info.bmWidth = bitmap->image.width();
        info.bmHeight = bitmap->image.height();
        info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
        // Rows are counted in whole 16-bit words: 5 pixels at 24 bits are 120 bits, which round up
        // to 8 words or 16 bytes. The depth is the recorded one, not that of the image in memory.
        info.bmWidthBytes = ((info.bmWidth * bitmap->bitsPerPixel + 15) / 16) * 2;
        return copy(info);
    }
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!Gdi::IsLive(object))
        return FALSE;
    // Callers may delete a stock object without harm; it reports success and stays.
    if (object->stock)
        return TRUE;
    if (object->uses > 0) {
        // An object in use is only marked, and the last Release frees it. Until then its handle
        // stays live, and the caller is told FALSE.
        object->deletePending = true;
        return FALSE;
    }
    freeObject(object);
    return TRUE;
}

void SetFaceName(LOGFONTW& font, std::u16string_view face)
{
    // The whole array is cleared first and at most LF_FACESIZE - 1 characters are copied, so a
    // long name is cut and the array always ends in a zero.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), n, font.lfFaceName);
}

HFONT CreateFontIndirect(const LOGFONTW* log)
{
    if (!log)
        return nullptr;
    auto font = std::make_unique<GdiFont>();
    font->log = *log;
    // The caller's array may have no terminator, so one is forced into the copy before the name is
    // used.
    font->log.lfFaceName[LF_FACESIZE - 1] = u'\0';
    font->font = Gdi::MakeQFont(font->log);
    return Gdi::Register(std::move(font));
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Styles outside the range from PS_SOLID to 6 give null instead of a pen.
    if (style < PS_SOLID || style > 6)
        return nullptr;
    auto pen = std::make_unique<GdiPen>();
    pen->log.lopnStyle = static_cast<UINT>(style);
    // A width of 0 or less becomes 1, so the pen draws a line one pixel wide.
    pen->log.lopnWidth = {std::max(width, 1), 0};
    pen->log.lopnColor = color;
    return Gdi::Register(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_unique<GdiBrush>();
    brush->log.lbColor = color;
    return Gdi::Register(std::move(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log)
{
    // Only solid and empty brushes are supported; pattern and hatch styles are refused here, so
    // drawing code does not meet them through this function.
    if (!log || (log->lbStyle != BS_SOLID && log->lbStyle != BS_NULL))
        return nullptr;
    auto brush = std::make_unique<GdiBrush>();
    brush->log = *log;
    return Gdi::Register(std::move(brush));
}

HPALETTE CreatePalette(const LOGPALETTE* log)
{
    if (!log || log->palVersion != 0x300 || log->palNumEntries == 0)
        return nullptr;
    auto palette = std::make_unique<GdiPalette>();
    // The entries follow the header as one array, as a logical palette is laid out.
    const PALETTEENTRY* entries = log->palPalEntry;
    // The entries are copied, so the caller may free its LOGPALETTE after the call.
    palette->entries.assign(entries, entries + log->palNumEntries);
    return Gdi::Register(std::move(palette));
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries)
{
    const GdiPalette* palette = Gdi::Cast<GdiPalette>(handle);
    if (!palette)
        return 0;
    const std::size_t size = palette->entries.size();
    // Without a buffer the call is a query for the total, and start and count are ignored.
    if (!entries)
        return static_cast<UINT>(size);
    if (start >= size)
        return 0;
    // The check above guarantees that start is below size, so the subtraction cannot wrap. With 20
    // entries, start 15 and count 10, five entries are copied.
    const UINT n = static_cast<UINT>(std::min<std::size_t>(count, size - start));
    std::copy_n(palette->entries.begin() + start, n, entries);
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color)
{
    const GdiPalette* palette = Gdi::Cast<GdiPalette>(handle);
    if (!palette || palette->entries.empty())
        return 0xFFFFFFFFu;  // CLR_INVALID
    UINT best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        const long dr = e.peRed - GetRValue(color);
        const long dg = e.peGreen - GetGValue(color);
        const long db = e.peBlue - GetBValue(color);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near. The
        // squared distance is at most 3 * 255 * 255 = 195075, well within a long.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    // Refuse sizes whose pixels would not fit a 32-bit byte count.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > (1 << 28))
        return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    // A new QImage has undefined pixels, so they are set before anyone can read them.
    image.fill(Qt::black);
    return QtBridge::CreateBitmap(image, 32);
}

HBITMAP CreateBitmapFromBmp(const void* data, std::size_t size)
{
    if (!data || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The depth is read from the file header because the image is converted to 32 bits below; the
    // bitmap then still reports the depth it was stored with.
    const int bits = bitsPerPixelOfBmp(bytes, size);
    if (bits <= 0)
        return nullptr;
    QtBridge::EnsureApplication();
    QImage image;
    if (!image.loadFromData(bytes, static_cast<int>(size), "BMP"))
        return nullptr;
    return QtBridge::CreateBitmap(image.convertToFormat(QImage::Format_RGB32), bits);
}

BOOL SaveBitmapFile(HBITMAP handle, LPCWSTR path)
{
    const GdiBitmap* bitmap = Gdi::Cast<GdiBitmap>(handle);
    if (!bitmap || !path)
        return FALSE;
    const QString file = QString::fromUtf16(path);
    // A name ending in .bmp, in any case, is written as BMP; every other name gets PNG data,
    // whatever its extension says.
    const char* format = file.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? "BMP" : "PNG";
    // Bitmaps recorded as 24 bits are held as 32-bit images, so they are converted back to three
    // bytes a pixel for the file.
    const QImage image = bitmap->bitsPerPixel == 24 ? bitmap->image.convertToFormat(QImage::Format_RGB888)
                                                     : bitmap->image;
    return image.save(file, format) ? TRUE : FALSE;
}

HDC CreateCompatibleDC(HDC)
{
    Tables& t = tables();
    if (!t.defaultBitmap) {
        // A fresh memory context holds a 1 × 1 bitmap, shared by all of them.
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(Qt::white);
        t.defaultBitmap = QtBridge::CreateBitmap(one, 1);
        // Marked as stock because all memory contexts share it; a caller that gets it back from a
        // context and deletes it must not take it from the others.
        t.defaultBitmap->stock = true;
    }
    auto dc = std::make_unique<HDC__>();
    dc->target = HDC__::Target::Memory;
    dc->attrs = Gdi::DefaultAttributes();
    dc->bitmap = t.defaultBitmap;
    HDC handle = Gdi::RegisterDC(std::move(dc));
    // The context now holds these five handles, so each is counted once; DeleteDC gives the counts
    // back. The shared bitmap's selectedIn is not set, as it belongs to no single context.
    for (HGDIOBJ h : {handle->attrs.pen, handle->attrs.brush, handle->attrs.font, handle->attrs.palette,
                      handle->bitmap})
        Gdi::Retain(h);
    return handle;
}

BOOL DeleteDC(HDC dc)
{
    if (!Gdi::IsLive(dc))
        return FALSE;
    // The handles are gathered before the context is erased, because its attributes and saved
    // states go with it. Saved states are included, so a deletion made while a context is saved
    // can also complete.
    std::vector<HGDIOBJ> held;
    const auto collect = [&](const DcAttributes& a) {
        held.insert(held.end(), {a.pen, a.brush, a.font, a.palette});
    };
    collect(dc->attrs);
    for (const DcAttributes& a : dc->saved)
        collect(a);
    if (GdiBitmap* bitmap = Gdi::Cast<GdiBitmap>(dc->bitmap)) {
        // Cleared only when the bitmap names this very context, so a selection in another one is
        // not lost.
        if (bitmap->selectedIn == dc)
            bitmap->selectedIn = nullptr;
        held.push_back(dc->bitmap);
    }
    tables().dcs.erase(dc);
    // A handle is released once for each place it was collected from, so one found in two states
    // gives back two counts. Objects marked for deletion are freed here when their last count
    // goes.
    for (HGDIOBJ h : held)
        Gdi::Release(h);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    // Screens of up to 8 bits a pixel are treated as palette devices, which changes the colour
    // answers below.
    const bool paletteDevice = AfxGetScreenBitsPerPixel() <= 8;
    // The screen size stands for contexts without a surface size of their own, including memory
    // contexts and handles that are null or no longer live.
    QSize size(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (Gdi::IsLive(dc)) {
        if (dc->target == HDC__::Target::Painter)
            size = dc->painterSize;
        else if (dc->target == HDC__::Target::Image && dc->image)
            size = dc->image->size();
    }
    switch (index) {
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    case BITSPIXEL: return AfxGetScreenBitsPerPixel();
    case PLANES: return 1;
    // The palette device reports its twenty static colours; with more colours the answer is -1.
    case NUMCOLORS: return paletteDevice ? 20 : -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | (paletteDevice ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return AfxGetScreenDpi();
    // At 8 bits a pixel this is 1 << 8 = 256 palette entries; a true-colour screen has none.
    case SIZEPALETTE: return paletteDevice ? 1 << AfxGetScreenBitsPerPixel() : 0;
    case NUMRESERVED: return paletteDevice ? 20 : 0;
    case COLORRES: return paletteDevice ? 18 : 24;
    default: return 0;
    }
}
