#pragma once

#include "app/transfer/filetransferauthprompt.h"

//! The credential prompt of a refused FTP listing in the remote file browser; OK gives the
//! typed pair to the browsed FTP account and lists again.
class FileTransferBrowseAuthDialog : public FileTransferAuthForm {
    Q_OBJECT

public:
    explicit FileTransferBrowseAuthDialog(QWidget* parent = nullptr);
    ~FileTransferBrowseAuthDialog() override;

    //! The prompt a refused listing shows: the last one made (the main window's in the
    //! program); null while there is none.
    static FileTransferBrowseAuthDialog* current();

    //! Fills the server and the user name from the browse controller's account.
    void updateDetails();

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
};
