#include "app/shotgun/shotgunusersdialog.h"

ShotgunUsersDialog::ShotgunUsersDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunUsersDialog");
    setWindowTitle(tr("Flow Users"));
}
