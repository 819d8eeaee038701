#include "app/mirelo/mirelobrowserdialog.h"

MireloBrowserDialog::MireloBrowserDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloBrowserDialog");
    setWindowTitle(tr("Mirelo Browser"));
}

void MireloBrowserDialog::ShowAndUpdate() {
    show();
    raise();
}
