#pragma once

#include <QDialog>

//! The credential prompt of downloads. Until its subsystem is built: an empty dialog titled
//! "Download Login".
class FileTransferDownloadAuthDialog : public QDialog {
    Q_OBJECT

public:
    explicit FileTransferDownloadAuthDialog(QWidget* parent = nullptr);
};
