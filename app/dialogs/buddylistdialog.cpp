/*
 * Shows the review session's online users in a read-only table of two columns, which stays empty
 * until updateUINow is called and is a snapshot of that moment.
 */
#include "app/dialogs/buddylistdialog.h"

#include "app/reviewsync/reviziz.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

BuddyListDialog::BuddyListDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("BuddyListDialog");
    setWindowTitle(tr("Participants"));
    table = new QTableWidget(0, 2, this);
    table->setObjectName("buddyTable");
    table->setHorizontalHeaderLabels({tr("Name"), tr("Mode")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
}

void BuddyListDialog::updateUINow() {
    Reviziz* review = GetReviziz();
    QString filter;
    const std::vector<QString> ids = review->GetOnlineUsers(filter);
    // Must come before the items are set, since the table ignores an item for a row it lacks.
    // Going from 3 users to 1 also drops the two surplus rows.
    table->setRowCount(static_cast<int>(ids.size()));
    int row = 0;
    for (const QString& id : ids) {
        const RevizizUser& user = review->GetUser(id);
        // The table owns its items and deletes the one it replaces, so filling it again leaks
        // nothing.
        table->setItem(row, 0, new QTableWidgetItem(user.name));
        table->setItem(row, 1, new QTableWidgetItem(user.mode));
        ++row;
    }
}
