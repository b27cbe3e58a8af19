#include "platform/ui/CPropertySheet.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WindowInternals.h"

#include <QDialog>
#include <QTabBar>

#include <algorithm>

namespace {

// Sizes in dialog units, which BuildWindow maps to pixels.
constexpr int kMarginDlu = 7;
constexpr int kButtonWidthDlu = 50;
constexpr int kButtonHeightDlu = 14;
constexpr int kButtonGapDlu = 4;

// A page's own title when it asks for one, else its template's caption.
LPCWSTR TabTitle(const CPropertyPage* page)
{
    // The flag decides, not whether a title is set.
    if (page->m_psp.dwFlags & PSP_USETITLE) return page->m_psp.pszTitle;
    const DialogTemplate* t = AfxFindDialogTemplate(page->m_nIDTemplate);
    return t ? t->caption : nullptr;
}

// The focus goes with the page: to its first control that the tab key reaches, so that the keys
// that follow land on the page on show rather than on one that was hidden.
void FocusFirstControl(HWND page)
{
    QWidget* area = uidetail::WidgetOf(page);
    if (!area) return;
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (area->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(area) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace

// The parts of the sheet's window that are no windows of their own.
struct CPropertySheet::Frame {
    // A child of the sheet's widget, which deletes it; the frame only points to it.
    QTabBar* tabs = nullptr;
    QRect pageArea;
    // Stays null unless the sheet has PSH_HASHELP.
    HWND help = nullptr;
};

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : u""), m_pParentWnd(parent)
{
    // Not checked here, as pages are added later; DoModal falls back to page 0 when it is out of
    // range.
    m_psh.nStartPage = selectPage;
}

// Defined here because deleting m_frame needs the complete Frame type.
CPropertySheet::~CPropertySheet() = default;

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_COMMAND(IDHELP, OnHelp)
    ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A page is found by its pointer, so a second entry would make its index ambiguous.
    if (!page || GetPageIndex(page) >= 0) return;
    m_pages.push_back(page);
    if (m_frame && m_frame->tabs) m_frame->tabs->addTab(uidetail::ToQt(TabTitle(page)));
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0) return;
    if (index == m_nActive) m_nActive = -1;
    if (page->m_hWnd) page->DestroyWindow();
    m_pages.erase(m_pages.begin() + index);
    if (m_frame && m_frame->tabs) {
        // Removing a tab can change the current one, and that signal would call SetActivePage in
        // the middle of the removal.
        const QSignalBlocker block(m_frame->tabs);
        m_frame->tabs->removeTab(index);
    }
    // Keeps the index on the same page: with page 3 active, removing page 1 makes it 2.
    if (m_nActive > index) --m_nActive;
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }
// Before a page is shown, the start page counts as the active one.
int CPropertySheet::GetActiveIndex() const { return m_nActive >= 0 ? m_nActive : static_cast<int>(m_psh.nStartPage); }

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

void CPropertySheet::SetTitle(LPCWSTR caption)
{
    m_strCaption = caption ? caption : u"";
    if (m_hWnd) SetWindowText(m_strCaption);
}

LRESULT CPropertySheet::NotifyPage(CPropertyPage* page, UINT code)
{
    // A page that was never shown has no window, and the 0 reads as consent and as PSNRET_NOERROR,
    // so it cannot hold up a page change or OK.
    if (!page || !IsWindow(page->m_hWnd)) return 0;
    NMHDR hdr;
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = 0;
    hdr.code = code;
    return ::SendMessage(page->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

BOOL CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* next = GetPage(index);
    if (!next) return FALSE;
    // Without a window the call only chooses the page that DoModal will show first.
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_nActive) return TRUE;
    if (CPropertyPage* current = GetPage(m_nActive); current && IsWindow(current->m_hWnd)) {
        // On refusal nothing has changed yet: the old page is still visible and m_nActive still
        // names it.
        if (NotifyPage(current, PSN_KILLACTIVE) != 0) return FALSE;
        current->ShowWindow(SW_HIDE);
    }
    // The page's window is made on its first showing and reused afterwards, so its controls keep
    // their contents between tab changes.
    if (!next->m_hWnd) {
        if (!next->CreatePage(this)) return FALSE;
        const QRect& area = m_frame->pageArea;
        next->SetWindowPos(nullptr, area.x(), area.y(), area.width(), area.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Set before PSN_SETACTIVE, so that a page asking the sheet for the active page in OnSetActive
    // finds itself.
    m_nActive = index;
    NotifyPage(next, PSN_SETACTIVE);
    next->ShowWindow(SW_SHOW);
    // After a tab click the bar is already right; after a call from code it is moved with signals
    // blocked, so that its handler does not come back here.
    if (m_frame->tabs->currentIndex() != index) {
        const QSignalBlocker block(m_frame->tabs);
        m_frame->tabs->setCurrentIndex(index);
    }
    UpdateHelpButton();
    return TRUE;
}

void CPropertySheet::UpdateHelpButton()
{
    if (!m_frame || !m_frame->help) return;
    const CPropertyPage* page = GetPage(m_nActive);
    if (CWnd* help = CWnd::FromHandle(m_frame->help)) help->EnableWindow(page && (page->m_psp.dwFlags & PSP_HASHELP));
}

BOOL CPropertySheet::BuildWindow()
{
    int pageWidth = 0;
    int pageHeight = 0;
    // Width and height are maximised separately, so pages of 200 × 100 and 150 × 180 give an area
    // of 200 × 180 that holds both.
    for (CPropertyPage* page : m_pages) {
        if (const DialogTemplate* t = AfxFindDialogTemplate(page->m_nIDTemplate)) {
            pageWidth = std::max(pageWidth, MapDialogUnitsX(t->cx));
            pageHeight = std::max(pageHeight, MapDialogUnitsY(t->cy));
        }
    }
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : CWnd::GetActiveWindow();
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // The 100 × 100 size is provisional; the resize at the end sets the real one.
    if (!CreateEx(WS_EX_CONTROLPARENT, kDialogClass, m_strCaption, style, 0, 0, 100, 100, owner ? owner->m_hWnd : nullptr, 0)) {
        return FALSE;
    }
    QWidget* w = uidetail::WidgetOf(m_hWnd);
    w->setFont(uidetail::DialogFont(u"MS Sans Serif", 8));
    m_frame = std::make_unique<Frame>();
    const int margin = MapDialogUnitsX(kMarginDlu);
    const int marginY = MapDialogUnitsY(kMarginDlu);
    auto* tabs = new QTabBar(w);
    tabs->setDrawBase(true);
    tabs->setExpanding(false);
    m_frame->tabs = tabs;
    // The tabs are added before the signal is connected. The first tab becomes current at once and
    // would otherwise activate page 0 before DoModal picks the start page.
    for (const CPropertyPage* page : m_pages) tabs->addTab(uidetail::ToQt(TabTitle(page)));
    const int tabHeight = tabs->sizeHint().height();
    tabs->setGeometry(margin, marginY, pageWidth, tabHeight);
    m_frame->pageArea = QRect(margin, marginY + tabHeight, pageWidth, pageHeight);
    // The bar has already moved when this runs, so a refused change must put the old tab back,
    // with signals blocked to avoid asking the page again.
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int index) {
        if (SetActivePage(index)) return;
        const QSignalBlocker block(m_frame->tabs);
        m_frame->tabs->setCurrentIndex(m_nActive);
    });

    const int buttonWidth = MapDialogUnitsX(kButtonWidthDlu);
    const int buttonHeight = MapDialogUnitsY(kButtonHeightDlu);
    const int gap = MapDialogUnitsX(kButtonGapDlu);
    const int clientWidth = pageWidth + 2 * margin;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    const int buttonsTop = m_frame->pageArea.bottom() + 1 + marginY;
    const int clientHeight = buttonsTop + buttonHeight + marginY;
    struct Button {
        UINT id;
        LPCWSTR text;
        DWORD style;
    };
    std::vector<Button> buttons{{IDOK, u"OK", BS_DEFPUSHBUTTON}, {IDCANCEL, u"Cancel", BS_PUSHBUTTON}};
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"&Apply", BS_PUSHBUTTON | WS_DISABLED});
    if (m_psh.dwFlags & PSH_HASHELP) buttons.push_back({IDHELP, u"Help", BS_PUSHBUTTON});
    // Aligns the row of buttons to the right margin. With a client width of 400, margin 10 and
    // three buttons of 75 with gaps of 6, x starts at 400 - 10 - 225 - 12 = 153 and the last
    // button ends at 390.
    int x = clientWidth - margin - static_cast<int>(buttons.size()) * buttonWidth - (static_cast<int>(buttons.size()) - 1) * gap;
    for (const Button& b : buttons) {
        const HWND h = CreateWindowExW(0, kButtonClass, b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style, x, buttonsTop,
                                       buttonWidth, buttonHeight, m_hWnd, b.id, nullptr);
        if (b.id == IDHELP) m_frame->help = h;
        x += buttonWidth + gap;
    }
    w->resize(clientWidth, clientHeight);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    QtBridge::EnsureApplication();
    if (m_hWnd || m_pages.empty()) return -1;
    m_nModalResult = -1;
    m_nActive = -1;
    if (!BuildWindow()) return -1;
    // Kept in a local because a page's handler may destroy the window while the start page is
    // being shown.
    const HWND h = m_hWnd;
    const int start = m_psh.nStartPage < m_pages.size() ? static_cast<int>(m_psh.nStartPage) : 0;
    if (SetActivePage(start) && IsWindow(h)) {
        if (auto* dialog = qobject_cast<QDialog*>(uidetail::WidgetOf(h))) {
            CenterWindow();
            m_bModalRunning = true;
            dialog->setWindowModality(Qt::ApplicationModal);
            // A page may call EndDialog while it is being activated. The result is then already
            // set, and entering the loop would leave the sheet open with nobody to close it.
            if (m_nModalResult == -1) dialog->exec();
            m_bModalRunning = false;
        }
    }
    // Order matters: the window goes before m_frame, because the tab bar's handler uses m_frame as
    // long as the bar exists.
    m_nActive = -1;
    if (IsWindow(h)) ::DestroyWindow(h);
    m_frame.reset();
    return m_nModalResult;
}

void CPropertySheet::EndDialog(int result)
{
    // Stored first, so that DoModal sees the result even when its loop has not started.
    m_nModalResult = result;
    if (!m_bModalRunning) return;
    if (auto* dialog = qobject_cast<QDialog*>(uidetail::WidgetOf(m_hWnd))) dialog->done(result);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
    int step = 0;
    if (msg->wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    else if (msg->wParam == VK_NEXT) step = 1;
    else if (msg->wParam == VK_PRIOR) step = -1;
    const int count = GetPageCount();
    if (step == 0 || count < 2 || m_nActive < 0) return step != 0;
    const int next = (m_nActive + step + count) % count;
    // A page whose data does not validate keeps the sheet where it is, as a click on its tab does.
    if (SetActivePage(next)) {
        if (CPropertyPage* page = GetPage(next)) FocusFirstControl(page->m_hWnd);
    }
    return TRUE;
}

BOOL CPropertySheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_OK: OnOK(); return TRUE;
    case PSBTN_CANCEL: OnCancel(); return TRUE;
    case PSBTN_HELP: OnHelp(); return TRUE;
    case PSBTN_APPLYNOW: OnApplyNow(); return TRUE;
    default: return FALSE;
    }
}

// The page on show must let go first; then every page that has a window applies its values.
BOOL CPropertySheet::Apply()
{
    // The page stays on show; this only makes it validate and save its controls before any page
    // applies.
    if (CPropertyPage* current = GetPage(m_nActive); current && NotifyPage(current, PSN_KILLACTIVE) != 0) return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (!IsWindow(page->m_hWnd)) continue;
        if (NotifyPage(page, PSN_APPLY) == PSNRET_INVALID) {
            // Brings up the page that refused, so that the user sees where the problem is. Pages
            // before it have already applied.
            SetActivePage(i);
            return FALSE;
        }
    }
    return TRUE;
}

void CPropertySheet::OnOK()
{
    if (Apply()) EndDialog(IDOK);
}

void CPropertySheet::OnApplyNow() { Apply(); }

void CPropertySheet::OnCancel()
{
    // Pages without a window are passed over by NotifyPage.
    for (CPropertyPage* page : m_pages) NotifyPage(page, PSN_RESET);
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnHelp()
{
    CPropertyPage* page = GetPage(m_nActive);
    // The flag is checked again because PressButton gets here without the Help button.
    if (page && (page->m_psp.dwFlags & PSP_HASHELP)) NotifyPage(page, PSN_HELP);
}
