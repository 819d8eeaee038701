#include "app/dialogs/checkforupdatesdialog.h"

CheckForUpdatesDialog::CheckForUpdatesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("CheckForUpdatesDialog");
    setWindowTitle(tr("Check For Updates"));
}
