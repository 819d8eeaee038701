#pragma once

#include <QDialog>

//! The tracking-service sign-in dialog. Until its subsystem is built: an empty dialog titled
//! "Orvane Login".
class OrvaneLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneLoginDialog(QWidget* parent = nullptr);
};
