#include "app/dialogs/changeframeratedialog.h"

ChangeFrameRateDialog::ChangeFrameRateDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ChangeFrameRateDialog");
    setWindowTitle(tr("Change Frame Rate"));
}
