#pragma once

#include <QDialog>
#include <QString>

//! The Flow two-factor prompt. Until its subsystem is built: an empty modal dialog titled
//! "Flow Two Factor Authentication"; `accepted` and `code` are what the client reads after it.
class Shotgun2FADialog : public QDialog {
    Q_OBJECT

public:
    explicit Shotgun2FADialog(QWidget* parent = nullptr);

    bool accepted = false;
    QString code;
};
