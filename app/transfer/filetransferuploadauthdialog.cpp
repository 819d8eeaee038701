#include "app/transfer/filetransferuploadauthdialog.h"

#include "app/transfer/transferendings.h"

namespace {

FileTransferUploadAuthDialog* currentUploadPrompt = nullptr;

} // namespace

FileTransferUploadAuthDialog::FileTransferUploadAuthDialog(QWidget* parent)
    : FileTransferTransferAuthDialog("FileTransferUploadAuthDialog",
                                     tr("This upload requires authentication"), parent) {
    // The upload engine that restarts a transfer is still to come; until then OK keeps the
    // answer for the server and the item waits for its next start.
    endTransfer = endTransferOfItem;
    currentUploadPrompt = this;
}

FileTransferUploadAuthDialog::~FileTransferUploadAuthDialog() {
    if (currentUploadPrompt == this) {
        currentUploadPrompt = nullptr;
    }
}

FileTransferUploadAuthDialog* FileTransferUploadAuthDialog::current() {
    return currentUploadPrompt;
}
