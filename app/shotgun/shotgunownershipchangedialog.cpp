#include "app/shotgun/shotgunownershipchangedialog.h"

#include "app/dialogs/standinwindow.h"

ShotgunOwnershipChangeDialog::ShotgunOwnershipChangeDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunOwnershipChangeDialog");
    setWindowTitle(tr("File Ownership"));
    SetUpStandInWindow(this, tr("The owner of files published to Flow will be changed here."));
}
