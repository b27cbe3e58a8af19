/*
 * Implements a report-style list on a tree widget, holding back rows added while it is hidden.
 * They wait in m_pending and enter the tree in one batch when a polish, show or paint event
 * arrives, or before a row is appended to a visible list. Row indexes run through the tree's rows
 * and then the waiting ones. Selection changes and double clicks go to the parent as
 * notifications.
 */
#include "platform/ui/ListWidget.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowStyles.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <utility>

namespace uidetail {

namespace {

// The events after which the view's own rows must be all of them.
bool needsRows(QEvent::Type type)
{
    return type == QEvent::Show || type == QEvent::Polish || type == QEvent::Paint;
}

}  // namespace

ListWidget::ListWidget(DWORD style, QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setColumnCount(0);
    setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
    QObject::connect(this, &QTreeWidget::itemSelectionChanged, this, [this]() {
        const HWND h = HandleOf(this);
        if (!h) return;
        NMLISTVIEW nm;
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.iItem = currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
        nm.uChanged = LVIF_STATE;
        NotifyParent(h, nm.hdr);
    });
    viewport()->installEventFilter(this);
}

// Waiting rows have no tree to delete them yet, so they are freed here.
ListWidget::~ListWidget() { qDeleteAll(m_pending); }

void ListWidget::AppendRow(QTreeWidgetItem* row)
{
    if (isVisible()) {
        // Earlier rows must go in first, or the new one would take a lower index than theirs.
        Flush();
        addTopLevelItem(row);
        return;
    }
    m_pending.push_back(row);
}

QTreeWidgetItem* ListWidget::RowAt(int index) const
{
    if (index < 0) return nullptr;
    const int shown = topLevelItemCount();
    if (index < shown) return topLevelItem(index);
    // With 3 rows in the tree and 2 waiting, index 4 becomes 1, the second waiting row; index 5
    // gives null.
    index -= shown;
    return index < m_pending.size() ? m_pending[index] : nullptr;
}

void ListWidget::Flush()
{
    if (m_pending.isEmpty()) return;
    // Emptying the list before the insertion means a nested call finds nothing to add twice.
    const QList<QTreeWidgetItem*> rows = std::exchange(m_pending, {});
    addTopLevelItems(rows);
}

bool ListWidget::event(QEvent* event)
{
    if (needsRows(event->type())) Flush();
    return QTreeWidget::event(event);
}

bool ListWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != viewport()) return QTreeWidget::eventFilter(watched, event);
    if (needsRows(event->type())) Flush();
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (const HWND h = HandleOf(this)) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            QTreeWidgetItem* item = itemAt(p);
            NMITEMACTIVATE nm;
            nm.hdr.code = NM_DBLCLK;
            nm.iItem = item ? indexOfTopLevelItem(item) : -1;
            nm.ptAction = {p.x(), p.y()};
            NotifyParent(h, nm.hdr);
            // The parent's handler may destroy this window; the event then stops here, before the
            // base class touches a dead widget.
            return !IsLive(h);
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

}  // namespace uidetail
