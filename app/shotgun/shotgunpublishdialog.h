#pragma once

#include <QDialog>

//! The Flow publish dialog. Until its subsystem is built: an empty dialog titled "Publish Notes To
//! Flow".
class ShotgunPublishDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunPublishDialog(QWidget* parent = nullptr);
};
