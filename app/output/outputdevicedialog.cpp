#include "app/output/outputdevicedialog.h"

OutputDeviceDialog::OutputDeviceDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OutputDeviceDialog");
    setWindowTitle(tr("Output Device"));
}
