#include "app/orvane/orvanedialog.h"

OrvaneDialog::OrvaneDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneDialog");
    setWindowTitle(tr("Orvane Settings"));
}
