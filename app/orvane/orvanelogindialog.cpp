#include "app/orvane/orvanelogindialog.h"

OrvaneLoginDialog::OrvaneLoginDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneLoginDialog");
    setWindowTitle(tr("Orvane Login"));
}
