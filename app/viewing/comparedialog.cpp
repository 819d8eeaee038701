#include "app/viewing/comparedialog.h"

CompareDialog::CompareDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("CompareDialog");
    setWindowTitle(tr("Compare"));
}
