/*
 * Displays the current session's key and, for its host, the guest password, and copies them to the
 * clipboard. Nothing is cached: updateUI() and the copy slots read key and password from Vexa
 * through the same two helpers, so the text shown and the text copied follow the same rules. The
 * caller has to run updateUI() before showing the dialog, because the constructor sets only the
 * look of the fields.
 */
#include "app/session/sessioninvitedialog.h"

#include "app/dialogs/messageboxes.h"
#include "app/session/vexa.h"
#include "app/session/vexahelper.h"

#include "ui_sessioninvitedialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>

namespace {

QString inviteSessionKey() {
    return QString::fromStdString(GetVexa()->helper->sessionKey).toUpper();
}

//! The session password the host gives to guests; empty for a guest or a session without one.
QString inviteHostPassword() {
    Vexa* vexa = GetVexa();
    if (!vexa->owner) {
        return {};
    }
    return QString::fromStdString(vexa->connectSession.sessionPasswordText);
}

// Shared by both copy buttons and leaves closing to the caller. As a free function it uses
// QObject::tr, so its texts are translated in the QObject context.
void copyInviteKeyOnly() {
    QGuiApplication::clipboard()->setText(inviteSessionKey());
    QString title = QObject::tr("Session Key Copied");
    QString text = QObject::tr("The session key has been copied to the clipboard.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

} // namespace

SessionInviteDialog::SessionInviteDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_SessionInviteDialog>()) {
    ui->setupUi(this);
    setFixedSize(size());
    const QString style = QString("QLineEdit { background: ") + "#242424" +
                          "; selection-background-color: rgb(72, 77, 83); }";
    for (QLineEdit* edit : {ui->lineEdit_key, ui->lineEdit_password}) {
        edit->setReadOnly(true);
        edit->setFrame(false);
        edit->setStyleSheet(style);
    }
    showPassword = false;
}

// Placed where Ui_SessionInviteDialog is a complete type, as the unique_ptr needs for deleting it.
SessionInviteDialog::~SessionInviteDialog() = default;

void SessionInviteDialog::updateUI() {
    Vexa* vexa = GetVexa();
    const auto showPasswordRow = [this](bool shown) {
        ui->label_password->setVisible(shown);
        ui->lineEdit_password->setVisible(shown);
        ui->pushButton_showPassword->setVisible(shown);
    };
    // Outside a session this returns before key or password is read, with the password row hidden
    // and copying disabled.
    if (!vexa->inSession) {
        showPasswordRow(false);
        ui->pushButton_copy->setEnabled(false);
        ui->label_key->setText(tr("Offline"));
        return;
    }
    ui->pushButton_copy->setEnabled(true);
    ui->label_key->setText(tr("Session Key:"));
    const QString password = inviteHostPassword();
    if (!password.isEmpty()) {
        showPasswordRow(true);
        ui->lineEdit_password->setText(password);
        ui->pushButton_showPassword->setIcon(
            QIcon(showPassword ? ":/Resources/visibility.svg" : ":/Resources/visibility_off.svg"));
        // The echo mode changes only how the text is drawn; the field holds the real password
        // either way.
        ui->lineEdit_password->setEchoMode(showPassword ? QLineEdit::Normal : QLineEdit::Password);
    } else {
        showPasswordRow(false);
    }
    ui->lineEdit_key->setText(inviteSessionKey());
}

void SessionInviteDialog::on_pushButton_showPassword_clicked() {
    // The full refresh reads the session again, so if it has ended meanwhile the row disappears
    // instead of revealing an old password.
    showPassword = !showPassword;
    updateUI();
}

void SessionInviteDialog::on_pushButton_copy_clicked() {
    const QString password = inviteHostPassword();
    if (!password.isEmpty()) {
        // Key "ab-12" with password "hello" is copied as "Session Key: AB-12" and, on the next
        // line, "Password: hello". These two labels are not translated, unlike the box that
        // follows.
        QGuiApplication::clipboard()->setText("Session Key: " + inviteSessionKey() +
                                              "\nPassword: " + password);
        QString title = tr("Session Key And Password Copied");
        QString text = tr("The session key and password have been copied to the clipboard.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
    } else {
        copyInviteKeyOnly();
    }
    close();
}

void SessionInviteDialog::on_pushButton_copySessionKeyOnly_clicked() {
    copyInviteKeyOnly();
}
