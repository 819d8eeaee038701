#include "app/transfer/filetransferuploadauthdialog.h"

#include "app/transfer/uploadcontroller.h"

namespace {

FileTransferUploadAuthDialog* currentUploadPrompt = nullptr;

} // namespace

FileTransferUploadAuthDialog::FileTransferUploadAuthDialog(QWidget* parent)
    : FileTransferTransferAuthDialog("FileTransferUploadAuthDialog",
                                     tr("This upload requires authentication"), parent) {
    restartTransfer = [](unsigned int movieId) { GetUploadController()->addUploadTask(movieId); };
    endTransfer = [](unsigned int movieId, const QString& status, bool error) {
        GetUploadController()->endTransfer(movieId, status, error);
    };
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
