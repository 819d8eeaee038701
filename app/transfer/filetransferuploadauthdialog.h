#pragma once

#include "app/transfer/filetransferauthprompt.h"

//! The credential prompt of refused uploads.
class FileTransferUploadAuthDialog : public FileTransferTransferAuthDialog {
    Q_OBJECT

public:
    explicit FileTransferUploadAuthDialog(QWidget* parent = nullptr);
    ~FileTransferUploadAuthDialog() override;

    //! The prompt the playlist hands refused transfers to: the last one made (the main
    //! window's in the program); null while there is none.
    static FileTransferUploadAuthDialog* current();
};
