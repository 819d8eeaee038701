/*
 * Asks for a user name and password and hands both back as UTF-8 strings. Both constructors feed
 * build(), which makes the form; exec() then clears accepted, runs the dialog and derives its
 * result from that flag. confirm() copies the edits into the public fields, so these hold nothing
 * new until OK is pressed. After a cancelled run they keep their earlier content, so the result
 * has to be checked before they are read.
 */
#include "app/dialogs/usernamepassworddialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::function<bool(UsernamePasswordDialog& dialog)> UsernamePasswordDialog::answerForTests;

UsernamePasswordDialog::UsernamePasswordDialog(QWidget* parent, std::string& message,
                                               std::string& userName, std::string& secret)
    : QDialog(parent) {
    // The std::string texts are read as UTF-8, matching what confirm() writes back.
    build(QString::fromStdString(message), QString::fromStdString(userName),
          QString::fromStdString(secret));
}

UsernamePasswordDialog::UsernamePasswordDialog(QString& message, QString& userName, QString& secret,
                                               QWidget* parent)
    : QDialog(parent) {
    build(message, userName, secret);
}

void UsernamePasswordDialog::build(const QString& message, const QString& userName,
                                   const QString& secret) {
    setObjectName("UsernamePasswordDialog");
    setWindowTitle(tr("Authentication Required"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(message, this);
    label->setObjectName("label_Message");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* fields = new QFormLayout;
    userLine = new QLineEdit(userName, this);
    userLine->setObjectName("lineEdit_Username");
    passwordLine = new QLineEdit(secret, this);
    passwordLine->setObjectName("lineEdit_Password");
    passwordLine->setEchoMode(QLineEdit::Password);
    fields->addRow(tr("Username:"), userLine);
    fields->addRow(tr("Password:"), passwordLine);
    layout->addLayout(fields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &UsernamePasswordDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The layout dictates the dialog's size, so it follows the message's height and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Unlike a check for valid input, this takes the entries as they are, empty ones included. The
// fields are filled before accept(), so code reacting to its signals sees the final values.
void UsernamePasswordDialog::confirm() {
    user = userLine->text().toStdString();
    password = passwordLine->text().toStdString();
    accepted = true;
    accept();
}

int UsernamePasswordDialog::exec() {
    // The dialog can be run more than once; without the reset, a Cancel after an earlier OK would
    // still report Accepted.
    accepted = false;
    if (answerForTests) {
        if (answerForTests(*this)) {
            // Takes the same path as a real OK, so text the hook put into the edits reaches the
            // public fields.
            confirm();
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    QDialog::exec();
    return accepted ? QDialog::Accepted : QDialog::Rejected;
}
