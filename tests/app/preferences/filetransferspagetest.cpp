// The preferences window's File Transfers page, driven as a widget: the account table, adding,
// deleting, the panels it shows and the unsaved-edits question; and the account pictures.

#include "tests/app/preferences/preferencestestsupport.h"

#include "app/core/filetransferaccount.h"
#include "app/preferences/filetransfertable.h"
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/alicloudtransferaccountwidget.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/ftptransferaccountwidget.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/s3transferaccountwidget.h"
#include "app/colour/colourpickerdialog.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace {

using preferencestest::PreferencesWindow;

// Works on the account list in the application state, which the page's table and panels present.
// Tests put accounts straight into that list, call UpdateFileTransferTable() so the rows follow,
// and then act through buttons, keys or the table's slots. The base fixture owns the dialog;
// answers holds the replies to coming questions, while asked and shown collect the titles of
// questions and messages over a whole test. Accounts are shared pointers, so comparing them proves
// that list and panel hold the same object and not a copy. The picture test at the end needs no
// window.
class FileTransfersPage : public PreferencesWindow {
protected:
    std::vector<std::shared_ptr<FileTransferAccount>>& accounts() {
        return GetApplicationState()->fileTransferAccounts;
    }

    // Appends without telling the dialog, so the table is stale until UpdateFileTransferTable() is
    // called. The returned pointer lets a test recognise the account later.
    std::shared_ptr<FileTransferAccount> store(std::shared_ptr<FileTransferAccount> account,
                                               const QString& name, bool readonly = false) {
        account->accountName = name;
        account->readonly = readonly;
        accounts().push_back(account);
        return account;
    }

    QStringList tableNames() {
        QStringList names;
        for (int row = 0; row < ui()->accountTable->rowCount(); ++row) {
            // Column 1 holds the name; column 0 has the kind's picture.
            names << ui()->accountTable->item(row, 1)->text();
        }
        return names;
    }

    // Replaces the selection. Select without Clear lets several rows add up, and Rows widens one
    // cell to its full row, which selectedRows() needs to count it.
    void selectRows(std::initializer_list<int> rows) {
        ui()->accountTable->clearSelection();
        for (int row : rows) {
            ui()->accountTable->selectionModel()->select(ui()->accountTable->model()->index(row, 0),
                                                         QItemSelectionModel::Select |
                                                             QItemSelectionModel::Rows);
        }
    }

    // Calls the slot by name instead of using the mouse, so a test can also pass a row that the
    // table does not have.
    void click(int row) {
        QMetaObject::invokeMethod(dialog.get(), "on_accountTable_cellClicked", Q_ARG(int, row),
                                  Q_ARG(int, 1));
    }

    QWidget* onShow() { return ui()->stackedWidget->currentWidget(); }
};

TEST_F(FileTransfersPage, BuiltButNotAmongTheTabs) {
    // Built with the window, and built later a panel a call (as the main window makes it over
    // several turns): the same page either way.
    for (const bool inTurns : {false, true}) {
        SCOPED_TRACE(inTurns ? "a panel a call" : "with the window");
        if (inTurns) {
            // Replaces the fixture's window by one whose panels are not built yet; the checks
            // below then run on it unchanged.
            dialog = std::make_unique<PreferencesDialog>(
                nullptr, PreferencesDialog::Parts::FileTransfersLater);
            EXPECT_EQ(nullptr, dialog->s3AccountPanel());
            EXPECT_EQ(0, ui()->stackedWidget->count());
            // Two calls add one panel each and report that work remains. The third adds the last
            // panel and the empty page together, taking the stack from 2 to 4, and returns true.
            EXPECT_FALSE(dialog->BuildFileTransferPanel());
            EXPECT_FALSE(dialog->BuildFileTransferPanel());
            EXPECT_EQ(2, ui()->stackedWidget->count());
            EXPECT_EQ(nullptr, dialog->emptyAccountPage());
            EXPECT_TRUE(dialog->BuildFileTransferPanel());
        }
        // Whole, it is not built again.
        EXPECT_TRUE(dialog->BuildFileTransferPanel());
        // Asking for the whole page once it is complete must add nothing; the stack count of 4
        // below would show a second build.
        dialog->BuildFileTransferPage();
        EXPECT_EQ(8, ui()->tabWidget->count());
        // The page widget exists, but the tab widget does not know it.
        EXPECT_EQ(-1, ui()->tabWidget->indexOf(ui()->fileTransfers));
        // The stack holds S3, FTP, Alibaba Cloud and the empty page, the empty one on show.
        QStackedWidget* stack = ui()->stackedWidget;
        ASSERT_EQ(4, stack->count());
        EXPECT_EQ(dialog->s3AccountPanel(), stack->widget(0));
        EXPECT_EQ(dialog->ftpAccountPanel(), stack->widget(1));
        EXPECT_EQ(dialog->aliCloudAccountPanel(), stack->widget(2));
        EXPECT_EQ(dialog->emptyAccountPage(), onShow());
        EXPECT_EQ(32, ui()->accountTable->verticalHeader()->defaultSectionSize());
        EXPECT_FALSE(dialog->HaveUnsavedFileTransferAccountSettings());
        // The panels' edits reach the table in both.
        ui()->pushButtonAddAccount->click();
        EXPECT_EQ(QStringList({"Untitled Account"}), tableNames());
        EXPECT_EQ(dialog->ftpAccountPanel(), onShow());
        // The list belongs to the application state and outlives the dialog. Left in place, this
        // account would make the second round's new one "Untitled Account 1".
        accounts().clear();
    }
}

TEST_F(FileTransfersPage, AddTwiceGivesUniqueNamesEachInTheFtpPanel) {
    ui()->pushButtonAddAccount->click();
    ASSERT_EQ(1u, accounts().size());
    EXPECT_EQ(dialog->ftpAccountPanel(), onShow());
    // The panel edits the very object in the list.
    EXPECT_EQ(accounts()[0], dialog->ftpAccountPanel()->account);
    ui()->pushButtonAddAccount->click();
    ASSERT_EQ(2u, accounts().size());
    EXPECT_EQ(accounts()[1], dialog->ftpAccountPanel()->account);
    EXPECT_EQ(QStringList({"Untitled Account", "Untitled Account 1"}), tableNames());
    // A new account starts as the FTP kind, which matches the panel on show.
    EXPECT_NE(nullptr, dynamic_cast<FTPFileTransferAccount*>(accounts()[1].get()));
    // Rows are chosen, not edited in place, and column 0 carries the kind's picture.
    QTableWidgetItem* name = ui()->accountTable->item(1, 1);
    EXPECT_FALSE(name->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(ui()->accountTable->item(1, 0)->icon().isNull());
    // The first account was loaded but not edited, so moving to the second raised no question.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(FileTransfersPage, RowsShowThePanelOfTheirKind) {
    auto s3 = store(std::make_shared<S3FileTransferAccount>(), "bucket");
    auto ftp = store(std::make_shared<FTPFileTransferAccount>(), "server");
    auto oss = store(std::make_shared<AliCloudFileTransferAccount>(), "oss");
    // An object of the base class itself, the one kind here without a panel of its own.
    auto web = store(std::make_shared<FileTransferAccount>(), "web");
    dialog->UpdateFileTransferTable();
    EXPECT_EQ(QStringList({"bucket", "server", "oss", "web"}), tableNames());

    const struct {
        int row;
        TransferAccountWidget* panel;
        std::shared_ptr<FileTransferAccount> account;
    } cases[] = {
        {0, dialog->s3AccountPanel(), s3},
        {1, dialog->ftpAccountPanel(), ftp},
        {2, dialog->aliCloudAccountPanel(), oss},
        // A plain web account has no panel: the page on show stays.
        {3, dialog->aliCloudAccountPanel(), oss},
        // A row past the list is ignored.
        {7, dialog->aliCloudAccountPanel(), oss},
    };
    // The order of the cases matters: row 2 brings up the Alibaba Cloud panel, and rows 3 and 7
    // pass only if they leave that panel and its account alone.
    for (const auto& c : cases) {
        click(c.row);
        EXPECT_EQ(c.panel, onShow()) << c.row;
        EXPECT_EQ(c.account, c.panel->account) << c.row;
    }
    // A double click does what a click does.
    QMetaObject::invokeMethod(dialog.get(), "on_accountTable_cellDoubleClicked", Q_ARG(int, 0),
                              Q_ARG(int, 0));
    // The Alibaba Cloud panel was on show before, so seeing S3 now proves that the double click
    // did something.
    EXPECT_EQ(dialog->s3AccountPanel(), onShow());
}

TEST_F(FileTransfersPage, UnsavedEditAsksBeforeAnotherAccountIsLoaded) {
    auto first = store(std::make_shared<FTPFileTransferAccount>(), "first");
    auto second = store(std::make_shared<S3FileTransferAccount>(), "second");
    dialog->UpdateFileTransferTable();
    click(0);
    FTPTransferAccountWidget* ftp = dialog->ftpAccountPanel();
    // Typed into the panel but not saved, so the field and the account now differ.
    ftp->lineEditHost->setText("edited.example.test");
    EXPECT_TRUE(dialog->HaveUnsavedFileTransferAccountSettings());

    // "No" keeps the panel, its account and the edit; nothing is added either.
    answers = {false, false};
    click(1);
    ui()->pushButtonAddAccount->click();
    EXPECT_EQ(QStringList({"Unsaved Settings", "Unsaved Settings"}), asked);
    EXPECT_EQ(ftp, onShow());
    EXPECT_EQ(first, ftp->account);
    EXPECT_EQ("edited.example.test", ftp->lineEditHost->text());
    EXPECT_EQ(2u, accounts().size());

    // "Yes" goes on and the edit is dropped, never written into the account.
    answers = {true};
    click(1);
    EXPECT_EQ(dialog->s3AccountPanel(), onShow());
    EXPECT_EQ(second, dialog->s3AccountPanel()->account);
    // The account was made without a host, so an empty one shows that the edit stayed in the
    // panel.
    EXPECT_TRUE(static_cast<FTPFileTransferAccount&>(*first).host.isEmpty());
}

TEST_F(FileTransfersPage, DeleteKeepsReadOnlyAccountsAndSaysSoOnce) {
    auto locked = store(std::make_shared<FTPFileTransferAccount>(), "locked", true);
    auto open = store(std::make_shared<S3FileTransferAccount>(), "open");
    auto other = store(std::make_shared<FTPFileTransferAccount>(), "other");
    dialog->UpdateFileTransferTable();

    // Nothing selected: no question, no change.
    ui()->accountTable->clearSelection();
    ui()->pushButtonDeleteAccount->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(3u, accounts().size());

    // "No" to the question deletes nothing.
    selectRows({0, 1});
    answers = {false};
    ui()->pushButtonDeleteAccount->click();
    EXPECT_EQ(3u, accounts().size());
    EXPECT_TRUE(shown.isEmpty());

    selectRows({0, 1});
    answers = {true};
    ui()->pushButtonDeleteAccount->click();
    // Titles add up over the test: one from the refused question and one from the accepted one.
    // The click with nothing selected added none.
    EXPECT_EQ(QStringList({"Delete File Transfer Accounts", "Delete File Transfer Accounts"}),
              asked);
    ASSERT_EQ(2u, accounts().size());
    // Row 1 is gone, row 0 was selected but read-only, and row 2 was not selected.
    EXPECT_EQ(locked, accounts()[0]);
    EXPECT_EQ(other, accounts()[1]);
    EXPECT_EQ(QStringList({"locked", "other"}), tableNames());
    // The message comes after the one account that could go has gone; the refusal above showed
    // none.
    EXPECT_EQ(QStringList({"Unable to delete file transfer accounts"}), shown);
    EXPECT_TRUE(ui()->accountTable->selectionModel()->selectedRows().isEmpty());
}

TEST_F(FileTransfersPage, DeletingTheAccountOnShowLeavesTheEmptyPage) {
    store(std::make_shared<FTPFileTransferAccount>(), "kept");
    store(std::make_shared<AliCloudFileTransferAccount>(), "shown");
    dialog->UpdateFileTransferTable();
    click(1);
    // The rest of the test depends on this panel being the one on show.
    ASSERT_EQ(dialog->aliCloudAccountPanel(), onShow());

    // Another account goes: the panel stays.
    selectRows({0});
    answers = {true};
    ui()->pushButtonDeleteAccount->click();
    EXPECT_EQ(dialog->aliCloudAccountPanel(), onShow());
    ASSERT_EQ(1u, accounts().size());

    // The account on show goes, by the Delete key: the empty page takes its place.
    selectRows({0});
    answers = {true};
    ui()->accountTable->setFocus();
    QTest::keyClick(ui()->accountTable, Qt::Key_Delete);
    EXPECT_TRUE(accounts().empty());
    EXPECT_EQ(dialog->emptyAccountPage(), onShow());
    // With its account gone, the panel must not count as having edits, or the next step would
    // raise a question about nothing.
    EXPECT_FALSE(dialog->HaveUnsavedFileTransferAccountSettings());
}

TEST_F(FileTransfersPage, BackspaceDeletesAndOtherKeysMoveTheSelection) {
    for (const char* name : {"a", "b", "c"}) {
        store(std::make_shared<FTPFileTransferAccount>(), name);
    }
    dialog->UpdateFileTransferTable();
    FileTransferTable* table = ui()->accountTable;
    table->setCurrentCell(0, 1);
    // A key the table has no use for must still reach the usual table handling, which moves the
    // current row.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(1, table->currentRow());
    EXPECT_TRUE(asked.isEmpty());

    // Chosen explicitly, so the deletion does not rest on what the Down key left selected.
    selectRows({1});
    answers = {true};
    QTest::keyClick(table, Qt::Key_Backspace);
    EXPECT_EQ(QStringList({"a", "c"}), tableNames());
}

TEST_F(FileTransfersPage, PanelsSaveAndSwitchKindThroughThePage) {
    ui()->pushButtonAddAccount->click();
    FTPTransferAccountWidget* ftp = dialog->ftpAccountPanel();
    ftp->lineEditAccountName->setText("Studio FTP");
    // Runs the panel's save slot by name, as its button would.
    QMetaObject::invokeMethod(ftp, "on_pushButtonSave_clicked");
    // Save reaches the table.
    EXPECT_EQ(QStringList({"Studio FTP"}), tableNames());

    // The kind switch replaces the stored account in place and shows the S3 panel with it.
    ftp->comboBox_accountType->setCurrentIndex(1);
    ASSERT_EQ(1u, accounts().size());
    auto* s3 = dynamic_cast<S3FileTransferAccount*>(accounts()[0].get());
    ASSERT_NE(nullptr, s3);
    EXPECT_EQ(dialog->s3AccountPanel(), onShow());
    EXPECT_EQ(accounts()[0], dialog->s3AccountPanel()->account);
    // The name is carried over to the new object, so the row reads the same after the switch.
    EXPECT_EQ("Studio FTP", s3->accountName);
    EXPECT_EQ(QStringList({"Studio FTP"}), tableNames());
    EXPECT_EQ(":/Resources/AWSNetworkIcon.png", s3->getIconPath());

    // Closing the window closes every panel's colour picker.
    dialog->show();
    QMetaObject::invokeMethod(dialog->s3AccountPanel(), "on_pushButton_watermark_colour_clicked");
    EXPECT_TRUE(dialog->s3AccountPanel()->colourPicker->isVisible());
    dialog->close();
    EXPECT_FALSE(dialog->s3AccountPanel()->colourPicker->isVisible());
}

// Every picture the transfer code names is in the resources and loads.
TEST(TransferAccountPictures, EveryNamedPictureLoads) {
    const FileTransferAccount web;
    const FTPFileTransferAccount ftp;
    const S3FileTransferAccount s3;
    const AliCloudFileTransferAccount oss;
    // Asked of the account classes themselves; the paths added further down are written out, so a
    // changed name in a class cannot hide a lost resource.
    QStringList paths = {web.getIconPath(), ftp.getIconPath(), s3.getIconPath(), oss.getIconPath()};
    FTPTransferAccountWidget panel;
    // The kinds offered in the panel's box have pictures too, checked as loaded icons because the
    // box gives no path.
    for (int i = 0; i < panel.comboBox_accountType->count(); ++i) {
        EXPECT_FALSE(panel.comboBox_accountType->itemIcon(i).isNull()) << i;
    }
    paths << ":/Resources/GenericNetworkIcon.png"
          << ":/Resources/AWSNetworkIcon.png"
          << ":/Resources/AliCloudIcon.png";
    for (const QString& path : paths) {
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull()) << path.toStdString();
        // The size and the transparency are fixed so that the pictures line up in the table and
        // suit its background.
        EXPECT_EQ(QSize(64, 64), picture.size()) << path.toStdString();
        EXPECT_TRUE(picture.hasAlphaChannel()) << path.toStdString();
    }
    // Three different pictures, one per kind.
    EXPECT_NE(QImage(s3.getIconPath()), QImage(ftp.getIconPath()));
    EXPECT_NE(QImage(oss.getIconPath()), QImage(ftp.getIconPath()));
    EXPECT_NE(QImage(oss.getIconPath()), QImage(s3.getIconPath()));
}

} // namespace
