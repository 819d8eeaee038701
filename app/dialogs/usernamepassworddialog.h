#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;

//! A fixed-size modal prompt for a user name and a password: the message above two edits
//! filled with the given user name and password. OK keeps both entries and sets `accepted`;
//! Cancel leaves it clear. The caller runs it with `exec()` and reads the result afterwards.
class UsernamePasswordDialog : public QDialog {
    Q_OBJECT

public:
    UsernamePasswordDialog(QWidget* parent, std::string& message, std::string& user,
                           std::string& password);
    //! The same prompt with texts, the parent last.
    UsernamePasswordDialog(QString& message, QString& user, QString& password, QWidget* parent);

    int exec() override;

    bool accepted = false;
    std::string user;     //!< UTF-8
    std::string password; //!< UTF-8

    QString userText() const { return QString::fromStdString(user); }
    QString passwordText() const { return QString::fromStdString(password); }

    QLabel* messageLabel() const { return label; }
    QLineEdit* userEdit() const { return userLine; }
    QLineEdit* passwordEdit() const { return passwordLine; }

    //! Test only: answers in place of the user; it may fill the edits and returns whether OK
    //! was pressed.
    static std::function<bool(UsernamePasswordDialog& dialog)> answerForTests;

private:
    void build(const QString& message, const QString& userName, const QString& secret);
    void confirm();

    QLabel* label = nullptr;
    QLineEdit* userLine = nullptr;
    QLineEdit* passwordLine = nullptr;
};

//! The same prompt under the name the session and transfer prompts use.
using TobrikUsernamePasswordDialog = UsernamePasswordDialog;
