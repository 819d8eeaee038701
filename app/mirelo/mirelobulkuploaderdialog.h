#pragma once

#include <QDialog>

//! The asset service's bulk uploader. Until its subsystem is built: an empty dialog titled "Bulk
//! Uploader".
class MireloBulkUploaderDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloBulkUploaderDialog(QWidget* parent = nullptr);
};
