#include "app/mirelo/mirelodomaindialog.h"

MireloDomainDialog::MireloDomainDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloDomainDialog");
    setWindowTitle(tr("Mirelo Domain"));
}
