#include "app/transfer/filetransferdownloadauthdialog.h"

#include "app/transfer/downloadcontroller.h"
#include "app/transfer/transferendings.h"

namespace {

FileTransferDownloadAuthDialog* currentPrompt = nullptr;

} // namespace

FileTransferDownloadAuthDialog::FileTransferDownloadAuthDialog(QWidget* parent)
    : FileTransferTransferAuthDialog("FileTransferDownloadAuthDialog",
                                     tr("This download requires authentication"), parent) {
    restartTransfer = [](unsigned int movieId) {
        GetDownloadController()->addDownloadTask(movieId);
    };
    endTransfer = endTransferOfItem;
    currentPrompt = this;
}

FileTransferDownloadAuthDialog::~FileTransferDownloadAuthDialog() {
    if (currentPrompt == this) {
        currentPrompt = nullptr;
    }
}

FileTransferDownloadAuthDialog* FileTransferDownloadAuthDialog::current() {
    return currentPrompt;
}
