#include "app/transfer/filetransferaccountselectiondialog.h"

FileTransferAccountSelectionDialog::FileTransferAccountSelectionDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FileTransferAccountSelectionDialog");
    setWindowTitle(tr("Add From Server"));
}
