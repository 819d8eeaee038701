#include "app/dialogs/licensedialog.h"

LicenseDialog::LicenseDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("LicenseDialog");
    setWindowTitle(tr("License Agreement"));
}
