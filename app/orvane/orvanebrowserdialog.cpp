#include "app/orvane/orvanebrowserdialog.h"

#include "app/dialogs/standinwindow.h"

OrvaneBrowserDialog::OrvaneBrowserDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneBrowserDialog");
    setWindowTitle(tr("Orvane Browser"));
    SetUpStandInWindow(this, tr("Orvane's projects, shots and versions will be browsed here."));
}
