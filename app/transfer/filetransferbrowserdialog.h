#pragma once

#include <QDialog>

//! The remote file browser. Until its subsystem is built: an empty dialog titled "Server Browser".
class FileTransferBrowserDialog : public QDialog {
    Q_OBJECT

public:
    explicit FileTransferBrowserDialog(QWidget* parent = nullptr);
};
