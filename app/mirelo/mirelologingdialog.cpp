#include "app/mirelo/mirelologingdialog.h"

#include "app/dialogs/standinwindow.h"

MireloLogingDialog::MireloLogingDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloLogingDialog");
    setWindowTitle(tr("Mirelo Login"));
    SetUpStandInWindow(this, tr("Signing in to Mirelo will be done here."));
}
