#pragma once

#include "app/playlist/playlisthooks.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class FileTransferAccount;
class QLabel;
class QLineEdit;
class QPushButton;

//! One transfer waiting for a credential prompt's answer.
struct AccountsAuthenticate {
    std::shared_ptr<FileTransferAccount> account; //!< the item's own account (shared)
    unsigned int movieId = 0;
};

//! The form of the three credential prompts ("Authorisation Required"): the server, a message,
//! the user name and the password (hidden), "Cancel" and "Ok".
class FileTransferAuthForm : public QDialog {
    Q_OBJECT

public:
    FileTransferAuthForm(const char* objectName, const QString& message, QWidget* parent);

    QLabel* labelServer = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* lineEditUsername = nullptr;
    QLineEdit* lineEditPassword = nullptr;
    QPushButton* pushButtonCancel = nullptr;
    QPushButton* pushButtonOk = nullptr;

protected:
    //! Shows the host and the user name of the account's URL. The password is never filled
    //! in: the user types it. An account that had a password had it refused: the message
    //! says so.
    void fillFrom(const FileTransferAccount& account);

private:
    QString _message;
};

//! The download and upload prompts: the refused transfers to one server wait for one answer.
//! OK keeps the typed pair for the server for this run, gives it to every waiting account as
//! its session credentials (never into its URL) and restarts each transfer; Cancel ends each
//! with "Transfer Cancelled".
class FileTransferTransferAuthDialog : public FileTransferAuthForm, public TransferAuthPrompt {
    Q_OBJECT

public:
    FileTransferTransferAuthDialog(const char* objectName, const QString& message, QWidget* parent);

    bool isVisible() const override { return QDialog::isVisible(); }
    void show() override { QDialog::show(); }
    //! The first waiting account has the scheme, host and port of `account` as the playlist's
    //! credential store keys them (`credentialsUrl`); false with nobody waiting.
    bool compareAccountToDisplayedAccont(std::shared_ptr<FileTransferAccount> account) override;
    void updateDetails(unsigned int movieId, std::shared_ptr<FileTransferAccount> account,
                       bool fill) override;

    std::vector<AccountsAuthenticate> accountsToAuthenticate;
    //! Starts a waiting transfer again, and ends one (status text, error flag).
    std::function<void(unsigned int movieId)> restartTransfer;
    std::function<void(unsigned int movieId, const QString& status, bool error)> endTransfer;

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
};
