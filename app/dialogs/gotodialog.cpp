#include "app/dialogs/gotodialog.h"

GotoDialog::GotoDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("GotoDialog");
    setWindowTitle(tr("Go To"));
}
