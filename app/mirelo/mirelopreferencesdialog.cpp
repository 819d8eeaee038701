#include "app/mirelo/mirelopreferencesdialog.h"

MireloPreferencesDialog::MireloPreferencesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloPreferencesDialog");
    setWindowTitle(tr("Mirelo Preferences"));
}
