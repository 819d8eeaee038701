#include "app/shotgun/shotgunpreferencesdialog.h"

ShotgunPreferencesDialog::ShotgunPreferencesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunPreferencesDialog");
    setWindowTitle(tr("Flow Preferences"));
}
