#pragma once

#include <QDialog>

//! The credential prompt of server browsing. Until its subsystem is built: an empty dialog titled
//! "Server Login".
class FileTransferBrowseAuthDialog : public QDialog {
    Q_OBJECT

public:
    explicit FileTransferBrowseAuthDialog(QWidget* parent = nullptr);
};
