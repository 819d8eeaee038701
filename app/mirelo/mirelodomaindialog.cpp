#include "app/mirelo/mirelodomaindialog.h"

#include "app/dialogs/standinwindow.h"

MireloDomainDialog::MireloDomainDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloDomainDialog");
    setWindowTitle(tr("Mirelo Domain"));
    SetUpStandInWindow(this, tr("The Mirelo domain to sign in to will be chosen here."));
}
