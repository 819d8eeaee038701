// libcurl downloads from FTP accounts against vsftpd (plain, explicit and implicit TLS) and from
// SFTP accounts against sshd with the program's own known-hosts file.
#include "app/core/filelog.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "tests/app/transfer/downloadfixture.h"
#include "tests/fakes/localservers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

using namespace downloadtest;
using mirelo::test::LocalTestUser;
using mirelo::test::SharedFolder;
using mirelo::test::SshdServer;
using mirelo::test::TestCertificates;
using mirelo::test::VsftpdServer;

namespace {

//! Relays the connections it takes on 127.0.0.1 to a local port, and cuts each one off, both
//! ways, once `cutAfter` bytes have come back from that port: a connection lost mid-transfer.
class CuttingRelay {
public:
    // Port 0 lets the system pick a free port, which port() then reports. Each connection taken
    // gets its own upstream socket and its own byte count.
    CuttingRelay(quint16 target, qint64 cutAfter) {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this, target, cutAfter] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* client = server.nextPendingConnection()) {
                // The upstream socket is the client's child and is deleted along with it.
                auto* upstream = new QTcpSocket(client);
                // The count is shared with the handler, because it has to outlive this function
                // and go on from one read to the next.
                auto back = std::make_shared<qint64>(0);
                upstream->connectToHost(QHostAddress::LocalHost, target);
                QObject::connect(client, &QTcpSocket::readyRead, upstream,
                                 [client, upstream] { upstream->write(client->readAll()); });
                // What the client sent before the upstream was connected may still be unread, and
                // no further signal need come for it, so it is passed on here.
                QObject::connect(upstream, &QTcpSocket::connected, upstream,
                                 [client, upstream] { upstream->write(client->readAll()); });
                QObject::connect(upstream, &QTcpSocket::readyRead, client,
                                 [client, upstream, back, cutAfter] {
                                     const QByteArray bytes = upstream->readAll();
                                     *back += bytes.size();
                                     client->write(bytes);
                                     // The count covers all bytes from the server, handshake and
                                     // login included, not just file data, so the limit has to
                                     // leave room for those.
                                     if (*back > cutAfter) {
                                         // abort() drops a connection at once, along with anything
                                         // still unsent, so the client sees a break and not an
                                         // orderly end.
                                         upstream->abort();
                                         client->abort();
                                     }
                                 });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

private:
    QTcpServer server;
};

// The fixture holds the folder to serve and the expected bytes. Tests start their own servers on
// that folder, make an item with ftpItem, run it with download and compare the result through
// fileOf.
class CurlFtpTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        QString error;
        // A fatal failure here keeps GoogleTest from running the test body, so no test runs
        // without the login user.
        ASSERT_TRUE(LocalTestUser::ensure(error)) << error.toStdString();
        GetApplicationState()->enableLoggingAllFileTransferAccounts = true;
        // The 17 extra bytes make the size no multiple of a block, so a last, partly filled block
        // has to arrive too.
        QFile source(sourceFile("source.mov", 3 * kMiB + 17));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        bytes = source.readAll();
        // The name has a #, a space and a percent sign, each of which must be encoded in an
        // address. A plain # would end the path at "a".
        served.add("a#b 50%.mov", bytes);
        // A host key kept by an earlier run would silence the question about a new key, so each
        // test starts without known hosts.
        QFile::remove(curlframe::knownHostsPath());
    }
    void TearDown() override {
        qunsetenv("CA_BUNDLE");
        // A test's prompt may refer to its local variables, so it must not stay installed once the
        // test is over.
        curlframe::newHostKeyPrompt() = nullptr;
        QFile::remove(curlframe::knownHostsPath());
        DownloadTest::TearDown();
    }

    //! An item whose FTP account names the served file.
    Movie* ftpItem(int ftpType, int sslType, quint16 port, const QString& name = "a#b 50%.mov") {
        auto account = std::make_shared<FTPFileTransferAccount>();
        account->host = "127.0.0.1";
        account->port = port;
        account->username = LocalTestUser::name;
        account->password = LocalTestUser::password;
        account->ftpType = ftpType;
        account->sslConnectionType = sslType;
        account->scheme = "ftp";
        QUrl url;
        url.setScheme(account->getFtpScheme());
        url.setHost("127.0.0.1");
        url.setPort(port);
        // The address carries the user name but not the password, which is set on the account
        // alone.
        url.setUserName(LocalTestUser::name);
        // FTP paths start at the login folder (the served one); SFTP paths are absolute.
        url.setPath((ftpType == 2 ? served.path() : QString()) + "/" + name, QUrl::DecodedMode);
        account->url = url;
        Movie* movie = GetPlaylistController()->NewMovie(url.toString().toStdString(), "shot.mov");
        movie->fileTransferAccount = account;
        return movie;
    }

    //! Downloads the item; its final state.
    static int download(Movie* movie) {
        const unsigned int id = movie->id;
        GetDownloadController()->addDownloadTask(id);
        // EXPECT is used because ASSERT needs a function that returns nothing. After a timeout the
        // state returned is not a final one, so the caller's comparison fails as well.
        EXPECT_TRUE(waitFor(
            [id] {
                const int state = GetPlaylistController()->GetMovie(id)->transferState;
                return state == 5 || state == 6 || state == 7;
            },
            60000));
        return movie->transferState;
    }

    QByteArray fileOf(Movie* movie) const {
        QFile file(QString::fromStdString(movie->filePath));
        // A file that cannot be opened gives an empty array, the same as an empty file. Comparing
        // with the served bytes then fails, and isEmpty() holds when there is no file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray transferLog() {
        QFile log(FileLog::GetLogFolder() + "/Mirelo Player/filetransfers.txt");
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    SharedFolder served;
    QByteArray bytes;
};

TEST_F(CurlFtpTest, FtpAndFtpsReachTheFileAndVerifyTheServer) {
    TestCertificates trusted;
    TestCertificates selfSigned(true);
    // Only the first authority is made known to the client. The self-signed certificate does not
    // come from it, so that row must end in state 7 although its server works.
    qputenv("CA_BUNDLE", trusted.caPath().toUtf8());
    struct Row {
        const char* name;
        VsftpdServer::Mode mode;
        int ftpType;
        int sslType;
        const TestCertificates* certificates;
        int state;
    };
    const Row rows[] = {
        {"plain", VsftpdServer::Mode::Plain, 0, 0, nullptr, 6},
        {"explicit TLS", VsftpdServer::Mode::ExplicitTls, 1, 0, &trusted, 6},
        {"implicit TLS", VsftpdServer::Mode::ImplicitTls, 1, 1, &trusted, 6},
        {"self-signed", VsftpdServer::Mode::ExplicitTls, 1, 0, &selfSigned, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has its own server, which lives for one pass, so the port is read anew for each
        // item.
        VsftpdServer server(served.path(), row.mode, row.certificates);
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        Movie* movie = ftpItem(row.ftpType, row.sslType, server.port());
        EXPECT_EQ(row.state, download(movie)) << movie->transferStatusText.toStdString();
        if (row.state == 6) {
            EXPECT_TRUE(fileOf(movie) == bytes);
        }
    }
    const QByteArray log = transferLog();
    // The masked line shows that a login was logged, which gives the search for the password below
    // its meaning.
    EXPECT_TRUE(log.contains("PASS ****")) << log.left(3000).toStdString();
    EXPECT_FALSE(log.contains(LocalTestUser::password));
}

// A file the server will not send: missing, or there and not readable by the account's user.
TEST_F(CurlFtpTest, RefusedFilesSayWhetherTheyAreMissingOrMayNotBeRead) {
    const QString unreadable = served.add("locked.mov", bytes);
    // Reading is left to the file's owner, so the rows for this file hold only if the login user
    // is neither that owner nor root.
    QFile::setPermissions(unreadable, QFile::ReadOwner | QFile::WriteOwner);
    // SetUp removed the known hosts, so the first SFTP row meets a new key. Accepting it lets the
    // test get as far as the file.
    curlframe::newHostKeyPrompt() = [](const QString&, const QString&) { return true; };
    VsftpdServer ftp(served.path(), VsftpdServer::Mode::Plain);
    ASSERT_TRUE(ftp.running()) << ftp.error().toStdString();
    SshdServer sftp(served.path());
    ASSERT_TRUE(sftp.running()) << sftp.error().toStdString();
    struct Row {
        const char* name;
        int ftpType;
        const char* file;
        const char* text;
    };
    // FTP answers 550 in both cases, so the code alone cannot tell a missing file from a locked
    // one, and the two texts still have to differ.
    const Row rows[] = {
        {"FTP, missing", 0, "gone.mov", "Download Error: the server has no such file (550)"},
        {"FTP, not readable", 0, "locked.mov", "Download Error: permission denied (550)"},
        {"SFTP, missing", 2, "gone.mov", "Download Error: the server has no such file"},
        {"SFTP, not readable", 2, "locked.mov", "Download Error: the server refused the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Movie* movie =
            ftpItem(row.ftpType, 0, row.ftpType == 2 ? sftp.port() : ftp.port(), row.file);
        EXPECT_EQ(7, download(movie));
        EXPECT_EQ(row.text, movie->transferStatusText);
    }
}

// An SFTP connection lost in the middle of the file: the row says so in the program's words,
// the transfer log keeps libcurl's.
TEST_F(CurlFtpTest, AnSftpConnectionCutMidTransferSaysItBrokeOff) {
    curlframe::newHostKeyPrompt() = [](const QString&, const QString&) { return true; };
    SshdServer sftp(served.path());
    ASSERT_TRUE(sftp.running()) << sftp.error().toStdString();
    // The cut comes after 512 KiB of a file of about 3 MiB, which leaves room for the handshake
    // and falls well inside the data.
    CuttingRelay relay(sftp.port(), 512 * 1024);
    Movie* movie = ftpItem(2, 0, relay.port());
    EXPECT_EQ(7, download(movie));
    EXPECT_EQ("Download Error: the connection broke off", movie->transferStatusText);
    // The part received before the cut must not be left as the item's file.
    EXPECT_TRUE(fileOf(movie).isEmpty());
    EXPECT_TRUE(transferLog().contains("Error in the SSH layer"))
        << transferLog().right(1500).toStdString();
}

TEST_F(CurlFtpTest, SftpAsksAboutANewKeyOnceAndAChangedOneOnlyWithBothFingerprints) {
    int asked = 0;
    QString first;
    curlframe::newHostKeyPrompt() = [&](const QString& host, const QString& fingerprint) {
        ++asked;
        EXPECT_EQ("127.0.0.1", host);
        EXPECT_TRUE(fingerprint.startsWith("SHA256:"));
        // Kept for later: the changed key's box has to show this same fingerprint as the one
        // trusted before.
        first = fingerprint;
        return true;
    };
    quint16 port = 0;
    {
        // The inner scope ends the first server, which frees its port for the one with the other
        // key.
        SshdServer server(served.path());
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        port = server.port();
        // The second round meets a key that is already stored, so the count of questions stays at
        // 1.
        for (int round = 0; round < 2; ++round) {
            Movie* movie = ftpItem(2, 0, port);
            EXPECT_EQ(6, download(movie)) << movie->transferStatusText.toStdString();
            EXPECT_TRUE(fileOf(movie) == bytes);
        }
        EXPECT_EQ(1, asked);
    }
    // The server comes back with another key: the changed key's box names the host, the key
    // trusted before and the one offered now. Refused, nothing is downloaded and the row says
    // why; trusted by an explicit choice, the new key replaces the old one.
    SshdServer changed(served.path(), port);
    ASSERT_TRUE(changed.running()) << changed.error().toStdString();
    QStringList boxes;
    bool trust = false;
    // The real prompt is put back at the end, because the replacement refers to locals of this
    // test and the box itself has a test of its own.
    const auto shownBox = curlframe::changedHostKeyPrompt();
    curlframe::changedHostKeyPrompt() = [&](const QString& host, const QString& stored,
                                            const QString& offered) {
        boxes << host + " " + stored + " " + offered;
        EXPECT_EQ(first, stored);
        EXPECT_TRUE(offered.startsWith("SHA256:"));
        EXPECT_NE(stored, offered);
        // The variable is read when the prompt is called, so setting it to true further down
        // changes the answer without a new prompt.
        return trust;
    };
    Movie* refused = ftpItem(2, 0, port);
    EXPECT_EQ(7, download(refused));
    EXPECT_EQ("Download Error: host key not trusted", refused->transferStatusText);
    EXPECT_EQ(1, boxes.size());
    EXPECT_TRUE(boxes.value(0).startsWith("127.0.0.1 SHA256:")) << boxes.value(0).toStdString();
    trust = true;
    Movie* trusted = ftpItem(2, 0, port);
    EXPECT_EQ(6, download(trusted)) << trusted->transferStatusText.toStdString();
    EXPECT_TRUE(fileOf(trusted) == bytes);
    // This third download must raise no box: one came with the refusal and one with the
    // acceptance, so the count stays at 2.
    Movie* again = ftpItem(2, 0, port);
    EXPECT_EQ(6, download(again));
    EXPECT_EQ(2, boxes.size()) << "the new key was not kept";
    // A changed key must not go through the question for new hosts, which would show one
    // fingerprint and hide that a key was replaced.
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(transferLog().contains(LocalTestUser::password));
    curlframe::changedHostKeyPrompt() = shownBox;
}

TEST(ChangedHostKeyBox, NamesTheHostAndBothKeysAndRefusesByDefault) {
    const std::function<bool(const QString&, const QString&, const QString&)> prompt =
        curlframe::changedHostKeyPrompt();
    ASSERT_TRUE(prompt);
    QString text;
    QString defaultButton;
    QStringList buttons;
    // Return in the box, as a person pressing it at once.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        text = box->text();
        // A box may have no default button; the text is then empty and the comparison with
        // "Refuse" fails without a null pointer being used.
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
        box->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/changed-host-key-box.png");
        // This comes last, since Return presses the default button and closes the box; its text,
        // buttons and picture have to be taken before.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The prompt returns false for a refusal, so this shows that pressing Return without reading
    // does not trust the new key.
    EXPECT_FALSE(prompt("files.example.com", "SHA256:OLDOLDOLD", "SHA256:NEWNEWNEW"));
    EXPECT_TRUE(text.contains("files.example.com")) << text.toStdString();
    EXPECT_TRUE(text.contains("SHA256:OLDOLDOLD")) << text.toStdString();
    EXPECT_TRUE(text.contains("SHA256:NEWNEWNEW")) << text.toStdString();
    EXPECT_EQ("Refuse", defaultButton);
    EXPECT_TRUE(buttons.contains("Trust the New Key")) << buttons.join("|").toStdString();
    // Escape refuses as well.
    QTimer::singleShot(0, [] {
        // The result of the call below is the actual check; this part just needs an open box to
        // send the key to.
        if (QWidget* box = QApplication::activeModalWidget()) {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    EXPECT_FALSE(prompt("files.example.com", "SHA256:OLDOLDOLD", "SHA256:NEWNEWNEW"));
}

TEST(UnknownServerBox, NamesTheHostAndItsKeyAndRefusesByDefault) {
    const std::function<bool(const QString&, const QString&)> prompt =
        curlframe::newHostKeyPrompt();
    ASSERT_TRUE(prompt);
    QString text;
    // Return and Escape, as a person pressing them at once.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // The timer runs inside the prompt call of the same pass, while the key it refers to still
        // exists. A new one is queued for each key, as each closes its own box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            text = box->text();
            QTest::keyClick(box, key);
        });
        EXPECT_FALSE(prompt("files.example.com", "SHA256:NEWNEWNEW")) << key;
        // The text is taken anew from each box before the key closes it, so both passes check what
        // their own box showed.
        EXPECT_TRUE(text.contains("files.example.com")) << text.toStdString();
        EXPECT_TRUE(text.contains("SHA256:NEWNEWNEW")) << text.toStdString();
    }
}

} // namespace
