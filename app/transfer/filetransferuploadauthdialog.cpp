#include "app/transfer/filetransferuploadauthdialog.h"

#include "app/transfer/uploadcontroller.h"

FileTransferUploadAuthDialog::FileTransferUploadAuthDialog(QWidget* parent)
    : FileTransferTransferAuthDialog("FileTransferUploadAuthDialog",
                                     tr("This upload requires authentication"), parent) {
    restartTransfer = [](unsigned int movieId) { GetUploadController()->addUploadTask(movieId); };
    endTransfer = [](unsigned int movieId, const QString& status, bool error) {
        GetUploadController()->endTransfer(movieId, status, error);
    };
    GetPlaylistHooks().uploadAuthPrompt = [this] { return static_cast<TransferAuthPrompt*>(this); };
}

FileTransferUploadAuthDialog::~FileTransferUploadAuthDialog() {
    GetPlaylistHooks().uploadAuthPrompt = nullptr;
}
