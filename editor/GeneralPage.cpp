#include "editor/GeneralPage.h"

#include "controls/DefaultColor.h"
#include "core/BrindleExtension.h"
#include "editor/EventDialog.h"
#include "editor/HelpDocument.h"
#include "output/ColorFunctions.h"
#include "output/CssColors.h"
#include "output/EventRecord.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/DataExchange.h"
#include "resources/DialogTemplates.h"
#include "sources/AccessDatabase.h"
#include "sources/TableList.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace {

constexpr int IDC_DATA_SOURCE = 5053;
constexpr int IDC_FILE_LABEL = 5058;
constexpr int IDC_FILE_NAME = 5032;
constexpr int IDC_URL = 5033;
constexpr int IDC_BROWSE = 5054;
constexpr int IDC_SEPARATOR_LABEL = 5066;
constexpr int IDC_SEPARATOR = 5065;
constexpr int IDC_MYSQL_SERVER = 5044;
constexpr int IDC_MYSQL_DATABASE = 5045;
constexpr int IDC_MYSQL_USERNAME = 5047;
constexpr int IDC_MYSQL_PASSWORD = 5048;
constexpr int IDC_MYSQL_TABLE = 5049;
constexpr int IDC_MYSQL_FILTER = 5052;
constexpr int IDC_TABLE_LABEL = 5068;
constexpr int IDC_TABLE = 5067;
constexpr int IDC_EVENTS = 5085;
constexpr int IDC_ADD_EVENT = 5086;
constexpr int IDC_EDIT_EVENT = 5087;
constexpr int IDC_DELETE_EVENT = 5088;
constexpr int IDC_MOVE_UP = 5107;
constexpr int IDC_MOVE_DOWN = 5108;
constexpr int IDC_MONTH_NAMES = 5080;
constexpr int IDC_FULL_WIDTH = 5046;

// A column index doubles as the field index in a record, so the headings, RowTexts and the loops
// over a row all hang on this number and have to change together.
constexpr int kColumnCount = 8;
// This column is shrunk to width zero but keeps its text, so an end date survives loading,
// editing, moving and saving.
constexpr int kEndDateColumn = 3;
constexpr int kMinimumColumnWidth = 10;

constexpr LPCWSTR kColumnHeadings[kColumnCount] = {u"Name",     u"Date",  u"Start Time", u"End Date",
                                                   u"End Time", u"Color", u"URL",        u"Description"};

// One group of controls of the show matrix and the sources it is shown for.
struct SourceControls {
    std::initializer_list<int> ids;
    std::initializer_list<int> sources;
};

// Each id stands in one group only. The groups are applied in turn, so an id listed twice would
// end up as the later group decides. Controls not listed, such as the month names, are left as the
// dialog template has them.
const SourceControls kShowMatrix[] = {
    {{IDC_FILE_NAME, IDC_BROWSE}, {kSourceCsvLocal, kSourceAccessLocal}},
    {{IDC_FILE_LABEL}, {kSourceCsvLocal, kSourceCsvOnline, kSourceAccessLocal, kSourceJsonOnline}},
    {{IDC_URL}, {kSourceCsvOnline, kSourceJsonOnline}},
    {{IDC_SEPARATOR_LABEL, IDC_SEPARATOR}, {kSourceCsvLocal, kSourceCsvOnline}},
    {{IDC_MYSQL_SERVER, IDC_MYSQL_DATABASE, IDC_MYSQL_USERNAME, IDC_MYSQL_PASSWORD, IDC_MYSQL_TABLE, IDC_MYSQL_FILTER,
      5059, 5060, 5061, 5062, 5063, 5070},
     {kSourceMySqlOnline}},
    {{IDC_TABLE_LABEL, IDC_TABLE}, {kSourceAccessLocal}},
    {{IDC_EVENTS, IDC_ADD_EVENT, IDC_EDIT_EVENT, IDC_DELETE_EVENT, IDC_MOVE_UP, IDC_MOVE_DOWN}, {kSourceNone}},
};

// The texts of one row, column by column; the column index is the event field's index.
using RowTexts = std::array<CString, kColumnCount>;

RowTexts readRow(const CListCtrl& list, int row)
{
    RowTexts texts;
    for (int column = 0; column < kColumnCount; ++column) texts[column] = list.GetItemText(row, column);
    return texts;
}

// Rows from index on move down by one; an index equal to the row count appends. The remaining
// cells go to the row number that InsertItem returns.
void insertRow(CListCtrl& list, int index, const RowTexts& texts)
{
    const int row = list.InsertItem(index, texts[0]);
    for (int column = 1; column < kColumnCount; ++column) list.SetItemText(row, column, texts[column]);
}

// The colour the published page gives the badge of an event whose colour is text: #RRGGBB, #RGB
// or a CSS colour name. Any other text leaves the badge in the list's own colour, as the default
// box does.
COLORREF shownColor(const CString& text)
{
    std::string css = text.ToUtf8();
    if (!IsCssColor(css)) return kDefaultColorMarker;
    if (css.front() != '#') {
        const auto named = CssNamedColorHex(css);
        if (!named) return kDefaultColorMarker;  // transparent, currentcolor
        css = *named;
    } else if (css.size() == 4) {
        css = {'#', css[1], css[1], css[2], css[2], css[3], css[3]};
    }
    return ParseColor(CString::FromUtf8(css));
}

RowTexts rowFrom(const CEventDialog& dialog)
{
    RowTexts texts;
    texts[kFieldTitle] = dialog.m_strTitle;
    texts[kFieldDate] = dialog.m_strStartDate;
    texts[kFieldStartTime] = dialog.m_strStartTime;
    texts[kFieldEndDate] = dialog.m_strEndDate;
    texts[kFieldEndTime] = dialog.m_strEndTime;
    texts[kFieldColor] = dialog.GetColorText();
    texts[kFieldUrl] = dialog.m_strLinkUrl;
    texts[kFieldDescription] = dialog.m_strDescription;
    return texts;
}

}  // namespace

BEGIN_MESSAGE_MAP(CGeneralPage, CPropertyPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_CBN_SELCHANGE(IDC_DATA_SOURCE, OnSelchangeDataSource)
    ON_CBN_SELCHANGE(IDC_TABLE, OnSelchangeTable)
    ON_BN_CLICKED(IDC_ADD_EVENT, OnAddEvent)
    ON_BN_CLICKED(IDC_EDIT_EVENT, OnEditEvent)
    ON_BN_CLICKED(IDC_DELETE_EVENT, OnDeleteEvent)
    ON_BN_CLICKED(IDC_MOVE_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, OnMoveDown)
    ON_NOTIFY(NM_DBLCLK, IDC_EVENTS, OnDblclkEventList)
END_MESSAGE_MAP()

CGeneralPage::CGeneralPage() : CPropertyPage(IDD_GENERAL) {}

CGeneralPage::~CGeneralPage() = default;

BOOL CGeneralPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_HELP) OpenHelpDocument();
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

// Runs in both directions: UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE)
// writes them out. The source is exchanged as a combo box index, so the order of its entries must
// agree with the kSource constants. m_strTable and m_arrEvents are absent because other methods
// carry them.
void CGeneralPage::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_EVENTS, m_listEvents);
    DDX_Control(dx, IDC_TABLE, m_comboTable);
    DDX_CBIndex(dx, IDC_DATA_SOURCE, m_nDataSource);
    DDX_Text(dx, IDC_FILE_NAME, m_strFileName);
    DDX_Text(dx, IDC_MYSQL_DATABASE, m_strMySqlDatabase);
    DDX_Text(dx, IDC_MYSQL_PASSWORD, m_strMySqlPassword);
    DDX_Text(dx, IDC_MYSQL_SERVER, m_strMySqlServer);
    DDX_Text(dx, IDC_MYSQL_TABLE, m_strMySqlTable);
    DDX_Text(dx, IDC_MYSQL_USERNAME, m_strMySqlUsername);
    DDX_Text(dx, IDC_URL, m_strUrl);
    DDX_Text(dx, IDC_SEPARATOR, m_strSeparator);
    DDX_Text(dx, IDC_MYSQL_FILTER, m_strMySqlFilter);
    DDX_Text(dx, IDC_MONTH_NAMES, m_strMonthNames);
    DDX_CBIndex(dx, IDC_FULL_WIDTH, m_nDisplayMode);
}

BOOL CGeneralPage::OnInitDialog()
{
    // Has to come first: the base class runs the first exchange, which binds m_listEvents and
    // m_comboTable to their windows.
    CPropertyPage::OnInitDialog();
    ShowSourceControls();

    for (int column = 0; column < kColumnCount; ++column) m_listEvents.InsertColumn(column, kColumnHeadings[column]);
    m_listEvents.SetExtendedStyle(m_listEvents.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    for (int i = 0; i < m_arrEvents.GetSize(); ++i) {
        // Missing fields give empty cells; fields after the eighth are dropped.
        const EventFields fields = SplitEventRecord(m_arrEvents[i], u'|');
        RowTexts texts;
        std::copy(fields.begin(), fields.end(), texts.begin());
        insertRow(m_listEvents, m_listEvents.GetItemCount(), texts);
    }

    AutoSizeColumns();
    // Must follow AutoSizeColumns, which gives every column at least the minimum width and would
    // make the end date visible again.
    m_listEvents.SetColumnWidth(kEndDateColumn, 0);
    return TRUE;
}

void CGeneralPage::OnOK()
{
    // The array still holds the records the page was opened with; without clearing it, they would
    // be saved a second time. A row with nothing but the name Fair becomes "Fair|||||||", with
    // seven separators for eight fields.
    m_arrEvents.RemoveAll();
    // Every row gives exactly eight fields, the hidden end date included; nothing is escaped.
    for (int row = 0; row < m_listEvents.GetItemCount(); ++row) {
        const RowTexts texts = readRow(m_listEvents, row);
        CString event = texts[0];
        for (int column = 1; column < kColumnCount; ++column) {
            event += u'|';
            event += texts[column];
        }
        m_arrEvents.Add(event);
    }
    CPropertyPage::OnOK();
}

// Goes by the member, not by the combo box, so callers must have exchanged the data first. A
// source that no group lists hides all controls of the matrix.
void CGeneralPage::ShowSourceControls()
{
    for (const SourceControls& group : kShowMatrix) {
        const bool shown = std::find(group.sources.begin(), group.sources.end(), m_nDataSource) != group.sources.end();
        for (const int id : group.ids) {
            if (CWnd* control = GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        }
    }
    const bool online = m_nDataSource == kSourceCsvOnline || m_nDataSource == kSourceJsonOnline;
    SetDlgItemText(IDC_FILE_LABEL, online ? u"URL:" : u"Filename:");
    // The table names depend on the file, so they are listed anew whenever the Access source comes
    // into view.
    if (m_nDataSource == kSourceAccessLocal) ListAccessTables();
}

void CGeneralPage::AutoSizeColumns()
{
    m_listEvents.SetRedraw(FALSE);
    const int columns = m_listEvents.GetHeaderCtrl()->GetItemCount();
    for (int column = 0; column < columns; ++column) {
        // The width with the heading is never less than the contents' alone, so the texts of a
        // long list are measured once, not once for each.
        m_listEvents.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
        const int withHeading = m_listEvents.GetColumnWidth(column);
        m_listEvents.SetColumnWidth(column, std::max(withHeading, kMinimumColumnWidth));
    }
    m_listEvents.SetRedraw(TRUE);
}

// The leading :: is needed: inside the class the bare name finds this method, which takes no
// arguments, and hides the free function.
void CGeneralPage::ListAccessTables()
{
    CComboTableList<CComboBox> list(m_comboTable);
    ::ListAccessTables(m_strFileName, m_strTable, list);
}

void CGeneralPage::OnSelchangeDataSource()
{
    // Brings the newly chosen index into m_nDataSource; without it the controls of the previous
    // source would be shown.
    UpdateData(TRUE);
    ShowSourceControls();
}

void CGeneralPage::OnBrowse()
{
    const bool database = m_nDataSource == kSourceAccessLocal;
    CFileDialog dialog(TRUE, database ? u"mdb" : u"csv", database ? u"*.mdb" : u"*.csv",
                       OFN_HIDEREADONLY | OFN_NOVALIDATE,
                       database ? u"MS Access Database (*.mdb)|*.mdb|All files (*.*)|*.*||"
                                : u"CSV (*.csv)|*.csv|All files (*.*)|*.*||",
                       this);
    if (dialog.DoModal() != IDOK) return;
    // Saves what was typed in the other fields before the path is set. Without this step
    // UpdateData(FALSE) would overwrite them with older member values; placed after the
    // assignment, it would replace the chosen path with the old text.
    UpdateData(TRUE);
    m_strFileName = dialog.GetPathName();
    UpdateData(FALSE);
    if (m_nDataSource == kSourceAccessLocal) ListAccessTables();
}

// The exchange does not cover the table name, so a choice has to be taken over here, as it is
// made.
void CGeneralPage::OnSelchangeTable()
{
    CComboTableList<CComboBox> list(m_comboTable);
    CopySelectedTable(list, m_strTable);
}

void CGeneralPage::OnAddEvent()
{
    CEventDialog dialog(nullptr);
    dialog.m_pSiteStructure = m_pSiteStructure;
    dialog.m_crColor = kDefaultColorMarker;
    if (dialog.DoModal() != IDOK) return;
    insertRow(m_listEvents, m_listEvents.GetItemCount(), rowFrom(dialog));
}

void CGeneralPage::OnEditEvent()
{
    const int row = selectedRow();
    if (row < 0) return;
    const RowTexts texts = readRow(m_listEvents, row);
    CEventDialog dialog(nullptr);
    dialog.m_pSiteStructure = m_pSiteStructure;
    dialog.m_strTitle = texts[kFieldTitle];
    dialog.m_strStartDate = texts[kFieldDate];
    dialog.m_strStartTime = texts[kFieldStartTime];
    dialog.m_strEndDate = texts[kFieldEndDate];
    dialog.m_strEndTime = texts[kFieldEndTime];
    dialog.m_strLinkUrl = texts[kFieldUrl];
    dialog.m_strDescription = texts[kFieldDescription];
    dialog.m_strColor = texts[kFieldColor];
    if (!texts[kFieldColor].IsEmpty()) dialog.m_crColor = shownColor(texts[kFieldColor]);
    if (dialog.DoModal() != IDOK) return;
    const RowTexts edited = rowFrom(dialog);
    for (int column = 0; column < kColumnCount; ++column) m_listEvents.SetItemText(row, column, edited[column]);
}

void CGeneralPage::OnDblclkEventList(NMHDR*, LRESULT* result)
{
    OnEditEvent();
    *result = 0;
}

void CGeneralPage::OnDeleteEvent()
{
    const int row = selectedRow();
    if (row >= 0) m_listEvents.DeleteItem(row);
}

// Row 0 and the -1 for no selection are both turned away by one test. Otherwise the row is removed
// and inserted one place higher: row 2 becomes row 1, and the old row 1 slides down to 2.
void CGeneralPage::OnMoveUp()
{
    const int row = selectedRow();
    if (row <= 0) return;
    const RowTexts texts = readRow(m_listEvents, row);
    m_listEvents.DeleteItem(row);
    insertRow(m_listEvents, row - 1, texts);
    // The inserted row is a new item without the old one's state. Selecting it lets repeated
    // clicks carry the same event further up.
    m_listEvents.SetItemState(row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The target index counts in the list after the removal. With A, B, C, D and B selected, deleting
// row 1 leaves A, C, D, and inserting at 2 gives A, C, B, D. The last row stays where it is.
void CGeneralPage::OnMoveDown()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_listEvents.GetItemCount() - 1) return;
    const RowTexts texts = readRow(m_listEvents, row);
    m_listEvents.DeleteItem(row);
    // Unlike Move Up, the moved row is left unselected.
    insertRow(m_listEvents, row + 1, texts);
}

// The search starts before the first row, so the topmost selected row is returned, or -1 when
// there is none; callers must test for that.
int CGeneralPage::selectedRow() const { return m_listEvents.GetNextItem(-1, LVNI_SELECTED); }
