#pragma once

#include <QDialog>

//! The sync-session sign-in dialog. Until its subsystem is built: an empty dialog titled "Sync
//! Session Login".
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(QWidget* parent = nullptr);
};
