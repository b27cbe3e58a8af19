/*
 * Lets the user pick a colour by pointer or keyboard and reports to the owning picker by
 * synchronous messages. Create opens a provisional window, measures the labels, lets m_layout
 * place everything, and then takes the capture. Pointer moves and arrow keys go through
 * SetHotItem, which repaints the two affected items and keeps m_crCurrent up to date; every ending
 * goes through EndSelection, which reports and then destroys the window. Destroying the window
 * deletes the object, so code that may have ended the selection must not touch members afterwards.
 * The exception is an open colour dialog, during which m_bDialogOpen keeps the window alive.
 */
#include "controls/ColorPickerPopup.h"

#include "controls/ColorPicker.h"
#include "controls/NamedColors.h"
#include "controls/PickerMessages.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CPen.h"
#include "platform/ui/SystemMetrics.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr LPCWSTR kPopupClassName = u"ColorPickerPopup";
constexpr COLORREF kHighlightFill = RGB(0xFC, 0xF1, 0xC2);
constexpr COLORREF kHighlightFrame = RGB(0xF2, 0x95, 0x36);
// Added to an RGB value, it asks for the nearest colour of the selected palette.
constexpr COLORREF kPaletteRelative = 0x02000000;

int MarginForScreen() { return GetSystemMetrics(SM_CXEDGE); }

// The cell size follows the screen's resolution as well as the edge width, and is fixed when the
// popup is constructed.
int CellSizeForScreen() { return CPaletteLayout::CellSizeForDpi(AfxGetScreenDpi(), MarginForScreen()); }

void Frame(CDC* dc, const CRect& rect, COLORREF color)
{
    CBrush brush(color);
    dc->FrameRect(rect, &brush);
}

}  // namespace

BEGIN_MESSAGE_MAP(CColorPickerPopup, CWnd)
    ON_WM_NCDESTROY()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CColorPickerPopup::CColorPickerPopup() : m_layout(CellSizeForScreen(), MarginForScreen(), kNamedColorCount)
{
    NONCLIENTMETRICS metrics;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_font.CreateFontIndirect(&metrics.lfMessageFont);

    // LOGPALETTE ends in a one-entry array; the buffer holds the header and every entry.
    std::vector<std::byte> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (kNamedColorCount - 1));
    // Entries follow the order of kNamedColors. The structure already holds one entry, so n
    // colours need room for only n - 1 more.
    auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(kNamedColorCount);
    for (int i = 0; i < kNamedColorCount; ++i) {
        const COLORREF color = kNamedColors[static_cast<std::size_t>(i)].crColor;
        palette->palPalEntry[i] = PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), 0};
    }
    m_palette.CreatePalette(palette);
}

CColorPickerPopup::~CColorPickerPopup() = default;

BOOL CColorPickerPopup::Create(CPoint position, COLORREF color, CColorPicker* owner, LPCWSTR defaultText,
                               LPCWSTR customText)
{
    // These are set before the window exists, because creating it already dispatches messages to
    // this object.
    m_pOwner = owner;
    m_crInitial = color;
    m_crCurrent = color;

    // A plain window of the platform: it needs no class registration, and WM_PAINT covers all of
    // it, so no class background is needed either.
    if (!CreateEx(0, kPopupClassName, u"", WS_VISIBLE | WS_POPUP, position.x, position.y, 100, 100,
                  owner ? owner->GetSafeHwnd() : nullptr, 0))
        return FALSE;

    // The 100 by 100 window is provisional. The labels must be stored before ArrangeWindow
    // measures them, and the cells must be placed before CreateToolTips copies their rectangles.
    m_strCustomText = customText ? customText : u"";
    m_strDefaultText = defaultText ? defaultText : u"";
    ArrangeWindow();
    CreateToolTips();
    m_nChosenItem = m_layout.FindChosenItem(color);
    // With the capture, a button release outside the popup still arrives here and can cancel the
    // choice.
    SetCapture();
    return TRUE;
}

void CColorPickerPopup::ArrangeWindow()
{
    // An empty label leaves its size unset, which tells the layout to make no box for it.
    // Measuring uses the font that DrawBoxText draws with, so the sizes agree.
    std::optional<SIZE> defaultText;
    std::optional<SIZE> customText;
    {
        CClientDC dc(this);
        CFont* oldFont = dc.SelectObject(&m_font);
        if (!m_strDefaultText.IsEmpty())
            defaultText = dc.GetTextExtent(m_strDefaultText);
        if (!m_strCustomText.IsEmpty())
            customText = dc.GetTextExtent(m_strCustomText);
        dc.SelectObject(oldFont);
    }
    // The window still stands where Create put it, so its corner is the requested position.
    CRect start;
    GetWindowRect(start);
    m_layout.Arrange(start.TopLeft(), defaultText, customText);

    // Stays 0 when there is no owner whose button has to be taken into account.
    int buttonHeight = 0;
    if (m_pOwner) {
        CRect button;
        m_pOwner->GetWindowRect(button);
        buttonHeight = button.Height();
    }
    m_layout.KeepOnScreen(SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, buttonHeight);
    const CRect window = m_layout.GetWindowRect();
    MoveWindow(window, TRUE);
}

void CColorPickerPopup::CreateToolTips()
{
    // Tooltips are optional: without them the popup still works, and PreTranslateMessage skips the
    // relay.
    if (!m_tooltip.Create(this, 0))
        return;
    // The index ties a cell to its name. The tools share one ID and differ only by rectangle.
    for (int i = 0; i < m_layout.GetColorCount(); ++i) {
        const CRect cell = m_layout.GetCellRect(i);
        m_tooltip.AddTool(this, kNamedColors[static_cast<std::size_t>(i)].szName, cell, 1);
    }
}

BOOL CColorPickerPopup::PreTranslateMessage(MSG* msg)
{
    // The tooltip control sees the popup's mouse messages only if they are relayed before
    // dispatch.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(msg);
    // Whoever took the capture, the popup must keep seeing releases outside itself.
    if (::GetCapture() != m_hWnd)
        SetCapture();
    return CWnd::PreTranslateMessage(msg);
}

void CColorPickerPopup::CloseForGoneOwner()
{
    // Cleared first, so that neither OnNcDestroy nor a pending EndSelection calls back into the
    // departing picker.
    m_pOwner = nullptr;
    // While the dialog is up, EndSelection is still on the stack inside DoModal. Destroying the
    // window now would delete the object under it, so EndSelection does it on return.
    if (!m_bDialogOpen)
        DestroyWindow();
}

void CColorPickerPopup::OnNcDestroy()
{
    // The owner is told before the base handler runs, because that handler leads to PostNcDestroy
    // and deletes this object.
    if (CColorPicker* const owner = std::exchange(m_pOwner, nullptr))
        owner->ForgetPopup(this);
    CWnd::OnNcDestroy();
}

void CColorPickerPopup::PostNcDestroy()
{
    // The window is gone; nothing else holds this object.
    delete this;
}

void CColorPickerPopup::OnLButtonUp(UINT flags, CPoint point)
{
    CWnd::OnLButtonUp(flags, point);
    // The message position is in screen coordinates, like the layout's window rectangle. The
    // signed extraction matters on monitors left of or above the primary one, where coordinates
    // are negative.
    const DWORD pos = ::GetMessagePos();
    const CPoint screen(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
    const CRect window = m_layout.GetWindowRect();
    // A release inside accepts the last highlighted item, not whatever lies under the point; a
    // release outside cancels.
    EndSelection(window.PtInRect(screen));
}

void CColorPickerPopup::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);

    // Drawn off screen and copied in one step, so the grid never flickers.
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // The bitmap is made compatible with the window's DC, since a new memory DC holds a monochrome
    // bitmap and would yield another.
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);

    memory.FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    if (!m_strDefaultText.IsEmpty())
        DrawItem(&memory, kDefaultBoxItem);
    for (int i = 0; i < m_layout.GetColorCount(); ++i)
        DrawItem(&memory, i);
    if (!m_strCustomText.IsEmpty())
        DrawItem(&memory, kCustomBoxItem);
    // The border goes on last, so no item can paint over it.
    Frame(&memory, client, GetSysColor(COLOR_BTNSHADOW));

    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, so it must be deselected first.
    memory.SelectObject(oldBitmap);
}

void CColorPickerPopup::OnMouseMove(UINT flags, CPoint point)
{
    // Moves within the same item cause no repaint and no message. Moves over no item leave the
    // last highlight standing.
    const int item = m_layout.ItemFromPoint(point);
    if (m_layout.IsItem(item) && item != m_nHotItem)
        SetHotItem(item);
    CWnd::OnMouseMove(flags, point);
}

void CColorPickerPopup::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        EndSelection(true);
        // Returns without the base call, because EndSelection may have deleted this object.
        return;
    case VK_ESCAPE:
        m_crCurrent = m_crInitial;
        EndSelection(false);
        return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        SetHotItem(m_layout.NextItem(m_nHotItem, key));
        break;
    default:
        break;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

BOOL CColorPickerPopup::OnQueryNewPalette()
{
    Invalidate(TRUE);
    return CWnd::OnQueryNewPalette();
}

void CColorPickerPopup::OnPaletteChanged(CWnd* focusWnd)
{
    CWnd::OnPaletteChanged(focusWnd);
    // The sender may name no window, or one that is already gone.
    if (!focusWnd || focusWnd->GetSafeHwnd() != m_hWnd)
        Invalidate(TRUE);
}

void CColorPickerPopup::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    ::ReleaseCapture();
}

void CColorPickerPopup::OnActivateApp(BOOL active, DWORD threadId)
{
    // The base handler runs first, since EndSelection may delete this object.
    CWnd::OnActivateApp(active, threadId);
    if (!active)
        EndSelection(false);
}

void CColorPickerPopup::SetHotItem(int item)
{
    CClientDC dc(this);
    if (m_layout.IsItem(m_nHotItem)) {
        // The hot item is cleared before the redraw, so IsMarked leaves the old item highlighted
        // only if it is also the chosen one.
        const int previous = m_nHotItem;
        m_nHotItem = kNoItem;
        DrawItem(&dc, previous);
    }
    m_nHotItem = item;
    if (!m_layout.IsItem(item))
        return;
    DrawItem(&dc, item);

    // The custom box has no colour of its own, so it previews the initial one and leaves
    // m_crCurrent alone. Opened on red and moved over blue to that box, the popup reports red
    // while m_crCurrent stays blue until the dialog decides.
    COLORREF color = m_crInitial;
    if (item == kDefaultBoxItem) {
        color = kDefaultColorMarker;
        m_crCurrent = color;
    } else if (item >= 0) {
        color = kNamedColors[static_cast<std::size_t>(item)].crColor;
        m_crCurrent = color;
    }
    if (m_pOwner)
        m_pOwner->SendMessage(WM_PICKER_CHANGED, color, 0);
}

void CColorPickerPopup::EndSelection(bool accepted)
{
    ::ReleaseCapture();
    if (accepted && m_nHotItem == kCustomBoxItem) {
        // DoModal runs its own message loop, so deactivation or the picker's end can arrive during
        // it. The flag stops either from destroying the window.
        m_bDialogOpen = true;
        CColorDialog dialog(m_crInitial, CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, this);
        if (dialog.DoModal() == IDOK)
            m_crCurrent = dialog.GetColor();
        else
            accepted = false;
        m_bDialogOpen = false;
    }
    if (!accepted)
        m_crCurrent = m_crInitial;
    // Tested only after the dialog, since the owner may have gone meanwhile. The report precedes
    // DestroyWindow because members are gone after it.
    if (m_pOwner)
        m_pOwner->SendMessage(accepted ? WM_PICKER_ACCEPTED : WM_PICKER_CANCELLED, m_crCurrent, 0);
    // A deactivation while the colour dialog is up reports, but the popup stays for the dialog.
    if (!m_bDialogOpen)
        DestroyWindow();
}

void CColorPickerPopup::DrawItem(CDC* dc, int item)
{
    const bool marked = IsMarked(item);
    if (item == kDefaultBoxItem && m_layout.HasDefaultBox())
        DrawDefaultBox(dc, marked);
    else if (item == kCustomBoxItem && m_layout.HasCustomBox())
        DrawCustomBox(dc, marked);
    else if (item >= 0 && item < m_layout.GetColorCount())
        DrawCell(dc, item, marked);
}

void CColorPickerPopup::DrawCell(CDC* dc, int index, bool marked)
{
    CPalette* oldPalette = nullptr;
    // Only palette-based displays need the palette; elsewhere oldPalette stays null and nothing is
    // restored.
    if (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) {
        oldPalette = dc->SelectPalette(&m_palette, false);
        dc->RealizePalette();
    }

    CRect cell = m_layout.GetCellRect(index);
    dc->FillSolidRect(cell, marked ? kHighlightFill : GetSysColor(COLOR_WINDOW));
    if (marked)
        Frame(dc, cell, kHighlightFrame);

    // With a margin of 2 the swatch sits 3 pixels inside the cell, leaving a ring where the
    // highlight shows.
    const int inset = m_layout.GetMargin() + 1;
    cell.DeflateRect(inset, inset);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // Red, 0x000000FF, becomes 0x020000FF here.
    CBrush brush(kNamedColors[static_cast<std::size_t>(index)].crColor | kPaletteRelative);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(cell);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);

    if (oldPalette)
        dc->SelectPalette(oldPalette, false);
}

void CColorPickerPopup::DrawDefaultBox(CDC* dc, bool marked)
{
    const CRect box = m_layout.GetDefaultBox();
    const int m = m_layout.GetMargin();
    dc->FillSolidRect(box, GetSysColor(COLOR_WINDOW));
    CRect rect = box;
    rect.DeflateRect(1, 1);
    dc->FillSolidRect(rect, marked ? kHighlightFill : GetSysColor(COLOR_WINDOW));

    CRect outline = rect;
    outline.DeflateRect(2 * m, 2 * m);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = dc->SelectObject(&pen);
    // The null brush leaves the highlight fill visible inside the outline.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(outline);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);

    if (marked)
        Frame(dc, rect, kHighlightFrame);
    DrawBoxText(dc, m_strDefaultText, rect);
}

void CColorPickerPopup::DrawCustomBox(CDC* dc, bool marked)
{
    const CRect box = m_layout.GetCustomBox();
    const int m = m_layout.GetMargin();
    CRect rect = box;
    // With a margin of 2 the box proper starts 4 pixels down, clear of the two separator rows. In
    // a box 100 wide the separator starts 4 pixels in and is 92 long.
    rect.top += 2 * m;
    dc->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));

    // An etched separator along the box's top edge.
    dc->FillSolidRect(box.left + 2 * m, box.top, box.Width() - 4 * m, 1, GetSysColor(COLOR_BTNSHADOW));
    dc->FillSolidRect(box.left + 2 * m, box.top + 1, box.Width() - 4 * m, 1, GetSysColor(COLOR_BTNHIGHLIGHT));

    rect.DeflateRect(1, 1);
    dc->FillSolidRect(rect, marked ? kHighlightFill : GetSysColor(COLOR_WINDOW));
    if (marked)
        Frame(dc, rect, kHighlightFrame);
    DrawBoxText(dc, m_strCustomText, rect);
}

void CColorPickerPopup::DrawBoxText(CDC* dc, const CString& text, CRect rect)
{
    CFont* oldFont = dc->SelectObject(&m_font);
    // Transparent mode keeps the highlight fill visible behind the letters.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}
