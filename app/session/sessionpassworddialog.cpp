/*
 * Asks for a session password, either a new one set by the host or one a guest must enter, and
 * offers the result as trimmed text and as a hash. The mode given to the constructor decides the
 * message, the prefilled text and which checks OK applies. Callers run exec() and then look at
 * cancelled before they read the password. All ways out other than a successful OK leave cancelled
 * true.
 */
#include "app/session/sessionpassworddialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/session/vexa.h"

#include "ui_sessionpassworddialog.h"

#include <QCryptographicHash>
#include <QIcon>

// Each exec() takes one entry from the front: a string is entered and confirmed, an empty optional
// stands for cancelling.
std::deque<std::optional<QString>> SessionPasswordDialog::answersForTests;

SessionPasswordDialog::SessionPasswordDialog(int dialogMode, QWidget* parent)
    : QDialog(parent)
    , mode(dialogMode)
    , ui(std::make_unique<Ui_SessionPasswordDialog>()) {
    ui->setupUi(this);
    adjustSize();
    setFixedSize(size());
    ApplicationState* state = GetApplicationState();
    switch (mode) {
        case SetPassword:
            ui->label_Message->setText(
                tr("Set a password your guests must enter to join this session"));
            ui->checkBox_savePassword->setChecked(state->korvalaSaveGuestsPswd);
            if (state->korvalaSaveGuestsPswd) {
                ui->lineEdit_passwordEntry->setText(
                    QString::fromStdString(state->korvalaGuestsPswd));
            }
            break;
        case PasswordRequired:
            ui->label_Message->setStyleSheet("QLabel { color : white; }");
            ui->label_Message->setText(tr("A password is required to join this session"));
            ui->checkBox_savePassword->hide();
            break;
        case PasswordWrong:
            ui->label_Message->setStyleSheet("QLabel { color : red; }");
            ui->label_Message->setText(tr("The password you entered is incorrect."));
            // The rejected password is filled in again so that the guest can correct it.
            ui->lineEdit_passwordEntry->setText(
                QString::fromStdString(GetVexa()->connectSession.sessionPasswordText));
            ui->checkBox_savePassword->hide();
            break;
        default:
            break;
    }
    // setText() does not emit textEdited, so a prefilled password would not enable OK without this
    // call.
    updateOkButton();
    showPassword = false;
    accepted = false;
    // Starts as cancelled, so only a successful OK turns the outcome around.
    cancelled = true;
}

SessionPasswordDialog::~SessionPasswordDialog() = default;

// With queued answers no window is run, but the text still passes the checks of OK. In SetPassword
// mode "abcde" is accepted, while "abcd" brings up the message box and returns Rejected.
int SessionPasswordDialog::exec() {
    if (answersForTests.empty()) {
        return QDialog::exec();
    }
    const std::optional<QString> answer = answersForTests.front();
    answersForTests.pop_front();
    if (answer) {
        ui->lineEdit_passwordEntry->setText(*answer);
        updateOkButton();
        on_pushButton_Ok_clicked();
    }
    if (!accepted) {
        cancelled = true;
    }
    return accepted ? QDialog::Accepted : QDialog::Rejected;
}

QString SessionPasswordDialog::passwordText() const {
    return ui->lineEdit_passwordEntry->text().trimmed();
}

// HashPassword() trims for itself, so the hash belongs to the same text that passwordText()
// returns.
QString SessionPasswordDialog::passwordHash() const {
    return HashPassword(ui->lineEdit_passwordEntry->text());
}

// SHA-256 over the UTF-16 code units, as 44 Base64 characters. Blank text gives an empty string
// rather than the hash of nothing, which keeps "no password" recognisable.
QString SessionPasswordDialog::HashPassword(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    QByteArray bytes;
    bytes.reserve(trimmed.size() * 2);
    for (const QChar unit : trimmed) {
        const char16_t code = unit.unicode();
        // The low byte goes first whatever the machine's byte order: "A" (0x0041) gives 41 00 and
        // the euro sign (0x20AC) gives AC 20. Another order or encoding would give different
        // hashes for the same password.
        bytes.append(static_cast<char>(code & 0xFF));
        bytes.append(static_cast<char>(code >> 8));
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64());
}

void SessionPasswordDialog::updateOkButton() {
    ui->pushButton_Ok->setEnabled(!ui->lineEdit_passwordEntry->text().isEmpty());
}

void SessionPasswordDialog::on_lineEdit_passwordEntry_textEdited(QString const&) {
    updateOkButton();
}

void SessionPasswordDialog::on_lineEdit_passwordEntry_returnPressed() {
    on_pushButton_Ok_clicked();
}

void SessionPasswordDialog::on_pushButton_showPassword_clicked() {
    showPassword = !showPassword;
    ui->pushButton_showPassword->setIcon(
        QIcon(showPassword ? ":/Resources/visibility.svg" : ":/Resources/visibility_off.svg"));
    ui->lineEdit_passwordEntry->setEchoMode(showPassword ? QLineEdit::Normal : QLineEdit::Password);
}

void SessionPasswordDialog::on_checkBox_savePassword_stateChanged(int) {}

void SessionPasswordDialog::on_pushButton_Ok_clicked() {
    const QString typed = ui->lineEdit_passwordEntry->text();
    if (mode != SetPassword) {
        // The Return key calls this slot directly, even while the OK button is disabled, so empty
        // text has to be stopped here too.
        if (typed.isEmpty()) {
            return;
        }
    } else {
        // Tests the text as typed, before trimming: "abcde" passes, "abcd" is too short, and "
        // abcde" fails for its space. A refusal leaves the dialog open.
        const bool valid = typed.size() >= 5 && typed.size() <= 15 && !typed.contains(' ');
        if (!valid) {
            QString title = tr("Invalid Session Password");
            QString text = tr("Session passwords must be between 5 and 15 characters long, and "
                              "not contain any spaces");
            MessageBoxes::SingleButtonMessageBox(title, text, false);
            return;
        }
        ApplicationState* state = GetApplicationState();
        // Saved only after validation; with the box unticked, a password stored earlier is
        // overwritten with an empty string.
        state->korvalaSaveGuestsPswd = ui->checkBox_savePassword->isChecked();
        state->korvalaGuestsPswd =
            state->korvalaSaveGuestsPswd ? typed.toStdString() : std::string();
    }
    // Both flags are set before accept(), which ends exec() and lets the caller read them.
    accepted = true;
    cancelled = false;
    // accept(), not close(): closing a shown dialog goes through reject().
    accept();
}

void SessionPasswordDialog::on_pushButton_Cancel_clicked() {
    reject();
}

// Escape, closing the window and the Cancel button all arrive here, so this one override keeps the
// flags right for each of them.
void SessionPasswordDialog::reject() {
    accepted = false;
    cancelled = true;
    QDialog::reject();
}
