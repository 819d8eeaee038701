#pragma once

#include "app/transfer/filetransferauthprompt.h"

//! The credential prompt of refused downloads.
class FileTransferDownloadAuthDialog : public FileTransferTransferAuthDialog {
    Q_OBJECT

public:
    explicit FileTransferDownloadAuthDialog(QWidget* parent = nullptr);
    ~FileTransferDownloadAuthDialog() override;
};
