#pragma once

#include <QDialog>

#include <memory>

class Ui_SessionInviteDialog;

//! Shows the host what to give to people who should join the sync session: the key and, for a
//! password-protected session, the password, and copies them to the clipboard. Made once by the
//! main window and refreshed (`updateUI`) before each showing.
class SessionInviteDialog : public QDialog {
    Q_OBJECT

public:
    explicit SessionInviteDialog(QWidget* parent = nullptr);
    ~SessionInviteDialog() override;

    //! "Offline" outside a session; else the key in capitals and, for the host of a session
    //! with a password, the password (revealed or not by `showPassword`).
    void updateUI();

    std::unique_ptr<Ui_SessionInviteDialog> ui;
    bool showPassword = false;

public slots:
    void on_pushButton_showPassword_clicked();
    //! Copies "Session Key: K\nPassword: P" for the host of a session with a password, else the
    //! key alone, tells so and closes.
    void on_pushButton_copy_clicked();
    //! Copies the key alone and stays open.
    void on_pushButton_copySessionKeyOnly_clicked();
};
