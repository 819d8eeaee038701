// The download controller: its route, states, file naming, version cache, timing lines and the
// media record's defaults.
#include "app/core/encrypter.h"
#include "app/core/filehash.h"
#include "app/core/filelog.h"
#include "app/core/startup.h"
#include "app/playlist/playlistneighbours.h"
#include "app/transfer/curlresolvers.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/multipartlog.h"
#include "tests/app/transfer/downloadfixture.h"
#include "tests/fakes/localservers.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QTemporaryFile>
#include <QTest>

using namespace downloadtest;

namespace {

// Each test runs on a freshly reset world with one shared source file and one shared server. That
// server's request log grows through a test, so tests that judge the first request, or that need a
// fault of their own for each row, start a local `rowServer` instead.
class DownloadControllerTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        // The file lies beside the download folder, not in it, so filesDownloaded() does not list
        // it. At 20 MiB it is longer than the first range asked for: bytes 0 to 16777215 are 16
        // MiB, which leaves 4 MiB for further requests.
        source = sourceFile("shot.mov", 20 * kMiB);
        server.addFile("/media/shot.mov", source);
    }

    //! Downloads the item and waits for its setup (or its end).
    static void waitForEnd(Movie* movie) {
        // The item is looked up by its id at each check, so no pointer is held while the wait
        // runs. States 5, 6 and 7 are the ends the tests pair with "Aborted", "Download Complete"
        // and "Download Error". A wait of more than 30 s records a failure, but the calling test
        // goes on.
        const unsigned int id = movie->id;
        EXPECT_TRUE(waitFor(
            [id] {
                const int state = GetPlaylistController()->GetMovie(id)->transferState;
                return state == 5 || state == 6 || state == 7;
            },
            30000));
    }

    RangeFileServer server{false};
    QString source;
};

// Downloads the same file once for each setting and reads the route taken off the first request
// the server saw. Whatever the route, the end must be the same: state 6, the same text and a file
// with the source's hash.
TEST_F(DownloadControllerTest, TheRouteFollowsThePreferencesAndTheAccount) {
    struct Row {
        const char* name;
        bool singleGet;
        bool curlForAll;
        bool ftpAccount;
        QByteArray range;    //!< of the first request
        QByteArray encoding; //!< its Accept-Encoding
        bool qtClient;       //!< sent by Qt's network access (else libcurl)
    };
    // In the last row both preferences are off, so the account alone leads to libcurl.
    const Row rows[] = {
        {"single GET", true, false, false, "", "", true},
        {"ranges", false, false, false, "bytes=0-16777215", "identity", true},
        {"libcurl for all", false, true, false, "", "", false},
        {"ftp account through libcurl", false, false, true, "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A server for each row makes requests().first() the row's own first request and lets the
        // single GET row count its requests.
        RangeFileServer rowServer(false);
        rowServer.addFile("/media/shot.mov", source);
        // Both preferences are written in every row, so none carries over from the row before.
        GetApplicationState()->disableMultiPartDownloads = row.singleGet;
        GetApplicationState()->useCURLForAllTransfers = row.curlForAll;
        Movie* movie = remoteItem(row.name, rowServer.url("/media/shot.mov"));
        // Replaces the plain account that remoteItem() gave the item. The URL is still the local
        // server's; the account's type and scheme are what differ.
        if (row.ftpAccount) {
            // An FTP account's libcurl worker takes any URL the account names.
            auto ftp = std::make_shared<FTPFileTransferAccount>();
            ftp->url = QUrl(rowServer.url("/media/shot.mov"));
            ftp->scheme = "ftp";
            movie->fileTransferAccount = ftp;
        }
        GetDownloadController()->addDownloadTask(movie->id);
        // Checked before any waiting: the text is already set when addDownloadTask() returns.
        EXPECT_EQ("Connecting", movie->transferStatusText);
        waitForEnd(movie);
        EXPECT_EQ(6, movie->transferState) << movie->transferStatusText.toStdString();
        EXPECT_EQ("Download Complete", movie->transferStatusText);
        EXPECT_EQ(sha256(source), sha256(QString::fromStdString(movie->filePath)));
        ASSERT_FALSE(rowServer.requests().isEmpty());
        const auto& first = rowServer.requests().first();
        // A request without a Range header yields an empty value, which equals the empty one in
        // the row. That is how the rows without ranges prove that none was asked for.
        EXPECT_EQ(row.range, first.headers.value("range"));
        // An empty encoding in the row means the header is not judged, not that it must be
        // missing.
        if (!row.encoding.isEmpty()) {
            EXPECT_EQ(row.encoding, first.headers.value("accept-encoding"));
        }
        // Qt's network access sends a User-Agent by default, while libcurl sends none unless told
        // to, so the header tells the two clients apart.
        EXPECT_EQ(row.qtClient, first.headers.contains("user-agent"));
        if (row.singleGet) {
            EXPECT_EQ(1, rowServer.requests().size());
        }
    }
}

// A cached copy is taken inside addDownloadTask() itself, so nothing is waited for here. The item
// points at the copy, its progress is 100, and its state stays 0 with no text, since no transfer
// was started.
TEST_F(DownloadControllerTest, ACacheHitMakesNoRequest) {
    Movie* movie = remoteItem("shot", server.url("/media/shot.mov"));
    movie->mireloFileId = "file-1";
    const QString copy = QString::fromStdString((folder / "cached.mov").string());
    ASSERT_TRUE(QFile::copy(source, copy));
    // The key must equal the item's mireloFileId for the lookup to find the copy, and the size
    // must be the file's real one: entries whose size differs are dropped, as the cache test below
    // shows.
    GetDownloadController()->addCachedMireloVersion("file-1", copy.toStdString(), 20 * kMiB, "s",
                                                    "l", false);
    GetDownloadController()->addDownloadTask(movie->id);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(copy.toStdString(), movie->filePath);
    EXPECT_EQ(0, movie->transferState);
    EXPECT_EQ(100, movie->transferProgress);
    EXPECT_TRUE(movie->transferStatusText.isEmpty());
}

// Failed and aborted downloads must leave the same traces by either route: the error flag set, no
// path on the item and nothing in the download folder. Only the state (7 or 5) and the text
// differ.
TEST_F(DownloadControllerTest, FailuresAndAbortsShowTheirOutcome) {
    struct Row {
        const char* name;
        bool singleGet;
        RangeFault fault;
        bool abort;
        int state;
        const char* text;
    };
    RangeFault missing;
    missing.status = 404;
    RangeFault slow;
    // The stall after 1 MiB of 20 keeps the transfer open, so the abort meets one that is still
    // running.
    slow.stallAfter = kMiB;
    const Row rows[] = {
        {"missing file, ranges", false, missing, false, 7,
         "Download Error: the server has no such file (404)"},
        {"missing file, single GET", true, missing, false, 7,
         "Download Error: the server has no such file (404)"},
        {"aborted, ranges", false, slow, true, 5, "Aborted"},
        {"aborted, single GET", true, slow, true, 5, "Aborted"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RangeFileServer rowServer(false);
        rowServer.addFile("/media/shot.mov", source);
        // The plan answers every request of the row with the same fault, so asking again cannot
        // turn the outcome into a success.
        rowServer.setPlan([&row](const mirelo::test::HttpRequest&, int) { return row.fault; });
        GetApplicationState()->disableMultiPartDownloads = row.singleGet;
        Movie* movie = remoteItem(row.name, rowServer.url("/media/shot.mov"));
        GetDownloadController()->addDownloadTask(movie->id);
        if (row.abort) {
            // The abort must hit a transfer the server already knows of. Waiting for the first
            // request and then running events for 300 ms gives data time to arrive; an earlier
            // abort would test only a download that had not begun.
            ASSERT_TRUE(waitFor([&] { return !rowServer.requests().isEmpty(); }));
            QTest::qWait(300);
            GetDownloadController()->abortDownloadTask(movie->id);
        }
        waitForEnd(movie);
        EXPECT_EQ(row.state, movie->transferState);
        EXPECT_EQ(row.text, movie->transferStatusText);
        // An abort asked for by the caller sets the error flag too, just as a 404 does.
        EXPECT_TRUE(movie->transferStatusIsError);
        EXPECT_TRUE(movie->filePath.empty());
        // No part of the file (nor the server's error page) is left to look like the whole.
        EXPECT_EQ(QStringList(), filesDownloaded());
    }
}

// A refused certificate or a closed port stays as it is however often it is asked again: the
// download ends at the first refusal with the reason, by each of the three engines.
TEST_F(DownloadControllerTest, RefusalsThatCannotPassSayWhyAndAreNotTriedAgain) {
    using Kind = mirelo::test::TestCertificates::Kind;
    enum Engine { Ranges, SingleGet, Curl };
    struct Row {
        const char* name;
        Kind kind;
        Engine engine;
        const char* text;
    };
    const char* expired = "Download Error: the server's certificate has expired";
    const char* otherName =
        "Download Error: the server's certificate is for another name (other.example)";
    // Two faulty certificates by three engines. The engines word their errors in their own ways,
    // yet the item must show one and the same text for each fault.
    const Row rows[] = {
        {"expired, ranges", Kind::Expired, Ranges, expired},
        {"expired, single GET", Kind::Expired, SingleGet, expired},
        {"expired, libcurl", Kind::Expired, Curl, expired},
        {"other name, ranges", Kind::OtherName, Ranges, otherName},
        {"other name, single GET", Kind::OtherName, SingleGet, otherName},
        {"other name, libcurl", Kind::OtherName, Curl, otherName},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RangeFileServer rowServer(row.kind);
        rowServer.addFile("/media/shot.mov", source);
        // The certificate's authority is trusted: only the certificate's dates or name fail.
        qputenv("CA_BUNDLE", rowServer.caPath().toUtf8());
        CheckForAndInstallSelfSignedCerts();
        GetApplicationState()->disableMultiPartDownloads = row.engine == SingleGet;
        GetApplicationState()->useCURLForAllTransfers = row.engine == Curl;
        Movie* movie = remoteItem(row.name, rowServer.url("/media/shot.mov"));
        GetDownloadController()->addDownloadTask(movie->id);
        waitForEnd(movie);
        EXPECT_EQ(7, movie->transferState);
        EXPECT_EQ(row.text, movie->transferStatusText);
        // The refusal comes during the TLS handshake, before any HTTP is sent, so the server must
        // not have seen a single request.
        EXPECT_TRUE(rowServer.requests().isEmpty());
        // One handshake refused by the client, none after it.
        EXPECT_LE(rowServer.server().handshakeErrors(), 1);
    }
    // The environment belongs to the whole process, so the variable would outlive this test. The
    // loop above uses only EXPECT checks; an ASSERT would return early and skip this step.
    qunsetenv("CA_BUNDLE");
    CheckForAndInstallSelfSignedCerts();

    // A port nobody listens on, by the engine that retries its parts.
    GetApplicationState()->disableMultiPartDownloads = false;
    GetApplicationState()->useCURLForAllTransfers = false;
    const QString closed =
        QStringLiteral("http://127.0.0.1:%1/media/shot.mov").arg(mirelo::test::freePort());
    Movie* refused = remoteItem("refused", closed);
    GetDownloadController()->addDownloadTask(refused->id);
    waitForEnd(refused);
    EXPECT_EQ("Download Error: connection refused", refused->transferStatusText);
}

// Covers two routes with two ways to end: an abort followed by the controller's destruction, and
// the destruction alone. In all four cases the partly written file must be gone once the
// controller is.
TEST_F(DownloadControllerTest, ADownloadCutByTheProgramsEndLeavesNoPartOfItsFile) {
    RangeFault slow;
    slow.stallAfter = kMiB;
    server.setPlan([&slow](const mirelo::test::HttpRequest&, int) { return slow; });
    for (const bool singleGet : {false, true}) {
        for (const bool shutdown : {true, false}) {
            SCOPED_TRACE(std::string(singleGet ? "single GET, " : "ranges, ") +
                         (shutdown ? "the shutdown's abort" : "the controller gone"));
            GetApplicationState()->disableMultiPartDownloads = singleGet;
            Movie* movie = remoteItem("shot.mov", server.url("/media/shot.mov"));
            GetDownloadController()->addDownloadTask(movie->id);
            // There must be a partial file first, otherwise the empty folder at the end would
            // prove nothing. This also needs the round before to have left the folder empty, as a
            // leftover would satisfy the wait at once.
            ASSERT_TRUE(waitFor([this] { return !filesDownloaded().isEmpty(); }));
            if (shutdown) {
                GetDownloadController()->abortAllDownloadTasksForShutdown();
            }
            // Destroys the controller in both cases. The next round's GetDownloadController() then
            // starts with a new one.
            DownloadController::instance.reset();
            EXPECT_EQ(QStringList(), filesDownloaded());
        }
    }
}

TEST_F(DownloadControllerTest, AFileThatCannotBeMadeEndsAsDownloadError) {
    // No file can be made in /proc, not even by root.
    GetApplicationState()->downloadFolder = "/proc";
    for (const bool singleGet : {false, true}) {
        SCOPED_TRACE(singleGet ? "single GET" : "ranges");
        GetApplicationState()->disableMultiPartDownloads = singleGet;
        Movie* movie = remoteItem("shot.mov", server.url("/media/shot.mov"));
        GetDownloadController()->addDownloadTask(movie->id);
        waitForEnd(movie);
        EXPECT_EQ(7, movie->transferState);
        EXPECT_EQ("Download Error: the file could not be made", movie->transferStatusText);
        EXPECT_TRUE(movie->filePath.empty());
    }
}

// Makes the output files without downloading anything. The base name comes from the item, without
// its folders and cut at the first dot; the extension comes from the offered name or the URL. The
// rows build on each other, because each file made stays in the folder.
TEST_F(DownloadControllerTest, DownloadedFilesAreNamedInsideTheFolder) {
    struct Row {
        const char* movieName;
        const char* urlPath;
        const char* offered; //!< a Content-Disposition file name
        const char* expected;
    };
    // The order matters: the first three rows ask for the same name and get shot.mov, shot(1).mov
    // and shot(2).mov. "shot.take2.mov" with a URL without an extension gives "shot" plus kv5tmp,
    // so the item's own .mov is not used. Of "a.b/../../c" only "c" counts, which has no
    // extension. The 26 letter extension is cut to 16, and ".." finds clip.kv5tmp already taken by
    // an earlier row.
    const Row rows[] = {
        {"shot.mov", "/media/shot.mov", "", "shot.mov"},
        {"shot.mov", "/media/shot.mov", "", "shot(1).mov"},
        {"shot.mov", "/media/shot.mov", "", "shot(2).mov"},
        {"shot.take2.mov", "/media/shot", "", "shot.kv5tmp"},
        {"clip.mov", "/media/clip", "../../x.sh", "clip.sh"},
        {"clip.mov", "/media/clip", "a.b/../../c", "clip.kv5tmp"},
        {"clip.mov", "/media/clip", "a.mo%2Fv", "clip.mo"},
        {"clip.mov", "/media/clip", "..", "clip(1).kv5tmp"},
        {"clip.mov", "/media/clip", "x.abcdefghijklmnopqrstuvwxyz", "clip.abcdefghijklmnop"},
        {"../../etc/passwd", "/media/clip", "", "passwd.kv5tmp"},
    };
    DownloadController* controller = GetDownloadController();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.movieName) + " " + row.offered);
        Movie* movie = remoteItem(row.movieName, server.url(row.urlPath));
        // The caller owns the returned file. Its destruction closes it at the end of the row but
        // leaves it on disk, which the numbered names rely on.
        std::unique_ptr<QFile> file(controller->getFileDownload(*movie, row.offered));
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(QDir(downloadFolder()).filePath(row.expected), file->fileName());
        EXPECT_TRUE(file->exists());
    }
    // The parameter's name is matched in any case and the quotes are removed. A header without a
    // file name gives an empty string.
    EXPECT_EQ("report.pdf", DownloadController::fileNameFromContentDisposition(
                                "attachment; FILENAME=\"report.pdf\""));
    EXPECT_EQ("", DownloadController::fileNameFromContentDisposition("attachment"));
}

TEST_F(DownloadControllerTest, EncryptedAndAutoDeletedDownloadsLieInTheTemporaryFolder) {
    Movie* movie = remoteItem("shot.mov", server.url("/media/shot.mov"));
    movie->fileTransferAccount->autoDelete = true;
    QString name;
    {
        std::unique_ptr<QFile> file(GetDownloadController()->getFileDownload(*movie, QString()));
        ASSERT_NE(nullptr, file);
        name = file->fileName();
    }
    EXPECT_TRUE(GetApplicationController()->FilePathContainsKorvalaTempPath(name));
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith("mirelo-media-"));
    EXPECT_TRUE(name.endsWith(".mov"));
    EXPECT_TRUE(QFile::exists(name)) << "kept after closing";
}

TEST_F(DownloadControllerTest, AnEncryptedDownloadIsReadDecryptedWhateverItHolds) {
    // An upload that went wrong: no media at all, so nothing in its bytes says whether the
    // stored file is encrypted. The download encrypted it, and it is read through its key, a
    // copy taken from the version cache too.
    GetApplicationState()->mediaEncryptionKey = "0123456789abcdef0123456789abcdef";
    // A single repeated letter carries no signature of any media format, so the encryption state
    // cannot be guessed from the decrypted bytes.
    const QByteArray plain(64 * 1024, 'x');
    const QString broken = QString::fromStdString((folder / "broken.mp4").string());
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(plain.size(), file.write(plain));
    }
    server.addFile("/media/broken.mp4", broken);
    // The order is needed: the first pass downloads the file and thereby fills the cache under
    // "file-broken", and the second pass finds it there.
    for (const char* route : {"download", "version cache"}) {
        SCOPED_TRACE(route);
        Movie* movie = remoteItem("broken.mp4", server.url("/media/broken.mp4"));
        movie->mireloFileId = "file-broken";
        movie->fileTransferAccount->encryptFileOnSave = true;
        movie->fileTransferAccount->autoDelete = true;
        // The shared server's log already holds the first pass, so the cached pass is proved by an
        // unchanged count, not by an empty log.
        const int requests = server.requests().size();
        GetDownloadController()->addDownloadTask(movie->id);
        if (0 == std::strcmp(route, "download")) {
            waitForEnd(movie);
            EXPECT_EQ(6, movie->transferState) << movie->transferStatusText.toStdString();
        } else {
            EXPECT_EQ(requests, server.requests().size()) << "taken from the cache";
        }
        // The field is read before CheckEncryptionStatus() is called, so it must have been set by
        // taking the file and not by that check.
        EXPECT_EQ(1, movie->encryptionStatus) << "read through its key";
        EXPECT_EQ(1, movie->CheckEncryptionStatus());
        std::shared_ptr<std::vector<unsigned char>> stored =
            std::make_shared<std::vector<unsigned char>>();
        ASSERT_TRUE(
            Encrypter::ForFile(movie->filePath).DecryptFileToMemory(movie->filePath, stored));
        EXPECT_EQ(plain, QByteArray(reinterpret_cast<const char*>(stored->data()),
                                    static_cast<qsizetype>(stored->size())));
        QFile file(QString::fromStdString(movie->filePath));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The decryption above could not tell on its own that the stored bytes differ from the
        // source, so the raw first 16 bytes are compared with 16 letters x.
        EXPECT_NE(plain.left(16), file.read(16)) << "stored encrypted";
    }
}

// Follows three entries through saving, reading back and lookup. Only an entry whose file still
// has the recorded size, and which does not lie in the temporary folder, comes through the save.
TEST_F(DownloadControllerTest, TheCacheKeepsLongHashesAndDropsStaleEntries) {
    DownloadController* controller = GetDownloadController();
    const QString kept = sourceFile("kept.mov", 1000);
    const QString shrunk = sourceFile("shrunk.mov", 1000);
    QTemporaryFile temporary(GetApplicationController()->GetKorvalaTempPath() + "/x-XXXXXX.mov");
    ASSERT_TRUE(temporary.open());
    temporary.write("0123456789");
    // Puts the 10 bytes on disk, so the size recorded below is right and a mismatch cannot be the
    // reason the entry is left out.
    temporary.flush();
    const std::string longHash(64, 'a');
    controller->addCachedMireloVersion("kept", kept.toStdString(), 1000, "short", longHash, false);
    controller->addCachedMireloVersion("shrunk", shrunk.toStdString(), 1000, "s", "l", false);
    controller->addCachedMireloVersion("temp", temporary.fileName().toStdString(), 10, "s", "l",
                                       true);
    // Done after the entry was added, so 1000 bytes are on record while the file has 10.
    QFile(shrunk).resize(10);

    QJsonObject saved;
    controller->saveSessionWrite(saved);
    EXPECT_EQ(QStringList{"kept"}, saved.keys());
    EXPECT_EQ(QString::fromStdString(longHash), saved["kept"].toObject()["longHash"].toString());

    // Read back into an empty cache, with an entry whose size no longer matches.
    QJsonObject stale = saved["kept"].toObject();
    // Same path as "kept", but 999 bytes on record against 1000 in the file. Reading must drop
    // this entry and keep the other, which leaves one.
    stale["fileSize"] = 999;
    saved["stale"] = stale;
    controller->saveSessionRead(saved, true);
    EXPECT_EQ(1U, controller->cachedMireloVersions.size());
    // Bound as a reference, so it is read out before the next lookup, which removes the entry.
    const CachedFilePaths& record = controller->getCachedMireloVersion("kept", false);
    EXPECT_EQ(longHash, record.longHash);
    EXPECT_EQ("short", record.shortHash);
    EXPECT_TRUE(controller->getCachedMireloVersion("kept", true).filePath.empty())
        << "an encrypted lookup does not take an unencrypted copy";
    EXPECT_TRUE(controller->cachedMireloVersions.empty()) << "and removes it";
}

// Replaces the clock and the sink to get exact lines. Transfer 7 moves 3145728 bytes (3.0 MiB)
// while the clock goes from 5000 to 6500 ms, so 1.5 s and 2.0 MiB/s. Transfer 8 ends in the
// instant it began and must show a rate of 0.0 instead of dividing by zero. Transfer 9 was never
// begun, so its end writes no line.
TEST_F(DownloadControllerTest, TimingLinesFollowTheClock) {
    DownloadController::setTimingEnabledForTests(true);
    DownloadController* controller = GetDownloadController();
    qint64 now = 5000;
    QStringList lines;
    // The clock reads `now` by reference, so adding to the variable moves the time the controller
    // sees.
    controller->timingClockForTests = [&now] { return now; };
    controller->timingSinkForTests = [&lines](const QString& line) { lines << line; };
    controller->timingBegin(7, "MULTIPART");
    controller->timingBytes(7, 3145728);
    now += 1500;
    controller->timingEnd(7, true);
    controller->timingBegin(8, "STANDARD");
    controller->timingEnd(8, false);
    controller->timingEnd(9, true);
    // The switch is static and would stay on for later tests. It is turned off before the checks,
    // since the ASSERT further down can leave the test early.
    DownloadController::setTimingEnabledForTests(false);
    EXPECT_EQ((QStringList{
                  "[DL-TIMING m=7] BEGIN mode=MULTIPART parts=8",
                  "[DL-TIMING m=7] END   mode=MULTIPART parts=8 ok=1 bytes=3145728 (3.0 MiB) "
                  "time=1.50s rate=2.0 MiB/s",
                  "[DL-TIMING m=8] BEGIN mode=STANDARD parts=1",
                  "[DL-TIMING m=8] END   mode=STANDARD parts=1 ok=0 bytes=0 (0.0 MiB) time=0.00s "
                  "rate=0.0 MiB/s",
              }),
              lines);
    QFile named(FileLog::GetLogFolder() + "/Mirelo Player/" + MultipartLog::kNamedFile);
    ASSERT_TRUE(named.open(QIODevice::ReadOnly)) << "the lines also go to the named log";
    EXPECT_TRUE(named.readAll().contains("[DL-TIMING m=7] END   mode=MULTIPART"));
}

TEST_F(DownloadControllerTest, ADefaultRecordSurvivesASessionRoundTrip) {
    Movie movie;
    EXPECT_EQ(MovieIndex_Invalid, movie.id);
    EXPECT_EQ(nullptr, movie.fileTransferAccount);
    EXPECT_FALSE(movie.watermark.show);
    EXPECT_EQ("center", movie.watermark.position);
    EXPECT_EQ((std::vector<int>{255, 0, 255, 0, 255}),
              (std::vector<int>{movie.watermark.red, movie.watermark.green, movie.watermark.blue,
                                movie.watermark.alpha, movie.watermark.shadow}));
    EXPECT_EQ(1.0F, movie.pixelAspect);
    EXPECT_EQ(1.0F, movie.mireloProxyScale);
    EXPECT_EQ(1.0, movie.mediaStartRate);
    EXPECT_FALSE(movie.groupUUID.empty());
    QJsonObject first;
    movie.saveSessionWrite(first);
    Movie copy;
    copy.saveSessionRead(first);
    QJsonObject second;
    copy.saveSessionWrite(second);
    // Compares what the two records write, not the records themselves: a field that
    // saveSessionWrite() leaves out would go unnoticed here. QJsonObject keeps its keys sorted, so
    // equal content gives equal text.
    EXPECT_EQ(QJsonDocument(first).toJson(), QJsonDocument(second).toJson());
    // Nothing downloads a default record.
    GetDownloadController()->addDownloadTask(MovieIndex_Invalid);
    // The shared empty record must not take on the state of a download when an invalid id is
    // passed.
    EXPECT_EQ(0, Movie::EmptyMovie()->transferState);
}

TEST_F(DownloadControllerTest, TheControllerAnswersThePlaylistAndCacheHooks) {
    // SetUp() has reset the hooks and the controller, so the controller is fetched first; the
    // hooks used below must answer from its cache.
    DownloadController* controller = GetDownloadController();
    const QString kept = sourceFile("kept.mov", 100);
    controller->addCachedMireloVersion("kept", kept.toStdString(), 100, "s", "l", false);
    const QJsonObject map = GetApplicationHooks().writeCachedFiles();
    EXPECT_EQ(QStringList{"kept"}, map.keys());
    // Reading an empty object with `true` replaces the cache instead of adding to it, so "kept" is
    // gone afterwards.
    GetApplicationHooks().readCachedFiles(QJsonObject(), true);
    EXPECT_TRUE(controller->cachedMireloVersions.empty());
    Movie* movie = remoteItem("shot.mov", server.url("/media/shot.mov"));
    playlistneighbours::addDownloadTask(movie->id);
    // The state is 1 as soon as the call returns, before any reply can have been handled. The
    // abort is then given at once, and its end is waited for.
    EXPECT_EQ(1, movie->transferState);
    playlistneighbours::abortDownloadTask(movie->id);
    waitForEnd(movie);
    EXPECT_EQ(5, movie->transferState);
}

// The session belongs to one origin: scheme, host and port must all match, with the host compared
// in any case. So FLOW.example:8443 gets the cookie, while flow.example without a port means 443
// and does not, nor does the subdomain cdn.flow.example.
TEST_F(DownloadControllerTest, TheFlowSessionCookieGoesOnlyToTheFlowSitesOwnOrigin) {
    DownloadController* controller = GetDownloadController();
    controller->createShotgridCookie("SESSION-SECRET", "https://flow.example:8443");
    // Every request of the downloads asks the manager's jar; a signed storage link of another
    // host, another port of the site's host or plain http must not carry the session.
    const struct {
        const char* url;
        bool carries;
    } rows[] = {
        {"https://flow.example:8443/file_serve/attachment/5", true},
        {"https://FLOW.example:8443/media/v.mp4?Signature=S", true},
        {"https://flow.example/media/v.mp4", false},
        {"https://flow.example:9443/media/v.mp4", false},
        {"http://flow.example:8443/media/v.mp4", false},
        {"https://storage.example/bucket/v.mp4?X-Amz-Signature=S", false},
        {"https://cdn.flow.example:8443/v.mp4", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        QStringList sent;
        for (const QNetworkCookie& cookie :
             controller->networkManager->cookieJar()->cookiesForUrl(QUrl(row.url))) {
            sent << QString::fromUtf8(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
        }
        EXPECT_EQ(row.carries ? QStringList{"_session_id=SESSION-SECRET"} : QStringList(), sent);
        // Downloads through libcurl do not use Qt's jar, so the redirect resolver has its own
        // check. Both are held to the same rows, and a change to one rule has to be made in the
        // other.
        EXPECT_EQ(row.carries, CurlShotgunResolveRedirectURL::cookieGoesTo(
                                   QUrl(row.url), QUrl("https://flow.example:8443")));
    }
    // Another cookie of the jar is handed out as before.
    QNetworkCookie other("theme", "dark");
    // insertCookie() is given no URL to take defaults from, so the domain and path are set by hand
    // for the jar to match them.
    other.setDomain("storage.example");
    other.setPath("/");
    controller->networkManager->cookieJar()->insertCookie(other);
    // Exactly one cookie: the session is not added beside it for the storage host.
    EXPECT_EQ(1, controller->networkManager->cookieJar()
                     ->cookiesForUrl(QUrl("https://storage.example/x"))
                     .size());
    // The host and port asked for next did get the cookie above, so an empty answer can come only
    // from the removal.
    controller->removeShotgridCookie();
    EXPECT_TRUE(controller->networkManager->cookieJar()
                    ->cookiesForUrl(QUrl("https://flow.example:8443/x"))
                    .isEmpty());
}

} // namespace
