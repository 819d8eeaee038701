#include "app/dialogs/whatisnewdialog.h"

WhatIsNewDialog::WhatIsNewDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("WhatIsNewDialog");
    setWindowTitle(tr("What's New"));
}

void WhatIsNewDialog::SetupAndShow(bool modal) {
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
}
