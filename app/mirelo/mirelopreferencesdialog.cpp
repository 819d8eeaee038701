#include "app/mirelo/mirelopreferencesdialog.h"

#include "app/dialogs/standinwindow.h"

MireloPreferencesDialog::MireloPreferencesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloPreferencesDialog");
    setWindowTitle(tr("Mirelo Preferences"));
    SetUpStandInWindow(this, tr("Your Mirelo account and its settings will be set here."));
}
