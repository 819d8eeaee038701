#pragma once

#include <QDialog>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

class Ui_SessionPasswordDialog;

//! Asks for a session password: the host sets one (mode 0), a guest is told that the session
//! needs one (mode 1) or that the one given was wrong (mode 2). Made on the stack for one
//! question and run with `exec()`; the caller then reads `cancelled` and, when it is false,
//! `passwordHash()` and `passwordText()`. Closing the dialog in any way but "Ok" cancels it.
//!
//! Neither the password nor its hash is ever written to a log.
class SessionPasswordDialog : public QDialog {
    Q_OBJECT

public:
    enum Mode { SetPassword = 0, PasswordRequired = 1, PasswordWrong = 2 };

    explicit SessionPasswordDialog(int mode, QWidget* parent = nullptr);
    ~SessionPasswordDialog() override;

    //! Runs the dialog modally; a queued test answer is taken instead when one waits.
    int exec() override;

    //! The field's text, trimmed.
    QString passwordText() const;
    //! What the server is sent for the password: empty for an empty (trimmed) field.
    QString passwordHash() const;
    //! Base64 of the SHA-256 digest of the trimmed text's UTF-16 code units, little-endian,
    //! without byte-order mark: always 44 characters; empty for an empty trimmed text.
    static QString HashPassword(const QString& text);

    int mode = SetPassword;
    bool showPassword = false;
    bool accepted = false;
    bool cancelled = true;

    std::unique_ptr<Ui_SessionPasswordDialog> ui;

    //! Test only: each `exec()` takes the front answer instead of showing the dialog: a text is
    //! typed into the field and "Ok" pressed (the dialog's own checks apply); no text closes the
    //! dialog without "Ok".
    static std::deque<std::optional<QString>> answersForTests;

public slots:
    void on_lineEdit_passwordEntry_textEdited(QString const& text);
    void on_lineEdit_passwordEntry_returnPressed();
    void on_pushButton_showPassword_clicked();
    void on_checkBox_savePassword_stateChanged(int state);
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();

protected:
    void reject() override;

private:
    void updateOkButton();
};
