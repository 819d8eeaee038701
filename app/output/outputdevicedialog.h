#pragma once

#include <QDialog>

//! The video output device dialog. Until its subsystem is built: an empty dialog titled "Output
//! Device".
class OutputDeviceDialog : public QDialog {
    Q_OBJECT

public:
    explicit OutputDeviceDialog(QWidget* parent = nullptr);
};
