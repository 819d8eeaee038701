#include "app/orvane/orvanebrowserdialog.h"

OrvaneBrowserDialog::OrvaneBrowserDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneBrowserDialog");
    setWindowTitle(tr("Orvane Browser"));
}
