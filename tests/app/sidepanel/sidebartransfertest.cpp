/*
 * Checks how the side panel builds its transfer menus and which selected playlist items it hands
 * on for upload or download. A case puts accounts into the application state and items into the
 * playlist, fills the table, selects rows and then calls the panel or triggers a menu action. The
 * outcome is read from the ids the two controllers collect in `requested` and from the account an
 * item ends up with. The order matters, since rows can be selected only once the table is filled.
 * The last case goes on to a live FTP server and compares the stored file.
 */
#include "tests/app/sidepanel/sidebartestsupport.h"

#include "app/core/filetransferaccount.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferaccountkinds.h"
#include "app/transfer/uploadcontroller.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/fakes/localservers.h"

#include <QJsonObject>
#include <QFile>
#include <QMenu>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QMouseEvent>

class SidebarTransfers : public SidebarTest {
protected:
    // The base set-up comes first because it creates `panel`, which the last line uses.
    void SetUp() override {
        SidebarTest::SetUp();
        // Copies of an FTP account are FTP accounts, as in the program.
        InstallTransferAccountKinds();
        GetDownloadController()->requested.clear();
        GetUploadController()->requested.clear();
        panel->SetSidebarView(1);
    }
    // All three pools are idle before anything is cleared, and the base tear-down, which destroys
    // both panels, comes last.
    void TearDown() override {
        // A download the case started may still be failing on a transfer thread (nothing
        // listens on its port); it must end before the playlist it locks is replaced.
        GetDownloadController()->curlPool.waitForDone();
        GetUploadController()->uploadPool.waitForDone();
        GetUploadController()->hashPool.waitForDone();
        GetApplicationState()->fileTransferAccounts.clear();
        GetDownloadController()->requested.clear();
        GetUploadController()->requested.clear();
        SidebarTest::TearDown();
    }

    // Accounts made here share host, port and user, so they differ only in name and password
    // unless a case changes more. The download case relies on this: "Saved" and "From a peer" name
    // the same login.
    static std::shared_ptr<FTPFileTransferAccount> ftp(const QString& name,
                                                       const QString& password) {
        auto account = std::make_shared<FTPFileTransferAccount>();
        account->accountName = name;
        account->host = "127.0.0.1";
        account->port = 2121;
        account->username = "alice";
        account->password = password;
        return account;
    }

    //! An item whose file is on this machine.
    static Movie* localItem(const std::string& path) {
        Movie* movie = item(path);
        movie->filePath = path;
        return movie;
    }

    // Titles in menu order. A submenu counts through its own action, so "Upload To Server" is
    // listed like a plain action.
    static QStringList texts(QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions()) {
            out << action->text();
        }
        return out;
    }

    // The account as its JSON fields, so that two objects can be compared by content while their
    // pointers are compared for identity.
    static QJsonObject record(const FileTransferAccount& account) {
        QJsonObject json;
        account.jsonWrite(json, false);
        return json;
    }
};

TEST_F(SidebarTransfers, WithoutAccountsBothServerMenusAreThereAndEmpty) {
    QMenu menu;
    // Both pointers are outputs of SetupTransferMenu; starting from null lets the assertions below
    // tell whether they were set.
    QMenu* upload = nullptr;
    QMenu* browse = nullptr;
    panel->SetupTransferMenu(&menu, &upload, &browse);
    EXPECT_EQ(texts(&menu),
              (QStringList{"Download Selected Media", "Upload To Server", "Add From Server",
                           "Clear selected transfer status", "Configure Transfer Accounts"}));
    ASSERT_NE(upload, nullptr);
    ASSERT_NE(browse, nullptr);
    EXPECT_TRUE(upload->actions().isEmpty());
    EXPECT_TRUE(browse->actions().isEmpty());
}

TEST_F(SidebarTransfers, AnAccountThatCannotBeBrowsedIsOnlyAnUploadTarget) {
    auto hidden = ftp("Vault", "");
    hidden->browseable = false;
    auto open = ftp("Shared", "");
    open->browseable = true;
    GetApplicationState()->fileTransferAccounts = {hidden, open};
    item("/media/a.mov");
    fillTable();
    QMenu menu;
    QMenu* upload = nullptr;
    QMenu* browse = nullptr;
    panel->SetupTransferMenu(&menu, &upload, &browse);
    EXPECT_EQ(texts(upload), (QStringList{"Vault", "Shared"}));
    EXPECT_EQ(texts(browse), QStringList{"Shared"});
    EXPECT_FALSE(upload->actions()[0]->isEnabled()) << "no row selected";
    EXPECT_TRUE(browse->actions()[0]->isEnabled()) << "browsing follows the edit rule only";
    // The action carries the account's index in the full list, not its row in the menu: "Shared"
    // is row 0 here but index 1, after "Vault". Using the row would browse the wrong account.
    EXPECT_EQ(browse->actions()[0]->data().toInt(), 1);

    // Whether an upload entry is enabled is settled while the menu is built, so the new selection
    // is seen by building a second menu. `upload` and `browse` then point into `again`.
    selectRows({0});
    QMenu again;
    panel->SetupTransferMenu(&again, &upload, &browse);
    EXPECT_TRUE(upload->actions()[0]->isEnabled());
}

TEST_F(SidebarTransfers, EachUploadGetsItsOwnCopyAndEncryptedItemsAreLeftOut) {
    auto account = ftp("Server", "secret");
    GetApplicationState()->fileTransferAccounts = {account};
    Movie* a = localItem("/media/a.mov");
    Movie* b = localItem("/media/b.mov");
    Movie* locked = localItem("/media/locked.mov");
    // There are two reasons to be left out: `locked` is encrypted and is reported to the user,
    // `busy` is downloading and is skipped without a message of its own. Hence four selected rows,
    // two ids and one message.
    locked->encryptionStatus = 1;
    Movie* busy = localItem("/media/busy.mov");
    busy->downloading = true;
    fillTable();
    selectRows({0, 1, 2, 3});
    panel->UploadSelectedFilesToAccount(account);
    EXPECT_EQ(GetUploadController()->requested, (std::vector<unsigned int>{a->id, b->id}));
    ASSERT_TRUE(a->fileTransferAccount && b->fileTransferAccount);
    // With a shared account object, a change made for one transfer would show in the other and in
    // the saved account. The JSON records below confirm that the copies still match the original.
    EXPECT_NE(a->fileTransferAccount.get(), b->fileTransferAccount.get());
    EXPECT_NE(a->fileTransferAccount.get(), account.get());
    EXPECT_EQ(record(*a->fileTransferAccount), record(*b->fileTransferAccount));
    EXPECT_EQ(record(*a->fileTransferAccount), record(*account));
    EXPECT_FALSE(locked->fileTransferAccount);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Unable To Upload all Selected Files / Some files could not be uploaded "
                        "as they are encrypted and will only work on this machine.");
}

TEST_F(SidebarTransfers, DownloadsCarryTheSavedLoginButNeverAPasswordInTheUrl) {
    GetApplicationState()->fileTransferAccounts = {ftp("Saved", "secret")};
    Movie* remote = item("/media/remote.mov");
    remote->name = "remote.mov";
    remote->fileTransferAccount = ftp("From a peer", "");
    Movie* local = localItem("/media/local.mov");
    local->fileTransferAccount = ftp("From a peer", "");
    Movie* running = item("/media/running.mov");
    running->uploading = true;
    running->fileTransferAccount = ftp("From a peer", "");
    fillTable();
    selectRows({0, 1, 2});
    // Of the three selected rows only `remote` qualifies: `local` already has a file path and
    // `running` is uploading.
    EXPECT_TRUE(panel->EnableDownloadContextMenu());
    panel->Download();
    EXPECT_EQ(GetDownloadController()->requested, std::vector<unsigned int>{remote->id});
    const FileTransferAccount& used = *remote->fileTransferAccount;
    // The saved password reaches the item's account through the session fields, while the URL
    // stays without one. `connectionPassword()` returns it although the item came with an empty
    // password.
    EXPECT_TRUE(used.url.password().isEmpty());
    EXPECT_TRUE(used.url.path().endsWith("/remote.mov")) << used.url.path().toStdString();
    EXPECT_EQ(used.sessionUserName, "alice");
    EXPECT_EQ(used.sessionPassword, "secret");
    // The cast is unchecked and relies on the item's account being an FTP one, which the kinds
    // installed in SetUp keep true for copies.
    EXPECT_EQ(static_cast<const FTPFileTransferAccount&>(used).connectionPassword(), "secret");

    // Another server, or another user, gets nothing.
    auto stranger = ftp("Elsewhere", "");
    // Port 21 instead of 2121 is enough to make this another server; host and user are the same as
    // in the saved account.
    stranger->port = 21;
    Movie* other = item("/media/other.mov");
    other->fileTransferAccount = stranger;
    fillTable();
    selectRows({3});
    panel->Download();
    EXPECT_TRUE(stranger->sessionPassword.isEmpty());
}

TEST_F(SidebarTransfers, TheRightClickMenuHoldsTheTransfersOnceAnAccountExistsAndUploadsFromThere) {
    Movie* a = localItem("/media/a.mov");
    fillTable();
    selectRows({0});
    // Searches again on each call, because the menu differs between the two ShowContextMenu calls.
    // It reads `popupMenu`, so the first call comes after the null check.
    const auto transfersOf = [this]() -> QMenu* {
        for (QAction* action : panel->popupMenu->actions()) {
            if (action->menu() && action->text() == "File Transfers") {
                return action->menu();
            }
        }
        return nullptr;
    };
    const QPointF at(5, 5);
    QMouseEvent click(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    panel->ShowContextMenu(&click);
    ASSERT_NE(panel->popupMenu, nullptr);
    EXPECT_EQ(transfersOf(), nullptr) << "no account, no transfer menu";

    auto account = ftp("Server", "secret");
    GetApplicationState()->fileTransferAccounts = {account};
    panel->ShowContextMenu(&click);
    QMenu* transfers = transfersOf();
    ASSERT_NE(transfers, nullptr);
    EXPECT_EQ(texts(transfers),
              (QStringList{"Download Selected Media", "Upload To Server", "Add From Server",
                           "Clear selected transfer status", "Configure Transfer Accounts"}));
    ASSERT_NE(panel->popupUploadMenu, nullptr);
    ASSERT_EQ(texts(panel->popupUploadMenu), QStringList{"Server"});
    QAction* server = panel->popupUploadMenu->actions()[0];
    ASSERT_TRUE(server->isEnabled());
    // Triggering the action takes the same path as a click on the row, and the item again gets a
    // copy, not the saved account object.
    server->trigger();
    EXPECT_EQ(GetUploadController()->requested, std::vector<unsigned int>{a->id});
    ASSERT_TRUE(a->fileTransferAccount);
    EXPECT_NE(a->fileTransferAccount.get(), account.get());
    EXPECT_EQ(record(*a->fileTransferAccount), record(*account));
    panel->FreePopupMenu();
}

TEST_F(SidebarTransfers, AnItemUploadedFromTheMenuReachesTheFtpServerByteForByte) {
    QString error;
    ASSERT_TRUE(mirelo::test::LocalTestUser::ensure(error)) << error.toStdString();
    // Declared before the server and so destroyed after it: the folder exists as long as the
    // server runs.
    mirelo::test::SharedFolder served;
    QFile::setPermissions(served.path(), QFileDevice::Permissions(0x7777));
    mirelo::test::VsftpdServer server(served.path(), mirelo::test::VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();

    QTemporaryDir local;
    const QString path = local.filePath("shot 1.mov");
    // 24 MiB, or 25,165,824 bytes, can stay uninitialised because the loop writes every one. The
    // fixed seed gives the same content on each run.
    QByteArray bytes(24 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(random.generate() & 0xff);
    }
    {
        // The inner scope closes the file, and so flushes it, before the upload reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Movie* movie = localItem(path.toStdString());
    // The item is looked up by this id on each poll and after the wait, rather than through the
    // earlier pointer.
    const unsigned int id = movie->id;
    fillTable();
    selectRows({0});
    auto account = ftp("Server", mirelo::test::LocalTestUser::password);
    account->port = server.port();
    account->username = mirelo::test::LocalTestUser::name;
    account->path = "/dailies";
    GetApplicationState()->fileTransferAccounts = {account};

    const QPointF at(5, 5);
    QMouseEvent click(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    panel->ShowContextMenu(&click);
    ASSERT_NE(panel->popupUploadMenu, nullptr);
    panel->popupUploadMenu->actions()[0]->trigger();
    // What the row shows, as it changes, until the upload ends.
    QStringList shown;
    // A text is added only when it differs from the last one, so `shown` becomes a short history
    // for the failure message. It hides the fixture's message list of the same name. States 5, 6
    // and 7 end the wait; only 6 passes the check below.
    ASSERT_TRUE(mirelo::test::waitUntil(
        [&shown, id] {
            const Movie* m = GetPlaylistController()->GetMovie(id);
            const QString text = m->transferStatusText.isEmpty()
                                     ? QStringLiteral("%1%").arg(m->transferProgress)
                                     : m->transferStatusText;
            if (shown.isEmpty() || shown.last() != text) {
                shown << text;
            }
            return m->transferState == 5 || m->transferState == 6 || m->transferState == 7;
        },
        60000));
    movie = GetPlaylistController()->GetMovie(id);
    EXPECT_EQ(6, movie->transferState) << shown.join(" | ").toStdString();
    EXPECT_EQ("Upload complete", shown.last()) << shown.join(" | ").toStdString();
    EXPECT_EQ(100, movie->transferProgress);
    QFile uploaded(served.path() + "/dailies/shot 1.mov");
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    // Compared as a bool, so a mismatch prints this sentence rather than the file contents.
    EXPECT_TRUE(uploaded.readAll() == bytes) << "the server's file differs";
    panel->FreePopupMenu();
}
