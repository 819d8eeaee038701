#include "app/transfer/filetransferdownloadauthdialog.h"

#include "app/transfer/transferendings.h"

FileTransferDownloadAuthDialog::FileTransferDownloadAuthDialog(QWidget* parent)
    : FileTransferTransferAuthDialog("FileTransferDownloadAuthDialog",
                                     tr("This download requires authentication"), parent) {
    restartTransfer = [](unsigned int movieId) {
        callHook(GetPlaylistHooks().addDownloadTask, movieId);
    };
    endTransfer = endTransferOfItem;
    GetPlaylistHooks().downloadAuthPrompt = [this] {
        return static_cast<TransferAuthPrompt*>(this);
    };
}

FileTransferDownloadAuthDialog::~FileTransferDownloadAuthDialog() {
    GetPlaylistHooks().downloadAuthPrompt = nullptr;
}
