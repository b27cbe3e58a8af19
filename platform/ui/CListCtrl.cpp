/*
 * Implements the report list and its header on a Qt tree widget whose top-level items are the
 * rows. Each call turns the window handle into that widget afresh, so nothing about rows, columns
 * or selection is cached in the control object, and a handle with no such widget behind it gives
 * the failure value. Freshly added rows may wait outside the view: calls that fill or read rows
 * work on them there, while calls that touch columns, selection, focus or scrolling first bring
 * them in. Row texts, the per-row value and the extended style all live in the widget.
 */
#include "platform/ui/CListCtrl.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/ListWidget.h"
#include "platform/ui/TextWidths.h"
#include "platform/ui/WindowInternals.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Room that the list leaves around a cell's text, as in the classic control.
constexpr int kCellPadding = 12;
// Stands in for any negative width given to InsertColumn, not just -1.
constexpr int kDefaultColumnWidth = 60;

using uidetail::ListWidget;

// The list as it is, rows still waiting to join its view included: enough for the calls that only
// fill and read rows, which a dialog makes many of before it is shown.
ListWidget* Rows(HWND h) { return dynamic_cast<ListWidget*>(uidetail::WidgetOf(h)); }

// The list with every row in its view, for the calls that look at the view.
ListWidget* List(HWND h)
{
    ListWidget* list = Rows(h);
    // The view's own calls, such as topLevelItem and topLevelItemCount, see only rows that have
    // joined it; without this step, loops over them would miss the waiting ones.
    if (list) list->Flush();
    return list;
}

QTreeWidgetItem* Row(const ListWidget* list, int index) { return list ? list->RowAt(index) : nullptr; }

}  // namespace

// The handle here is the list's own, lent by GetHeaderCtrl, so the columns are counted on the list
// widget.
int CHeaderCtrl::GetItemCount() const
{
    ListWidget* list = List(m_hWnd);
    return list ? list->columnCount() : -1;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, kListViewClass, u"", style | WS_CHILD, rect, parent, id);
}

// Reads headings and widths before the column count changes, slots the new column into both, then
// writes them all back. A position past the end is clamped: with 3 columns, column 7 becomes 3,
// and 3 is returned.
int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int)
{
    ListWidget* list = List(m_hWnd);
    if (!list || column < 0) return -1;
    const int count = list->columnCount();
    const int at = std::min(column, count);
    QTreeWidgetItem* header = list->headerItem();
    QStringList headings;
    for (int i = 0; i < count; ++i) headings << header->text(i);
    headings.insert(at, uidetail::ToQt(heading));
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) widths.push_back(list->columnWidth(i));
    widths.insert(widths.begin() + at, width >= 0 ? width : kDefaultColumnWidth);
    list->setColumnCount(count + 1);
    // Cells of the columns after the new one move right.
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        // Goes from right to left so that each text is read before it is overwritten: with count 3
        // and at 1, cell 3 takes cell 2, cell 2 takes cell 1, and cell 1 is then blanked. Only
        // texts move; the value from SetItemData stays under column 0.
        for (int c = count; c > at; --c) row->setText(c, row->text(c - 1));
        row->setText(at, QString());
    }
    list->setHeaderLabels(headings);
    const Qt::Alignment align = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    header->setTextAlignment(at, align | Qt::AlignVCenter);
    for (int i = 0; i <= count; ++i) list->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    return at;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    ListWidget* list = List(m_hWnd);
    if (!list || column < 0 || column >= list->columnCount()) return FALSE;
    const int count = list->columnCount();
    QStringList headings;
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) {
        if (i == column) continue;
        headings << list->headerItem()->text(i);
        widths.push_back(list->columnWidth(i));
    }
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        // Shifts in the opposite direction to InsertColumn: with 4 columns and column 1 deleted,
        // cell 1 takes cell 2 and cell 2 takes cell 3. Lowering the count afterwards cuts off the
        // last column, whose text has already been copied.
        for (int c = column; c < count - 1; ++c) row->setText(c, row->text(c + 1));
    }
    list->setColumnCount(count - 1);
    list->setHeaderLabels(headings);
    for (int i = 0; i < count - 1; ++i) list->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int column, int cx)
{
    ListWidget* list = List(m_hWnd);
    if (!list || column < 0 || column >= list->columnCount()) return FALSE;
    if (cx >= 0) {
        list->setColumnWidth(column, cx);
        return TRUE;
    }
    // Negative widths are accepted only as the two autosize codes.
    if (cx != LVSCW_AUTOSIZE && cx != LVSCW_AUTOSIZE_USEHEADER) return FALSE;
    const int rows = list->topLevelItemCount();
    int width = 0;
    // Without rows the width stays 0, so LVSCW_AUTOSIZE asks for 0, while the heading variant
    // still has the heading to measure.
    if (rows > 0) {
        QList<QString> texts;
        texts.reserve(rows);
        for (int r = 0; r < rows; ++r) texts.push_back(list->topLevelItem(r)->text(column));
        width = uidetail::WidestAdvance(list->font(), texts) + kCellPadding;
    }
    if (cx == LVSCW_AUTOSIZE_USEHEADER) {
        const QFontMetrics headerMetrics(list->header()->font());
        width = std::max(width, headerMetrics.horizontalAdvance(list->headerItem()->text(column)) + kCellPadding);
        // The last column gets at least what the others leave over: in a 400-pixel viewport after
        // columns of 100 and 120 that is 180. If the others already overflow, the difference is
        // negative and the measured width stands.
        if (column == list->columnCount() - 1) {
            int left = 0;
            for (int i = 0; i < column; ++i) left += list->columnWidth(i);
            width = std::max(width, list->viewport()->width() - left);
        }
    }
    list->setColumnWidth(column, width);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    ListWidget* list = List(m_hWnd);
    if (!list || column < 0 || column >= list->columnCount()) return 0;
    return list->columnWidth(column);
}

// The result points to a member, so it must not outlive this control. Its handle is refreshed on
// each call.
CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    // The header is part of the list's window here; the object answers for the list.
    m_header.m_hWnd = m_hWnd;
    return &m_header;
}

int CListCtrl::InsertItem(int index, LPCWSTR text)
{
    ListWidget* list = Rows(m_hWnd);
    if (!list || index < 0) return -1;
    auto* row = new QTreeWidgetItem();
    row->setText(0, uidetail::ToQt(text));
    const int count = list->RowCount();
    // An index at or past the end appends without a flush, which keeps filling a list cheap; index
    // 100 on 5 rows returns 5.
    if (index >= count) {
        list->AppendRow(row);
        return count;
    }
    // insertTopLevelItem counts positions among the rows in the view, so the waiting ones must
    // join before index means the same row.
    list->Flush();
    list->insertTopLevelItem(index, row);
    return index;
}

BOOL CListCtrl::DeleteItem(int index)
{
    ListWidget* list = List(m_hWnd);
    QTreeWidgetItem* row = Row(list, index);
    if (!row) return FALSE;
    // The toolkit's single-selection view would select the row that moves up into the place of
    // the focused one; the classic list only moves the focus there and leaves nothing selected.
    const bool focused = list->currentItem() == row;
    if (focused) list->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    // Deleting a tree item also takes it out of its widget, so the rows below move up by one.
    delete row;
    if (focused) {
        // The same index now names the row that moved up. After deleting row 4 of 5, min(4, 3)
        // picks the new last row; after deleting the only row it gives -1 and no focus is set.
        if (QTreeWidgetItem* next = Row(list, std::min(index, list->topLevelItemCount() - 1))) {
            list->setCurrentItem(next, 0, QItemSelectionModel::NoUpdate);
        }
    }
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    ListWidget* list = List(m_hWnd);
    if (!list) return FALSE;
    list->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    const ListWidget* list = Rows(m_hWnd);
    return list ? list->RowCount() : 0;
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCWSTR text)
{
    ListWidget* list = Rows(m_hWnd);
    QTreeWidgetItem* row = Row(list, index);
    // A null list also yields a null row, so this test order keeps list from being dereferenced.
    // The max keeps column 0 writable even when no columns are left.
    if (!row || subItem < 0 || subItem >= std::max(1, list->columnCount())) return FALSE;
    row->setText(subItem, uidetail::ToQt(text));
    return TRUE;
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    QTreeWidgetItem* row = Row(Rows(m_hWnd), index);
    return row && subItem >= 0 ? uidetail::FromQt(row->text(subItem)) : CString();
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    QTreeWidgetItem* row = Row(Rows(m_hWnd), index);
    // 0 is the answer both for a missing row and for a row with no value set.
    return row ? static_cast<DWORD_PTR>(row->data(0, Qt::UserRole).value<qulonglong>()) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    QTreeWidgetItem* row = Row(Rows(m_hWnd), index);
    if (!row) return FALSE;
    row->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    ListWidget* list = List(m_hWnd);
    if (!list) return FALSE;
    // Row -1 stands for every row.
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? list->topLevelItemCount() - 1 : index;
    // On an empty list, index -1 makes last -1, so the loop is skipped and the call succeeds.
    for (int i = first; i <= last; ++i) {
        QTreeWidgetItem* row = Row(list, i);
        if (!row) return FALSE;
        if (mask & LVIS_FOCUSED) {
            // NoUpdate moves the focus without touching the selection, which has its own mask bit
            // below.
            if (state & LVIS_FOCUSED) list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            else if (list->currentItem() == row) list->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        }
        if (mask & LVIS_SELECTED) {
            if ((state & LVIS_SELECTED) && list->selectionMode() == QAbstractItemView::SingleSelection) {
                // Selecting from code does not drop the earlier selection by itself, so
                // single-selection lists are cleared first.
                list->clearSelection();
            }
            row->setSelected((state & LVIS_SELECTED) != 0);
        }
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    ListWidget* list = List(m_hWnd);
    QTreeWidgetItem* row = Row(list, index);
    if (!row) return 0;
    UINT state = 0;
    if (row->isSelected()) state |= LVIS_SELECTED;
    if (list->currentItem() == row) state |= LVIS_FOCUSED;
    return state & mask;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    ListWidget* list = List(m_hWnd);
    if (!list) return -1;
    // Starts after the given row, so passing back the previous result walks through the matches;
    // -1 starts at row 0. When both flags are given, a row must satisfy both.
    for (int i = std::max(0, start + 1); i < list->topLevelItemCount(); ++i) {
        const UINT state = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

int CListCtrl::GetSelectedCount() const
{
    ListWidget* list = List(m_hWnd);
    return list ? static_cast<int>(list->selectedItems().size()) : 0;
}

BOOL CListCtrl::EnsureVisible(int index, BOOL)
{
    ListWidget* list = List(m_hWnd);
    QTreeWidgetItem* row = Row(list, index);
    if (!row) return FALSE;
    list->scrollToItem(row);
    return TRUE;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    ListWidget* list = List(m_hWnd);
    // A property that was never set reads as 0, meaning no extended styles.
    return list ? list->property("listExStyle").toUInt() : 0;
}

// Rows are always selected whole here; full-row selection also draws the focus across the row.
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    ListWidget* list = List(m_hWnd);
    if (!list) return 0;
    const DWORD old = list->property("listExStyle").toUInt();
    // All bits are stored for GetExtendedStyle, though only LVS_EX_FULLROWSELECT changes the
    // widget here.
    list->setProperty("listExStyle", static_cast<uint>(exStyle));
    list->setAllColumnsShowFocus((exStyle & LVS_EX_FULLROWSELECT) != 0);
    return old;
}
