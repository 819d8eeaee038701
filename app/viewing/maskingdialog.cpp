#include "app/viewing/maskingdialog.h"

MaskingDialog::MaskingDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MaskingDialog");
    setWindowTitle(tr("Masking"));
}
