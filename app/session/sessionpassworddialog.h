#pragma once

#include <QDialog>
#include <QString>

#include <deque>
#include <optional>

//! Asks for a session password: the host sets one (mode 0), a guest is told that the session
//! needs one (mode 1) or that the one given was wrong (mode 2). Until its form is built it
//! shows nothing and is cancelled unless a test queued an answer.
class SessionPasswordDialog : public QDialog {
    Q_OBJECT

public:
    enum Mode { SetPassword = 0, PasswordRequired = 1, PasswordWrong = 2 };

    explicit SessionPasswordDialog(int mode, QWidget* parent = nullptr);

    //! Takes the front queued answer: a text is entered and confirmed, none cancels.
    int exec() override;

    //! The entry, trimmed.
    QString passwordText() const { return text; }
    //! What the server is sent for the password: empty for an empty entry.
    QString passwordHash() const { return HashPassword(text); }
    //! Base64 of the SHA-256 digest of the trimmed text's UTF-16 code units, little-endian;
    //! empty for an empty trimmed text.
    static QString HashPassword(const QString& text);

    int mode = SetPassword;
    bool cancelled = true;

    //! Test only: the answers of the next `exec()` calls, front first.
    static std::deque<std::optional<QString>> answersForTests;

private:
    QString text;
};
