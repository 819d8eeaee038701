#pragma once

#include "app/transfer/filetransferauthprompt.h"

//! The credential prompt of refused downloads.
class FileTransferDownloadAuthDialog : public FileTransferTransferAuthDialog {
    Q_OBJECT

public:
    explicit FileTransferDownloadAuthDialog(QWidget* parent = nullptr);
    ~FileTransferDownloadAuthDialog() override;

    //! The prompt the playlist hands refused transfers to: the last one made (the main
    //! window's in the program); null while there is none.
    static FileTransferDownloadAuthDialog* current();
};
