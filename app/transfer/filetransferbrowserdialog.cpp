#include "app/transfer/filetransferbrowserdialog.h"

FileTransferBrowserDialog::FileTransferBrowserDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FileTransferBrowserDialog");
    setWindowTitle(tr("Server Browser"));
}
