// The upload controller: FTP and SFTP uploads through libcurl against vsftpd and sshd, S3
// uploads against the signature-checking fake (hashing, the size limit, answers that are not
// 200) and what the transfer log keeps.
#include "app/core/filelog.h"
#include "app/playlist/playlisthooks.h"
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/filetransferbrowseauthdialog.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/filetransferuploadauthdialog.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "app/transfer/uploadcontroller.h"
#include "tests/app/transfer/downloadfixture.h"
#include "tests/app/transfer/localfake.h"
#include "tests/fakes/localservers.h"

#include <QAuthenticator>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace downloadtest;
using mirelo::test::LocalTestUser;
using mirelo::test::SharedFolder;
using mirelo::test::SshdServer;
using mirelo::test::VsftpdServer;

namespace {

// Drops the upload controller before and after a test, so that a network manager, prompt or size
// limit set on it cannot reach the next one. The transfer states checked below are 1 while
// hashing, 6 after a complete upload and 7 after an error.
class UploadControllerTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        UploadController::instance.reset();
        // The tests judge the controller partly by its log, so logging is on for the accounts, and
        // the old log is removed to leave only lines of the running test.
        GetApplicationState()->enableLoggingAllFileTransferAccounts = true;
        QFile::remove(transferLogPath());
    }
    void TearDown() override {
        UploadController::instance.reset();
        // The prompt is a global function. A lambda left in it would go on answering host key
        // questions in later tests, and a known hosts file left behind would keep the question
        // from being asked at all.
        curlframe::newHostKeyPrompt() = nullptr;
        QFile::remove(curlframe::knownHostsPath());
        DownloadTest::TearDown();
    }

    static QString transferLogPath() {
        return FileLog::GetLogFolder() + "/Mirelo Player/filetransfers.txt";
    }
    static QByteArray transferLog() {
        // A log that cannot be opened reads as empty, which satisfies a check that some text is
        // absent.
        QFile log(transferLogPath());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    //! A local file of `size` bytes of `fill` (sparse when fill is 0).
    QString localFile(const QString& name, qint64 size, char fill = 'm') const {
        const QString path = QString::fromStdString((folder / name.toStdString()).string());
        QFile file(path);
        // Truncating lets a test write the same name twice with different sizes, as the "a b.mov"
        // rows do.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (fill == 0) {
            // Growing an empty file leaves a hole that reads as zeros, so the files of several GiB
            // below need next to no space where the file system supports sparse files. The other
            // branch builds its whole content in memory and suits small sizes only.
            EXPECT_TRUE(file.resize(size));
        } else {
            file.write(QByteArray(static_cast<qsizetype>(size), fill));
        }
        return path;
    }

    // The account is shared with the item, not copied: a test that keeps its own pointer can read
    // the url that the upload wrote to it.
    static Movie* item(const QString& path, std::shared_ptr<FileTransferAccount> account) {
        Movie* movie = GetPlaylistController()->NewMovie(path.toStdString(), "upload");
        movie->filePath = path.toStdString();
        movie->fileTransferAccount = std::move(account);
        return movie;
    }

    //! Uploads the item; its final state.
    static int upload(Movie* movie, int timeoutMs = 60000) {
        GetUploadController()->addUploadTask(movie->id);
        return waitForEnd(movie, timeoutMs);
    }
    static int waitForEnd(Movie* movie, int timeoutMs = 60000) {
        // The item is looked up by id at each poll, so the wait does not depend on the pointer. A
        // timeout is recorded as a failure without stopping the test, and the state reached so far
        // is returned for the caller's own comparison.
        const unsigned int id = movie->id;
        EXPECT_TRUE(waitFor(
            [id] {
                const int state = GetPlaylistController()->GetMovie(id)->transferState;
                // State 5 ends the wait too, so a transfer that stays there fails the caller's
                // comparison at once and not after the whole timeout.
                return state == 5 || state == 6 || state == 7;
            },
            timeoutMs));
        return GetPlaylistController()->GetMovie(id)->transferState;
    }

    // The tests pair ftpType 0 with the plain FTP server, 1 with the one using explicit TLS and 2
    // with sshd. The path is the remote folder; the file name comes from the item.
    static std::shared_ptr<FTPFileTransferAccount> ftpAccount(int ftpType, quint16 port,
                                                              const QString& path) {
        auto account = std::make_shared<FTPFileTransferAccount>();
        account->host = "127.0.0.1";
        account->port = port;
        account->username = LocalTestUser::name;
        account->password = LocalTestUser::password;
        account->ftpType = ftpType;
        account->scheme = "ftp";
        account->path = path;
        return account;
    }
};

// Runs the same four uploads over FTP and SFTP, with a new served folder for each protocol.
// Nothing here creates up/new, so the first upload has to make both levels itself.
TEST_F(UploadControllerTest, FtpAndSftpMakeFoldersReplaceFilesAndKeepNames) {
    QString error;
    ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
    // The key of the freshly started sshd is not known yet, so the question is answered with yes;
    // otherwise the SFTP round could not connect unattended.
    curlframe::newHostKeyPrompt() = [](const QString&, const QString&) { return true; };
    for (const int ftpType : {0, 2}) {
        SCOPED_TRACE(ftpType);
        SharedFolder served;
        // Qt's flags use one hex digit each for owner, user, group and other, and 7 is read, write
        // and execute. The server stores files as the test user, who needs write access to a
        // folder made by the test process.
        QFile::setPermissions(served.path(), QFileDevice::Permissions(0x7777));
        // Only one of the two servers is started per round. Both pointers are declared after the
        // folder, so the server is destroyed before the folder it serves.
        std::unique_ptr<VsftpdServer> ftp;
        std::unique_ptr<SshdServer> sftp;
        quint16 port = 0;
        if (ftpType == 0) {
            ftp = std::make_unique<VsftpdServer>(served.path(), VsftpdServer::Mode::Plain);
            ASSERT_TRUE(ftp->running()) << ftp->error().toStdString();
            port = ftp->port();
        } else {
            sftp = std::make_unique<SshdServer>(served.path());
            ASSERT_TRUE(sftp->running()) << sftp->error().toStdString();
            port = sftp->port();
        }
        // FTP paths start at the login folder (the served one); SFTP paths are absolute.
        const QString remote = (ftpType == 2 ? served.path() : QString()) + "/up/new";
        // The repeated name checks replacement: after the second row the file must have 2000
        // bytes, not 1000 or 3000. The other names hold characters with a meaning in URLs:
        // unescaped, "a#b.mov" would end at "a" and the percent sign would start an escape.
        const struct {
            const char* name;
            qint64 size;
        } rows[] = {{"a b.mov", 1000}, {"a b.mov", 2000}, {"a#b.mov", 10}, {"50%.mov", 5}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            auto account = ftpAccount(ftpType, port, remote);
            Movie* movie = item(localFile(row.name, row.size), account);
            ASSERT_EQ(6, upload(movie)) << movie->transferStatusText.toStdString();
            EXPECT_EQ("Upload complete", movie->transferStatusText);
            EXPECT_EQ(100, movie->transferProgress);
            EXPECT_FALSE(movie->uploading);
            EXPECT_EQ(row.size, QFileInfo(served.path() + "/up/new/" + row.name).size());
            // The url stays on the account after the upload, so it must not carry the password.
            // fileName() returns the last segment decoded, which shows that "50%.mov" was escaped
            // exactly once.
            EXPECT_TRUE(account->url.password().isEmpty());
            EXPECT_EQ(QString(row.name), account->url.fileName());
        }
    }
    EXPECT_FALSE(transferLog().contains(LocalTestUser::password));
}

TEST_F(UploadControllerTest, TheUploadPromptStartsTheUploadAgainOrEndsIt) {
    QString error;
    ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
    SharedFolder served;
    QFile::setPermissions(served.path(), QFileDevice::Permissions(0x7777));
    VsftpdServer server(served.path(), VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    // The prompt is not handed to the controller; it only has to exist before the upload starts,
    // and the test then waits for it to show up.
    FileTransferUploadAuthDialog prompt;
    // Cancel first: OK keeps the typed pair for the server, which then answers by itself.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto account = ftpAccount(0, server.port(), "in");
        // The wrong password makes the server refuse the login, which is what brings up the
        // prompt.
        account->password = "not the password";
        const QString name = ok ? "typed.mov" : "cancelled.mov";
        Movie* movie = item(localFile(name, 1000), account);
        const unsigned int id = movie->id;
        GetUploadController()->addUploadTask(id);
        ASSERT_TRUE(waitFor([&prompt] { return prompt.isVisible(); }, 30000))
            << movie->transferStatusText.toStdString();
        EXPECT_EQ("Waiting Authentication", movie->transferStatusText);
        EXPECT_EQ(LocalTestUser::name, prompt.lineEditUsername->text());
        if (ok) {
            // Only the password is typed, because the prompt has already taken the user name from
            // the account, as checked above.
            prompt.lineEditPassword->setText(LocalTestUser::password);
            // QPixmap::save does not create folders, so the output folder has to exist before the
            // picture is written.
            QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
            EXPECT_TRUE(prompt.grab().save(MIRELO_TEST_OUTPUT_DIR "/upload-prompt.png"));
            prompt.pushButtonOk->click();
            // Nothing is added to the controller again: after OK the same item has to carry on by
            // itself to state 6.
            ASSERT_EQ(6, waitForEnd(movie)) << movie->transferStatusText.toStdString();
            EXPECT_EQ("Upload complete", movie->transferStatusText);
            EXPECT_EQ(1000, QFileInfo(served.path() + "/in/typed.mov").size());
        } else {
            // Cancelling takes effect within the click, so the checks follow without a wait. A
            // cancelled item also ends with its progress at 100, and only the error flag and the
            // text tell it from a finished one.
            prompt.pushButtonCancel->click();
            EXPECT_EQ("Transfer Cancelled", movie->transferStatusText);
            EXPECT_TRUE(movie->transferStatusIsError);
            EXPECT_FALSE(movie->uploading);
            EXPECT_EQ(100, movie->transferProgress);
            EXPECT_FALSE(QFileInfo::exists(served.path() + "/in/cancelled.mov"));
        }
        EXPECT_FALSE(prompt.isVisible());
    }
    EXPECT_FALSE(transferLog().contains(LocalTestUser::password));
}

TEST_F(UploadControllerTest, AnUploadStoppedMidwayEndsAsUploadError) {
    QString error;
    ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
    SharedFolder served;
    QFile::setPermissions(served.path(), QFileDevice::Permissions(0x7777));
    VsftpdServer server(served.path(), VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    // The size keeps the upload running long enough to be stopped, while the sparse file costs
    // hardly any disk space.
    Movie* movie = item(localFile("big.mov", 2048 * kMiB, 0), ftpAccount(0, server.port(), "in"));
    const unsigned int id = movie->id;
    GetUploadController()->addUploadTask(id);
    ASSERT_TRUE(
        waitFor([id] { return GetPlaylistController()->GetMovie(id)->transferState == 2; }, 30000));
    // Writing 5 from outside is the request to stop; the controller notices it during the transfer
    // and ends the item with 7. waitForEnd would not do here, because it accepts 5 and would
    // return at once with the value just written.
    movie->transferState = 5;
    ASSERT_TRUE(
        waitFor([id] { return GetPlaylistController()->GetMovie(id)->transferState == 7; }, 30000));
    EXPECT_EQ("Upload Error", movie->transferStatusText);
    // A partial file may remain on the server, so only its being shorter than the source is
    // checked. QFileInfo reports 0 for a missing file, which passes as well.
    EXPECT_LT(QFileInfo(served.path() + "/in/big.mov").size(), 2048 * kMiB);
}

// Sends the controller's requests to a local fake through a routing network manager. What the fake
// receives lands under root, where the tests compare it with the source.
class S3UploadTest : public UploadControllerTest {
protected:
    void SetUp() override {
        UploadControllerTest::SetUp();
        fake = std::make_unique<transfertest::LocalFake>(
            "s3accountfake.py", QStringList{"serve", root.path(), "shots", "1000"});
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // TearDown has to cope with a manager that was never made.
        ASSERT_FALSE(fake->endpoint.isEmpty());
        manager = std::make_unique<transfertest::RoutingManager>(fake->endpoint);
        GetUploadController()->setNetworkManager(manager.get());
    }
    void TearDown() override {
        // The controller was given a plain pointer to the manager, so it is dropped while the
        // manager still exists; the members go later, with the fixture.
        UploadController::instance.reset();
        UploadControllerTest::TearDown();
    }

    static std::shared_ptr<S3FileTransferAccount> s3Account() {
        auto account = std::make_shared<S3FileTransferAccount>();
        // The bucket has to be the one named when the fake was started in SetUp.
        account->bucket = "shots";
        account->keyId = "AKIDMIRELOACCOUNT";
        account->secretKey = "mirelo/account+secret";
        account->region = "US East (Ohio) us-east-2";
        account->path = "in";
        return account;
    }
    static int requestsInFlight() {
        // Replies are children of their manager, so this counts them from their creation until
        // they are deleted, finished or not.
        return static_cast<int>(
            GetUploadController()->networkManager->findChildren<QNetworkReply*>().size());
    }

    // Members are destroyed in reverse order: first the manager, then the fake it points to, and
    // last the folder the fake serves.
    QTemporaryDir root;
    std::unique_ptr<transfertest::LocalFake> fake;
    std::unique_ptr<transfertest::RoutingManager> manager;
};

TEST_F(S3UploadTest, HashingTheSizeLimitAndAnswersOtherThan200) {
    // 5 GiB cannot go in one request: refused before anything is sent.
    Movie* huge = item(localFile("huge.mov", UploadController::kS3MaxSize, 0), s3Account());
    // The refusal happens inside the call, so the checks need no wait. A file of exactly the limit
    // is already too large.
    GetUploadController()->addUploadTask(huge->id);
    EXPECT_EQ("AWS Max Size Error", huge->transferStatusText);
    EXPECT_EQ(7, huge->transferState);
    EXPECT_EQ(0, requestsInFlight());

    // An unknown hash is computed first and kept on the item.
    const QString path = localFile("shot.mov", 3 * kMiB + 5);
    // The file is five bytes longer than a whole number of kMiB, so hashing in blocks has to
    // handle a short last block.
    Movie* movie = item(path, s3Account());
    GetUploadController()->addUploadTask(movie->id);
    // The first stage is visible as soon as the call returns, because the test has not yet waited
    // and the rest follows during waitForEnd.
    EXPECT_EQ("Calculating Hash", movie->transferStatusText);
    EXPECT_EQ(1, movie->transferState);
    EXPECT_EQ(6, waitForEnd(movie)) << movie->transferStatusText.toStdString();
    EXPECT_EQ("Upload complete", movie->transferStatusText);
    // The expected value is computed from the file by the fixture, independently of the
    // controller.
    EXPECT_EQ(sha256(path).toStdString(), movie->sha256);
    EXPECT_EQ(3 * kMiB + 5, QFileInfo(root.filePath("in/shot.mov")).size());
    EXPECT_TRUE(movie->fileTransferAccount->url.toString().contains("X-Amz-Signature"));

    // A known hash is not computed again.
    Movie* again = item(path, s3Account());
    // With the hash copied over, the item goes straight to "Connecting" and its request exists on
    // return. The count of 1 also shows that the reply of the previous upload has been deleted.
    again->sha256 = movie->sha256;
    GetUploadController()->addUploadTask(again->id);
    EXPECT_EQ("Connecting", again->transferStatusText);
    EXPECT_EQ(1, requestsInFlight());
    EXPECT_EQ(6, waitForEnd(again)) << again->transferStatusText.toStdString();

    // A redirect is not an upload: it fails and the link stays unsent.
    Movie* moved = item(localFile("moved.mov", 100), s3Account());
    // Following the redirect could end in a 200 and pass for success. The exact status in the text
    // shows that the 301 itself was taken as the final answer.
    EXPECT_EQ(7, upload(moved));
    EXPECT_EQ("Upload Error: the server answered 301", moved->transferStatusText);
    EXPECT_FALSE(moved->fileTransferAccount->url.toString().contains("X-Amz-Signature"));

    // The log is read once, after all four items. The two positive checks prove that it has
    // content, which gives the checks for absent secrets their weight.
    const QByteArray log = transferLog();
    EXPECT_TRUE(log.contains("Connecting for upload to ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Upload error: HTTP 301")) << log.toStdString();
    EXPECT_FALSE(log.contains("X-Amz-Signature=")) << log.toStdString();
    EXPECT_FALSE(log.contains("mirelo/account+secret"));
}

TEST_F(S3UploadTest, AnUploadWhoseRequestCannotBeMadeAfterHashingEndsAsUploadError) {
    auto account = s3Account();
    // Without a region the account cannot make the signed request. That shows only after hashing,
    // so the failure comes from the later step and has to end the item there; otherwise it would
    // stay at the hashing stage until the wait times out.
    account->region.clear();
    Movie* movie = item(localFile("unsigned.mov", 1000), account);
    GetUploadController()->addUploadTask(movie->id);
    EXPECT_EQ("Calculating Hash", movie->transferStatusText);
    EXPECT_EQ(7, waitForEnd(movie, 10000)) << movie->transferStatusText.toStdString();
    EXPECT_EQ("Upload Error: the account could not make the request (is its region set?)",
              movie->transferStatusText);
    EXPECT_TRUE(movie->transferStatusIsError);
    EXPECT_FALSE(movie->uploading);
    EXPECT_EQ(0, requestsInFlight());
    EXPECT_TRUE(transferLog().contains("Upload error: the account could not make the request"))
        << transferLog().toStdString();
}

TEST_F(S3UploadTest, AFileJustUnderTheLimitIsHashedAndSentWithItsTrueHash) {
    // The edge of the limit, lowered so that a small file reaches it: one byte under goes.
    const qint64 limit = 3 * 1024 * 1024;
    // The limit is a member of this controller instance, so the lowered value disappears when
    // TearDown drops the instance.
    GetUploadController()->s3MaxSize = limit;
    // One byte under the limit is 3145727 bytes, the largest size still accepted.
    const QString path = localFile("edge.mov", limit - 1, 0);
    Movie* movie = item(path, s3Account());
    EXPECT_EQ(6, upload(movie)) << movie->transferStatusText.toStdString();
    // The fake leaves the hash of the bytes it received in this file, so the comparison covers
    // both the hashing and the body that was sent.
    QFile received(root.filePath("received-sha256.txt"));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromStdString(movie->sha256), received.readAll());
    // SHA-256 is 32 bytes, hence 64 hex digits. This rules out a match between two empty texts.
    EXPECT_EQ(64U, movie->sha256.size());
}

} // namespace

namespace {

// --- Remote listings ----------------------------------------------------------------------

class RemoteListingTest : public UploadControllerTest {
protected:
    void SetUp() override {
        UploadControllerTest::SetUp();
        // The browser controller is a singleton too. It is dropped on both sides of a test, so
        // that no account, entries or status carry over.
        TransferBrowserController::instance.reset();
    }
    void TearDown() override {
        TransferBrowserController::instance.reset();
        UploadControllerTest::TearDown();
    }
    //! Lists the account's folder to its end.
    static TransferBrowserController* list(std::shared_ptr<FileTransferAccount> account) {
        TransferBrowserController* controller = GetTransferBrowserController();
        controller->account = std::move(account);
        controller->update();
        // update() sets this text before it returns, and a change to any other text marks the end,
        // whether success, failure or an empty status. The later wait relies on that: an old
        // status left standing would look like a finished listing.
        EXPECT_EQ("Updating...", controller->statusString);
        EXPECT_TRUE(
            waitFor([controller] { return controller->statusString != "Updating..."; }, 30000));
        return controller;
    }
};

TEST_F(RemoteListingTest, FtpFoldersWithBlanksAndHiddenNames) {
    QString error;
    ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
    SharedFolder served;
    QDir().mkpath(served.path() + "/my shots/sub folder");
    served.add("my shots/a b.mov", QByteArray(1234, 'x'));
    served.add("my shots/.hidden.mov", "h");
    VsftpdServer server(served.path(), VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    TransferBrowserController* controller = list(ftpAccount(0, server.port(), "my shots"));
    EXPECT_EQ("", controller->statusString);
    // Keyed by name, so the order in which the server lists its entries does not matter.
    std::map<QString, std::pair<qint64, int>> seen;
    for (const RemoteFileInfo& entry : controller->files) {
        seen[entry.name] = {entry.size, entry.kind};
    }
    const std::map<QString, std::pair<qint64, int>> expected{{"a b.mov", {1234, 0}},
                                                             {"sub folder", {4096, 1}}};
    // The count is checked before the lookups, because operator[] would add a missing name. It is
    // also what catches the hidden file or a dot entry appearing in the list.
    EXPECT_EQ(expected.size(), seen.size());
    EXPECT_EQ(1234, seen["a b.mov"].first);
    EXPECT_EQ(0, seen["a b.mov"].second);
    EXPECT_EQ(1, seen["sub folder"].second);
    EXPECT_FALSE(transferLog().contains(LocalTestUser::password));
}

TEST_F(RemoteListingTest, ListingTextsAreReadLineByLine) {
    TransferBrowserController* controller = GetTransferBrowserController();
    controller->account = std::make_shared<FTPFileTransferAccount>();
    // Fed straight to the parser, with no server involved. The total line, the dot entries, the
    // hidden name and the blank line must vanish, which leaves "day one" and the name with a
    // non-ASCII letter, both with their blanks intact.
    const QString lines =
        "total 8\n"
        "drwxr-xr-x    2 1000     1000         4096 Dec 18 04:00 .\n"
        "drwxr-xr-x    2 1000     1000         4096 Dec 18 04:00 ..\n"
        "-rw-r--r--    1 1000     1000           12 Dec 18  2025 .secret\n"
        "drwxr-xr-x    2 1000     1000         4096 Dec 18  2025 day one\n"
        "\n"
        "-rw-r--r--    1 1000     1000           12 Dec 18  2025 \xc3\xa9 b.mov\n";
    QString crlf = lines;
    // Listings may come with CRLF line ends; a carriage return left on a name would make the two
    // results differ.
    crlf.replace("\n", "\r\n");
    QList<std::vector<QString>> names;
    for (const QString& text : {lines, crlf}) {
        // Emptied before each round, so that the second result cannot contain names from the
        // first.
        controller->files.clear();
        controller->onFinishedCurl(text, false);
        std::vector<QString> got;
        for (const RemoteFileInfo& entry : controller->files) {
            got.push_back(entry.name);
        }
        names << got;
    }
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ((std::vector<QString>{"day one", QString::fromUtf8("\xc3\xa9 b.mov")}), names[0]);
    // The flag alone reports the failure. With no reason given the status stays at the bare
    // "Error...", without the colon and cause seen in the tests below.
    controller->onFinishedCurl(QString(), true);
    EXPECT_EQ("Error...", controller->statusString);
}

TEST_F(RemoteListingTest, AFailedS3ListingShowsErrorAndNoEntries) {
    // Nothing listens on the free port, so the connection is refused straight away and no answer
    // ever reaches the listing code.
    transfertest::RoutingManager dead(
        QStringLiteral("http://127.0.0.1:%1").arg(mirelo::test::freePort()));
    GetTransferBrowserController()->setNetworkManager(&dead);
    auto account = std::make_shared<S3FileTransferAccount>();
    account->bucket = "shots";
    account->keyId = "AKIDMIRELOACCOUNT";
    account->secretKey = "mirelo/account+secret";
    account->region = "US East (Ohio) us-east-2";
    TransferBrowserController* controller = list(account);
    EXPECT_EQ("Error...: connection refused", controller->statusString);
    EXPECT_TRUE(controller->files.empty());
    EXPECT_TRUE(transferLog().contains("Browse error: ")) << transferLog().toStdString();
}

//! A tmpfs of 64 KiB mounted on a folder of its own for as long as the object lives, filled to
//! its last byte: every write there fails with "no space".
class FullDisk {
public:
    // Mounting needs privileges the test process may lack. The failure is therefore kept in error
    // with mounted left false, and the test has to check mounted before relying on the full disk.
    FullDisk() {
        if (::mount("tmpfs", dir.path().toUtf8().constData(), "tmpfs", 0, "size=64k") != 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted = true;
        QFile filler(dir.filePath("filler"));
        if (filler.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'f');
            // QFile buffers small writes and would report success for them, so each block is
            // flushed to reach the file system. At most sixteen blocks of 4096 bytes fit into 64
            // KiB, after which the flush fails and ends the loop.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
    }
    ~FullDisk() {
        // The body of the destructor runs before dir is destroyed, so the mount is gone when the
        // temporary folder is removed. MNT_DETACH detaches it even if a file there is still open.
        if (mounted) {
            ::umount2(dir.path().toUtf8().constData(), MNT_DETACH);
        }
    }
    // A copy would unmount the same folder a second time.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QTemporaryDir dir;
    bool mounted = false;
    QString error;
};

TEST_F(RemoteListingTest, TransferFailuresSayWhyInTheRowAndTheBrowsersStatus) {
    QString error;
    ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
    SharedFolder served;
    served.add("shot.mov", QByteArray(512 * 1024, 'x'));
    // A folder the test user may not write in: the server answers a store there with 553.
    ASSERT_TRUE(QDir().mkpath(served.path() + "/locked"));
    QFile::setPermissions(served.path() + "/locked",
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther);
    VsftpdServer plain(served.path(), VsftpdServer::Mode::Plain);
    ASSERT_TRUE(plain.running()) << plain.error().toStdString();
    // Declared before the server that receives its address, so it outlives that server.
    mirelo::test::TestCertificates selfSigned(true);
    VsftpdServer untrusted(served.path(), VsftpdServer::Mode::ExplicitTls, &selfSigned);
    ASSERT_TRUE(untrusted.running()) << untrusted.error().toStdString();
    const quint16 closed = mirelo::test::freePort();
    FullDisk full;
    ASSERT_TRUE(full.mounted) << "no tmpfs: " << full.error.toStdString();

    //! A download item of the served file through an FTP account.
    const auto downloadItem = [&](int ftpType, quint16 port) {
        auto account = ftpAccount(ftpType, port, QString());
        QUrl url;
        url.setScheme(account->getFtpScheme());
        url.setHost("127.0.0.1");
        url.setPort(port);
        url.setUserName(LocalTestUser::name);
        url.setPath("/shot.mov");
        account->url = url;
        Movie* movie = GetPlaylistController()->NewMovie(url.toString().toStdString(), "shot.mov");
        movie->fileTransferAccount = account;
        return movie;
    };
    struct Row {
        const char* name;
        bool upload;
        int ftpType;
        quint16 port;
        bool fullDisk;
        const char* text;
    };
    // The upload flag chooses both the item and the controller, and the last field is the complete
    // status text expected in the row.
    const Row rows[] = {
        {"server down", false, 0, closed, false, "Download Error: connection refused"},
        {"untrusted certificate", false, 1, untrusted.port(), false,
         "Download Error: certificate not trusted"},
        {"full disk", false, 0, plain.port(), true, "Download Error: disk full"},
        {"553", true, 0, plain.port(), false, "Upload Error: the server refused the file (553)"},
        {"upload, server down", true, 0, closed, false, "Upload Error: connection refused"},
    };
    // Kept so that the rows after the full disk, and whatever follows the loop, use the normal
    // download folder again.
    const std::string downloads = GetApplicationState()->downloadFolder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GetApplicationState()->downloadFolder =
            row.fullDisk ? full.dir.path().toStdString() : downloads;
        // Uploads go to the locked folder. With the server up, the login succeeds and the store is
        // refused with 553; with the server down, the connection fails before the folder matters.
        Movie* movie =
            row.upload ? item(localFile("up.mov", 300 * 1024), ftpAccount(0, row.port, "locked"))
                       : downloadItem(row.ftpType, row.port);
        // The lambda is called on the spot, so that starting and waiting fit into one expression.
        // waitForEnd serves both directions because downloads report through the same
        // transferState.
        const int state = row.upload ? upload(movie) : [&] {
            GetDownloadController()->addDownloadTask(movie->id);
            return waitForEnd(movie);
        }();
        EXPECT_EQ(7, state);
        EXPECT_EQ(QString(row.text), movie->transferStatusText);
        EXPECT_TRUE(movie->transferStatusIsError);
    }
    GetApplicationState()->downloadFolder = downloads;

    // The browser's status: the server down, a certificate not trusted.
    struct Listing {
        int ftpType;
        quint16 port;
        const char* status;
    };
    for (const Listing& listing :
         {Listing{0, closed, "Error...: connection refused"},
          Listing{1, untrusted.port(), "Error...: certificate not trusted"}}) {
        SCOPED_TRACE(listing.status);
        // The same controller is used for both listings. update() puts "Updating..." in place of
        // the first error, so that error cannot be taken for the second result.
        TransferBrowserController* controller = list(ftpAccount(listing.ftpType, listing.port, ""));
        EXPECT_EQ(QString(listing.status), controller->statusString);
    }
    // No reason holds the password.
    EXPECT_FALSE(transferLog().contains(LocalTestUser::password));
}

} // namespace

namespace {

TEST_F(UploadControllerTest, NewProxyCredentialsSendAgainOnlyTheUploadsAtZero) {
    RangeFileServer server{false};
    // The stalled answers keep the requests open, so the replies are still unfinished when the
    // proxy question arrives.
    server.setPlan([](const mirelo::test::HttpRequest&, int) {
        RangeFault fault;
        fault.stall = true;
        return fault;
    });
    UploadController* controller = GetUploadController();
    int asked = 0;
    controller->proxyPrompt = [&asked](const QString&, QString& user, QString& password) {
        ++asked;
        user = "proxy-user";
        password = "proxy-secret";
        return true;
    };
    QList<QNetworkReply*> replies;
    for (const int progress : {0, 30, 0}) {
        Movie* movie = GetPlaylistController()->NewMovie("/local/a.mov", "a");
        movie->transferProgress = progress;
        QNetworkReply* reply =
            controller->networkManager->get(QNetworkRequest(QUrl(server.url("/upload"))));
        // The property ties a reply to its item, which is how the controller can find the progress
        // belonging to it.
        reply->setProperty("movieId", movie->id);
        replies << reply;
    }
    ASSERT_TRUE(waitFor([&server] { return server.requests().size() == 3; }));
    QAuthenticator authenticator;
    // Called directly, so no proxy is needed. One question has to serve all three replies, and its
    // answer goes both to the authenticator and to the application state.
    controller->onProxyAuthenticationRequired(QNetworkProxy(), &authenticator);
    EXPECT_EQ(1, asked);
    EXPECT_EQ("proxy-user", authenticator.user());
    EXPECT_EQ("proxy-user", GetApplicationState()->proxyUsername);
    // A property that was never set converts to 0. Progress values 0, 30 and 0 therefore give 1, 0
    // and 1: the upload already at 30 is neither marked nor stopped.
    const QList<int> resubmitted{replies[0]->property("resubmit").toInt(),
                                 replies[1]->property("resubmit").toInt(),
                                 replies[2]->property("resubmit").toInt()};
    EXPECT_EQ((QList<int>{1, 0, 1}), resubmitted);
    EXPECT_FALSE(replies[1]->isFinished());
    // The stalled reply would not finish by itself, so the test ends it.
    replies[1]->abort();
}

} // namespace

namespace {

TEST_F(UploadControllerTest, AnOssUploadStartsAtOnceAndPointsTheAccountAtItsLink) {
    QTemporaryDir root;
    transfertest::LocalFake fake("ossfake.py", {"serve", root.path(), "clips", "2"});
    ASSERT_FALSE(fake.endpoint.isEmpty());
    transfertest::RoutingManager manager(fake.endpoint);
    GetUploadController()->setNetworkManager(&manager);
    auto account = std::make_shared<AliCloudFileTransferAccount>();
    account->bucket = "clips";
    account->host = "oss-cn-hangzhou.aliyuncs.com";
    account->keyId = "LTAIMIRELOTEST";
    account->secretKey = "mirelo+oss/secret=";
    account->path = "day";
    Movie* movie = item(localFile("take 1.mov", 4096), account);
    // Set to a value that is neither an end state nor the hashing state, so the checks below can
    // tell that addUploadTask left it alone. The text goes straight to "Connecting", with no hash
    // computed first.
    movie->transferState = 4;
    GetUploadController()->addUploadTask(movie->id);
    EXPECT_EQ("Connecting", movie->transferStatusText);
    EXPECT_EQ(4, movie->transferState); // left as it was until the first progress report
    EXPECT_EQ(6, waitForEnd(movie)) << movie->transferStatusText.toStdString();
    EXPECT_EQ(4096, QFileInfo(root.filePath("day/take 1.mov")).size());
    EXPECT_TRUE(account->url.toString().contains("Signature="))
        << account->url.toString().toStdString();
    EXPECT_FALSE(transferLog().contains("Signature=")) << transferLog().toStdString();
    // The manager is local to this test and is destroyed when the body ends, before TearDown runs,
    // so the controller holding its pointer has to go here.
    UploadController::instance.reset();
}

} // namespace

namespace {

TEST_F(RemoteListingTest, AWrongPasswordTriesTheRememberedOneOnceThenAsks) {
    QString error;
    ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
    SharedFolder served;
    VsftpdServer server(served.path(), VsftpdServer::Mode::Plain);
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    auto account = ftpAccount(0, server.port(), "");
    account->password = "not the password";
    // Remembered credentials are filed under scheme, host and port, so these have to match the
    // account's server for the pair to be found.
    QUrl where;
    where.setScheme("ftp");
    where.setHost("127.0.0.1");
    where.setPort(server.port());
    // The remembered password is wrong as well, so that the second attempt also fails and only
    // asking is left.
    GetPlaylistController()->AddPasswordAndUserNameToTempStore(
        {LocalTestUser::name, "remembered but wrong"}, where);
    FileTransferBrowseAuthDialog prompt;
    TransferBrowserController* controller = GetTransferBrowserController();
    controller->account = account;
    controller->update();
    ASSERT_TRUE(waitFor([&prompt] { return prompt.isVisible(); }, 30000));
    // Waiting for the user is not an error: the status is empty, just as after a successful
    // listing, and only the visible prompt tells the two apart.
    EXPECT_EQ("", controller->statusString);
    EXPECT_TRUE(controller->files.empty());
    // One masked line comes from the account's own password and one from the remembered one. A
    // count of 1 would mean the store was not used, and 3 that a password was tried again.
    EXPECT_EQ(2, transferLog().count("PASS ****")) << transferLog().toStdString();
    EXPECT_FALSE(transferLog().contains("remembered but wrong"));
}

} // namespace
