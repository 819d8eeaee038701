#include "app/transfer/filetransferbrowseauthdialog.h"

#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "app/transfer/transferendings.h"

#include <QLineEdit>

namespace {

FileTransferBrowseAuthDialog* currentBrowsePrompt = nullptr;

} // namespace

FileTransferBrowseAuthDialog::FileTransferBrowseAuthDialog(QWidget* parent)
    : FileTransferAuthForm("FileTransferBrowseAuthDialog", tr("Authentication Required"), parent) {
    QMetaObject::connectSlotsByName(this);
    currentBrowsePrompt = this;
}

FileTransferBrowseAuthDialog::~FileTransferBrowseAuthDialog() {
    if (currentBrowsePrompt == this) {
        currentBrowsePrompt = nullptr;
    }
}

FileTransferBrowseAuthDialog* FileTransferBrowseAuthDialog::current() {
    return currentBrowsePrompt;
}

void FileTransferBrowseAuthDialog::updateDetails() {
    if (const auto& account = GetTransferBrowserController()->account) {
        fillFrom(*account);
    }
}

void FileTransferBrowseAuthDialog::on_pushButtonOk_clicked() {
    auto* ftp =
        dynamic_cast<FTPFileTransferAccount*>(GetTransferBrowserController()->account.get());
    if (!ftp) {
        return;
    }
    ftp->username = lineEditUsername->text();
    ftp->password = lineEditPassword->text();
    GetTransferBrowserController()->update();
    close();
}

void FileTransferBrowseAuthDialog::on_pushButtonCancel_clicked() {
    // The listing stays undone: the browser says why rather than nothing.
    TransferBrowserController* controller = GetTransferBrowserController();
    controller->statusString = withReason(tr("Error..."), QStringLiteral("not signed in"));
    emit controller->updateUINow();
    close();
}
