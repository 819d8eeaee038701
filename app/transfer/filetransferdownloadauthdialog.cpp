#include "app/transfer/filetransferdownloadauthdialog.h"

FileTransferDownloadAuthDialog::FileTransferDownloadAuthDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FileTransferDownloadAuthDialog");
    setWindowTitle(tr("Download Login"));
}
