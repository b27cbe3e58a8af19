#pragma once
// Private to platform/ui: the toolkit widget behind a report list (CListCtrl). Only .cpp files of
// platform/ui include this.

#include "platform/system/WinDef.h"

#include <QList>
#include <QTreeWidget>

namespace uidetail {

class ListWidget : public QTreeWidget {
public:
    ListWidget(DWORD style, QWidget* parent);
    ~ListWidget() override;

    // Rows appended while the list is not shown wait outside the view, where setting their texts
    // reaches no model and no view; they join the view at once when it is shown, painted or
    // asked anything else (Flush). A list of many rows is filled this way before its dialog
    // appears.
    void AppendRow(QTreeWidgetItem* row);
    int RowCount() const { return topLevelItemCount() + static_cast<int>(m_pending.size()); }
    // Row `index` counting the waiting rows, or null.
    QTreeWidgetItem* RowAt(int index) const;
    void Flush();

protected:
    bool event(QEvent* event) override;
    // A double click anywhere in the list notifies, with the row hit or -1.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QTreeWidgetItem*> m_pending;
};

}  // namespace uidetail
