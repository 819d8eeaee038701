#pragma once

#include <QDialog>

//! The frame-rate dialog. Until its subsystem is built: an empty dialog titled "Change Frame Rate".
class ChangeFrameRateDialog : public QDialog {
    Q_OBJECT

public:
    explicit ChangeFrameRateDialog(QWidget* parent = nullptr);
};
