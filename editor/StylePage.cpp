/*
 * Edits the fonts, colours, borders and spacing of the calendar in the second page of the sheet.
 * Numbers and colours pass through DoDataExchange, but the font family and the four font sizes do
 * not: OnInitDialog shows them in their combo boxes, and the selection handlers write a new choice
 * straight into the members. A stored value that the lists lack therefore stays unchanged until
 * the user picks another. The members are working copies, so a choice written early is still
 * dropped on Cancel.
 */
#include "editor/StylePage.h"

#include "editor/HelpDocument.h"
#include "platform/ui/DataExchange.h"
#include "resources/DialogTemplates.h"

namespace {

// Control ids need to be unique only within one dialog. Some of these, such as 5080, 5085 and
// 5088, also occur on the General page for other controls.
constexpr int IDC_FONT_FAMILY = 5043;
constexpr int IDC_FONT_SIZE = 282;
constexpr int IDC_MONTH_FONT_SIZE = 283;
constexpr int IDC_TITLE_FONT_SIZE = 284;
constexpr int IDC_BADGE_FONT_SIZE = 285;
constexpr int IDC_BACKGROUND = 5083;
constexpr int IDC_STRIPED_BACKGROUND = 5088;
constexpr int IDC_BORDER_COLOR = 304;
constexpr int IDC_TEXT = 147;
constexpr int IDC_BADGE_BACKGROUND = 5085;
constexpr int IDC_BADGE_TEXT = 5089;
constexpr int IDC_BORDER_WIDTH = 5076;
constexpr int IDC_BORDER_WIDTH_SPIN = 5077;
constexpr int IDC_RADIUS = 168;
constexpr int IDC_RADIUS_SPIN = 1462;
constexpr int IDC_PADDING_X = 172;
constexpr int IDC_PADDING_X_SPIN = 1466;
constexpr int IDC_PADDING_Y = 173;
constexpr int IDC_PADDING_Y_SPIN = 1467;
constexpr int IDC_LEFT_BORDER_WIDTH = 5078;
constexpr int IDC_LEFT_BORDER_WIDTH_SPIN = 5079;
constexpr int IDC_BREAKPOINT = 5082;
constexpr int IDC_DATE_COLUMN_WIDTH = 5080;
constexpr int IDC_DATE_COLUMN_WIDTH_SPIN = 5081;

// The family shown when the stored one is not installed.
constexpr LPCWSTR kFallbackFamily = u"Arial";

// Leading decimal digits; 0 when there are none.
int leadingDigits(const CString& text)
{
    // Stops at the first character that is not a digit: "12 px" gives 12 and "px" gives 0. The
    // texts passed in come from kFontSizes, whose largest entry is 160, so the sum cannot
    // overflow.
    int value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i] - u'0');
    return value;
}

// Exists for its constructor alone, which runs with the module's static initialisation and is
// given the class record.
const CRuntimeClassRegistration kRegisterStylePage(CStylePage::classCStylePage);

}  // namespace

const CRuntimeClass CStylePage::classCStylePage{u"CStylePage", nullptr, nullptr};

const CRuntimeClass* CStylePage::GetRuntimeClass() const { return &classCStylePage; }

// A position in this table is also the position in each size list, because OnInitDialog adds the
// entries in this order and selects by the same index. That holds only while the combo boxes do
// not sort, since as text "10" would come before "6".
const std::array<int, 35> CStylePage::kFontSizes = {
    6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 32,
    36, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128, 136, 144, 152, 160,
};

// Each combo box has its own handler because its choice is not picked up by the exchange.
BEGIN_MESSAGE_MAP(CStylePage, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_FONT_FAMILY, OnSelchangeFontFamily)
    ON_CBN_SELCHANGE(IDC_FONT_SIZE, OnSelchangeFontSize)
    ON_CBN_SELCHANGE(IDC_TITLE_FONT_SIZE, OnSelchangeTitleFontSize)
    ON_CBN_SELCHANGE(IDC_MONTH_FONT_SIZE, OnSelchangeMonthFontSize)
    ON_CBN_SELCHANGE(IDC_BADGE_FONT_SIZE, OnSelchangeBadgeFontSize)
END_MESSAGE_MAP()

CStylePage::CStylePage() : CPropertyPage(IDD_STYLE) {}

CStylePage::~CStylePage() = default;

// Opens the help document when the sheet's Help button is pressed on this page, then lets the base
// class process the notification as usual.
BOOL CStylePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_HELP) OpenHelpDocument();
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

void CStylePage::DoDataExchange(CDataExchange* dx)
{
    // The controls are bound before any values are exchanged, so the pickers and spin buttons are
    // attached by the time the colours and numbers are moved.
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DATE_COLUMN_WIDTH_SPIN, m_spinDateColumnWidth);
    DDX_Control(dx, IDC_PADDING_Y_SPIN, m_spinPaddingY);
    DDX_Control(dx, IDC_PADDING_X_SPIN, m_spinPaddingX);
    DDX_Control(dx, IDC_LEFT_BORDER_WIDTH_SPIN, m_spinLeftBorderWidth);
    DDX_Control(dx, IDC_BADGE_TEXT, m_pickerBadgeText);
    DDX_Control(dx, IDC_MONTH_FONT_SIZE, m_comboMonthFontSize);
    DDX_Control(dx, IDC_STRIPED_BACKGROUND, m_pickerStripedBackground);
    DDX_Control(dx, IDC_BADGE_BACKGROUND, m_pickerBadgeBackground);
    DDX_Control(dx, IDC_TITLE_FONT_SIZE, m_comboTitleFontSize);
    DDX_Control(dx, IDC_BORDER_WIDTH_SPIN, m_spinBorderWidth);
    DDX_Control(dx, IDC_RADIUS_SPIN, m_spinBorderRadius);
    DDX_Control(dx, IDC_BORDER_COLOR, m_pickerBorder);
    DDX_Control(dx, IDC_FONT_SIZE, m_comboFontSize);
    DDX_Control(dx, IDC_FONT_FAMILY, m_comboFontFamily);
    DDX_Control(dx, IDC_BACKGROUND, m_pickerBackground);
    DDX_Control(dx, IDC_TEXT, m_pickerText);
    DDX_Control(dx, IDC_BADGE_FONT_SIZE, m_comboBadgeFontSize);

    // These seven are whole numbers read from edit fields; text that is no number makes the
    // exchange fail with a message to the user.
    DDX_Text(dx, IDC_RADIUS, m_nBorderRadius);
    DDX_Text(dx, IDC_BORDER_WIDTH, m_nBorderWidth);
    DDX_Text(dx, IDC_LEFT_BORDER_WIDTH, m_nLeftBorderWidth);
    DDX_Text(dx, IDC_PADDING_X, m_nPaddingX);
    DDX_Text(dx, IDC_PADDING_Y, m_nPaddingY);
    DDX_Text(dx, IDC_DATE_COLUMN_WIDTH, m_nDateColumnWidth);
    DDX_Text(dx, IDC_BREAKPOINT, m_nBreakpoint);

    ExchangeColorPicker(dx, IDC_BORDER_COLOR, m_crBorder);
    ExchangeColorPicker(dx, IDC_TEXT, m_crText);
    ExchangeColorPicker(dx, IDC_BACKGROUND, m_crBackground);
    ExchangeColorPicker(dx, IDC_BADGE_BACKGROUND, m_crBadgeBackground);
    ExchangeColorPicker(dx, IDC_STRIPED_BACKGROUND, m_crStripedBackground);
    ExchangeColorPicker(dx, IDC_BADGE_TEXT, m_crBadgeText);
}

BOOL CStylePage::OnInitDialog()
{
    // Runs the first exchange, without which the combo boxes and spin buttons used below would
    // have no windows.
    CPropertyPage::OnInitDialog();

    // Showing an entry does not choose it: the family stays as stored until the user picks one.
    if (m_comboFontFamily.SelectString(-1, m_strFontFamily) == CB_ERR)
        m_comboFontFamily.SelectString(0, kFallbackFamily);

    CComboBox* const sizeLists[] = {&m_comboFontSize, &m_comboTitleFontSize, &m_comboMonthFontSize,
                                    &m_comboBadgeFontSize};
    // All four lists get the same entries, so one index fits each of them.
    for (const int size : kFontSizes) {
        CString text;
        text.Format(u"%d", size);
        for (CComboBox* list : sizeLists) list->AddString(text);
    }
    // Selects the entry equal to the stored size: 18 is found at index 11. A size such as 17 is
    // not in the table, so its list shows no selection and the member keeps 17 through OK.
    for (int i = 0; i < static_cast<int>(kFontSizes.size()); ++i) {
        if (kFontSizes[i] == m_nFontSize) m_comboFontSize.SetCurSel(i);
        if (kFontSizes[i] == m_nTitleFontSize) m_comboTitleFontSize.SetCurSel(i);
        if (kFontSizes[i] == m_nMonthFontSize) m_comboMonthFontSize.SetCurSel(i);
        if (kFontSizes[i] == m_nBadgeFontSize) m_comboBadgeFontSize.SetCurSel(i);
    }

    // These ranges bound what the spin arrows can reach. The breakpoint field has no spin button
    // and so no range here.
    m_spinBorderWidth.SetRange(0, 99);
    m_spinBorderRadius.SetRange(0, 99);
    m_spinPaddingX.SetRange(0, 100);
    m_spinPaddingY.SetRange(0, 100);
    m_spinDateColumnWidth.SetRange(0, 99);
    m_spinLeftBorderWidth.SetRange(0, 100);
    return TRUE;
}

// Reads the chosen entry's text back into a number. With no selection the size keeps its value
// instead of becoming 0.
void CStylePage::takeSize(const CComboBox& list, int& size)
{
    const int selected = list.GetCurSel();
    if (selected == CB_ERR) return;
    CString text;
    list.GetLBText(selected, text);
    size = leadingDigits(text);
}

// Runs on a choice by the user, not when OnInitDialog selects an entry by code, so showing the
// fallback family leaves the stored name alone.
void CStylePage::OnSelchangeFontFamily()
{
    const int selected = m_comboFontFamily.GetCurSel();
    if (selected == CB_ERR) return;
    m_comboFontFamily.GetLBText(selected, m_strFontFamily);
}

// The four handlers differ only in the list and the member they pair; a mismatch here would store
// one text's size under another.
void CStylePage::OnSelchangeFontSize() { takeSize(m_comboFontSize, m_nFontSize); }
void CStylePage::OnSelchangeTitleFontSize() { takeSize(m_comboTitleFontSize, m_nTitleFontSize); }
void CStylePage::OnSelchangeMonthFontSize() { takeSize(m_comboMonthFontSize, m_nMonthFontSize); }
void CStylePage::OnSelchangeBadgeFontSize() { takeSize(m_comboBadgeFontSize, m_nBadgeFontSize); }
