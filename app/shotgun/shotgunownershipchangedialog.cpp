#include "app/shotgun/shotgunownershipchangedialog.h"

ShotgunOwnershipChangeDialog::ShotgunOwnershipChangeDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunOwnershipChangeDialog");
    setWindowTitle(tr("File Ownership"));
}
