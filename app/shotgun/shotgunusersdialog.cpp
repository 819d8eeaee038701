#include "app/shotgun/shotgunusersdialog.h"

#include "app/dialogs/standinwindow.h"

ShotgunUsersDialog::ShotgunUsersDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunUsersDialog");
    setWindowTitle(tr("Flow Users"));
    SetUpStandInWindow(this, tr("The Flow users to send a note to will be chosen here."));
}
