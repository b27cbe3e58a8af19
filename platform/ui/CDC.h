#pragma once
// CDC: a device context, the target of every drawing call. A CDC made with CreateCompatibleDC
// owns its memory context and draws into the bitmap selected into it; FromHandle wraps a context
// that someone else made (a window's paint context, a context handed in by the host) without
// taking it over.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/system/WinDef.h"
#include "platform/ui/CPoint.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CSize.h"
#include "platform/ui/Gdi.h"

class CBitmap;
class CBrush;
class CFont;
class CGdiObject;
class CPalette;
class CPen;

class CDC : public CObject {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Deletes the context when this object owns it.
    ~CDC() override;

    // The wrapper of a live context: the CDC that owns it, else one that belongs to the context.
    // Null for a null or dead handle.
    static CDC* FromHandle(HDC dc);
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    bool Attach(HDC dc);
    HDC Detach();
    // A memory context with the properties of dc (the screen when null), holding a 1 × 1 bitmap.
    bool CreateCompatibleDC(CDC* dc);
    bool DeleteDC();

    int GetDeviceCaps(int index) const;

    // Selection returns the previously selected object of the same kind, or null on failure.
    CGdiObject* SelectObject(CGdiObject* object);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, bool forceBackground);
    // The number of palette entries mapped to the device.
    UINT RealizePalette();

    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;

    // Each returns the previous value.
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    COLORREF GetTextColor() const;
    COLORREF GetBkColor() const;
    int GetBkMode() const;

    // The context's state (selections, colours, clipping, origin) on a stack; RestoreDC(-1)
    // returns to the last saved state, RestoreDC(n) to the state SaveDC returned n for.
    int SaveDC();
    bool RestoreDC(int savedDC);
    // Returns the region kind: 1 empty, 2 simple rectangle.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect);
    CPoint SetViewportOrg(int x, int y);
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;

    bool BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    // Outlines with the current pen and fills with the current brush; the rectangle's right column
    // and bottom row stay outside, so with the null pen the fill ends one pixel short.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(LPCRECT rect);
    bool Polygon(const POINT* points, int count);
    // Inverts every second pixel of the rectangle's edge; drawing it twice removes it.
    void DrawFocusRect(LPCRECT rect);
    // A one-pixel frame: left and top edge in topLeft, right and bottom edge in bottomRight.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    bool DrawEdge(LPRECT rect, UINT edge, UINT flags);
    bool DrawFrameControl(LPRECT rect, UINT type, UINT state);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // Draws from the current position up to, not including, (x, y).
    bool LineTo(int x, int y);
    bool LineTo(POINT point) { return LineTo(point.x, point.y); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF color);

    // count -1 means up to the terminating zero. Returns the height of the text; with DT_VCENTER
    // or DT_BOTTOM on a single line, the distance from the rectangle's top to the text's bottom.
    int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    bool TextOut(int x, int y, LPCWSTR text, int count);
    bool TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(LPCWSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;

    HDC m_hDC = nullptr;
};
