#include "app/preferences/preferencesdialog.h"

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("PreferencesDialog");
    setWindowTitle(tr("Preferences"));
}
