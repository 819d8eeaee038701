// The "Add From Server" window, the remote file browser and the credential prompts.

#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/filetransferaccountselectiondialog.h"
#include "app/transfer/filetransferbrowseauthdialog.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/filetransferdownloadauthdialog.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "tests/app/transfer/transferaccountfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

// Drives the account list, the remote file browser and the two credential prompts without a
// server. A test puts accounts or a file listing into the shared application state or the
// TransferBrowserController, then emits updateUINow or calls a slot directly and reads the widgets
// back. The prompts are reached through the playlist controller's authenticate calls, so a dialog
// has to exist before such a call is made. Both controllers are reset before and after each test,
// which keeps one test's accounts, listing and typed answers out of the next.
class WindowsTest : public TransferAccountTest {
protected:
    // The base fixture is set up first and torn down last, so both resets run while whatever it
    // prepared is still in place.
    void SetUp() override {
        TransferAccountTest::SetUp();
        ResetPlaylistControllerForTests();
        TransferBrowserController::instance.reset();
    }
    void TearDown() override {
        TransferBrowserController::instance.reset();
        ResetPlaylistControllerForTests();
        TransferAccountTest::TearDown();
    }

    // Reads one column from top to bottom, so that a sort order can be compared as a plain list.
    // QTableWidget::item returns null for a cell that was not filled, so this needs a table with
    // an item in each row of the column.
    static std::vector<QString> column(QTableWidget* table, int index) {
        std::vector<QString> out;
        for (int row = 0; row < table->rowCount(); ++row) {
            out.push_back(table->item(row, index)->text());
        }
        return out;
    }
};

namespace {

// Host and user name are set before setupFilenameForVexa because the tests read the account's url
// afterwards. The password and the attempt count keep their defaults; a test that needs the prompt
// for a rejected login sets authenticationAttempts to 1 itself.
std::shared_ptr<FTPFileTransferAccount> ftpAccount(const QString& host) {
    auto account = std::make_shared<FTPFileTransferAccount>();
    account->host = host;
    account->username = "ann";
    QString none;
    account->setupFilenameForVexa(none);
    return account;
}

} // namespace

TEST_F(WindowsTest, SelectionFollowsTheAccountListAndBrowsesACopy) {
    FileTransferAccountSelectionDialog selection;
    FileTransferBrowserDialog browser;
    // isHidden is asked instead of isVisible because the selection dialog is not shown here: a
    // child of an unshown window reports isVisible() as false even when it was not hidden itself.
    EXPECT_TRUE(selection.accountTable->isHidden());
    EXPECT_FALSE(selection.backgroundMessage->isHidden());

    auto stored = std::make_shared<S3FileTransferAccount>();
    stored->accountName = "Dailies";
    stored->path = "/reviews";
    GetApplicationState()->fileTransferAccounts.push_back(stored);
    emit selection.updateUINow();
    EXPECT_FALSE(selection.accountTable->isHidden());
    ASSERT_EQ(selection.accountTable->rowCount(), 1);
    EXPECT_EQ(selection.accountTable->item(0, 1)->text(), "Dailies");
    EXPECT_FALSE(selection.accountTable->item(0, 1)->flags() & Qt::ItemIsEditable);

    selection.on_accountTable_cellDoubleClicked(0, 0);
    // A reference to the controller's own pointer, so the later path check sees the account the
    // browser is working on. The inequality below compares pointers: browsing must run on a
    // separate object, or entering a folder would move the stored account too.
    auto& browsed = GetTransferBrowserController()->account;
    ASSERT_TRUE(browsed);
    EXPECT_NE(browsed, stored);
    EXPECT_TRUE(browser.isVisible());
    // The 1 in the third place makes the entry a folder. Opening it joins its name to the current
    // path and drops the leading slash: "/reviews" and "day1" give "reviews/day1".
    GetTransferBrowserController()->files = {{"day1", 0, 1, 0}};
    emit browser.updateUINow();
    browser.on_fileListTable_cellDoubleClicked(0, 0);
    EXPECT_EQ(browsed->path, "reviews/day1");
    EXPECT_EQ(stored->path, "/reviews") << "the stored account keeps its folder";
    selection.on_accountTable_cellDoubleClicked(5, 1); // outside the list: nothing
}

TEST_F(WindowsTest, BrowserSortsAndAddsOneItemPerFileEachWithItsOwnAccount) {
    FileTransferBrowserDialog browser;
    TransferBrowserController* controller = GetTransferBrowserController();
    auto account = ftpAccount("files.example");
    account->password = "secret";
    account->path = "media";
    controller->account = account;
    controller->files = {
        {"b", 10, 0, 100}, {"B", 20, 0, 200}, {"sub", 0, 1, 0}, {"a", 30, 0, 300}, {"Z", 0, 1, 0}};
    emit browser.updateUINow();
    // The first fill is sorted by Kind, ascending. "Dir" sorts before "File", so the two folders
    // of the five entries come first, whatever their place in the listing.
    const auto kinds = column(browser.fileListTable, 2);
    EXPECT_EQ(kinds[0], "Dir");
    EXPECT_EQ(kinds[1], "Dir");
    EXPECT_EQ(kinds[2], "File");
    EXPECT_EQ(browser.lineEditLocation->text(), "media/");

    browser.headerClicked(2); // Kind again: files first
    EXPECT_EQ(column(browser.fileListTable, 2)[0], "File");
    browser.headerClicked(0); // Name, still ascending
    // Names compare by character code, not by alphabet: capitals come before small letters, so "Z"
    // (90) stands ahead of "a" (97). A second click on the same header reverses the list.
    EXPECT_EQ(column(browser.fileListTable, 0), std::vector<QString>({"B", "Z", "a", "b", "sub"}));
    browser.headerClicked(0);
    EXPECT_EQ(column(browser.fileListTable, 0), std::vector<QString>({"sub", "b", "a", "Z", "B"}));

    // Two files and a folder selected: two items.
    browser.fileListTable->setSelectionMode(QAbstractItemView::MultiSelection);
    // The rows follow the descending name order checked just above. In MultiSelection mode each
    // selectRow adds to the selection instead of replacing it, so three rows are selected when the
    // button is pressed.
    browser.fileListTable->selectRow(0); // sub
    browser.fileListTable->selectRow(1); // b
    browser.fileListTable->selectRow(2); // a
    browser.on_pushButtonDownload_clicked();
    PlaylistController* playlist = GetPlaylistController();
    ASSERT_EQ(playlist->GetNumberOfMovies(), 2u);
    std::vector<FileTransferAccount*> accounts;
    for (unsigned int id : playlist->GetPlaylistOrder()) {
        Movie* movie = playlist->GetMovie(id);
        ASSERT_TRUE(movie && movie->fileTransferAccount);
        // Each added movie has to own a copy of the browsed account, distinct from the other
        // movie's as well. The password must show up neither in the file path nor in the account's
        // URL, yet connectionPassword() still has to return it for the login.
        EXPECT_NE(movie->fileTransferAccount, account);
        accounts.push_back(movie->fileTransferAccount.get());
        EXPECT_FALSE(QString::fromStdString(movie->filePath).contains("secret"));
        EXPECT_FALSE(movie->fileTransferAccount->url.toString().contains("secret"));
        auto* ftp = dynamic_cast<FTPFileTransferAccount*>(movie->fileTransferAccount.get());
        ASSERT_TRUE(ftp);
        EXPECT_EQ(ftp->connectionPassword(), "secret") << "the copy still logs in";
    }
    EXPECT_NE(accounts[0], accounts[1]);
    EXPECT_EQ(account->path, "media");

    // QPixmap::save does not create folders, so the output directory is made first; mkpath also
    // succeeds when it exists already. Showing the window and processing events lets the layout
    // settle at the new size before the picture is taken.
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    browser.resize(675, 299);
    browser.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser.grab().save(MIRELO_TEST_OUTPUT_DIR "/remotefilebrowser.png"));
}

// The authenticate call answers 2 when the transfer has to wait for the prompt, 1 when it can be
// retried at once and 0 when it is refused. While the prompt is open for one host, transfers of
// that host join it and those of another host get 0.
TEST_F(WindowsTest, DownloadPromptSharesOneHostAndPassesThePasswordUnchanged) {
    FileTransferDownloadAuthDialog prompt;
    std::vector<unsigned int> restarted;
    std::vector<std::pair<unsigned int, QString>> ended;
    // The callbacks only record what the prompt decides, so the test can compare ids and their
    // order without a running transfer.
    prompt.restartTransfer = [&](unsigned int id) { restarted.push_back(id); };
    prompt.endTransfer = [&](unsigned int id, const QString& status, bool error) {
        EXPECT_TRUE(error);
        ended.emplace_back(id, status);
    };
    PlaylistController* playlist = GetPlaylistController();
    auto first = ftpAccount("one.example");
    auto second = ftpAccount("one.example");
    auto elsewhere = ftpAccount("two.example");
    for (auto* account : {first.get(), second.get(), elsewhere.get()}) {
        account->authenticationAttempts = 1; // the stored pair was tried already
    }
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(1, first), 2);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.labelServer->text(), "one.example");
    EXPECT_EQ(prompt.lineEditUsername->text(), "ann");
    EXPECT_TRUE(prompt.lineEditPassword->text().isEmpty());
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(2, second), 2);
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(3, elsewhere), 0)
        << "another host: Authentication Error";
    ASSERT_EQ(prompt.accountsToAuthenticate.size(), 2u);

    prompt.lineEditUsername->setText("bob");
    // The password holds characters with a meaning in URLs: "@" and ":" separate parts and "%41"
    // decodes to "A". It arrives unchanged only if it is not passed through URL parsing on the
    // way.
    prompt.lineEditPassword->setText("p@ss:%41");
    prompt.on_pushButtonOk_clicked();
    EXPECT_EQ(restarted, std::vector<unsigned int>({1, 2}));
    for (auto* account : {first.get(), second.get()}) {
        EXPECT_EQ(account->sessionUserName, "bob");
        EXPECT_EQ(account->sessionPassword, "p@ss:%41");
        EXPECT_FALSE(account->url.toString().contains("p@ss"));
    }
    // The answer is kept for the host: a new item there is retried at once.
    auto later = ftpAccount("one.example");
    later->url.setUserName(QString());
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(4, later), 1);
    EXPECT_EQ(later->sessionPassword, "p@ss:%41");

    // A host with no kept answer opens the prompt again. Jobs 5, 6 and 7 wait in it together, so
    // one Cancel has to end three transfers.
    auto third = ftpAccount("three.example");
    third->authenticationAttempts = 1;
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(5, third), 2);
    for (unsigned int id : {6u, 7u}) {
        // The local pointer is gone after each pass, yet Cancel must still end ids 6 and 7.
        auto more = ftpAccount("three.example");
        more->authenticationAttempts = 1;
        EXPECT_EQ(playlist->AuthenticateDownloadTransfer(id, more), 2);
    }
    prompt.on_pushButtonCancel_clicked();
    ASSERT_EQ(ended.size(), 3u);
    for (const auto& [id, status] : ended) {
        EXPECT_EQ(status, "Transfer Cancelled");
    }
    EXPECT_FALSE(prompt.isVisible());
}

// Explicit FTPS starts on the ordinary FTP port, so both kinds of account here have the same
// scheme, host and port. Only ftpType tells them apart, 1 for TLS and 0 for plain, and it must
// therefore count when a waiting prompt or a kept answer is matched.
TEST_F(WindowsTest, APairTypedForExplicitFtpsIsNeverOfferedToPlainFtp) {
    FileTransferDownloadAuthDialog prompt;
    prompt.restartTransfer = [](unsigned int) {};
    prompt.endTransfer = [](unsigned int, const QString&, bool) {};
    const auto account = [](int ftpType, int attempts) {
        auto out = std::make_shared<FTPFileTransferAccount>();
        out->host = "files.example";
        out->port = 21;
        out->username = "ann";
        out->ftpType = ftpType;
        out->authenticationAttempts = attempts;
        QString none;
        out->setupFilenameForVexa(none);
        return out;
    };
    PlaylistController* playlist = GetPlaylistController();
    auto tls = account(1, 1);
    ASSERT_EQ("ftp", tls->url.scheme());
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(1, tls), 2);
    // The same host and port in the clear does not wait for the answer typed for TLS.
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(2, account(0, 1)), 0);
    prompt.lineEditPassword->setText("tls only");
    prompt.on_pushButtonOk_clicked();

    // With no attempt counted yet, both accounts could take a kept answer. The TLS one does and
    // gets 1; the plain one gets 2 with an empty session password, which means the user is asked
    // anew.
    auto laterTls = account(1, 0);
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(3, laterTls), 1);
    EXPECT_EQ("tls only", laterTls->sessionPassword);
    auto plain = account(0, 0);
    EXPECT_EQ(playlist->AuthenticateDownloadTransfer(4, plain), 2);
    EXPECT_TRUE(plain->sessionPassword.isEmpty());
    EXPECT_TRUE(prompt.isVisible());
    prompt.close();
}

// Unlike the download prompt, which fills sessionUserName and sessionPassword, this one writes the
// typed pair into the account's own username and password.
TEST_F(WindowsTest, BrowsePromptGivesTheTypedPairToTheBrowsedFtpAccount) {
    FileTransferBrowseAuthDialog prompt;
    auto account = ftpAccount("files.example");
    account->authenticationAttempts = 1;
    // AuthenticateRemoveBrowser takes no argument and works on the controller's account, so that
    // has to be set before the call.
    GetTransferBrowserController()->account = account;
    EXPECT_EQ(GetPlaylistController()->AuthenticateRemoveBrowser(), 2);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.lineEditUsername->text(), "ann");
    prompt.lineEditUsername->setText("bob");
    prompt.lineEditPassword->setText("typed");
    prompt.on_pushButtonOk_clicked();
    EXPECT_EQ(account->username, "bob");
    EXPECT_EQ(account->password, "typed");
    EXPECT_FALSE(prompt.isVisible());
}
