#include "app/viewing/ghostingdialog.h"

GhostingDialog::GhostingDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("GhostingDialog");
    setWindowTitle(tr("Ghosting"));
}
