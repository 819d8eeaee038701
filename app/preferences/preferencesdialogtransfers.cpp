// The File Transfers page: the stored transfer accounts, their editor panels, adding and
// deleting accounts. The page is built but not among the tabs.

#include "app/preferences/preferencesdialog.h"

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/preferences/filetransfertable.h"
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/alicloudtransferaccountwidget.h"
#include "app/transfer/filetransferaccountselectiondialog.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/ftptransferaccountwidget.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/s3transferaccountwidget.h"

#include "ui_preferencesdialog.h"

#include <QHeaderView>
#include <QMessageBox>

#include <algorithm>

// Shows the stored transfer accounts in a table beside a stack of editor panels, one per kind of
// account that has one, plus an empty page. Clicking a row, adding an account or changing its kind
// picks the panel by the account's class and hands the account to it. Panels report back through
// two callbacks, which refresh the table or switch panels. The panels must be built before an
// account is shown, and a panel's unsaved edits are confirmed with the user before a click or an
// added account replaces them.
void PreferencesDialog::BuildFileTransferPage() {
    while (!BuildFileTransferPanel()) {
    }
}

// Makes one panel per call, in the order S3, FTP, AliCloud, and returns true once the page is
// complete. From the start, the first two calls return false and the third makes both the last
// panel and the empty page; later calls change nothing. The null members record the progress, so
// they must start out null.
bool PreferencesDialog::BuildFileTransferPanel() {
    // The empty page is the last made: once it exists, the page is whole.
    if (emptyPage) {
        return true;
    }
    TransferAccountWidget* panel = nullptr;
    if (!s3Panel) {
        // The table is set up along with the first panel, so this happens only once.
        ui->accountTable->verticalHeader()->setDefaultSectionSize(32);
        ui->accountTable->deleteSelected = [this] { DeleteSelectedFileTransferAccounts(); };
        panel = s3Panel = new S3TransferAccountWidget(nullptr);
    } else if (!ftpPanel) {
        panel = ftpPanel = new FTPTransferAccountWidget(nullptr);
    } else if (!aliCloudPanel) {
        panel = aliCloudPanel = new AliCloudTransferAccountWidget(nullptr);
    }
    if (panel) {
        // The stack becomes the panel's parent and owns it from here on, so the panels are created
        // without one and the members only point to them.
        ui->stackedWidget->addWidget(panel);
        // Both callbacks capture this dialog, so they must not be called after it is gone.
        panel->accountsChanged = [this] { UpdateFileTransferTable(); };
        panel->kindChanged = [this](std::shared_ptr<FileTransferAccount> account) {
            changeAccountPanel(std::move(account));
        };
    }
    if (!aliCloudPanel) {
        return false;
    }
    // With the last panel, the page it opens on.
    emptyPage = new QWidget(nullptr);
    emptyPage->setObjectName("emptyAccountPage");
    ui->stackedWidget->addWidget(emptyPage);
    // Adding a page to a stack that already shows one does not switch to it, so the empty page is
    // selected explicitly.
    ui->stackedWidget->setCurrentWidget(emptyPage);
    return true;
}

// Returns null while the empty page or any other page is on show, so callers must check the
// result. The comparison with the three panels is what makes the static_cast valid.
TransferAccountWidget* PreferencesDialog::accountPanelOnShow() const {
    QWidget* page = ui->stackedWidget->currentWidget();
    if (page == s3Panel || page == ftpPanel || page == aliCloudPanel) {
        return static_cast<TransferAccountWidget*>(page);
    }
    return nullptr;
}

namespace {

//! The panel for an account by its class, or null for a kind without a panel (plain HTTP(S)).
//! The class decides, never the scheme text: each panel treats its account as its own kind.
TransferAccountWidget* panelForAccount(const FileTransferAccount& account,
                                       TransferAccountWidget* s3, TransferAccountWidget* ftp,
                                       TransferAccountWidget* ali) {
    if (dynamic_cast<const S3FileTransferAccount*>(&account)) {
        return s3;
    }
    if (dynamic_cast<const FTPFileTransferAccount*>(&account)) {
        return ftp;
    }
    if (dynamic_cast<const AliCloudFileTransferAccount*>(&account)) {
        return ali;
    }
    return nullptr;
}

} // namespace

// Rebuilds the rows in list order, so a row number is also the account's index. The click and
// delete handlers rely on this, so the method has to run after each change to the list.
void PreferencesDialog::UpdateFileTransferTable() {
    const auto& accounts = GetApplicationState()->fileTransferAccounts;
    QTableWidget* table = ui->accountTable;
    table->setRowCount(static_cast<int>(accounts.size()));
    // Leaves out the editable flag, so names cannot be changed in the table itself.
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int row = 0; row < static_cast<int>(accounts.size()); ++row) {
        const FileTransferAccount& account = *accounts[static_cast<std::size_t>(row)];
        auto* icon = new QTableWidgetItem(QIcon(account.getIconPath()), QString());
        icon->setFlags(flags);
        table->setItem(row, 0, icon);
        auto* name = new QTableWidgetItem(account.accountName);
        name->setFlags(flags);
        table->setItem(row, 1, name);
    }
    MainWindow* window = getMainWindow();
    // The selection dialog shows accounts too, so it is told to refresh if it is open. Either
    // pointer may be null.
    if (window && window->fileTransferAccountSelectionDialog &&
        window->fileTransferAccountSelectionDialog->isVisible()) {
        emit window->fileTransferAccountSelectionDialog->updateUINow();
    }
}

void PreferencesDialog::UpdateFileTransferWidgets() {
    if (TransferAccountWidget* panel = accountPanelOnShow()) {
        emit panel->updateUINow();
    }
}

bool PreferencesDialog::HaveUnsavedFileTransferAccountSettings() const {
    const TransferAccountWidget* panel = accountPanelOnShow();
    // With no panel on show there is nothing to lose, so the answer is false.
    return panel && panel->HaveUnsavedSettings();
}

bool PreferencesDialog::ConfirmContinueForUnsavedFileTransferAccountSettings() {
    QString title = tr("Unsaved Settings");
    QString message = tr("You have some unsaved transfer settings. If you continue these unsaved "
                         "settings will be lost.\n\nAre you sure you want to continue?");
    QString yes = tr("Yes");
    QString no = tr("No");
    // Anything but a clear Yes counts as a refusal, so the callers then keep the current panel.
    return MessageBoxes::DoubleButtonMessageBox(title, message, yes, no, true) == QMessageBox::Yes;
}

// Also serves as the panels' kindChanged callback: an account of another class may belong to
// another panel, so the panel is chosen afresh. The table is refreshed first, so it is up to date
// even when there is no account or no panel for it.
void PreferencesDialog::changeAccountPanel(std::shared_ptr<FileTransferAccount> account) {
    UpdateFileTransferTable();
    if (!account) {
        return;
    }
    TransferAccountWidget* panel = panelForAccount(*account, s3Panel, ftpPanel, aliCloudPanel);
    if (!panel) {
        return;
    }
    ui->stackedWidget->setCurrentWidget(panel);
    // The panel was looked up before this line because the move leaves account empty; it must not
    // be used afterwards.
    panel->setNewFileTransferAccount(std::move(account));
    ui->accountTable->clearSelection();
}

void PreferencesDialog::on_accountTable_cellClicked(int row, int) {
    const auto& accounts = GetApplicationState()->fileTransferAccounts;
    if (row < 0 || row >= static_cast<int>(accounts.size())) {
        return;
    }
    // Asked before anything is switched, so a refusal leaves the panel and its edits in place.
    if (HaveUnsavedFileTransferAccountSettings() &&
        !ConfirmContinueForUnsavedFileTransferAccountSettings()) {
        return;
    }
    // Copies the shared pointer instead of referring to the list entry, so the account stays alive
    // even if the list changes while the panel takes it over.
    const std::shared_ptr<FileTransferAccount> account = accounts[static_cast<std::size_t>(row)];
    if (TransferAccountWidget* panel =
            panelForAccount(*account, s3Panel, ftpPanel, aliCloudPanel)) {
        ui->stackedWidget->setCurrentWidget(panel);
        panel->setNewFileTransferAccount(account);
    }
}

void PreferencesDialog::on_accountTable_cellDoubleClicked(int row, int column) {
    on_accountTable_cellClicked(row, column);
}

void PreferencesDialog::on_pushButtonAddAccount_clicked() {
    // The question comes before the account is made, so a refusal does not leave a new entry in
    // the list.
    if (HaveUnsavedFileTransferAccountSettings() &&
        !ConfirmContinueForUnsavedFileTransferAccountSettings()) {
        return;
    }
    // A new account starts as FTP, and its panel can report another kind later. The list and the
    // panel are given the same object, not copies.
    auto account = std::make_shared<FTPFileTransferAccount>();
    account->MakeNewAccountNameValid();
    GetApplicationState()->fileTransferAccounts.push_back(account);
    UpdateFileTransferTable();
    changeAccountPanel(account);
}

void PreferencesDialog::on_pushButtonDeleteAccount_clicked() {
    DeleteSelectedFileTransferAccounts();
}

void PreferencesDialog::DeleteSelectedFileTransferAccounts() {
    QTableWidget* table = ui->accountTable;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return;
    }
    QString title = tr("Delete File Transfer Accounts");
    QString question = tr("Are you sure you want to delete the selected file transfer accounts");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (MessageBoxes::DoubleButtonMessageBox(title, question, yes, no, true) == QMessageBox::No) {
        return;
    }
    auto& accounts = GetApplicationState()->fileTransferAccounts;
    // The accounts are collected first and erased later by pointer, because erasing by row would
    // shift the rest. With A, B, C, D and rows 1 and 2 selected, erasing B moves C to row 1, and
    // row 2 would then be D.
    std::vector<std::shared_ptr<FileTransferAccount>> targets;
    bool keptReadOnly = false;
    for (const QModelIndex& index : rows) {
        if (index.row() >= static_cast<int>(accounts.size())) {
            continue;
        }
        const auto& account = accounts[static_cast<std::size_t>(index.row())];
        // Read-only accounts are left out of the targets, and the user is told once at the end,
        // however many there were.
        if (account->readonly) {
            keptReadOnly = true;
        } else {
            targets.push_back(account);
        }
    }
    TransferAccountWidget* panel = accountPanelOnShow();
    for (const auto& target : targets) {
        // If the panel on show is editing an account about to go, the empty page replaces it
        // before the list is changed. Clearing panel ends the check, as one panel shows one
        // account.
        if (panel && panel->account == target) {
            ui->stackedWidget->setCurrentWidget(emptyPage);
            panel = nullptr;
        }
    }
    // The targets vector still holds the removed accounts, so they live at least until this method
    // returns.
    accounts.erase(std::remove_if(accounts.begin(), accounts.end(),
                                  [&](const std::shared_ptr<FileTransferAccount>& stored) {
                                      return std::find(targets.begin(), targets.end(), stored) !=
                                             targets.end();
                                  }),
                   accounts.end());
    // The remaining accounts move up into new rows, so the old selection would point at other
    // accounts.
    table->clearSelection();
    UpdateFileTransferTable();
    if (keptReadOnly) {
        QString keptTitle = tr("Unable to delete file transfer accounts");
        QString kept = tr("Some of the selected accounts could not be deleted as they have set to "
                          "read only by your admin");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(keptTitle, kept, false);
    }
}
