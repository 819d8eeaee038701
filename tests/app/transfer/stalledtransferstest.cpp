// Servers that answer the login and then fall silent, on every HTTP route of the transfers: each
// request ends after the time-out without progress, the item as a failed download (the range
// engine after its retry), and neither "filetransfers.txt", the engine's log nor the debug
// output ever holds the account's password or the URL's signed query.
#include "app/core/filelog.h"
#include "app/playlist/playlistitem.h"
#include "app/transfer/multipartlog.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "app/transfer/transferendings.h"
#include "tests/app/transfer/downloadfixture.h"
#include "tests/app/transfer/localfake.h"
#include "tests/fakes/httpstestserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QPushButton>

using namespace downloadtest;

namespace {

constexpr int kStallMs = 1500;
const char* const kUser = "alice";
const char* const kPassword = "S3cretPw";
const char* const kSignature = "b0d9c3e7aa5ec4c1f6e2d8";

QStringList& debugLines() {
    static QStringList lines;
    return lines;
}

QMutex& debugMutex() {
    static QMutex mutex;
    return mutex;
}

void keepDebugLine(QtMsgType, const QMessageLogContext&, const QString& line) {
    QMutexLocker lock(&debugMutex());
    debugLines() << line;
}

QString namedLog(const char* name) {
    QFile file(FileLog::GetLogFolder() + "/Mirelo Player/" + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

//! Everything the transfers wrote: both named logs and the debug output.
QString everyLog() {
    QMutexLocker lock(&debugMutex());
    return namedLog("filetransfers.txt") + namedLog(MultipartLog::kNamedFile) +
           debugLines().join('\n');
}

void expectNoSecret(const QString& logs) {
    EXPECT_FALSE(logs.contains(kPassword)) << logs.toStdString();
    EXPECT_FALSE(logs.contains(kSignature)) << logs.toStdString();
    EXPECT_FALSE(logs.contains(QStringLiteral("%1:").arg(kUser))) << logs.toStdString();
}

class StalledTransfersTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        setTransferStallTimeoutMsForTests(kStallMs);
        MultipartLog::enabledFlag() = true;
        QFile::remove(FileLog::GetLogFolder() + "/Mirelo Player/filetransfers.txt");
        QFile::remove(FileLog::GetLogFolder() + "/Mirelo Player/" +
                      QLatin1String(MultipartLog::kNamedFile));
        debugLines().clear();
        previousHandler = qInstallMessageHandler(keepDebugLine);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        TransferBrowserController::instance.reset();
        MultipartLog::enabledFlag() = false;
        setTransferStallTimeoutMsForTests(0);
        DownloadTest::TearDown();
    }

    QtMessageHandler previousHandler = nullptr;
};

//! Asks for a login; once it comes, says nothing more.
mirelo::test::HttpResponse challengeThenStall(const mirelo::test::HttpRequest& request) {
    mirelo::test::HttpResponse response;
    if (!request.headers.contains("authorization")) {
        response.status = 401;
        response.headers << qMakePair(QByteArray("WWW-Authenticate"),
                                      QByteArray("Basic realm=\"media\""));
        response.body = "login first";
        return response;
    }
    response.stall = true;
    return response;
}

TEST_F(StalledTransfersTest, EveryDownloadRouteEndsAfterTheTimeOutWithoutASecretInItsLogs) {
    const struct {
        const char* name;
        bool singleGet;
        const char* path;
        const char* retried; //!< a log line of the engine's retry, when it retries
    } routes[] = {
        {"single GET", true, "/media/shot.mov", nullptr},
        {"ranges", false, "/media/shot.mov", "part 0 retry 1"},
        {"DASH", false, "/media/shot.mpd", nullptr},
        {"HLS", false, "/media/shot.m3u8", nullptr},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        mirelo::test::HttpsTestServer server(challengeThenStall);
        ASSERT_TRUE(server.listening());
        GetApplicationState()->disableMultiPartDownloads = route.singleGet;
        GetDownloadController()->multipartConfig.maxRetries = 1;
        QUrl url(server.url(route.path));
        url.setUserName(kUser);
        url.setPassword(kPassword);
        url.setQuery(QStringLiteral("X-Amz-Signature=%1&sig=%1").arg(kSignature));
        Movie* movie = remoteItem(route.name, url.toString());
        movie->fileTransferAccount->enableLogging = true;
        const unsigned int id = movie->id;

        QElapsedTimer clock;
        clock.start();
        GetDownloadController()->addDownloadTask(id);
        ASSERT_TRUE(waitFor(
            [id] {
                const Movie* m = GetPlaylistController()->GetMovie(id);
                return m->transferState == 5 || m->transferState == 6 || m->transferState == 7;
            },
            20000));
        const qint64 took = clock.elapsed();
        movie = GetPlaylistController()->GetMovie(id);
        EXPECT_EQ(7, movie->transferState);
        // The row says why: no progress, and after how many tries when the route retries.
        EXPECT_EQ(QStringLiteral("Download Error: no progress for %1 s%2")
                      .arg(kStallMs / 1000.0)
                      .arg(route.retried ? " after 1 retry" : ""),
                  movie->transferStatusText);
        EXPECT_TRUE(movie->transferStatusIsError);
        EXPECT_GE(took, kStallMs - 100);
        EXPECT_LT(took, (route.retried ? 3 : 2) * kStallMs + 4000);

        // The login went by the authenticator: the server saw it in its header, never in a URL.
        ASSERT_GE(server.requests().size(), 2);
        bool loggedIn = false;
        for (const auto& request : server.requests()) {
            loggedIn |= request.headers.value("authorization") ==
                        "Basic " + QByteArray(QByteArray(kUser) + ":" + kPassword).toBase64();
        }
        EXPECT_TRUE(loggedIn);

        const QString logs = everyLog();
        EXPECT_TRUE(logs.contains("Download Error")) << logs.toStdString();
        EXPECT_TRUE(logs.contains(QStringLiteral("no progress for %1 s").arg(kStallMs / 1000.0)))
            << logs.toStdString();
        EXPECT_TRUE(logs.contains(QStringLiteral("127.0.0.1:%1/media/shot").arg(server.port())))
            << logs.toStdString();
        if (route.retried) {
            EXPECT_TRUE(logs.contains(route.retried)) << logs.toStdString();
        }
        expectNoSecret(logs);
    }
}

TEST_F(StalledTransfersTest, ASilentServersRetriesAreShownAndTheRowsCancelEndsItAtOnce) {
    // Accepts every request and never answers.
    mirelo::test::HttpsTestServer server([](const mirelo::test::HttpRequest&) {
        mirelo::test::HttpResponse response;
        response.stall = true;
        return response;
    });
    ASSERT_TRUE(server.listening());
    GetDownloadController()->multipartConfig.backoffBaseMs = 1;
    Movie* movie = remoteItem("silent", server.url("/media/shot.mov"));
    const unsigned int id = movie->id;
    PlayListItem row(nullptr, *movie, false);
    auto* cancel = row.findChild<QPushButton*>("pushButtonStatusClear");
    ASSERT_NE(nullptr, cancel);

    GetDownloadController()->addDownloadTask(id);
    QStringList seen;
    const auto statusSeen = [&seen, id](const QString& wanted) {
        return mirelo::test::waitUntil(
            [&] {
                const QString text = GetPlaylistController()->GetMovie(id)->transferStatusText;
                if (seen.isEmpty() || seen.last() != text) {
                    seen << text;
                }
                return text == wanted;
            },
            4 * kStallMs + 10000);
    };
    ASSERT_TRUE(statusSeen("Retrying (1 of 4)")) << seen.join(" | ").toStdString();
    ASSERT_TRUE(statusSeen("Retrying (2 of 4)")) << seen.join(" | ").toStdString();
    EXPECT_EQ(seen.first(), "Connecting");
    EXPECT_FALSE(seen.contains("Download Error"));

    // The row offers its cancel while the download runs, and it ends the download now.
    row.updateUserInterface();
    EXPECT_FALSE(cancel->isHidden());
    QElapsedTimer clock;
    clock.start();
    cancel->click();
    ASSERT_TRUE(
        waitFor([id] { return GetPlaylistController()->GetMovie(id)->transferState == 5; }, 1000));
    EXPECT_LT(clock.elapsed(), 1000);
    movie = GetPlaylistController()->GetMovie(id);
    EXPECT_EQ("Aborted", movie->transferStatusText);
    EXPECT_FALSE(movie->downloading);
    // Ended: the same button now clears the status.
    row.updateUserInterface();
    EXPECT_FALSE(cancel->isHidden());
    cancel->click();
    EXPECT_TRUE(GetPlaylistController()->GetMovie(id)->transferStatusText.isEmpty());
}

TEST_F(StalledTransfersTest, TheLoginGoesOnlyToTheAccountsServer) {
    // The playlist's server asks for the login; its segment lies on another server, which asks
    // too and never gets it.
    mirelo::test::HttpsTestServer other(
        [](const mirelo::test::HttpRequest& request) { return challengeThenStall(request); });
    ASSERT_TRUE(other.listening());
    const QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" +
                                other.url("/elsewhere/seg0.ts").toUtf8() + "\n#EXT-X-ENDLIST\n";
    mirelo::test::HttpsTestServer server([&playlist](const mirelo::test::HttpRequest& request) {
        mirelo::test::HttpResponse response = challengeThenStall(request);
        if (response.stall) {
            response.stall = false;
            response.contentType = "application/vnd.apple.mpegurl";
            response.body = playlist;
        }
        return response;
    });
    ASSERT_TRUE(server.listening());
    QUrl url(server.url("/media/shot.m3u8"));
    url.setUserName(kUser);
    url.setPassword(kPassword);
    Movie* movie = remoteItem("hls", url.toString());
    const unsigned int id = movie->id;
    GetDownloadController()->addDownloadTask(id);
    ASSERT_TRUE(waitFor(
        [id] {
            const Movie* m = GetPlaylistController()->GetMovie(id);
            return !m->downloading && m->transferState != 1 && m->transferStatusIsError;
        },
        20000));
    EXPECT_EQ("Authentication Error", GetPlaylistController()->GetMovie(id)->transferStatusText);
    ASSERT_GE(server.requests().size(), 2);
    EXPECT_TRUE(server.requests().last().headers.contains("authorization"));
    ASSERT_FALSE(other.requests().isEmpty());
    for (const auto& request : other.requests()) {
        EXPECT_FALSE(request.headers.contains("authorization")) << request.path.toStdString();
    }
}

TEST_F(StalledTransfersTest, AStalledBucketListingEndsAfterTheTimeOutWithoutASecretInItsLogs) {
    mirelo::test::HttpsTestServer server([](const mirelo::test::HttpRequest&) {
        mirelo::test::HttpResponse response;
        response.stall = true;
        return response;
    });
    ASSERT_TRUE(server.listening());
    transfertest::RoutingManager toServer(server.url("/"));
    auto account = std::make_shared<S3FileTransferAccount>();
    account->bucket = "shots";
    account->keyId = "AKIDMIRELOACCOUNT";
    account->secretKey = kPassword;
    account->region = "US East (Ohio) us-east-2";
    account->path = "a";
    account->enableLogging = true;

    TransferBrowserController* controller = GetTransferBrowserController();
    controller->setNetworkManager(&toServer);
    controller->account = account;
    QElapsedTimer clock;
    clock.start();
    controller->update();
    const QString stalled = QStringLiteral("Error...: no progress for %1 s").arg(kStallMs / 1000.0);
    ASSERT_TRUE(waitFor([&] { return controller->statusString == stalled; }, 20000))
        << controller->statusString.toStdString();
    EXPECT_GE(clock.elapsed(), kStallMs - 100);
    EXPECT_LT(clock.elapsed(), kStallMs + 4000);
    EXPECT_EQ(1, server.requests().size());
    EXPECT_TRUE(controller->files.empty());

    const QString logs = everyLog();
    EXPECT_TRUE(logs.contains(QStringLiteral("no progress for %1 s").arg(kStallMs / 1000.0)))
        << logs.toStdString();
    expectNoSecret(logs);
}

TEST(TransferLogText, UrlsLoseTheirUserInfoAndQueryWhereverTheyStand) {
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"Error transferring http://alice:S3cretPw@127.0.0.1:8080/missing.ts - server replied: "
         "Not Found",
         "Error transferring http://127.0.0.1:8080/missing.ts - server replied: Not Found"},
        {"GET https://h.example/a/b.mov?X-Amz-Signature=abc&X-Amz-Credential=k#frag done",
         "GET https://h.example/a/b.mov done"},
        {"two: ftp://bob:pw@h/x and 'https://u:p@h2/y?t=1'", "two: ftp://h/x and 'https://h2/y'"},
        // Not a URL Qt's parser takes: the user info and the query still go.
        {"http://al ice", "http://al ice"},
        {"http://a:b@[bad/p?q=1 end", "http://[bad/p end"},
        {"plain text, no address", "plain text, no address"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(QString::fromUtf8(row.shown), loggableText(QString::fromUtf8(row.text)))
            << row.text;
    }
}

} // namespace
