#include "app/mirelo/mirelologingdialog.h"

MireloLogingDialog::MireloLogingDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloLogingDialog");
    setWindowTitle(tr("Mirelo Login"));
}
