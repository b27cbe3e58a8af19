#include "editor/EventDialog.h"

#include "controls/PickerMessages.h"
#include "core/SiteStructure.h"
#include "editor/SelectPageDialog.h"
#include "output/ColorFunctions.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DataExchange.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr int IDC_START_DATE = 5101;
constexpr int IDC_START_TIME = 5103;
constexpr int IDC_END_DATE = 5105;
constexpr int IDC_END_TIME = 5106;
constexpr int IDC_TITLE = 5075;
constexpr int IDC_DESCRIPTION = 5076;
constexpr int IDC_COLOR = 147;
constexpr int IDC_LINK_TYPE = 5015;
constexpr int IDC_LINK_LABEL = 205;
constexpr int IDC_LINK_URL = 5033;
constexpr int IDC_LINK_PAGE = 434;
constexpr int IDC_SELECT_PAGE = 192;

// Positions in the link type list, and so the values DDX_CBIndex gives m_nLinkType; with nothing
// selected it is -1.
constexpr int kExternalLink = 0;
constexpr int kPageLink = 1;

constexpr LPCWSTR kHistorySection = u"URL_History";
constexpr LPCWSTR kChoosePageHint = u"Click 'Select' to choose a page";

// The fields that end up in the stored event, with the names the author sees.
struct StoredField {
    int id;
    LPCWSTR name;
};
constexpr StoredField kStoredFields[] = {
    {IDC_START_DATE, u"Start date"}, {IDC_START_TIME, u"Start time"}, {IDC_END_DATE, u"End date"},
    {IDC_END_TIME, u"End time"},     {IDC_TITLE, u"Title"},           {IDC_DESCRIPTION, u"Description"},
    {IDC_LINK_URL, u"Link"},
};

// A stored event joins its fields with '|' and nothing is escaped, so one typed '|' would move
// every later field one place along.
constexpr char16_t kFieldSeparator = u'|';

}  // namespace

BEGIN_MESSAGE_MAP(CEventDialog, CDialog)
    ON_CBN_SELCHANGE(IDC_LINK_TYPE, OnSelchangeLinkType)
    ON_BN_CLICKED(IDC_SELECT_PAGE, OnSelectPage)
    ON_MESSAGE(WM_PICKER_ACCEPTED, OnColorAccepted)
END_MESSAGE_MAP()

CEventDialog::CEventDialog(CWnd* parent) : CDialog(IDD_EVENT, parent) {}

CEventDialog::~CEventDialog() = default;

void CEventDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COLOR, m_colorPicker);
    DDX_Text(pDX, IDC_START_DATE, m_strStartDate);
    DDX_Text(pDX, IDC_START_TIME, m_strStartTime);
    DDX_Text(pDX, IDC_END_DATE, m_strEndDate);
    DDX_Text(pDX, IDC_END_TIME, m_strEndTime);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Control(pDX, IDC_LINK_URL, m_comboUrl);
    DDX_Text(pDX, IDC_LINK_URL, m_strLinkUrl);
    DDX_CBIndex(pDX, IDC_LINK_TYPE, m_nLinkType);
    DDX_Text(pDX, IDC_LINK_PAGE, m_strLinkPage);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    ExchangeColorPicker(pDX, IDC_COLOR, m_crColor);
}

BOOL CEventDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_crColorShown = m_crColor;

    for (const auto& [id, hint] : {std::pair{IDC_START_DATE, u"YYYY-MM-DD"}, {IDC_END_DATE, u"YYYY-MM-DD"},
                                   {IDC_START_TIME, u"HH:MM"}, {IDC_END_TIME, u"HH:MM"}}) {
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(hint));
    }

    m_comboUrl.LoadHistory(kHistorySection);
    ShowLinkFromUrl();
    if (m_strLinkUrl.IsEmpty())
        OnSelchangeLinkType();

    m_colorPicker.SetDefaultText(u"default");
    return TRUE;
}

void CEventDialog::OnOK()
{
    // The text is read from the controls, since the members are not refreshed until CDialog::OnOK.
    // The first offending field is reported and the dialog stays open.
    for (const StoredField& field : kStoredFields) {
        CString text;
        GetDlgItemText(field.id, text);
        if (text.Find(kFieldSeparator) < 0)
            continue;
        CString message;
        message.Format(u"%s contains the character '|', which separates the fields of a stored event.\n\n"
                       u"Please remove it before pressing OK.",
                       field.name);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        CWnd* control = GetDlgItem(field.id);
        // The URL box is hidden while a page link is shown, and a hidden control must not get the
        // focus.
        if (control && control->IsWindowVisible() && control->IsWindowEnabled())
            GotoDlgCtrl(control);
        return;
    }

    m_comboUrl.AddToHistory();
    CDialog::OnOK();
}

CString CEventDialog::GetColorText() const
{
    // An untouched colour keeps the author's text: the picker shows only the colour it stands for,
    // and writing that back would turn "red" into #FF0000 or an unreadable text into black.
    if (!m_strColor.IsEmpty() && !m_bColorPicked && m_crColor == m_crColorShown)
        return m_strColor;
    return m_crColor == kDefaultColorMarker ? CString() : FormatColor(m_crColor);
}

LRESULT CEventDialog::OnColorAccepted(WPARAM, LPARAM control)
{
    if (static_cast<int>(control) == IDC_COLOR)
        m_bColorPicked = true;
    return 0;
}

// Changes controls only: m_nLinkType follows at the next UpdateData(TRUE). CB_SETCURSEL sends no
// CBN_SELCHANGE, so OnSelchangeLinkType is not triggered from here.
void CEventDialog::ShowLinkLayout(bool page)
{
    if (CWnd* linkType = GetDlgItem(IDC_LINK_TYPE))
        linkType->SendMessage(CB_SETCURSEL, page ? kPageLink : kExternalLink);
    if (CWnd* label = GetDlgItem(IDC_LINK_LABEL))
        label->SetWindowText(page ? u"&Page:" : u"&URL:");
    if (CWnd* url = GetDlgItem(IDC_LINK_URL))
        url->ShowWindow(page ? SW_HIDE : SW_SHOW);
    for (int id : {IDC_LINK_PAGE, IDC_SELECT_PAGE}) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(page ? SW_SHOW : SW_HIDE);
    }
}

// A colon anywhere means an external link and is tested first. Otherwise a URL with "./" is
// reduced to a page name: "./docs/about.html" gives "about.html", then "about". The page layout is
// shown only if the site has a page of that name.
void CEventDialog::ShowLinkFromUrl()
{
    const CString& url = m_strLinkUrl;
    if (url.Find(u':') >= 0) {
        ShowLinkLayout(false);
        return;
    }
    if (url.Find(u"./") < 0)
        return;

    m_strLinkPage = url.Mid(url.ReverseFind(u'/') + 1);
    if (const int dot = m_strLinkPage.ReverseFind(u'.'); dot >= 0)
        m_strLinkPage = m_strLinkPage.Left(dot);
    if (!FindPageNode(m_strLinkPage))
        return;
    ShowLinkLayout(true);
    SetDlgItemText(IDC_LINK_PAGE, m_strLinkPage);
}

// Searches depth first below start, or below the root when start is null, and returns the first
// name that matches regardless of case; start itself is not compared. Recursing inside the walk
// works because each parent keeps its own cursor.
CSiteNode* CEventDialog::FindPageNode(const CString& name, CSiteNode* start)
{
    if (!m_pSiteStructure)
        return nullptr;
    CSiteNode* parent = start ? start : &m_pSiteStructure->m_root;
    for (CSiteNode* child = m_pSiteStructure->GetFirstChild(parent); child;
         child = m_pSiteStructure->GetNextChild(parent)) {
        if (child->GetAttribute(u"name").CompareNoCase(name) == 0)
            return child;
        if (CSiteNode* found = FindPageNode(name, child))
            return found;
    }
    return nullptr;
}

void CEventDialog::OnSelchangeLinkType()
{
    UpdateData(TRUE);
    if (m_nLinkType == kExternalLink) {
        if (m_strLinkUrl.Find(u"./") < 0)
            m_strLinkUrl = u"http://";
        ShowLinkLayout(false);
        GotoDlgCtrl(&m_comboUrl);
    } else if (m_nLinkType == kPageLink) {
        ShowLinkLayout(true);
        m_strLinkUrl.Empty();
        m_strLinkPage = kChoosePageHint;
        GotoDlgCtrl(GetDlgItem(IDC_SELECT_PAGE));
    } else {
        GotoDlgCtrl(&m_comboUrl);
    }
    UpdateData(FALSE);
}

void CEventDialog::OnSelectPage()
{
    CSelectPageDialog dialog;
    dialog.m_pSiteStructure = m_pSiteStructure;
    dialog.m_strPageName = m_strLinkPage;
    if (dialog.DoModal() != IDOK)
        return;

    // Picks up what was typed in the other fields, which the UpdateData(FALSE) below would
    // otherwise overwrite with older values. It must come before the new link is assigned.
    UpdateData(TRUE);
    // OK without a selected node keeps the present link but still switches the type to a page
    // link.
    if (const CSiteNode* node = dialog.m_pSelectedNode) {
        m_strLinkPage = node->GetAttribute(u"name");
        m_strLinkUrl = node->GetAttribute(u"url");
    }
    m_nLinkType = kPageLink;
    UpdateData(FALSE);
}
