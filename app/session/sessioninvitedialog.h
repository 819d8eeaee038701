#pragma once

#include <QDialog>

//! The sync-session invite dialog. Until its subsystem is built: an empty dialog titled "Invite To
//! Session".
class SessionInviteDialog : public QDialog {
    Q_OBJECT

public:
    explicit SessionInviteDialog(QWidget* parent = nullptr);
};
