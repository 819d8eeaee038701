#include "app/mirelo/mirelobrowserdialog.h"

#include "app/dialogs/standinwindow.h"

MireloBrowserDialog::MireloBrowserDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloBrowserDialog");
    setWindowTitle(tr("Mirelo Browser"));
    SetUpStandInWindow(this, tr("Mirelo's projects, collections and assets will be browsed here."));
}

void MireloBrowserDialog::ShowAndUpdate() {
    show();
    raise();
}
