#include "app/transfer/filetransferbrowseauthdialog.h"

#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"

#include <QLineEdit>

FileTransferBrowseAuthDialog::FileTransferBrowseAuthDialog(QWidget* parent)
    : FileTransferAuthForm("FileTransferBrowseAuthDialog", tr("Authentication Required"), parent) {
    QMetaObject::connectSlotsByName(this);
    PlaylistHooks& hooks = GetPlaylistHooks();
    hooks.browsedAccount = [] { return GetTransferBrowserController()->account; };
    hooks.showBrowseAuthPrompt = [this] {
        updateDetails();
        show();
        raise();
    };
}

FileTransferBrowseAuthDialog::~FileTransferBrowseAuthDialog() {
    GetPlaylistHooks().browsedAccount = nullptr;
    GetPlaylistHooks().showBrowseAuthPrompt = nullptr;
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
    close();
}
