#pragma once

#include <QDialog>

//! The credential prompt of uploads. Until its subsystem is built: an empty dialog titled "Upload
//! Login".
class FileTransferUploadAuthDialog : public QDialog {
    Q_OBJECT

public:
    explicit FileTransferUploadAuthDialog(QWidget* parent = nullptr);
};
