#pragma once

#include <QDialog>

//! The tracking-service publish dialog. Until its subsystem is built: an empty dialog titled
//! "Publish Notes To Orvane".
class OrvanePublishDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvanePublishDialog(QWidget* parent = nullptr);
};
