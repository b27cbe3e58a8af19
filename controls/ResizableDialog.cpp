/*
 * Scales a dialog's controls from a recorded baseline, not from step to step. InitLayout must run
 * once the controls exist: it stores the client size and each listed control's rectangle. Size
 * messages then run through ArrangeControls, which hands every record to PlaceControl. Until
 * InitLayout has filled the list, a size message moves nothing and only redraws.
 */
#include "controls/ResizableDialog.h"

#include "platform/ui/CRect.h"

namespace {

// Holds just the end row, so a dialog without its own table records no controls.
constexpr LAYOUT_ENTRY kNoLayout[] = {{-1, 0}};

// Child, visible, clipping its siblings; a size box drawn as a grip in the lower right corner.
constexpr DWORD kGripStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP | SBS_SIZEBOX |
                             SBS_SIZEBOXBOTTOMRIGHTALIGN;

}  // namespace

BEGIN_MESSAGE_MAP(CResizableDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CResizableDialog::CResizableDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CResizableDialog::~CResizableDialog() = default;

void CResizableDialog::DoDataExchange(CDataExchange*) {}

const LAYOUT_ENTRY* CResizableDialog::GetLayoutTable() const { return kNoLayout; }

void CResizableDialog::InitLayout(BOOL createGrip, BOOL minimumIsInitial, DWORD addStyles)
{
    // Skipped when every requested bit is already set, which includes addStyles of 0.
    if ((GetStyle() & addStyles) != addStyles)
        ModifyStyle(0, addStyles);

    m_arrItems.clear();
    m_sizeInitial = CSize(0, 0);
    // -1 in both directions means no minimum size is imposed.
    m_sizeMinTrack = CSize(-1, -1);
    m_bMinimumIsInitial = false;

    CRect client;
    GetClientRect(client);
    m_sizeInitial = client.Size();
    m_bGripCreated = FALSE;

    if (createGrip && !GetDlgItem(IDC_SIZE_GRIP)) {
        m_wndGrip.Create(u"SCROLLBAR", u"", kGripStyle, client, this, IDC_SIZE_GRIP);
        if (m_wndGrip.GetSafeHwnd()) {
            m_bGripCreated = TRUE;
            CRect grip;
            // The grip was created with the whole client rectangle and aligns itself to the
            // corner, so its real place has to be read back.
            m_wndGrip.GetWindowRect(grip);
            ScreenToClient(grip);
            m_arrItems.push_back({IDC_SIZE_GRIP, LAYOUT_MOVE_X | LAYOUT_MOVE_Y | LAYOUT_REPAINT, grip});
        }
    }

    if (minimumIsInitial) {
        CRect window;
        GetWindowRect(window);
        m_sizeMinTrack = window.Size();
        m_bMinimumIsInitial = true;
    }

    // A null table is accepted. Ids with no matching control are left out of the record.
    for (const LAYOUT_ENTRY* entry = GetLayoutTable(); entry && entry->nID != -1; ++entry) {
        CWnd* control = GetDlgItem(entry->nID);
        if (!control)
            continue;
        CRect rect;
        control->GetWindowRect(rect);
        ScreenToClient(rect);
        m_arrItems.push_back({entry->nID, entry->dwFlags, rect});
    }
}

void CResizableDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (m_bGripCreated && (type == SIZE_MAXIMIZED || type == SIZE_RESTORED)) {
        // A maximised window cannot be sized by its corner.
        m_wndGrip.ShowWindow(type == SIZE_MAXIMIZED ? SW_HIDE : SW_SHOW);
    } else if (type == SIZE_MINIMIZED) {
        // Minimising keeps the controls where they are instead of squeezing them into an empty
        // client area.
        return;
    }
    ArrangeControls(cx, cy);
}

void CResizableDialog::ArrangeControls(int cx, int cy)
{
    for (const LAYOUT_ITEM& item : m_arrItems)
        PlaceControl(cx, cy, item);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CResizableDialog::PlaceControl(int cx, int cy, const LAYOUT_ITEM& item)
{
    // Looked up by id each time, so a control destroyed since InitLayout is skipped.
    CWnd* control = GetDlgItem(item.nID);
    if (!control)
        return;
    CRect current;
    control->GetWindowRect(current);
    ScreenToClient(current);
    const CRect rect = LayoutItemRect(item, current, m_sizeInitial, cx, cy);
    if (item.dwFlags & LAYOUT_REPAINT)
        control->Invalidate(TRUE);
    // A row with flags 0 is left alone; a repaint-only row is set to its current rectangle.
    if (item.dwFlags & LAYOUT_ALL)
        control->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CResizableDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // InitLayout may measure the window before the window manager has framed it, without the
    // frame it gets later: the smallest size is the initial client area in the frame it has now.
    if (m_bMinimumIsInitial && GetSafeHwnd()) {
        CRect window;
        CRect client;
        GetWindowRect(window);
        GetClientRect(client);
        // Window minus client is the frame. With an initial client width of 400, a window now 616
        // wide and its client 600, the minimum is 400 + 616 - 600 = 416, whatever the present
        // size.
        m_sizeMinTrack = CSize(m_sizeInitial.cx + window.Width() - client.Width(),
                               m_sizeInitial.cy + window.Height() - client.Height());
    }
    if (m_sizeMinTrack.cx != -1 && m_sizeMinTrack.cy != -1) {
        info->ptMinTrackSize.x = m_sizeMinTrack.cx;
        info->ptMinTrackSize.y = m_sizeMinTrack.cy;
    }
    CDialog::OnGetMinMaxInfo(info);
}

BOOL CResizableDialog::OnEraseBkgnd(CDC* dc)
{
    return CDialog::OnEraseBkgnd(dc);
}
