// The remote browse controller with the main window up: its busy dialog while a listing runs
// and at every ending (success, failure, a newer listing, the controller going), the proxy
// prompt over the remote file browser, TLS errors of a listing, and FTP listings overtaken by
// a newer one.
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/playlist/playlisthooks.h"
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/filetransferbrowseauthdialog.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/transferaccountkinds.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/transfer/localfake.h"
#include "tests/fakes/localservers.h"
#include "tests/fakes/rangefileserver.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

//! Calls `shown` each time the prompt is shown, as it is shown.
class PromptShows : public QObject {
public:
    // The filter hangs on the prompt for as long as this object lives; Qt drops it when the object
    // is destroyed. A case must therefore keep the object in scope while it waits for the prompt.
    PromptShows(QWidget& prompt, std::function<void()> shown)
        : shown(std::move(shown)) {
        prompt.installEventFilter(this);
    }
    // A filter sees the event before the widget does, so the callback runs while the prompt is
    // only just being shown. Returning false passes the event on; true would swallow it and the
    // prompt would miss its own show handling.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            shown();
        }
        return false;
    }

private:
    std::function<void()> shown;
};

using mirelo::test::LocalTestUser;
using mirelo::test::RangeFault;
using mirelo::test::RangeFileServer;
using mirelo::test::SharedFolder;
using mirelo::test::VsftpdServer;

QString browseLogPath() {
    // The path is built from the log folder in one place, because the set-up deletes this file and
    // the cases read it back.
    return FileLog::GetLogFolder() + "/Mirelo Player/filetransfers.txt";
}

// A log that cannot be opened reads as empty, so a check for an expected line fails with a plain
// message.
QByteArray browseLog() {
    QFile log(browseLogPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// The region is given as a label with the code at its end, not as the bare code. The path names
// the folder "a", which the cases create under the root they serve.
std::shared_ptr<S3FileTransferAccount> browsedBucket() {
    auto account = std::make_shared<S3FileTransferAccount>();
    account->bucket = "shots";
    account->keyId = "AKIDMIRELOACCOUNT";
    account->secretKey = "mirelo/account+secret";
    account->region = "US East (Ohio) us-east-2";
    account->path = "a";
    return account;
}

// The port comes from the server the case has started. Each call makes a separate account, so a
// case can swap folders or spoil one password without touching an account that is already listing.
std::shared_ptr<FTPFileTransferAccount> browsedFtpFolder(quint16 port, const QString& path) {
    auto account = std::make_shared<FTPFileTransferAccount>();
    account->host = "127.0.0.1";
    account->port = port;
    account->username = LocalTestUser::name;
    account->password = LocalTestUser::password;
    account->scheme = "ftp";
    account->path = path;
    return account;
}

//! Sends every request to 127.0.0.1 at `port` over HTTPS, keeping the Host header.
class TlsRouteManager : public QNetworkAccessManager {
public:
    explicit TlsRouteManager(int port_)
        : port(port_) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* body) override {
        // The request is const, so a copy is rerouted.
        QNetworkRequest routed(request);
        QUrl url = request.url();
        // The header is taken from the URL before its host is replaced below. Set afterwards, or
        // left to Qt, it would name the local machine instead of the host the account asked for.
        routed.setRawHeader("Host", url.host().toUtf8());
        url.setScheme("https");
        url.setHost("127.0.0.1");
        url.setPort(port);
        routed.setUrl(url);
        return QNetworkAccessManager::createRequest(op, routed, body);
    }

private:
    int port;
};

//! An HTTP proxy that refuses every request with 407 and records the credentials it was given
//! (empty when none), keeping its connections open.
class RefusingProxy : public QTcpServer {
public:
    // Listening without a port number lets the system pick a free one, which the case reads back
    // with serverPort().
    RefusingProxy() { listen(QHostAddress::LocalHost); }
    // Taking over the raw handle bypasses the pending queue of QTcpServer, so nobody has to call
    // nextPendingConnection(). The sockets are children of the server and go with it.
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request can arrive in several pieces, so the bytes are kept per connection until
            // the blank line that ends the header has come.
            QByteArray& buffer = buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QByteArray request = buffer.left(end);
            // The header and its four closing bytes are dropped, so the next request on the same
            // connection starts at the front of the buffer.
            buffer.remove(0, end + 4);
            const QByteArray marker = "Proxy-Authorization: Basic ";
            const qsizetype at = request.indexOf(marker);
            QByteArray encoded;
            if (at >= 0) {
                // If this header is the last one, its line end was cut off together with the blank
                // line. No line end is found then, and the value runs to the end of the request.
                const qsizetype stop = request.indexOf("\r\n", at);
                encoded = request.mid(at + marker.size(),
                                      (stop < 0 ? request.size() : stop) - at - marker.size());
            }
            // A request without the header adds an empty string, so the list also records the
            // tries made without credentials. With it, the entry is the decoded "user:password"
            // pair.
            given << QString::fromUtf8(QByteArray::fromBase64(encoded));
            // The zero length tells the client that the reply is over without the connection being
            // closed, so it can send its next try over the same one.
            socket->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"browse\"\r\n"
                          "Content-Length: 0\r\n\r\n");
        });
    }
    QMap<QTcpSocket*, QByteArray> buffers;
    QStringList given;
};

//! Counts how often a widget is shown.
class ShowCounter : public QObject {
public:
    // The counter only watches and does not own the widget. It counts show events, so a dialog
    // that stays up while a second listing takes it over counts once.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++shows;
        }
        return false;
    }
    int shows = 0;
};

class BrowseEndingsTest : public ::testing::Test {
protected:
    // The order matters: the singletons, the hooks and the controller are put back to a fresh
    // state before the window is made, and the old log is removed so that a case reads only its
    // own lines.
    void SetUp() override {
        mainwindowtest::resetSingletons();
        mainwindowtest::keepTheWindowOffTheNetwork();
        ResetPlaylistHooksForTests();
        InstallTransferAccountKinds();
        // Messages are dropped here, so a listing that fails cannot hold up a case with one.
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
        TransferBrowserController::instance.reset();
        QFile::remove(browseLogPath());
        window = std::make_unique<MainWindow>();
        // The listings run from the browser window and its prompts, which the window makes after
        // its first frame: made now, none of them comes up in the middle of a case.
        window->MakeDeferredDialogs();
        // The counter needs the busy dialog, which belongs to the window, so it can only be made
        // after it.
        busyShows = std::make_unique<ShowCounter>(window->busyDialog);
        GetApplicationState()->enableLoggingAllFileTransferAccounts = true;
    }
    // The controller goes first, while the window whose busy dialog it may still have open is
    // alive. The window goes last of the objects made for the case.
    void TearDown() override {
        TransferBrowserController::instance.reset();
        // The answer function set by the proxy case captures that case's local variables by
        // reference, so it must not outlive it.
        UsernamePasswordDialog::answerForTests = nullptr;
        busyShows.reset();
        window.reset();
        // The application proxy holds for the whole process; left in place, it would send the
        // requests of later cases to a proxy that no longer listens.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        ResetPlaylistHooksForTests();
        mainwindowtest::resetSingletons();
    }

    bool busy() const { return window->isBusyDialogVisible(); }

    //! Starts a listing of `account` through `manager`; the busy dialog comes up once.
    TransferBrowserController* start(std::shared_ptr<FileTransferAccount> account,
                                     QNetworkAccessManager* manager = nullptr) {
        TransferBrowserController* controller = GetTransferBrowserController();
        // The manager and the account are set before update(), which starts the listing with them.
        controller->setNetworkManager(manager);
        controller->account = std::move(account);
        // The count is taken before update(), so a dialog that comes up during the call is noticed
        // as well.
        const int before = busyShows->shows;
        controller->update();
        // A refused connection can end the listing before the dialog's show has come round;
        // then it must not come up at all.
        EXPECT_TRUE(mirelo::test::waitUntil(
            [this, before, controller] {
                // Either sign is enough: one more show than before, or a status that has moved on.
                // Waiting for the dialog alone would run into the time limit whenever a listing
                // ends very quickly.
                return busyShows->shows > before || controller->statusString != "Updating...";
            },
            5000));
        return controller;
    }
    // Any status other than "Updating..." counts as an end, including the empty one of a success.
    // Call it after update(), or the status of the previous listing passes for the end of the new
    // one.
    static bool ended(TransferBrowserController* controller) {
        return mirelo::test::waitUntil(
            [controller] { return controller->statusString != "Updating..."; }, 30000);
    }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ShowCounter> busyShows;
};

TEST_F(BrowseEndingsTest, TheBusyDialogShowsWhileAListingRunsAndEveryEndingClosesIt) {
    // This server takes requests but stalls on each of them, so a listing sent to it stays open
    // for as long as the case needs.
    RangeFileServer silent{false};
    silent.setPlan([](const mirelo::test::HttpRequest&, int) {
        RangeFault fault;
        fault.stall = true;
        return fault;
    });
    transfertest::RoutingManager toSilent(silent.url("/"));
    QTemporaryDir root;
    QDir().mkpath(root.filePath("a"));
    // One file in the browsed folder gives the single entry that the success case expects.
    QFile(root.filePath("a/x.mov")).open(QIODevice::WriteOnly);
    transfertest::LocalFake fake("s3accountfake.py", {"serve", root.path(), "shots", "1000"});
    ASSERT_FALSE(fake.endpoint.isEmpty());
    transfertest::RoutingManager toFake(fake.endpoint);
    // The port was free a moment ago and nothing listens on it, so the connection is refused at
    // once instead of timing out.
    transfertest::RoutingManager toNobody(
        QStringLiteral("http://127.0.0.1:%1").arg(mirelo::test::freePort()));

    // The browser's own way in: the browser shows first, the busy dialog over it.
    TransferBrowserController* controller = GetTransferBrowserController();
    controller->setNetworkManager(&toSilent);
    FileTransferBrowserDialog::openOnAccount(browsedBucket());
    // The stalled server keeps the listing running, so the dialog is sure to be still up for the
    // checks and pictures that follow.
    ASSERT_TRUE(mirelo::test::waitUntil([this] { return busy(); }, 5000));
    EXPECT_TRUE(window->fileTransferBrowserDialog->isVisible());
    EXPECT_EQ("Updating...", window->busyDialog->text());
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    EXPECT_TRUE(window->fileTransferBrowserDialog->grab().save(
        QStringLiteral(MIRELO_TEST_OUTPUT_DIR "/browse-updating.png")));
    EXPECT_TRUE(window->busyDialog->grab().save(
        QStringLiteral(MIRELO_TEST_OUTPUT_DIR "/browse-busy-dialog.png")));

    // A newer listing takes over the dialog, and each ending closes it.
    struct Ending {
        const char* name;
        QNetworkAccessManager* manager;
        QString status;
        size_t entries;
    };
    // The order of the two endings gives two ways in. The first finds the stalled listing still
    // running and overtakes it; by the second the dialog has closed, so a fresh listing is
    // started.
    for (const Ending& ending : {Ending{"success", &toFake, "", 1},
                                 Ending{"failure", &toNobody, "Error...: connection refused", 0}}) {
        SCOPED_TRACE(ending.name);
        if (!busy()) {
            controller = start(browsedBucket(), ending.manager);
        } else {
            // Only the manager is changed here. The controller keeps its account and update()
            // replaces the running listing, whose dialog has to close with the newer one.
            controller->setNetworkManager(ending.manager);
            controller->update();
        }
        ASSERT_TRUE(ended(controller));
        EXPECT_EQ(ending.status, controller->statusString);
        EXPECT_EQ(ending.entries, controller->files.size());
        EXPECT_FALSE(busy());
    }

    // The controller going while a listing runs.
    start(browsedBucket(), &toSilent);
    // The listing cannot have ended by itself on the stalled server, so it is the controller's
    // going that closes the dialog.
    TransferBrowserController::instance.reset();
    EXPECT_FALSE(busy());

    // A busy dialog shown by someone else is left alone.
    QString theirs = "Joining session";
    // The dialog is up with another text before the listing starts. The listing must neither
    // replace that text nor close the dialog when it fails.
    window->showBusyDialog(theirs, false);
    controller = GetTransferBrowserController();
    controller->setNetworkManager(&toNobody);
    controller->account = browsedBucket();
    controller->update();
    ASSERT_TRUE(ended(controller));
    // Events still waiting are handled first, so a close that was merely queued would show up in
    // the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(busy());
    EXPECT_EQ("Joining session", window->busyDialog->text());
    window->hideBusyDialog();
}

TEST_F(BrowseEndingsTest, FtpListingsCloseTheBusyDialogAndOnlyTheNewestCounts) {
    QString error;
    // The FTP server checks logins against a real local user, so that user has to be there before
    // the first listing.
    ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
    SharedFolder served;
    QDir().mkpath(served.path() + "/one");
    QDir().mkpath(served.path() + "/two");
    QDir().mkpath(served.path() + "/empty");
    served.add("one/first.mov", "1");
    // The two files differ in name, so the entry found later tells which of the two folders was
    // listed.
    served.add("two/second.mov", "22");
    VsftpdServer server(served.path(), VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();

    // Two listings queued at once: the first folder's text comes first and is dropped.
    TransferBrowserController* controller = GetTransferBrowserController();
    controller->account = browsedFtpFolder(server.port(), "one");
    controller->update();
    // No events are handled between the two update() calls, so the first listing cannot have
    // reported back when the second is asked for.
    controller->account = browsedFtpFolder(server.port(), "two");
    controller->update();
    ASSERT_TRUE(ended(controller));
    // The second listing takes over the dialog that the first one asked for, so the two together
    // show it once.
    EXPECT_EQ(1, busyShows->shows);
    EXPECT_FALSE(busy());
    EXPECT_EQ("", controller->statusString);
    ASSERT_EQ(1u, controller->files.size());
    EXPECT_EQ("second.mov", controller->files[0].name);
    // The history holds the folder that was listed, and nothing from the one that was overtaken.
    EXPECT_EQ(QStringList{"two"}, controller->account->backHistory);

    // An empty folder is a listing too: no entries, no status.
    controller->account = browsedFtpFolder(server.port(), "empty");
    controller->update();
    ASSERT_TRUE(ended(controller));
    EXPECT_FALSE(busy());
    EXPECT_EQ("", controller->statusString);
    EXPECT_TRUE(controller->files.empty());

    // A folder that is not there says so, in the status and in the transfer log.
    GetApplicationState()->enableLoggingAllFileTransferAccounts = true;
    controller->account = browsedFtpFolder(server.port(), "missing");
    controller->update();
    ASSERT_TRUE(ended(controller));
    EXPECT_EQ("Error...: no such folder (550)", controller->statusString);
    EXPECT_TRUE(browseLog().contains("Listing failed: no such folder (550)"))
        << browseLog().right(2000).toStdString();

    // A refused login: the busy dialog is gone before the browse credentials are asked for,
    // which say that the stored password was refused.
    bool busyAtPrompt = true;
    int prompts = 0;
    QString message;
    FileTransferBrowseAuthDialog prompt;
    // The state is read inside the show event. Looked at after the wait, the busy dialog might
    // have closed later than the prompt came up, and the case would miss it.
    PromptShows shows(prompt, [&] {
        ++prompts;
        busyAtPrompt = busy();
        message = prompt.label_2->text();
    });
    auto refused = browsedFtpFolder(server.port(), "one");
    // Only the password differs from the first account; the folder exists, so the login is the one
    // thing that can go wrong.
    refused->password = "not the password";
    controller->account = refused;
    controller->update();
    ASSERT_TRUE(mirelo::test::waitUntil([&prompts] { return prompts == 1; }, 30000));
    EXPECT_FALSE(busyAtPrompt);
    // One show for the two overlapping listings, then one each for the empty folder, the missing
    // folder and the refused login: 1 + 1 + 1 + 1 = 4.
    EXPECT_EQ(4, busyShows->shows);
    EXPECT_EQ("The server refused the stored password.", message);
    // While the prompt is open the listing has no outcome yet, so the status is empty instead of
    // showing an error.
    EXPECT_EQ("", controller->statusString);
    // Cancelled, the browser says it is not signed in rather than nothing.
    prompt.pushButtonCancel->click();
    EXPECT_EQ("Error...: not signed in", controller->statusString);
}

TEST_F(BrowseEndingsTest, TheProxyPromptOverTheBrowserAnswersTheProxyAndItsCancelEndsTheListing) {
    RefusingProxy proxy;
    ASSERT_TRUE(proxy.isListening());
    ApplicationState* state = GetApplicationState();
    // The stored pair has to be in place before the set-up call below, because the first prompt is
    // expected to offer it.
    state->useProxy = true;
    state->proxyServer = "127.0.0.1";
    state->proxyPort = proxy.serverPort();
    state->proxyUsername = "stored-user";
    state->proxyPassword = "stored-secret";
    MainWindow::SetupProxyServerSupport();

    QStringList prompted;
    QList<QWidget*> parents;
    // This function stands in for the user: returning true accepts the prompt with what was typed,
    // false cancels it.
    UsernamePasswordDialog::answerForTests = [&](UsernamePasswordDialog& prompt) {
        // The fields are noted before they are overwritten, so the list shows what the prompt
        // offered and not what was typed into it.
        prompted << prompt.messageLabel()->text() + " " + prompt.userEdit()->text() + " " +
                        prompt.passwordEdit()->text();
        parents << prompt.parentWidget();
        // The entry for this prompt is already in the list, so the size is 1 at the first prompt,
        // which is answered, and 2 at the second, which is cancelled.
        if (prompted.size() > 1) {
            return false;
        }
        prompt.userEdit()->setText("alice");
        prompt.passwordEdit()->setText("s3cret");
        return true;
    };
    // No routing manager is passed. The request goes to the proxy, which answers everything itself
    // and passes nothing on.
    TransferBrowserController* controller = start(browsedBucket());
    ASSERT_TRUE(ended(controller));
    EXPECT_EQ("Error...: the proxy refused the login", controller->statusString);
    EXPECT_TRUE(controller->files.empty());
    EXPECT_FALSE(busy());

    // First the stored pair is offered and the typed one goes to the proxy; the second prompt
    // is cancelled, which ends the listing.
    ASSERT_EQ(2, prompted.size()) << prompted.join(" | ").toStdString();
    EXPECT_EQ("127.0.0.1 stored-user stored-secret", prompted[0]);
    // The second prompt offers the pair typed into the first one, so the typed pair has replaced
    // the stored one by then.
    EXPECT_EQ("127.0.0.1 alice s3cret", prompted[1]);
    EXPECT_TRUE(proxy.given.contains("alice:s3cret")) << proxy.given.join(",").toStdString();
    // The typed pair is kept in the application state and in the application proxy even though the
    // proxy refused it.
    EXPECT_EQ("alice", state->proxyUsername);
    EXPECT_EQ("s3cret", state->proxyPassword);
    EXPECT_EQ("alice", QNetworkProxy::applicationProxy().user().toStdString());
    ASSERT_NE(nullptr, window->fileTransferBrowserDialog);
    for (QWidget* parent : parents) {
        EXPECT_EQ(static_cast<QWidget*>(window->fileTransferBrowserDialog), parent);
    }
    EXPECT_TRUE(browseLog().contains("Browse error: ")) << browseLog().toStdString();
    // The failure is logged, but the typed password must not appear with it.
    EXPECT_FALSE(browseLog().contains("s3cret"));
}

TEST_F(BrowseEndingsTest, TlsErrorsOfAListingAreLoggedAndFailIt) {
    RangeFileServer untrusted{true};
    // The manager turns the request into HTTPS to the local server, whose certificate the client
    // has no reason to trust.
    TlsRouteManager manager(untrusted.server().port());
    TransferBrowserController* controller = start(browsedBucket(), &manager);
    ASSERT_TRUE(ended(controller));
    EXPECT_EQ("Error...: certificate not trusted", controller->statusString);
    EXPECT_TRUE(controller->files.empty());
    EXPECT_FALSE(busy());
    EXPECT_TRUE(untrusted.requests().isEmpty()) << "nothing is sent past a refused certificate";
    const QByteArray log = browseLog();
    const qsizetype at = log.indexOf("Browse SSL Errors:");
    // The position is used to cut the log below, so the case stops here if the heading was not
    // found.
    ASSERT_GE(at, 0) << log.toStdString();
    // One line per error follows, then the failure.
    const QList<QByteArray> after = log.mid(at).split('\n');
    // The first piece is the heading and the second the first error; a third shows that the error
    // line was ended.
    ASSERT_GE(after.size(), 3);
    EXPECT_FALSE(after[1].trimmed().isEmpty());
    // The search starts at the heading, so only a failure logged after the TLS errors counts. If
    // there is none, the result is -1 and the check fails.
    EXPECT_GT(log.indexOf("Browse error: ", at), at) << log.toStdString();
}

} // namespace

namespace {

TEST_F(BrowseEndingsTest, BucketFoldersOf2500KeysListWholeAndTheLogKeepsNoSecret) {
    // One row for each kind of storage: the fake to run, the bucket it serves and the account to
    // browse it with.
    struct Bucket {
        const char* script;
        const char* name;
        std::shared_ptr<FileTransferAccount> account;
    };
    auto oss = std::make_shared<AliCloudFileTransferAccount>();
    oss->bucket = "clips";
    oss->host = "oss-cn-hangzhou.aliyuncs.com";
    oss->keyId = "LTAIMIRELOTEST";
    oss->secretKey = "mirelo+oss/secret=";
    oss->path = "a";
    for (const Bucket& bucket : {Bucket{"s3accountfake.py", "shots", browsedBucket()},
                                 Bucket{"ossfake.py", "clips", oss}}) {
        SCOPED_TRACE(bucket.script);
        // The set-up clears the log once per case, but this loop runs two listings, so each pass
        // clears it again to check its own lines only.
        QFile::remove(browseLogPath());
        QTemporaryDir root;
        // The file inside "sub" must not be listed itself; it only makes the folder appear, as one
        // entry.
        QDir().mkpath(root.filePath("a/sub"));
        QFile(root.filePath("a/sub/inner.mov")).open(QIODevice::WriteOnly);
        // An S3 listing returns at most 1000 keys a page, so 2500 files need at least three pages
        // and a listing that stops after the first falls short.
        for (int i = 0; i < 2500; ++i) {
            // The number is padded to four digits, so 7 becomes "shot0007.mov" and the names sort
            // in the order of their numbers.
            QFile(root.filePath(QString("a/shot%1.mov").arg(i, 4, 10, QChar('0'))))
                .open(QIODevice::WriteOnly);
        }
        transfertest::LocalFake fake(bucket.script, {"serve", root.path(), bucket.name, "1000"});
        ASSERT_FALSE(fake.endpoint.isEmpty());
        transfertest::RoutingManager manager(fake.endpoint);
        TransferBrowserController* controller = start(bucket.account, &manager);
        ASSERT_TRUE(ended(controller));
        EXPECT_EQ("", controller->statusString);
        EXPECT_FALSE(busy());
        // 2500 files and the one folder "sub" make 2501 entries.
        ASSERT_EQ(2501u, controller->files.size());
        EXPECT_EQ(1, std::count_if(controller->files.begin(), controller->files.end(),
                                   [](const RemoteFileInfo& entry) { return entry.kind == 1; }));
        const QByteArray log = browseLog();
        EXPECT_TRUE(log.contains("Connecting for browse to ")) << log.toStdString();
        EXPECT_TRUE(log.contains("Browse eomeplete"));
        // The words cover the keys as well as the parts of a signed request that would carry a
        // signature.
        for (const char* secret : {"secret", "Signature", "Authorization", "mirelo+oss"}) {
            EXPECT_FALSE(log.contains(secret)) << secret << ": " << log.toStdString();
        }
        // The controller was given the address of a manager that ends with this pass, so it is
        // dropped before that manager and the fake go.
        TransferBrowserController::instance.reset();
    }
}

} // namespace
