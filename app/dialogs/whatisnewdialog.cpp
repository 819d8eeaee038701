#include "app/dialogs/whatisnewdialog.h"

WhatIsNewDialog::WhatIsNewDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("WhatIsNewDialog");
    setWindowTitle(tr("What's New"));
}
