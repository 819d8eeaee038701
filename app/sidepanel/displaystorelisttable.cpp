#include "app/sidepanel/displaystorelisttable.h"

#include "app/sidepanel/sidebar.h"

#include <QMouseEvent>

DisplayStoreListTable::DisplayStoreListTable(QWidget* parent)
    : QTableWidget(parent) {}

void DisplayStoreListTable::mousePressEvent(QMouseEvent* event) {
    if (Qt::RightButton == event->button()) {
        // The panel that holds the table, found by walking up (a table made outside a panel
        // has none).
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* panel = qobject_cast<Sidebar*>(up)) {
                panel->ShowDisplayStoreListTableContextMenu(event);
                return;
            }
        }
        return;
    }
    QTableWidget::mousePressEvent(event);
}
