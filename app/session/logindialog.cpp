/*
 * Runs the login form for a sync session, where the user either creates a session with an account
 * or joins one by its key. The radio buttons hold that choice: clicks and typing both go through
 * choose(), and Continue reads the create button to pick continueCreate() or continueJoin(). Both
 * branches check their input first, then fill a record that starts from loginServerRecord(),
 * schedule the connect, close the form and show the busy text. The saved account and the
 * password-protect choice live in the application state, which show() reads and continueCreate()
 * writes.
 */
#include "app/session/logindialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/sessionpassworddialog.h"
#include "app/session/vexa.h"
#include "app/session/vexaconnectsession.h"

#include "ui_logindialog.h"

#include <QMessageBox>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>

UppcaseValidator::UppcaseValidator(QObject* parent)
    : QValidator(parent) {}

QValidator::State UppcaseValidator::validate(QString& input, int&) const {
    // QLineEdit takes the changed string back, so typing "ab-12" shows "AB-12". Since nothing is
    // refused here, the form of the key is checked later, in continueJoin().
    input = input.toUpper();
    return Acceptable;
}

namespace {

//! The record of both branches: where the sync server is; the rest the caller fills.
VexaConnectSession loginServerRecord() {
    Vexa* vexa = GetVexa();
    VexaConnectSession record;
    record.protocol = vexa->GetSyncServerProtocol();
    record.port = vexa->GetSyncServerPort();
    record.serverAddress = vexa->GetSyncServerAddress();
    return record;
}

// Without a main window nothing is shown; the connect is already scheduled by then and goes ahead
// regardless.
void showLoginBusy(QString text) {
    if (MainWindow* window = getMainWindow()) {
        window->showBusyDialog(text, true);
    }
}

} // namespace

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_LoginDialog>()) {
    // setupUi() also connects the slots named on_object_signal to the widgets of those names, so
    // renaming a widget or a slot on one side only cuts the connection without a build error.
    ui->setupUi(this);
    setMinimumSize(427, 358);
    ui->label->setPixmap(QPixmap(":/Resources/appIcon.png")
                             .scaled(298, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui->label->setMaximumSize(298, 84);
    ui->gridLayout->setAlignment(ui->label, Qt::AlignHCenter);
    // The links are built once, here, so Vexa must exist before the dialog is made, and a later
    // change of the web server address does not reach this label.
    ui->label_7->setText(tr("<a href=\"%1\">Forgot password</a> or <a href=\"%2\">need help</a>?")
                             .arg(PasswordResetUrl(), HelpCentreUrl()));
    ui->radioButtonCreateSession->setChecked(true);
    ui->radioButtonJoinSession->setChecked(false);
    // The line edit is the validator's parent and deletes it.
    ui->lineEditSessionKey->setValidator(new UppcaseValidator(ui->lineEditSessionKey));
    resize(480, 402);
    setFixedSize(480, 402);
    ui->pushButtonContinue->setFocus();
    ui->lineEditUsername->clear();
    ui->lineEditPassword->clear();
    const QString disabledGrey = "QCheckBox:disabled { color: gray }";
    ui->checkBox_saveUserNamePassword->setStyleSheet(disabledGrey);
    ui->checkBox_passwordProtectThisReview->setStyleSheet(disabledGrey);
    // setChecked() does not emit clicked, so the check boxes have to be brought in line with the
    // initial choice by hand.
    updateCheckboxesFromRadioButtonState();
}

// Defined here because the header only forward-declares Ui_LoginDialog, and unique_ptr needs the
// complete type to delete it.
LoginDialog::~LoginDialog() = default;

QString LoginDialog::PasswordResetUrl() {
    return QString::fromStdString(GetVexa()->GetWebServerAddress()) + "/auth/password_reset/";
}

QString LoginDialog::HelpCentreUrl() {
    return "https://help.mirelo.io/";
}

// Hides QWidget::show(), which is not virtual: a call through a QWidget or QDialog pointer would
// show the form without filling it. When no account is saved, the name and password fields keep
// the text they had.
void LoginDialog::show() {
    ApplicationState* state = GetApplicationState();
    ui->checkBox_saveUserNamePassword->setChecked(state->korvalaLoginSave);
    if (state->korvalaLoginSave) {
        ui->lineEditUsername->setText(QString::fromStdString(state->korvalaLoginName));
        ui->lineEditPassword->setText(QString::fromStdString(state->korvalaLoginPswd));
    }
    ui->checkBox_passwordProtectThisReview->setChecked(state->korvalaGuestsRequirePswd);
    updateCheckboxesFromRadioButtonState();
    QDialog::show();
}

void LoginDialog::updateCheckboxesFromRadioButtonState() {
    const bool create = ui->radioButtonCreateSession->isChecked();
    ui->checkBox_saveUserNamePassword->setEnabled(create);
    ui->checkBox_passwordProtectThisReview->setEnabled(create);
}

// Sets both buttons with their signals blocked, so no toggled handler sees the moment between the
// two changes; the check boxes are updated once both are settled.
void LoginDialog::choose(bool create) {
    const QSignalBlocker blockCreate(ui->radioButtonCreateSession);
    const QSignalBlocker blockJoin(ui->radioButtonJoinSession);
    ui->radioButtonCreateSession->setChecked(create);
    ui->radioButtonJoinSession->setChecked(!create);
    updateCheckboxesFromRadioButtonState();
}

void LoginDialog::on_radioButtonCreateSession_clicked() {
    choose(true);
}

void LoginDialog::on_radioButtonJoinSession_clicked() {
    choose(false);
}

// textEdited comes from the user's typing and not from setText(), so the fill in show() does not
// switch the choice; typing a key selects joining, and typing in either account field selects
// creating.
void LoginDialog::on_lineEditSessionKey_textEdited(QString const&) {
    choose(false);
}

void LoginDialog::on_lineEditUsername_textEdited(QString const&) {
    choose(true);
}

void LoginDialog::on_lineEditPassword_textEdited(QString const&) {
    choose(true);
}

void LoginDialog::on_pushButtonCancel_clicked() {
    close();
}

void LoginDialog::on_pushButtonContinue_clicked() {
    if (ui->radioButtonCreateSession->isChecked()) {
        continueCreate();
    } else {
        continueJoin();
    }
}

// The checks and the optional password dialog come before anything is changed, so each early
// return leaves the form open and the application state as it was.
void LoginDialog::continueCreate() {
    if (GetVexa()->inSession) {
        QString title = tr("Creating A Session");
        QString text =
            tr("You cannot create a session as you are already in an synchronised session.");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        return;
    }
    // Surrounding blanks are dropped before the test, so a name made of spaces counts as empty.
    const QString user = ui->lineEditUsername->text().trimmed();
    const QString password = ui->lineEditPassword->text().trimmed();
    if (user.isEmpty() || password.isEmpty()) {
        QString title = tr("Create Session Failed");
        QString text = tr("Invalid username or password.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    QString passwordHash;
    QString passwordText;
    // With the box unticked both strings stay empty and go into the record that way. Cancelling
    // the password dialog abandons the whole attempt instead of creating an unprotected session.
    if (ui->checkBox_passwordProtectThisReview->isChecked()) {
        SessionPasswordDialog dialog(SessionPasswordDialog::SetPassword, this);
        dialog.exec();
        if (dialog.cancelled) {
            return;
        }
        passwordHash = dialog.passwordHash();
        passwordText = dialog.passwordText();
    }
    MediaController* media = GetMediaController();
    if (media->currentMovieId != 4294967295U) {
        media->SendSetPlayState(0, media->GetCurrentFrame(), true);
    }
    VexaConnectSession record = loginServerRecord();
    record.userName = user.toStdString();
    record.password = password.toStdString();
    record.sessionPasswordHash = passwordHash.toStdString();
    record.sessionPasswordText = passwordText.toStdString();
    // The lambda owns a copy of the record, since the local one is gone when the timer fires;
    // mutable lets that copy be passed as a non-const object. The dialog is the timer's context:
    // closing merely hides it, but destroying it within the 500 ms drops the connect.
    QTimer::singleShot(500, this, [record]() mutable { GetVexa()->ConnectToServer(record); });
    close();

    ApplicationState* state = GetApplicationState();
    // Stored only once the input has passed the checks; show() ticks the boxes from these values
    // the next time.
    state->korvalaGuestsRequirePswd = ui->checkBox_passwordProtectThisReview->isChecked();
    state->korvalaLoginSave = ui->checkBox_saveUserNamePassword->isChecked();
    if (state->korvalaLoginSave) {
        state->korvalaLoginName = user.toStdString();
        state->korvalaLoginPswd = password.toStdString();
    }
    // Only the wording depends on this flag here; the address to connect to is already in the
    // record.
    showLoginBusy(state->useAltSyncServer
                      ? tr("Connecting to %1").arg(QString::fromStdString(state->altSyncServer))
                      : tr("Connecting to server..."));
}

// Joins by key alone: account name, password and session password are left as the record's
// defaults.
void LoginDialog::continueJoin() {
    if (GetVexa()->inSession) {
        QString title = tr("Joining A Session");
        QString text =
            tr("You cannot join a session as you are already in a synchronised session.");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        return;
    }
    // The key is checked before the playlist is offered for clearing: a mistyped key must not
    // cost the user their playlist.
    const QString key = ui->lineEditSessionKey->text().toUpper().trimmed();
    // Only a hyphen is required: " ab-12 " has become "AB-12" and passes, while "AB12" is refused
    // with the second text.
    if (key.isEmpty() || !key.contains('-')) {
        QString title = tr("Session Join Failed");
        QString text = key.isEmpty() ? tr("That is not a valid session key.")
                                     : tr("That is not a valid Korvala 5 key");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    if (!playlist->GetPlaylistOrder().empty()) {
        QString title = tr("Joining A Session");
        QString text = tr("You currently have files in your playlist, if you continue these "
                          "files will be removed.");
        QString ok = tr("OK");
        QString cancel = tr("Cancel");
        // The button reads OK but is reported as QMessageBox::Yes; every other result keeps the
        // playlist and the open form.
        if (MessageBoxes::DoubleButtonMessageBox(title, text, ok, cancel, true) !=
            QMessageBox::Yes) {
            return;
        }
        // Cleared before the connect is scheduled, so the old entries are gone before the join
        // begins.
        playlist->ClearPlaylist();
    }
    VexaConnectSession record = loginServerRecord();
    record.sessionKey = key.toStdString();
    QTimer::singleShot(500, this, [record]() mutable { GetVexa()->ConnectToServer(record); });
    close();
    showLoginBusy(tr("Joining Session %1").arg(key));
}
