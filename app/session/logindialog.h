#pragma once

#include <QDialog>
#include <QValidator>

#include <memory>

class Ui_LoginDialog;

//! Keeps a line edit in capitals: every input becomes its upper-case form and is acceptable;
//! the cursor stays where it is.
class UppcaseValidator : public QValidator {
    Q_OBJECT

public:
    explicit UppcaseValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

//! The sync-session login: create a session with the sync-service account (optionally asking
//! guests for a session password) or join one with its key. Continue checks what it can here,
//! remembers the account when asked, and half a second later hands the filled connection
//! record to `Vexa::ConnectToServer` while the main window's busy dialog shows; every refusal
//! is a box and leaves the dialog open with its fields as typed. Made once, without parent, by
//! the main window and shown non-modally.
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    //! Fills the form from the saved account (when it is saved) and the password-protect
    //! choice, then shows the dialog.
    void show();
    //! Both check boxes are enabled exactly while "Create Session" is chosen.
    void updateCheckboxesFromRadioButtonState();

    std::unique_ptr<Ui_LoginDialog> ui;

    //! The address of the sync service's password-reset page and of the help centre.
    static QString PasswordResetUrl();
    static QString HelpCentreUrl();

public slots:
    void on_radioButtonCreateSession_clicked();
    void on_radioButtonJoinSession_clicked();
    void on_lineEditSessionKey_textEdited(QString const& text);
    void on_lineEditUsername_textEdited(QString const& text);
    void on_lineEditPassword_textEdited(QString const& text);
    void on_pushButtonCancel_clicked();
    void on_pushButtonContinue_clicked();

private:
    void choose(bool create);
    void continueCreate();
    void continueJoin();
};
