#pragma once

#include <QDialog>

//! The licence agreement text. Until its subsystem is built: an empty dialog titled "License
//! Agreement".
class LicenseDialog : public QDialog {
    Q_OBJECT

public:
    explicit LicenseDialog(QWidget* parent = nullptr);
};
