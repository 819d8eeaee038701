#include "app/dialogs/legaldialog.h"

LegalDialog::LegalDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("LegalDialog");
    setWindowTitle(tr("Legal"));
}
