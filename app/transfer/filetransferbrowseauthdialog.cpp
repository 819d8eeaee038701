#include "app/transfer/filetransferbrowseauthdialog.h"

FileTransferBrowseAuthDialog::FileTransferBrowseAuthDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FileTransferBrowseAuthDialog");
    setWindowTitle(tr("Server Login"));
}
