#pragma once

#include "app/transfer/filetransferauthprompt.h"

//! The credential prompt of refused uploads.
class FileTransferUploadAuthDialog : public FileTransferTransferAuthDialog {
    Q_OBJECT

public:
    explicit FileTransferUploadAuthDialog(QWidget* parent = nullptr);
    ~FileTransferUploadAuthDialog() override;
};
