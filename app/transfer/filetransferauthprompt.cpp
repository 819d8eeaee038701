/*
 * Asks for a user name and password when transfers are refused, and hands one answer to a group of
 * waiting transfers. The base form builds the widgets and fills them from an account; the derived
 * dialog keeps the waiting list and acts on the buttons. The first entry of that list stands for
 * the whole group: its account decides whether another transfer may join and under which URL the
 * answer is remembered. The owner supplies restartTransfer and endTransfer, through which the
 * dialog resumes or ends the waiting transfers.
 */
#include "app/transfer/filetransferauthprompt.h"

#include "app/core/filetransferaccount.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/usernamepasswordrecord.h"
#include "app/transfer/ftpfiletransferaccount.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

FileTransferAuthForm::FileTransferAuthForm(const char* objectName, const QString& message,
                                           QWidget* parent)
    : QDialog(parent)
    , _message(message) {
    setObjectName(objectName);
    setWindowTitle(tr("Authorisation Required"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    // The text is only a filler until fillFrom puts in the account's host.
    labelServer = new QLabel(tr("ServerName"), this);
    labelServer->setObjectName("labelServer");
    labelServer->setAlignment(Qt::AlignCenter);
    label_2 = new QLabel(message, this);
    label_2->setObjectName("label_2");
    label_2->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(labelServer);
    verticalLayout->addWidget(label_2);
    auto* formLayout = new QFormLayout;
    formLayout->setObjectName("formLayout");
    auto* label_3 = new QLabel(tr("Username:"), this);
    label_3->setObjectName("label_3");
    lineEditUsername = new QLineEdit(this);
    lineEditUsername->setObjectName("lineEditUsername");
    auto* label_4 = new QLabel(tr("Password:"), this);
    label_4->setObjectName("label_4");
    lineEditPassword = new QLineEdit(this);
    lineEditPassword->setObjectName("lineEditPassword");
    lineEditPassword->setEchoMode(QLineEdit::Password);
    formLayout->addRow(label_3, lineEditUsername);
    formLayout->addRow(label_4, lineEditPassword);
    verticalLayout->addLayout(formLayout);
    auto* horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    horizontalLayout_3->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonCancel = new QPushButton(tr("Cancel"), this);
    pushButtonCancel->setObjectName("pushButtonCancel");
    // Neither button takes the keyboard focus, so Tab moves between the two input fields.
    pushButtonCancel->setFocusPolicy(Qt::NoFocus);
    pushButtonOk = new QPushButton(tr("Ok"), this);
    pushButtonOk->setObjectName("pushButtonOk");
    pushButtonOk->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_3->addWidget(pushButtonCancel);
    horizontalLayout_3->addWidget(pushButtonOk);
    verticalLayout->addLayout(horizontalLayout_3);
    setFixedSize(400, 198);
}

void FileTransferAuthForm::fillFrom(const FileTransferAccount& account) {
    labelServer->setText(account.url.host(QUrl::FullyDecoded));
    // A user name from an earlier prompt in this run takes precedence over the one in the URL.
    const QString user = account.sessionUserName.isEmpty()
                             ? account.url.userName(QUrl::FullyDecoded)
                             : account.sessionUserName;
    lineEditUsername->setText(user);
    lineEditPassword->clear();
    // The cast gives null for accounts that are not FTP; for those only the session password
    // counts as an earlier password.
    const auto* ftp = dynamic_cast<const FTPFileTransferAccount*>(&account);
    const bool hadPassword =
        !account.sessionPassword.isEmpty() || (ftp && !ftp->password.isEmpty());
    // The form is reused, so the message is set both ways: the original text has to come back
    // after a prompt that reported a refused password.
    label_2->setText(hadPassword ? tr("The server refused the stored password.") : _message);
}

FileTransferTransferAuthDialog::FileTransferTransferAuthDialog(const char* objectName,
                                                               const QString& message,
                                                               QWidget* parent)
    : FileTransferAuthForm(objectName, message, parent) {
    // Has to be done here and not in the base constructor: while that runs, the object's
    // meta-object is still the base's, which does not have these button slots.
    QMetaObject::connectSlotsByName(this);
}

bool FileTransferTransferAuthDialog::compareAccountToDisplayedAccont(
    std::shared_ptr<FileTransferAccount> account) {
    if (accountsToAuthenticate.empty() || !account || !accountsToAuthenticate.front().account) {
        return false;
    }
    // Transfers share one answer only where a remembered pair would be shared.
    const QUrl shown = accountsToAuthenticate.front().account->credentialsUrl();
    // Scheme, host and port must all agree; the path and user name play no part. Two URLs without
    // a port both report -1 and so match.
    const QUrl other = account->credentialsUrl();
    return shown.scheme() == other.scheme() &&
           shown.host(QUrl::FullyDecoded) == other.host(QUrl::FullyDecoded) &&
           shown.port() == other.port();
}

// With fill set, starts a new group and shows its account; otherwise the transfer joins the group
// and the form, including anything already typed, is left alone. No server check is made here, so
// a caller joining a transfer must first get true from compareAccountToDisplayedAccont.
void FileTransferTransferAuthDialog::updateDetails(unsigned int movieId,
                                                   std::shared_ptr<FileTransferAccount> account,
                                                   bool fill) {
    if (fill) {
        // A fresh prompt asks only about the transfer that opened it.
        accountsToAuthenticate.clear();
    }
    accountsToAuthenticate.push_back({account, movieId});
    if (fill && account) {
        fillFrom(*account);
    }
}

// Remembers the pair once, under the first account's URL, then serves the whole group. A waiting
// entry without an account gets no credentials but is still restarted.
void FileTransferTransferAuthDialog::on_pushButtonOk_clicked() {
    UserNamePasswordRecord record;
    record.userName = lineEditUsername->text();
    record.password = lineEditPassword->text();
    if (!accountsToAuthenticate.empty() && accountsToAuthenticate.front().account) {
        GetPlaylistController()->AddPasswordAndUserNameToTempStore(
            record, accountsToAuthenticate.front().account->credentialsUrl());
    }
    for (const AccountsAuthenticate& waiting : accountsToAuthenticate) {
        if (waiting.account) {
            // The credentials are set before the restart so that the new attempt can already use
            // them.
            waiting.account->sessionUserName = record.userName;
            waiting.account->sessionPassword = record.password;
        }
        // An unset callback is skipped, since calling an empty std::function throws.
        if (restartTransfer) {
            restartTransfer(waiting.movieId);
        }
    }
    close();
}

// Ends each waiting transfer with the error flag set. Nothing typed is stored, and the accounts
// keep the credentials they had.
void FileTransferTransferAuthDialog::on_pushButtonCancel_clicked() {
    const QString cancelled = tr("Transfer Cancelled");
    for (const AccountsAuthenticate& waiting : accountsToAuthenticate) {
        if (endTransfer) {
            endTransfer(waiting.movieId, cancelled, true);
        }
    }
    close();
}
