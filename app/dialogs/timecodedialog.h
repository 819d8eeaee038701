#pragma once

#include <QDialog>

//! The timecode dialog. Until its subsystem is built: an empty dialog titled "Timecode".
class TimeCodeDialog : public QDialog {
    Q_OBJECT

public:
    explicit TimeCodeDialog(QWidget* parent = nullptr);
};
