#include "app/shotgun/shotgunpreferencesdialog.h"

#include "app/dialogs/standinwindow.h"

ShotgunPreferencesDialog::ShotgunPreferencesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunPreferencesDialog");
    setWindowTitle(tr("Flow Preferences"));
    SetUpStandInWindow(this, tr("The Flow server and its sign-in will be set here."));
}
