// CDC over Qt: every drawing call sets up a QPainter on the context's target (the selected
// bitmap, an image, or a painter that the window layer lends), draws, and leaves the target's
// painter as it found it.

#include "platform/ui/CDC.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CPalette.h"
#include "platform/ui/CPen.h"
#include "platform/ui/GdiState.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/SystemMetrics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A plain colour has a zero top byte, so this value can't be mistaken for one. Passed on to a
// drawing call by mistake, it would paint white, because resolveColor keeps its low 24 bits.
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

// Gives the pixels behind a context, where it has some of its own. A context on a lent painter
// yields null, which is why GetPixel and the source side of BitBlt don't work on one.
QImage* targetImage(HDC dc)
{
    if (!Gdi::IsLive(dc))
        return nullptr;
    if (dc->target == HDC__::Target::Image)
        return dc->image;
    if (dc->target == HDC__::Target::Memory) {
        GdiBitmap* bitmap = Gdi::Cast<GdiBitmap>(dc->bitmap);
        return bitmap ? &bitmap->image : nullptr;
    }
    return nullptr;
}

// A painter prepared for one drawing call: the context's clipping and origin applied, no
// antialiasing of shapes, so that rectangles and lines land on whole pixels.
class DcPainter {
public:
    // A failed setup leaves m_painter null, so callers test the object before they draw through
    // it.
    explicit DcPainter(HDC dc)
    {
        if (!Gdi::IsLive(dc))
            return;
        if (dc->target == HDC__::Target::Painter) {
            m_painter = dc->painter;
            // The lender goes on using this painter, so its clip, transform, pen and modes are
            // saved here and put back by the destructor.
            m_painter->save();
            m_restore = true;
        } else if (QImage* image = targetImage(dc); image && !image->isNull()) {
            // Qt allows one active QPainter on an image at a time. A method that holds a DcPainter
            // must therefore draw through it and not call fill(), which opens another.
            m_own.emplace(image);
            m_painter = &*m_own;
        } else {
            return;
        }
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        // The clip is kept in device coordinates, so it has to be set before the translation;
        // afterwards the origin would shift it a second time. On a lent painter it can only narrow
        // the lender's clip.
        if (dc->attrs.clip)
            m_painter->setClipRect(*dc->attrs.clip, Qt::IntersectClip);
        m_painter->translate(dc->attrs.origin);
    }
    // m_painter may point into m_own, so a copy would keep a pointer into the other object.
    DcPainter(const DcPainter&) = delete;
    DcPainter& operator=(const DcPainter&) = delete;
    ~DcPainter()
    {
        if (m_restore)
            m_painter->restore();
    }

    explicit operator bool() const { return m_painter != nullptr; }
    QPainter* operator->() const { return m_painter; }
    QPainter& operator*() const { return *m_painter; }

private:
    std::optional<QPainter> m_own;
    QPainter* m_painter = nullptr;
    // Set for a lent painter only; a painter in m_own ends with this object and has no state to
    // give back.
    bool m_restore = false;
};

// Decides whether palette-relative colours are matched to palette entries and whether
// RealizePalette has anything to do.
bool isPaletteDevice()
{
    return AfxGetScreenBitsPerPixel() <= 8;
}

// Resolves plain, palette-index and palette-relative colours against the selected palette.
QColor resolveColor(HDC dc, COLORREF color)
{
    const GdiPalette* palette = Gdi::IsLive(dc) ? Gdi::Cast<GdiPalette>(dc->attrs.palette) : nullptr;
    // The top byte tells the form of the colour: 0x01 carries a palette index in the low 16 bits,
    // 0x02 an RGB value to be matched in the palette. So 0x01000005 takes entry 5, and black if
    // the palette is missing or shorter than six entries.
    switch (color >> 24) {
    case 0x01: {
        const std::size_t index = color & 0xFFFF;
        if (!palette || index >= palette->entries.size())
            return Qt::black;
        const PALETTEENTRY& e = palette->entries[index];
        return QColor(e.peRed, e.peGreen, e.peBlue);
    }
    case 0x02:
        // With more than 8 bits per pixel no matching is needed, and the RGB part is used as it
        // stands.
        if (palette && isPaletteDevice()) {
            const UINT index = GetNearestPaletteIndex(dc->attrs.palette, color & 0xFFFFFF);
            // Guards the array access in case the lookup gives no usable index.
            if (index < palette->entries.size()) {
                const PALETTEENTRY& e = palette->entries[index];
                return QColor(e.peRed, e.peGreen, e.peBlue);
            }
        }
        return QtBridge::ToQColor(color & 0xFFFFFF);
    default:
        return QtBridge::ToQColor(color & 0xFFFFFF);
    }
}

// Puts the corners in order and treats right and bottom as exclusive, as GDI does: (10, 0, 4, 5)
// becomes x 4, y 0, width 6, height 5. QRect::right() then gives 9, the last column inside, which
// the code below relies on when it places right and bottom edges.
QRect normalized(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

// Doesn't swap reversed corners, unlike normalized(): a reversed rectangle comes out empty, and
// the callers that fill it draw nothing.
QRect toQRect(LPCRECT rect)
{
    return QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

// Takes logical coordinates and opens its own painter for the one rectangle. Most shapes here are
// built from such fills, so that they cover exact pixels.
void fill(HDC dc, const QRect& rect, COLORREF color)
{
    if (rect.isEmpty())
        return;
    if (DcPainter p{dc})
        p->fillRect(rect, resolveColor(dc, color));
}

// The colour a brush paints with, or nothing for the null brush.
std::optional<COLORREF> brushColor(HGDIOBJ handle)
{
    const GdiBrush* brush = Gdi::Cast<GdiBrush>(handle);
    // Only BS_NULL is set apart; a brush of another style paints as solid lbColor.
    if (!brush || brush->log.lbStyle == BS_NULL)
        return std::nullopt;
    return brush->log.lbColor;
}

struct PenInfo {
    int width = 1;
    COLORREF color = 0;
};

std::optional<PenInfo> penInfo(HGDIOBJ handle)
{
    const GdiPen* pen = Gdi::Cast<GdiPen>(handle);
    if (!pen || pen->log.lopnStyle == PS_NULL)
        return std::nullopt;
    // A pen of width 0 draws one pixel wide in GDI, hence the lower limit of 1. Styles other than
    // PS_NULL come out as solid lines, since only width and colour are passed on.
    return PenInfo{std::max<LONG>(pen->log.lopnWidth.x, 1), pen->log.lopnColor};
}

QFont currentFont(HDC dc)
{
    return QtBridge::FontOf(Gdi::IsLive(dc) ? dc->attrs.font : nullptr);
}

// Selects handle into the slot and returns the handle it replaces (null on failure).
HGDIOBJ selectInto(HGDIOBJ& slot, HGDIOBJ handle)
{
    HGDIOBJ previous = slot;
    // Retained before the old handle is released: when both are the same object, releasing first
    // could drop its last reference.
    Gdi::Retain(handle);
    slot = handle;
    Gdi::Release(previous);
    // The release may have destroyed the previous object if the slot held its last reference. Null
    // then keeps the caller from a dead handle, although the new object has been selected.
    return Gdi::IsLive(previous) ? previous : nullptr;
}

HGDIOBJ selectBitmap(HDC dc, HGDIOBJ handle)
{
    GdiBitmap* bitmap = Gdi::Cast<GdiBitmap>(handle);
    if (dc->target != HDC__::Target::Memory || !bitmap)
        return nullptr;
    // Already selected here, so the bitmap is its own predecessor and no links change.
    if (bitmap->selectedIn == dc)
        return handle;
    // One memory context at a time holds a bitmap; the shared 1 × 1 bitmap is the exception.
    if (!bitmap->stock && bitmap->selectedIn && Gdi::IsLive(bitmap->selectedIn))
        return nullptr;
    // The old bitmap's link is cleared before selectInto, which may destroy that bitmap. The test
    // on dc leaves alone a link that belongs to another context.
    if (GdiBitmap* previous = Gdi::Cast<GdiBitmap>(dc->bitmap); previous && previous->selectedIn == dc)
        previous->selectedIn = nullptr;
    // The stock bitmap gets no link, so that many contexts can hold it at once.
    if (!bitmap->stock)
        bitmap->selectedIn = dc;
    return selectInto(dc->bitmap, handle);
}

// Puts the object into the slot for its kind and returns the one it replaces, which a caller
// selects again when it has finished drawing. Null means a dead context or handle, a refused
// object, or a predecessor that no longer exists.
HGDIOBJ selectHandle(HDC dc, HGDIOBJ handle)
{
    if (!Gdi::IsLive(dc) || !Gdi::IsLive(handle))
        return nullptr;
    switch (handle->kind) {
    case GdiKind::Pen: return selectInto(dc->attrs.pen, handle);
    case GdiKind::Brush: return selectInto(dc->attrs.brush, handle);
    case GdiKind::Font: return selectInto(dc->attrs.font, handle);
    case GdiKind::Bitmap: return selectBitmap(dc, handle);
    case GdiKind::Palette: return nullptr;  // palettes go through SelectPalette
    }
    return nullptr;
}

// A count below zero means the text runs to its terminator.
QString textOf(LPCWSTR text, int count)
{
    const std::u16string_view view = count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

// Text as DrawText shows it: '&' marks the next character as the mnemonic and "&&" is one '&'.
struct Prefixed {
    QString text;
    // Position of the mnemonic in the stripped text, or -1 for none.
    int underline = -1;
};

Prefixed stripPrefixes(const QString& text, UINT format)
{
    if (format & DT_NOPREFIX)
        return {text, -1};
    Prefixed result;
    result.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A '&' at the very end has nothing to mark and stays as text. Otherwise it is skipped and
        // the next character is copied below: "A && E&xit" becomes "A & Exit" with underline 5.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            // Only the first mnemonic counts. With DT_HIDEPREFIX the '&' still disappears, but
            // nothing is underlined.
            if (text[i] != u'&' && result.underline < 0 && !(format & DT_HIDEPREFIX))
                result.underline = static_cast<int>(result.text.size());
        }
        result.text.append(text[i]);
    }
    return result;
}

// The longest start of line that fits width once "..." follows it, with the dots.
QString elide(const QFontMetrics& metrics, const QString& line, int width)
{
    static const QString kDots = QStringLiteral("...");
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    qsizetype keep = line.size();
    // Measures the start together with the dots, since kerning can make the sum of separate widths
    // wrong. If not even the dots fit, keep reaches 0 and the dots are returned alone.
    while (keep > 0 && metrics.horizontalAdvance(line.left(keep) + kDots) > width)
        --keep;
    // Keeps the cut from splitting a surrogate pair, which would leave half a character before the
    // dots.
    if (keep > 0 && line[keep - 1].isHighSurrogate())
        --keep;
    return line.left(keep) + kDots;
}

QStringList wrapWords(const QFontMetrics& metrics, const QString& paragraph, int width)
{
    QStringList lines;
    QString current;
    // An empty paragraph still splits into one empty word, so a blank line gives one empty line
    // and keeps its height.
    for (const QString& word : paragraph.split(u' ')) {
        const QString candidate = current.isEmpty() ? word : current + u' ' + word;
        // A line breaks only when it already holds a word, so a word wider than the limit stands
        // whole on its own line. If ten characters fit, "one two three" gives "one two" and
        // "three".
        if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines.append(current);
            current = word;
        } else {
            current = candidate;
        }
    }
    lines.append(current);
    return lines;
}

void drawFrame(HDC dc, const QRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The top and left lines stop one pixel short, so the top-right and bottom-left corners belong
    // to the second colour. In a 4 × 3 frame at 0,0 the top line covers x 0 to 2 and the right
    // line x 3.
    fill(dc, QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    fill(dc, QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    fill(dc, QRect(r.left() + r.width() - 1, r.top(), 1, r.height()), bottomRight);
    fill(dc, QRect(r.left(), r.top() + r.height() - 1, r.width(), 1), bottomRight);
}

// One ring of a 3-D edge, on the requested sides only.
void drawEdgeRing(HDC dc, const QRect& r, UINT sides, COLORREF topLeft, COLORREF bottomRight)
{
    if (sides & BF_TOP)
        fill(dc, QRect(r.left(), r.top(), r.width(), 1), topLeft);
    if (sides & BF_LEFT)
        fill(dc, QRect(r.left(), r.top(), 1, r.height()), topLeft);
    // The right and bottom sides come last, so they win the corners they share with the top and
    // left sides.
    if (sides & BF_RIGHT)
        fill(dc, QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    if (sides & BF_BOTTOM)
        fill(dc, QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

// The classic scroll-bar arrow: a solid triangle of rows lines, tip towards direction.
void drawArrow(HDC dc, const QRect& box, UINT direction, COLORREF color)
{
    const int side = std::min(box.width(), box.height());
    // A box with a shorter side of 12 gives 3 rows and a base of 5, so the rows are 5, 3 and 1
    // pixels long. The odd base lets each row lose one pixel at both ends and finish in a
    // one-pixel tip.
    const int rows = std::max(2, (side + 3) / 4);
    const int base = 2 * rows - 1;
    const bool vertical = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLDOWN ||
                          direction == DFCS_SCROLLCOMBOBOX;
    // Centres the triangle in the box: along its base the extent is base, along its direction it
    // is rows.
    const int left = box.left() + (box.width() - (vertical ? base : rows)) / 2;
    const int top = box.top() + (box.height() - (vertical ? rows : base)) / 2;
    for (int i = 0; i < rows; ++i) {
        // Row i counted from the base of the triangle.
        const int inset = i;
        const int length = base - 2 * inset;
        switch (direction) {
        // The base lies opposite the tip, so the up and left arrows count back from their far
        // side. The default branch points down and also serves the combo box arrow.
        case DFCS_SCROLLUP: fill(dc, QRect(left + inset, top + rows - 1 - i, length, 1), color); break;
        case DFCS_SCROLLLEFT: fill(dc, QRect(left + rows - 1 - i, top + inset, 1, length), color); break;
        case DFCS_SCROLLRIGHT: fill(dc, QRect(left + i, top + inset, 1, length), color); break;
        default: fill(dc, QRect(left + inset, top + i, length, 1), color); break;
        }
    }
}

}  // namespace

CDC::~CDC()
{
    // A context still attached is deleted with the object. A derived class that only borrows its
    // context must detach it in its own destructor, which runs before this one.
    if (m_hDC)
        ::DeleteDC(Detach());
}

// Returns the CDC that owns the handle, or else a wrapper kept inside the context itself and
// reused on later calls. The caller must not delete that wrapper, nor use it after the context is
// gone.
CDC* CDC::FromHandle(HDC dc)
{
    if (!Gdi::IsLive(dc))
        return nullptr;
    if (dc->owner)
        return dc->owner;
    if (!dc->tempWrapper) {
        dc->tempWrapper = std::make_unique<CDC>();
        // Set directly rather than through Attach, so the context stays without an owner and a
        // real CDC can still attach to it.
        dc->tempWrapper->m_hDC = dc;
    }
    return dc->tempWrapper.get();
}

bool CDC::Attach(HDC dc)
{
    // Keeps handle and owner one to one: an object that already holds a context, a dead handle and
    // a context owned by another CDC are refused.
    if (m_hDC || !Gdi::IsLive(dc) || (dc->owner && dc->owner != this))
        return false;
    m_hDC = dc;
    dc->owner = this;
    return true;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    // A temporary wrapper holds the handle without being its owner, so only the real owner's link
    // is cleared.
    if (Gdi::IsLive(dc) && dc->owner == this)
        dc->owner = nullptr;
    return dc;
}

bool CDC::CreateCompatibleDC(CDC* dc)
{
    // Tested before a context is created, because Attach would refuse the new one and nobody would
    // delete it.
    if (m_hDC)
        return false;
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

bool CDC::DeleteDC()
{
    if (!m_hDC)
        return false;
    // Detached first, so that this object and the context no longer point to each other when the
    // context goes away.
    return ::DeleteDC(Detach()) != FALSE;
}

int CDC::GetDeviceCaps(int index) const
{
    return ::GetDeviceCaps(m_hDC, index);
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object)
        return nullptr;
    return CGdiObject::FromHandle(selectHandle(m_hDC, object->m_hObject));
}

CPen* CDC::SelectObject(CPen* pen)
{
    // The cast holds because each kind of object has its own slot: selecting a pen can only give
    // back a pen. The overloads below rest on the same rule.
    return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush)));
}

CFont* CDC::SelectObject(CFont* font)
{
    return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap)));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    return selectHandle(m_hDC, object);
}

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock)
        return nullptr;
    // A stock palette gives null here, as selectHandle refuses palettes of any origin.
    return CGdiObject::FromHandle(selectHandle(m_hDC, stock));
}

CPalette* CDC::SelectPalette(CPalette* palette, bool)
{
    // The second argument is ignored. The cast checks that the object really holds a palette
    // before it goes into the palette slot.
    if (!Gdi::IsLive(m_hDC) || !palette || !Gdi::Cast<GdiPalette>(palette->m_hObject))
        return nullptr;
    return CPalette::FromHandle(selectInto(m_hDC->attrs.palette, palette->m_hObject));
}

UINT CDC::RealizePalette()
{
    if (!Gdi::IsLive(m_hDC) || !isPaletteDevice())
        return 0;
    const GdiPalette* palette = Gdi::Cast<GdiPalette>(m_hDC->attrs.palette);
    if (!palette || palette->stock)
        return 0;
    // The static colours stay; the rest of the device's entries take the palette's colours.
    const int room = (1 << AfxGetScreenBitsPerPixel()) - 20;
    // At 8 bits there is room for 256 - 20 = 236 entries, so a palette of 256 reports 236. At 4
    // bits room is -4, and it has to be raised to 0 before the cast, which would turn it into a
    // huge count.
    return static_cast<UINT>(std::min<std::size_t>(palette->entries.size(), static_cast<std::size_t>(std::max(room, 0))));
}

CPen* CDC::GetCurrentPen() const
{
    return Gdi::IsLive(m_hDC) ? CPen::FromHandle(m_hDC->attrs.pen) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const
{
    return Gdi::IsLive(m_hDC) ? CBrush::FromHandle(m_hDC->attrs.brush) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return Gdi::IsLive(m_hDC) ? CFont::FromHandle(m_hDC->attrs.font) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return Gdi::IsLive(m_hDC) ? CBitmap::FromHandle(m_hDC->bitmap) : nullptr;
}

CPalette* CDC::GetCurrentPalette() const
{
    return Gdi::IsLive(m_hDC) ? CPalette::FromHandle(m_hDC->attrs.palette) : nullptr;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    if (!Gdi::IsLive(m_hDC))
        return kInvalidColor;
    // Stored as given and resolved only when drawing, so a palette-index colour follows a palette
    // that is selected later.
    return std::exchange(m_hDC->attrs.textColor, color);
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    if (!Gdi::IsLive(m_hDC))
        return kInvalidColor;
    return std::exchange(m_hDC->attrs.bkColor, color);
}

int CDC::SetBkMode(int mode)
{
    // An unknown mode changes nothing; the 0 returned for it is neither of the two valid modes.
    if (!Gdi::IsLive(m_hDC) || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(m_hDC->attrs.bkMode, mode);
}

COLORREF CDC::GetTextColor() const
{
    return Gdi::IsLive(m_hDC) ? m_hDC->attrs.textColor : kInvalidColor;
}

COLORREF CDC::GetBkColor() const
{
    return Gdi::IsLive(m_hDC) ? m_hDC->attrs.bkColor : kInvalidColor;
}

int CDC::GetBkMode() const
{
    return Gdi::IsLive(m_hDC) ? m_hDC->attrs.bkMode : 0;
}

int CDC::SaveDC()
{
    if (!Gdi::IsLive(m_hDC))
        return 0;
    const DcAttributes& a = m_hDC->attrs;
    // The saved copy needs references of its own, or a pen replaced after SaveDC could be
    // destroyed before RestoreDC brings it back. The selected bitmap isn't part of the attributes
    // and so is neither saved nor restored.
    for (HGDIOBJ h : {a.pen, a.brush, a.font, a.palette})
        Gdi::Retain(h);
    m_hDC->saved.push_back(a);
    // The level counts from 1 and can be passed to RestoreDC as it is.
    return static_cast<int>(m_hDC->saved.size());
}

bool CDC::RestoreDC(int savedDC)
{
    if (!Gdi::IsLive(m_hDC))
        return false;
    auto& saved = m_hDC->saved;
    const int count = static_cast<int>(saved.size());
    // Negative values count back from the newest state: with three saved, -1 is level 3 and -3 is
    // level 1. Zero and levels beyond the stack fail below.
    const int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count)
        return false;
    const auto releaseAll = [](const DcAttributes& a) {
        for (HGDIOBJ h : {a.pen, a.brush, a.font, a.palette})
            Gdi::Release(h);
    };
    // The saved state's references become the current selection's.
    const DcAttributes current = m_hDC->attrs;
    // This entry's references move to the current attributes, so it is dropped from the stack
    // later without a release.
    m_hDC->attrs = saved[static_cast<std::size_t>(level - 1)];
    // States newer than the restored one are lost with it: restoring level 1 of 3 releases entries
    // 1 and 2 and leaves the stack empty.
    for (int i = level; i < count; ++i)
        releaseAll(saved[static_cast<std::size_t>(i)]);
    saved.resize(static_cast<std::size_t>(level - 1));
    // Releases what was selected before the call, which is why it was copied before attrs was
    // overwritten.
    releaseAll(current);
    return true;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    if (!Gdi::IsLive(m_hDC))
        return 0;
    DcAttributes& a = m_hDC->attrs;
    // Converted to device coordinates now, so moving the origin later doesn't move the clip. With
    // the origin at 10,10 a rectangle from 0,0 to 20,20 is kept as 10,10 to 30,30.
    QRect rect = normalized(left, top, right, bottom).translated(a.origin);
    // The clip can only shrink here; a caller that needs the wider one back brackets the call with
    // SaveDC and RestoreDC.
    if (a.clip)
        rect = rect.intersected(*a.clip);
    a.clip = rect;
    // The result is 1 for an empty clip, 2 for one with some area, and 0 above for a dead context.
    return rect.isEmpty() ? 1 : 2;
}

int CDC::IntersectClipRect(LPCRECT rect)
{
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    if (!Gdi::IsLive(m_hDC))
        return {};
    // Replaces the origin rather than adding to it; OffsetViewportOrg is the relative form.
    const QPoint previous = std::exchange(m_hDC->attrs.origin, QPoint(x, y));
    return {previous.x(), previous.y()};
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint previous = GetViewportOrg();
    return SetViewportOrg(previous.x + dx, previous.y + dy);
}

CPoint CDC::GetViewportOrg() const
{
    if (!Gdi::IsLive(m_hDC))
        return {};
    return {m_hDC->attrs.origin.x(), m_hDC->attrs.origin.y()};
}

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop)
{
    DcPainter p{m_hDC};
    if (!p)
        return false;
    const QRect target = normalized(x, y, x + width, y + height);
    // These operations need no source and are handled first, so that source may be null for them.
    switch (rop) {
    case BLACKNESS: p->fillRect(target, Qt::black); return true;
    case WHITENESS: p->fillRect(target, Qt::white); return true;
    case DSTINVERT:
        // This mode inverts the destination whatever colour is painted; the white fill only says
        // which pixels take part.
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(target, Qt::white);
        return true;
    case PATCOPY:
        // A null brush paints nothing, and the call still succeeds.
        if (const auto color = brushColor(m_hDC->attrs.brush))
            p->fillRect(target, resolveColor(m_hDC, *color));
        return true;
    default: break;
    }
    const QImage* sourceImage = source ? targetImage(source->m_hDC) : nullptr;
    if (!sourceImage)
        return false;
    // copy() below works on raw pixels and knows nothing of the source's origin, so it is added by
    // hand.
    const QPoint sourceOrigin = source->m_hDC->attrs.origin;
    // Copied first, so a context may blit onto itself.
    const QImage piece = sourceImage->copy(QRect(QPoint(xSource, ySource) + sourceOrigin, target.size()));
    switch (rop) {
    // Source mode replaces the destination pixels, where the painter's default mode would blend by
    // alpha.
    case SRCCOPY: p->setCompositionMode(QPainter::CompositionMode_Source); break;
    case SRCAND: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    // An unsupported operation fails before a pixel has changed.
    default: return false;
    }
    p->drawImage(target.topLeft(), piece);
    return true;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (rect)
        fill(m_hDC, normalized(rect->left, rect->top, rect->right, rect->bottom), color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Negative sizes extend left or up: x 10 with cx -1 fills column 9. Draw3dRect depends on
    // this.
    fill(m_hDC, normalized(x, y, x + cx, y + cy), color);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    // A null brush fills nothing, and so does a reversed rectangle, which FillSolidRect would put
    // in order.
    if (const auto color = brushColor(brush->m_hObject))
        fill(m_hDC, toQRect(rect), *color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    const auto color = brushColor(brush->m_hObject);
    const QRect r = toQRect(rect);
    if (!color || r.isEmpty())
        return;
    drawFrame(m_hDC, r, *color, *color);
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!Gdi::IsLive(m_hDC))
        return false;
    QRect r = normalized(left, top, right, bottom);
    const auto pen = penInfo(m_hDC->attrs.pen);
    const auto brush = brushColor(m_hDC->attrs.brush);
    if (!pen) {
        // Without an outline the fill stops before the right column and the bottom row.
        if (brush)
            fill(m_hDC, r.adjusted(0, 0, -1, -1), *brush);
        return true;
    }
    // Limits a thick pen to half the size, rounded up, so that the outline stays inside the
    // rectangle. At width 5 a pen of 10 becomes 3: the two sides meet in the middle and the inner
    // fill is empty.
    const int w = std::min({pen->width, (r.width() + 1) / 2, (r.height() + 1) / 2});
    if (brush)
        fill(m_hDC, r.adjusted(w, w, -w, -w), *brush);
    fill(m_hDC, QRect(r.left(), r.top(), r.width(), w), pen->color);
    // bottom() and right() are the last row and column inside, hence the + 1: with bottom 9 and w
    // 2 the line covers rows 8 and 9.
    fill(m_hDC, QRect(r.left(), r.bottom() - w + 1, r.width(), w), pen->color);
    fill(m_hDC, QRect(r.left(), r.top(), w, r.height()), pen->color);
    fill(m_hDC, QRect(r.right() - w + 1, r.top(), w, r.height()), pen->color);
    return true;
}

bool CDC::Rectangle(LPCRECT rect)
{
    return rect && Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

bool CDC::Polygon(const POINT* points, int count)
{
    DcPainter p{m_hDC};
    if (!p || !points || count < 2)
        return false;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    const auto pen = penInfo(m_hDC->attrs.pen);
    const auto brush = brushColor(m_hDC->attrs.brush);
    p->setPen(pen ? QPen(resolveColor(m_hDC, pen->color), pen->width) : QPen(Qt::NoPen));
    p->setBrush(brush ? QBrush(resolveColor(m_hDC, *brush)) : QBrush(Qt::NoBrush));
    // Joins the last point to the first by itself. Qt's default odd-even rule applies, so an area
    // the outline encloses twice stays unfilled.
    p->drawPolygon(polygon);
    return true;
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    if (!rect)
        return;
    DcPainter p{m_hDC};
    const QRect r = toQRect(rect);
    if (!p || r.isEmpty())
        return;
    // Inverting makes the rectangle its own eraser: a second call with the same rectangle restores
    // the pixels.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto dot = [&](int x, int y) {
        // The dots are counted from the rectangle's corner, so the same rectangle gives the same
        // dots on the next call.
        if (((x - r.left()) + (y - r.top())) % 2 == 0)
            p->fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        // In a rectangle one row high, top and bottom are the same pixels; a second pass would
        // invert them back.
        if (r.bottom() != r.top())
            dot(x, r.bottom());
    }
    // Leaves out the corner rows, whose end pixels the horizontal pass has already inverted.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left())
            dot(r.right(), y);
    }
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The width of -1 reaches back from the exclusive right side: with x 0 and cx 10 it fills
    // column 9. Drawn after the top and left lines, these two take the shared corners.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

bool CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags)
{
    if (!rect || !Gdi::IsLive(m_hDC))
        return false;
    QRect r = toQRect(rect);
    const UINT sides = flags & BF_RECT;
    if (flags & BF_FLAT) {
        drawEdgeRing(m_hDC, r, sides, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
        // Only a side that was drawn moves inwards, so the middle reaches to the border on the
        // others.
        r.adjust(sides & BF_LEFT ? 1 : 0, sides & BF_TOP ? 1 : 0, sides & BF_RIGHT ? -1 : 0, sides & BF_BOTTOM ? -1 : 0);
    } else {
        struct Ring {
            UINT raised, sunken;
            int raisedTl, raisedBr, sunkenTl, sunkenBr;
        };
        static constexpr Ring kRings[] = {
            {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT},
            {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
        };
        // The outer ring comes first and the inner one goes into what it leaves. EDGE_RAISED with
        // BF_RECT draws both, so a 10 × 10 rectangle has 6 × 6 left inside.
        for (const Ring& ring : kRings) {
            if (!(edge & (ring.raised | ring.sunken)))
                continue;
            // If both bits of a ring are set, raised wins.
            const bool raised = edge & ring.raised;
            drawEdgeRing(m_hDC, r, sides, GetSysColor(raised ? ring.raisedTl : ring.sunkenTl),
                         GetSysColor(raised ? ring.raisedBr : ring.sunkenBr));
            r.adjust(sides & BF_LEFT ? 1 : 0, sides & BF_TOP ? 1 : 0, sides & BF_RIGHT ? -1 : 0,
                     sides & BF_BOTTOM ? -1 : 0);
        }
    }
    if (flags & BF_MIDDLE)
        fill(m_hDC, r, GetSysColor(COLOR_BTNFACE));
    // Hands the remaining inner area back to the caller; without this flag the caller's rectangle
    // stays unchanged.
    if (flags & BF_ADJUST)
        *rect = QtBridge::FromQRect(r);
    return true;
}

bool CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state)
{
    if (!rect || !Gdi::IsLive(m_hDC))
        return false;
    const bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
    // A copy, because DrawEdge takes a pointer it may write through.
    CRect face(*rect);
    if (type == DFC_BUTTON) {
        // The low five bits name the kind of control; flags such as DFCS_PUSHED lie above them and
        // must be masked off before comparing.
        if ((state & 0x1F) != DFCS_BUTTONPUSH)
            return false;
        DrawEdge(&face, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        return true;
    }
    if (type != DFC_SCROLL)
        return false;
    const UINT direction = state & 0x1F;
    if (direction > DFCS_SCROLLRIGHT && direction != DFCS_SCROLLCOMBOBOX)
        return false;
    if (state & DFCS_FLAT)
        DrawEdge(&face, 0, BF_RECT | BF_FLAT | BF_MIDDLE);
    else if (pushed)
        DrawEdge(&face, 0, BF_RECT | BF_FLAT | BF_MIDDLE);  // a pushed arrow button is drawn flat
    else
        DrawEdge(&face, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    // Two pixels on each side are the two rings of the raised edge; the flat face uses the same
    // inset, so the arrow keeps its size when pressed.
    QRect box = toQRect(rect).adjusted(2, 2, -2, -2);
    // Moves the arrow with the pressed button.
    if (pushed)
        box.translate(1, 1);
    if (state & DFCS_INACTIVE) {
        // Etched: a highlight copy one pixel down and right, the grey arrow over it.
        drawArrow(m_hDC, box.translated(1, 1), direction, GetSysColor(COLOR_3DHILIGHT));
        drawArrow(m_hDC, box, direction, GetSysColor(COLOR_3DSHADOW));
    } else {
        drawArrow(m_hDC, box, direction, GetSysColor(COLOR_BTNTEXT));
    }
    return true;
}

CPoint CDC::MoveTo(int x, int y)
{
    if (!Gdi::IsLive(m_hDC))
        return {};
    const QPoint previous = std::exchange(m_hDC->attrs.position, QPoint(x, y));
    return {previous.x(), previous.y()};
}

bool CDC::LineTo(int x, int y)
{
    if (!Gdi::IsLive(m_hDC))
        return false;
    // The current position moves even when there is nothing to draw, so a chain of LineTo calls
    // stays connected under a null pen.
    const QPoint from = std::exchange(m_hDC->attrs.position, QPoint(x, y));
    const auto pen = penInfo(m_hDC->attrs.pen);
    if (!pen || from == QPoint(x, y))
        return true;
    if (from.y() == y || from.x() == x) {
        // Straight lines as whole pixels, the end point left out.
        const bool horizontal = from.y() == y;
        const int a = horizontal ? from.x() : from.y();
        const int b = horizontal ? x : y;
        // The start is drawn and the end isn't, in both directions: from 4 to 10 covers 4 to 9,
        // from 10 to 4 covers 5 to 10.
        const int first = a < b ? a : b + 1;
        const int length = a < b ? b - a : a - b;
        const int w = pen->width;
        // A wider pen is centred on the line: width 3 at y 20 covers rows 19 to 21.
        fill(m_hDC, horizontal ? QRect(first, y - w / 2, length, w) : QRect(x - w / 2, first, w, length), pen->color);
        return true;
    }
    // Opened only for sloped lines, since fill() above needs the image for its own painter.
    DcPainter p{m_hDC};
    if (!p)
        return false;
    p->setPen(QPen(resolveColor(m_hDC, pen->color), pen->width));
    p->drawLine(from, QPoint(x, y));
    return true;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QImage* image = targetImage(m_hDC);
    if (!image)
        return kInvalidColor;
    // Reads the image directly, so the origin is added by hand and the clip plays no part.
    const QPoint at = QPoint(x, y) + m_hDC->attrs.origin;
    if (!image->rect().contains(at))
        return kInvalidColor;
    return QtBridge::FromQColor(image->pixelColor(at));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    DcPainter p{m_hDC};
    if (!p)
        return kInvalidColor;
    const QColor resolved = resolveColor(m_hDC, color);
    p->fillRect(QRect(x, y, 1, 1), resolved);
    // Returns the colour after palette lookup, which can differ from the one asked for, even when
    // the clip kept the pixel from being painted.
    return QtBridge::FromQColor(resolved);
}

int CDC::DrawText(LPCWSTR text, int count, LPRECT rect, UINT format)
{
    if (!text || !rect || !Gdi::IsLive(m_hDC))
        return 0;
    // Stripped before measuring, so that the '&' marks take no part in widths, wrapping or
    // alignment.
    const Prefixed prepared = stripPrefixes(textOf(text, count), format);
    const QFont font = currentFont(m_hDC);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.ascent() + metrics.descent();
    const int width = rect->right - rect->left;

    QStringList lines;
    if (format & DT_SINGLELINE) {
        lines.append(prepared.text);
    } else {
        QString normal = prepared.text;
        // The pairs are replaced first; otherwise "\r\n" would turn into two line breaks.
        normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        for (const QString& paragraph : normal.split(u'\n'))
            lines.append(format & DT_WORDBREAK ? wrapWords(metrics, paragraph, width) : QStringList{paragraph});
    }
    // The three ellipsis flags act alike here: each line is cut at its end.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (QString& line : lines)
            line = elide(metrics, line, width);
    }

    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        widths.push_back(metrics.horizontalAdvance(line));
    const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const int total = lineHeight * static_cast<int>(lines.size());

    // Measures only: right and bottom are set from the text, left and top stay, and nothing is
    // drawn. With DT_WORDBREAK the width passed in is the wrapping limit.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    // Vertical placement applies to single lines only. In a rectangle from 0 to 20 with a line
    // height of 13, DT_VCENTER gives top 3.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = (rect->top + rect->bottom - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }

    // Opened after the measuring branch, so DT_CALCRECT works on a context that has nothing to
    // paint on.
    DcPainter p{m_hDC};
    if (!p)
        return 0;
    // The extra clip lasts for this call, as the DcPainter's end drops or restores it.
    if (!(format & DT_NOCLIP))
        p->setClipRect(toQRect(rect), Qt::IntersectClip);
    p->setFont(font);
    const QColor textColor = resolveColor(m_hDC, m_hDC->attrs.textColor);
    int y = top;
    for (qsizetype i = 0; i < lines.size(); ++i, y += lineHeight) {
        const QString& line = lines[i];
        const int lineWidth = widths[static_cast<std::size_t>(i)];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        if (m_hDC->attrs.bkMode == OPAQUE)
            p->fillRect(QRect(x, y, lineWidth, lineHeight), resolveColor(m_hDC, m_hDC->attrs.bkColor));
        p->setPen(textColor);
        // QPainter takes the baseline and GDI the top of the line, so the ascent is added.
        p->drawText(QPoint(x, y + metrics.ascent()), line);
        // The underline position counts from the start of the whole text and so fits the first
        // line only; the length test skips a mnemonic that was wrapped or cut away.
        if (i == 0 && prepared.underline >= 0 && prepared.underline < line.size()) {
            const int ux = x + metrics.horizontalAdvance(line.left(prepared.underline));
            const int uw = metrics.horizontalAdvance(line.mid(prepared.underline, 1));
            p->fillRect(QRect(ux, y + metrics.ascent() + 1, uw, 1), textColor);
        }
    }
    // For these alignments the result runs from the rectangle's top to the bottom of the text: 3 +
    // 13 = 16 in the example above.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return top + lineHeight - rect->top;
    return total;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

bool CDC::TextOut(int x, int y, LPCWSTR text, int count)
{
    // The count has to be exact here: a negative one fails, where DrawText and GetTextExtent would
    // read up to the terminator.
    if (!text || count < 0)
        return false;
    DcPainter p{m_hDC};
    if (!p)
        return false;
    const QString line = QString::fromUtf16(text, count);
    const QFont font = currentFont(m_hDC);
    const QFontMetrics metrics(font);
    if (m_hDC->attrs.bkMode == OPAQUE)
        p->fillRect(QRect(x, y, metrics.horizontalAdvance(line), metrics.ascent() + metrics.descent()),
                    resolveColor(m_hDC, m_hDC->attrs.bkColor));
    p->setFont(font);
    p->setPen(resolveColor(m_hDC, m_hDC->attrs.textColor));
    p->drawText(QPoint(x, y + metrics.ascent()), line);
    return true;
}

bool CDC::TextOut(int x, int y, const CString& text)
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const
{
    if (!text || !Gdi::IsLive(m_hDC))
        return {};
    const QFontMetrics metrics(currentFont(m_hDC));
    // Counts '&' as an ordinary character, as TextOut draws it. The height is ascent plus descent,
    // the same line height DrawText uses.
    return {metrics.horizontalAdvance(textOf(text, count)), metrics.ascent() + metrics.descent()};
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

bool CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm || !Gdi::IsLive(m_hDC))
        return false;
    const QFont font = currentFont(m_hDC);
    const QFontMetrics metrics(font);
    const GdiFont* log = Gdi::Cast<GdiFont>(m_hDC->attrs.font);
    *tm = TEXTMETRIC{};
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // The part of the height beyond the font's pixel size: a height of 15 at size 12 gives 3.
    tm->tmInternalLeading = std::max(0, tm->tmHeight - font.pixelSize());
    tm->tmExternalLeading = std::max(0, metrics.leading());
    tm->tmAveCharWidth = metrics.averageCharWidth();
    tm->tmMaxCharWidth = metrics.maxWidth();
    // A weight of 0 in the logical font leaves the choice open, so it is reported as FW_NORMAL.
    tm->tmWeight = log && log->log.lfWeight > 0 ? log->log.lfWeight : FW_NORMAL;
    tm->tmItalic = font.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    tm->tmCharSet = log ? log->log.lfCharSet : DEFAULT_CHARSET;
    return true;
}
