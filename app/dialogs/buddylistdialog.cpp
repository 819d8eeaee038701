#include "app/dialogs/buddylistdialog.h"

BuddyListDialog::BuddyListDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("BuddyListDialog");
    setWindowTitle(tr("Participants"));
}
