#include "app/transfer/filetransferuploadauthdialog.h"

FileTransferUploadAuthDialog::FileTransferUploadAuthDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FileTransferUploadAuthDialog");
    setWindowTitle(tr("Upload Login"));
}
