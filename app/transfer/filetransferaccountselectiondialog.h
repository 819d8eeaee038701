#pragma once

#include <QDialog>

//! The transfer-account selection panel. Until its subsystem is built: an empty dialog titled "Add
//! From Server".
class FileTransferAccountSelectionDialog : public QDialog {
    Q_OBJECT

public:
    explicit FileTransferAccountSelectionDialog(QWidget* parent = nullptr);
};
