/*
 * Turns a click into a colour choice made in a separate popup window and relays the outcome to the
 * parent. OnClicked opens the popup and keeps a non-owning pointer to it; the popup answers
 * through messages that land in the OnPicker handlers, which pass them on with NotifyParent.
 * m_bOpen follows the reported result and drives the pushed arrow, while m_pPopup lasts until the
 * popup's window goes. Either side may disappear first, so ClosePopup and ForgetPopup cut the link
 * from each end. DrawItem relies on the arrow rectangle that SizeToArrow computed.
 */
#include "controls/ColorPicker.h"

#include "controls/ColorPickerPopup.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDataExchange.h"
#include "platform/system/CWinApp.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <memory>
#include <utility>

const CRuntimeClass CColorPicker::classCColorPicker{u"CColorPicker", &CColorPicker::CreateObject, nullptr};

namespace {

// Runs during static initialisation; the descriptor it refers to is defined above it, so it is
// constructed first.
const CRuntimeClassRegistration kRegisterColorPicker(CColorPicker::classCColorPicker);

}  // namespace

CObject* CColorPicker::CreateObject() { return new CColorPicker; }

const CRuntimeClass* CColorPicker::GetRuntimeClass() const { return &classCColorPicker; }

BEGIN_MESSAGE_MAP(CColorPicker, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_PICKER_ACCEPTED, OnPickerAccepted)
    ON_MESSAGE(WM_PICKER_CANCELLED, OnPickerCancelled)
    ON_MESSAGE(WM_PICKER_CHANGED, OnPickerChanged)
END_MESSAGE_MAP()

CColorPicker::CColorPicker() : CColorPicker(kVisualStyleLibrary) {}

CColorPicker::CColorPicker(LPCWSTR visualStyleLibrary)
    : m_theme(visualStyleLibrary), m_crColor(GetSysColor(COLOR_BTNFACE))
{
}

CColorPicker::~CColorPicker()
{
    // A picker that goes without its window's WM_DESTROY reaching it (destroyed as an object).
    ClosePopup();
}

void CColorPicker::OnDestroy()
{
    // This also clears m_pPopup, so the destructor's later call finds nothing to close.
    ClosePopup();
    CButton::OnDestroy();
}

void CColorPicker::ClosePopup()
{
    // The pointer is cleared before the call because the popup may delete itself during it. With
    // its colour dialog up, the popup lives on for a while without an owner.
    CColorPickerPopup* const popup = std::exchange(m_pPopup, nullptr);
    m_bOpen = false;
    if (popup)
        popup->CloseForGoneOwner();
}

void CColorPicker::ForgetPopup(const CColorPickerPopup* popup)
{
    if (m_pPopup == popup)
        m_pPopup = nullptr;
}

void CColorPicker::SetColor(COLORREF color)
{
    // Without a window the value is only stored. Otherwise the repaint finishes before returning,
    // so m_bOpen must already be right for the arrow to match.
    m_crColor = color;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorPicker::SetDefaultText(LPCWSTR text)
{
    m_strDefaultText = text ? text : u"";
}

void CColorPicker::PreSubclassWindow()
{
    // Without the owner-draw style the button would paint itself and DrawItem would not be called.
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
    SizeToArrow();
}

int CColorPicker::OnCreate(LPCREATESTRUCT cs)
{
    if (CButton::OnCreate(cs) == -1)
        return -1;
    SizeToArrow();
    return 0;
}

void CColorPicker::SizeToArrow()
{
    // With 2-pixel edges and 17-pixel thumbs, side is max(17, 10) = 17, the least width 2 * (17 +
    // 2) = 38 and the height 17 + 4 = 21. Repeating the calculation gives the same size, so both
    // setup paths may run it.
    const int ex = GetSystemMetrics(SM_CXEDGE);
    const int ey = GetSystemMetrics(SM_CYEDGE);
    const int arrowWidth = std::max(GetSystemMetrics(SM_CXHTHUMB), 5 * ex);
    const int arrowHeight = std::max(GetSystemMetrics(SM_CYVTHUMB), 5 * ey);
    const int side = std::max(arrowWidth, arrowHeight);

    // The template's height gives way to the arrow's; the width only grows.
    CRect rect;
    GetWindowRect(rect);
    // SetWindowPos takes a child's position in its parent's client coordinates; without a parent,
    // screen coordinates are right.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(rect);
    const int width = std::max<int>(rect.Width(), 2 * (side + ex));
    const int height = side + 2 * ey;
    SetWindowPos(nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    CRect client;
    GetClientRect(client);
    m_rcArrow.SetRect(client.Width() - side - ex, ey, client.Width() - ex, client.Height() - ey);
}

void CColorPicker::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc)
        return;
    // An open picker counts as selected even after the mouse button is up, which keeps the arrow
    // pushed.
    const UINT state = dis->itemState | (m_bOpen ? ODS_SELECTED : 0);
    const bool selected = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & ODS_DISABLED) != 0;

    if (m_theme.IsAppThemed()) {
        // The theme stays open for the next paint. Without a main window the picker's own
        // top-level window stands in, so that the cache still has a live window to key on.
        CWnd* themeWnd = AfxGetMainWnd();
        if (!themeWnd)
            themeWnd = GetTopLevelParent();
        if (m_theme.OpenThemeData(themeWnd ? themeWnd->GetSafeHwnd() : nullptr, u"COMBOBOX")) {
            m_theme.DrawThemeBackground(dis->hDC, CP_DROPDOWNBUTTON, selected ? CBXS_PRESSED : CBXS_NORMAL, &m_rcArrow,
                                        &m_rcArrow);
        }
    } else {
        CRect arrow = m_rcArrow;
        dc->DrawFrameControl(arrow, DFC_SCROLL,
                             DFCS_SCROLLDOWN | (selected ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    }

    CRect rect = dis->rcItem;
    CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
    dc->FrameRect(rect, &shadow);

    rect.DeflateRect(3, 3);
    rect.right -= m_rcArrow.Width();
    // With a null pen, Rectangle fills one pixel less at the right and bottom; the extra row keeps
    // the gap below equal to the gap above.
    rect.bottom += 1;
    // The marker is no drawable colour, so the default choice shows as button face, as a disabled
    // picker does.
    const COLORREF fill = disabled || m_crColor == kDefaultColorMarker ? GetSysColor(COLOR_BTNFACE) : m_crColor;
    CBrush swatch(fill);
    CBrush* oldBrush = dc->SelectObject(&swatch);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    dc->Rectangle(rect);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);

    if (state & ODS_FOCUS) {
        rect.DeflateRect(1, 1);
        dc->DrawFocusRect(rect);
    }
}

void CColorPicker::OnClicked()
{
    m_bOpen = true;
    // The arrow shows pushed for as long as the popup is open.
    Invalidate(FALSE);
    CRect rect;
    GetWindowRect(rect);
    // The popup deletes itself when its window goes; until then the window owns it.
    auto popup = std::make_unique<CColorPickerPopup>();
    if (!popup->Create(CPoint(rect.left, rect.bottom), m_crColor, this, m_strDefaultText, m_strCustomText)) {
        // No popup will ever report back, so the picker is not left open.
        m_bOpen = false;
        Invalidate(FALSE);
        return;
    }
    // From here the pointer is only a link; ForgetPopup or ClosePopup clears it.
    m_pPopup = popup.release();
    NotifyParent(WM_PICKER_DROPPED, m_crColor);
}

LRESULT CColorPicker::OnPickerAccepted(WPARAM color, LPARAM)
{
    m_bOpen = false;
    // Highlight changes never touch m_crColor, so this is still the colour from before the choice.
    // Going from red to blue sends closed, accepted and changed; choosing red again sends only the
    // first two.
    const COLORREF before = m_crColor;
    const auto chosen = static_cast<COLORREF>(color);
    SetColor(chosen);
    NotifyParent(WM_PICKER_CLOSED, chosen);
    NotifyParent(WM_PICKER_ACCEPTED, chosen);
    if (chosen != before)
        NotifyParent(WM_PICKER_CHANGED, chosen);
    return TRUE;
}

LRESULT CColorPicker::OnPickerCancelled(WPARAM color, LPARAM)
{
    m_bOpen = false;
    const auto initial = static_cast<COLORREF>(color);
    SetColor(initial);
    NotifyParent(WM_PICKER_CLOSED, initial);
    NotifyParent(WM_PICKER_CANCELLED, initial);
    return TRUE;
}

LRESULT CColorPicker::OnPickerChanged(WPARAM color, LPARAM)
{
    // A highlight is only a preview: the parent hears of it, but the swatch keeps its colour until
    // acceptance.
    NotifyParent(WM_PICKER_CHANGED, static_cast<COLORREF>(color));
    return TRUE;
}

void CColorPicker::NotifyParent(UINT message, COLORREF color) const
{
    // The control ID travels in LPARAM, so a parent with several pickers can tell them apart.
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, color, GetDlgCtrlID());
}

void ExchangeColorPicker(CDataExchange* pDX, int nIDC, COLORREF& color)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    // Only a picker already attached to the control is found; for anything else the caller's
    // colour stays unchanged.
    auto* picker = dynamic_cast<CColorPicker*>(CWnd::FromHandlePermanent(control));
    if (!picker)
        return;
    if (pDX->m_bSaveAndValidate)
        color = picker->GetColor();
    else
        picker->SetColor(color);
}
