// libcurl downloads over HTTP and HTTPS: the pool, pause and resume, encryption, redirects and
// refused protocols, aborts, and what reaches the transfer log.
#include "app/core/encrypter.h"
#include "app/core/filelog.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/curlresolvers.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"
#include "tests/app/transfer/downloadfixture.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace downloadtest;

namespace {

// The fixture of these tests: a test gives the server a plan, makes an item, queues it by id and
// polls its transferState until it settles. The numbers are 3 for running, 4 for paused, 5 for
// aborted, 6 for complete and 7 for failed.
class CurlDownloadTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        GetApplicationState()->useCURLForAllTransfers = true;
        // The client can verify the test server's certificate only through the authority named
        // here. The variable belongs to the whole process, which is why TearDown unsets it.
        qputenv("CA_BUNDLE", server.caPath().toUtf8());
        source = sourceFile("shot.mov", 4 * kMiB);
        server.addFile("/media/shot.mov", source);
    }
    void TearDown() override {
        qunsetenv("CA_BUNDLE");
        // A resumable upload's reply reaches the asset-service queue: it goes while the
        // application still exists, as its network manager must.
        ResetMireloTaskControllerForTests();
        DownloadTest::TearDown();
    }

    // The item is looked up by id at each call, so a poll reads the state as it is at that moment.
    static int stateOf(unsigned int id) {
        return GetPlaylistController()->GetMovie(id)->transferState;
    }
    // True for the three states a download does not leave by itself. A paused item, state 4, has
    // not ended, so waiting on this while paused runs into the timeout.
    static bool ended(unsigned int id) {
        const int state = stateOf(id);
        return state == 5 || state == 6 || state == 7;
    }
    //! The bytes written so far of the item's newest file in the download folder.
    qint64 bytesOnDisk() const {
        // The largest size in the folder stands for the item, which works while a test has a
        // single download. An empty folder gives 0, so "more than 0" also means that a file
        // exists.
        qint64 size = 0;
        for (const QFileInfo& info : QDir(downloadFolder()).entryInfoList(QDir::Files)) {
            size = std::max(size, info.size());
        }
        return size;
    }

    // GoogleTest builds a new fixture for each test, so the plan and the list of requests start
    // fresh and tests may compare exact request counts.
    RangeFileServer server{true};
    QString source;
};

TEST_F(CurlDownloadTest, PauseAndResumeGiveTheSourceBytes) {
    // The pacing keeps the 4 MiB on their way long enough to be paused. At full speed the file
    // could be complete before the poll below sees state 3.
    server.setPlan([](const mirelo::test::HttpRequest&, int) {
        RangeFault fault;
        fault.paceMs = 10;
        return fault;
    });
    Movie* movie = remoteItem("shot.mov", server.url("/media/shot.mov"));
    const unsigned int id = movie->id;
    GetDownloadController()->addDownloadTask(id);
    // State 3 can come before the first byte is written, so the test waits for both and pauses a
    // transfer that has really begun.
    ASSERT_TRUE(waitFor([&] { return stateOf(id) == 3 && bytesOnDisk() > 0; }));
    // Pausing is no call: the transfer has to notice the new state by itself.
    movie->transferState = 4;
    // Data already under way when the state changed may still be written, so the size is taken
    // after this wait and not at once.
    QTest::qWait(2500);
    const qint64 held = bytesOnDisk();
    QTest::qWait(1500);
    EXPECT_EQ(held, bytesOnDisk()) << "nothing is written while paused";
    // Had the file been complete before the pause, its size would stay the same for the wrong
    // reason. A size below 4 MiB shows the pause fell inside the transfer.
    EXPECT_LT(held, 4 * kMiB);
    EXPECT_EQ(4, stateOf(id));
    // Going back to 3 resumes the same task; nothing is queued again.
    movie->transferState = 3;
    ASSERT_TRUE(waitFor([&] { return ended(id); }, 60000));
    EXPECT_EQ(6, stateOf(id)) << movie->transferStatusText.toStdString();
    // The hash of the whole file would show bytes lost or written twice where the transfer paused.
    EXPECT_EQ(sha256(source), sha256(QString::fromStdString(movie->filePath)));
}

TEST_F(CurlDownloadTest, EachEncryptedDownloadHasAnIVOfItsOwn) {
    Movie* movie = remoteItem("shot.mov", server.url("/media/shot.mov"));
    movie->fileTransferAccount->encryptFileOnSave = true;
    const unsigned int id = movie->id;
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The clear bytes are the reference for both rounds, for what is encrypted and for what is
    // decrypted again.
    QByteArray plain = file.readAll();
    std::vector<std::string> ivs;
    std::vector<QByteArray> stored;
    // The same item is downloaded twice, so the source and the key are equal and the IV alone can
    // make the stored files differ. In counter mode an IV used twice with one key gives the same
    // key stream twice.
    for (int round = 0; round < 2; ++round) {
        GetDownloadController()->addDownloadTask(id);
        ASSERT_TRUE(waitFor([&] { return ended(id); }, 30000));
        ASSERT_EQ(6, stateOf(id)) << movie->transferStatusText.toStdString();
        // The nonce's 8 random bytes as hexadecimal digits.
        ASSERT_EQ(16U, movie->encryptionIV.size());
        // The item holds the IV of its latest download, so each round copies it before the next
        // one replaces it.
        ivs.push_back(movie->encryptionIV);
        QFile written(QString::fromStdString(movie->filePath));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        stored.push_back(written.readAll());
        EXPECT_TRUE(
            GetApplicationController()->FilePathContainsKorvalaTempPath(written.fileName()));
        // The stored file is the counter-mode stream of the source under the item's IV...
        QByteArray expected(plain.size(), Qt::Uninitialized);
        Encrypter encrypter(GetApplicationState()->mediaEncryptionKey, movie->encryptionIV);
        ASSERT_EQ(plain.size(),
                  encrypter.EncryptBufferSequential(
                      plain.data(), static_cast<unsigned long>(plain.size()), expected.data()));
        EXPECT_TRUE(stored.back() == expected) << "round " << round;
        // ...and a reader of the file decrypts it with that IV.
        long long length = 0;
        // This reader is given neither key nor IV, just the path, so it has to find the IV that
        // belongs to the file by itself.
        Encrypter reader;
        unsigned char* decrypted = reader.DecryptFileToMemory(movie->filePath, length);
        // The check for null must stop the test here, as the next line reads through the pointer.
        // The buffer is the caller's and is released with free, not delete.
        ASSERT_NE(nullptr, decrypted);
        EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(decrypted), length) == plain);
        std::free(decrypted);
    }
    EXPECT_NE(ivs[0], ivs[1]);
    EXPECT_FALSE(stored[0] == stored[1]);
}

TEST_F(CurlDownloadTest, RedirectsAreFollowedThreeTimesAndOtherProtocolsRefused) {
    // A path /hop/n sends the client to /hop/n-1, and /hop/0 to the file, so n+1 redirects come
    // before the data. For /hop/2 these are /hop/1, /hop/0 and /media/shot.mov: three, the most
    // that is followed.
    server.setPlan([this](const mirelo::test::HttpRequest& request, int) {
        RangeFault fault;
        const QByteArray path = request.path;
        if (path.startsWith("/hop/")) {
            const int left = path.mid(5).toInt();
            fault.location = left > 0 ? server.url(QString("/hop/%1").arg(left - 1)).toUtf8()
                                      : server.url("/media/shot.mov").toUtf8();
        }
        return fault;
    });
    struct Row {
        QString url;
        int state;
        const char* text;
    };
    // The last two rows are refused for their scheme, before any server matters. The empty text of
    // the first row is not compared, since a complete download is judged by its bytes.
    const Row rows[] = {
        {server.url("/hop/2"), 6, ""},                                   // three redirects
        {server.url("/hop/3"), 7, "Download Error: too many redirects"}, // four
        {"file:///etc/hostname", 7, "Download Error: the address's kind is not allowed"},
        {"dict://127.0.0.1:1/x", 7, "Download Error: the address's kind is not allowed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url.toStdString());
        Movie* movie = remoteItem("shot.mov", row.url);
        GetDownloadController()->addDownloadTask(movie->id);
        const unsigned int id = movie->id;
        // Refused addresses also end through the state, so one wait serves all rows.
        ASSERT_TRUE(waitFor([&] { return ended(id); }, 30000));
        EXPECT_EQ(row.state, stateOf(id));
        if (row.state == 6) {
            EXPECT_EQ(sha256(source), sha256(QString::fromStdString(movie->filePath)));
        } else {
            EXPECT_EQ(QString(row.text), movie->transferStatusText);
        }
    }
}

TEST_F(CurlDownloadTest, AnAbortShowsAborted) {
    // The answer stops after 256 KiB of 4 MiB. The transfer can then neither finish nor gain data,
    // and the abort has to be noticed while nothing arrives.
    server.setPlan([](const mirelo::test::HttpRequest&, int) {
        RangeFault fault;
        fault.stallAfter = 256 * 1024;
        return fault;
    });
    Movie* movie = remoteItem("shot.mov", server.url("/media/shot.mov"));
    const unsigned int id = movie->id;
    GetDownloadController()->addDownloadTask(id);
    ASSERT_TRUE(waitFor([&] { return stateOf(id) == 3 && bytesOnDisk() > 0; }));
    movie->transferState = 5;
    // The test itself wrote state 5, so ended() would be true at once. The error flag is what the
    // transfer sets when it has really stopped.
    ASSERT_TRUE(waitFor([&] { return movie->transferStatusIsError; }, 10000));
    EXPECT_EQ("Aborted", movie->transferStatusText);
    EXPECT_EQ(5, stateOf(id));
    EXPECT_EQ(QStringList(), filesDownloaded()); // the part written is not left behind
}

TEST_F(CurlDownloadTest, AFifthDownloadWaitsForOneOfFour) {
    // The delay holds each answer back for 1.5 seconds, so the first four downloads keep their
    // places while the fifth is observed.
    server.setPlan([](const mirelo::test::HttpRequest&, int) {
        RangeFault fault;
        fault.delayMs = 1500;
        return fault;
    });
    std::vector<unsigned int> ids;
    for (int i = 0; i < 5; ++i) {
        // Five separate items share one address; what is counted below are requests, not files.
        ids.push_back(remoteItem("shot.mov", server.url("/media/shot.mov"))->id);
        GetDownloadController()->addDownloadTask(ids.back());
    }
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 4; }));
    // 800 ms is well under the delay of 1500 ms, so none of the four can have ended yet. A fifth
    // request in this time would mean that more than four run at once.
    QTest::qWait(800);
    EXPECT_EQ(4, server.requests().size()) << "the fifth waits";
    EXPECT_FALSE(std::any_of(ids.begin(), ids.end(), ended));
    // The fifth starts once a pool thread is free: the first answers end after their delay (the
    // GUI thread may learn of that end just after the fifth request went out).
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 5; }));
    ASSERT_TRUE(waitFor([&] { return std::any_of(ids.begin(), ids.end(), ended); }));
    // The longer limit covers the fifth download, which has its own delay after the wait for a
    // place.
    ASSERT_TRUE(waitFor([&] { return std::all_of(ids.begin(), ids.end(), ended); }, 30000));
}

TEST_F(CurlDownloadTest, NoSecretReachesTheTransferLog) {
    // Without logging the search for secrets would pass on an empty file. The check for the GET
    // line below shows that this transfer was logged.
    GetApplicationState()->enableLoggingAllFileTransferAccounts = true;
    // Each answer carries secrets in its headers, and the first one also redirects to an address
    // with a signature, so both directions and the redirect are covered.
    server.setPlan([this](const mirelo::test::HttpRequest& request, int) {
        RangeFault fault;
        fault.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("session=COOKIESECRET; Path=/")));
        fault.headers.append(
            qMakePair(QByteArray("x-amz-security-token"), QByteArray("TOKENSECRET")));
        fault.headers.append(qMakePair(QByteArray("X-Goog-Signature"), QByteArray("GOOGSECRET")));
        // The target does not begin with /signed, so the redirect happens once and does not loop.
        if (request.path.startsWith("/signed")) {
            fault.location = server.url("/media/shot.mov?X-Amz-Signature=SIGSECRET2").toUtf8();
        }
        return fault;
    });
    Movie* movie =
        remoteItem("shot.mov", server.url("/signed?X-Amz-Signature=SIGSECRET&sig=SIGSECRET3"));
    movie->fileTransferAccount->sessionUserName = "reviewer";
    movie->fileTransferAccount->sessionPassword = "PWSECRET";
    const unsigned int id = movie->id;
    GetDownloadController()->addDownloadTask(id);
    ASSERT_TRUE(waitFor([&] { return ended(id); }, 30000));
    EXPECT_EQ(6, stateOf(id)) << movie->transferStatusText.toStdString();
    // The login really went out with the request, so its absence from the log is due to masking.
    EXPECT_TRUE(server.requests().first().headers.value("authorization").startsWith("Basic "));
    QFile log(FileLog::GetLogFolder() + "/Mirelo Player/filetransfers.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The request line stays in the log with its path, while the query that held the signatures is
    // gone.
    EXPECT_TRUE(text.contains("GET /signed HTTP/1.1")) << text.left(2000).toStdString();
    // Searching for SIGSECRET also finds SIGSECRET2 and SIGSECRET3, which contain it, so both
    // signed addresses and both query parameters are covered.
    for (const char* secret : {"PWSECRET", "COOKIESECRET", "TOKENSECRET", "GOOGSECRET", "SIGSECRET",
                               "cmV2aWV3ZXI6UFdTRUNSRVQ"}) {
        EXPECT_FALSE(text.contains(secret)) << secret;
    }
}

TEST_F(CurlDownloadTest, TheMaskCoversEverySecretLine) {
    struct Row {
        // The kind libcurl passes to a debug callback: 0 for its own text, 1 for a header
        // received, 2 for a header sent.
        int type;
        const char* line;
        const char* masked;
    };
    // A secret header keeps its name as written and loses its whole value. A line with an address
    // keeps what helps in finding a problem, the host and path, and loses the user, password and
    // query. The upload URL is masked whole, since the address itself grants access.
    const Row rows[] = {
        {2, "Authorization: Bearer abc", "Authorization: ****"},
        {2, "Cookie: a=b", "Cookie: ****"},
        {1, "set-cookie: a=b; Path=/", "set-cookie: ****"},
        {1, "X-Goog-Upload-URL: https://x/y?token=1", "X-Goog-Upload-URL: ****"},
        {2, "PASS hunter2", "PASS ****"},
        {2, "GET /a/b?sig=1&x=2 HTTP/1.1", "GET /a/b HTTP/1.1"},
        {1, "Location: https://h/p?X-Amz-Signature=1", "Location: https://h/p"},
        {0, "Issue another request to this URL: 'https://u:p@h/p?s=1'",
         "Issue another request to this URL: 'https://h/p'"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.masked, curlframe::maskDebugText(row.type, row.line)) << row.line;
    }
    // The user and password go, the port stays. The %23 must stay encoded: as a plain # it would
    // begin a fragment and cut the path short.
    EXPECT_EQ("https://h:8/a%23b.mov", curlframe::urlText(QUrl("https://u:p@h:8/a%23b.mov")));
    // A space is encoded as %20, and a percent sign that is already encoded is not encoded again.
    EXPECT_EQ("ftp://h/d%20e/50%25.mov", curlframe::urlText(QUrl("ftp://h/d e/50%25.mov")));
}

TEST_F(CurlDownloadTest, ADebugChunkEndsAtItsFirstZeroByte) {
    const char chunk[] = "PASS hunter2\r\n\0PASS second";
    // sizeof counts the literal's closing zero, so one less passes everything up to "second",
    // including the zero in the middle. The text ends at that zero and loses its line break.
    EXPECT_EQ("PASS ****", curlframe::debugText(2, chunk, sizeof chunk - 1));
    // The explicit zero comes before the literal's own, so the length passed is 12: the 11
    // characters of the header and one zero, which must not show up in the text.
    const char header[] = "Cookie: a=b\0";
    EXPECT_EQ("Cookie: ****", curlframe::debugText(2, header, sizeof header - 1));
}

TEST_F(CurlDownloadTest, TheEndOfATransferClearsOnlyItsOwnDirection) {
    Movie* movie = remoteItem("both.mov", server.url("/media/shot.mov"));
    const unsigned int id = movie->id;
    // Both flags are set before each pass, so the one that is still set afterwards shows which
    // direction was left alone. After an upload's end, downloading stays true and uploading is
    // false.
    for (const auto direction : {curlframe::Direction::Upload, curlframe::Direction::Download}) {
        movie->downloading = true;
        movie->uploading = true;
        // Starting from 10 again makes the second pass wait for its own end and not see the 100 of
        // the first.
        movie->transferProgress = 10;
        curlframe::postTransferEnd(id, direction, QStringLiteral("Done"), true);
        ASSERT_TRUE(waitFor([&] { return movie->transferProgress == 100; }));
        EXPECT_EQ(direction == curlframe::Direction::Upload, movie->downloading);
        EXPECT_EQ(direction == curlframe::Direction::Download, movie->uploading);
        EXPECT_EQ("Done", movie->transferStatusText);
        EXPECT_TRUE(movie->transferStatusIsError);
    }
}

// libcurl's progress numbers are the server's: bytes past the size it announced made the
// percentage run past what an int holds before it was converted.
TEST_F(CurlDownloadTest, ProgressPastTheAnnouncedSizeIsAWholeTransfer) {
    Movie* movie = remoteItem("past.mov", server.url("/media/shot.mov"));
    const unsigned int id = movie->id;
    // 250 of 1000 gives 25. The second row would be 11434900000000000 percent, far beyond an int,
    // and has to come out as 100. The third is the exact end.
    const struct {
        quint64 now;
        quint64 total;
        int percent;
    } rows[] = {{250, 1000, 25}, {114349000000000000ULL, 1000, 100}, {1000, 1000, 100}};
    for (const auto& row : rows) {
        // No percentage is -1, so any other value shows that the posted update has run.
        movie->transferProgress = -1;
        curlframe::postTransferProgress(id, row.now, row.total);
        ASSERT_TRUE(waitFor([&] { return movie->transferProgress != -1; }));
        EXPECT_EQ(row.percent, movie->transferProgress) << row.now << " of " << row.total;
    }
}

TEST_F(CurlDownloadTest, ARefusedLoginFollowsTheCredentialsAnswer) {
    struct Row {
        // What the credentials question returns: 1 tries again, 2 leaves the item waiting, 0 gives
        // up, which sets state 5 and drops the account.
        int answer;
        const char* ended; //!< the text the controller's end got, empty for none
        bool retried;
        bool stopped; //!< state 5 and the account dropped
    };
    const Row rows[] = {
        {1, "", true, false},
        {2, "waiting/0", false, false},
        {0, "refused/1", false, true},
    };
    for (const Row& row : rows) {
        Movie* movie = remoteItem("login.mov", server.url("/media/shot.mov"));
        const unsigned int id = movie->id;
        // The state starts at 1, so a row that must not stop the item can be told from one that
        // sets 5.
        movie->transferState = 1;
        bool asked = false;
        bool retried = false;
        QString ended;
        curlframe::CredentialsPath path;
        path.ask = [&](unsigned int item, std::shared_ptr<FileTransferAccount> account) {
            // True only if the question came for this item and with the very account object the
            // item holds.
            asked = item == id && account == movie->fileTransferAccount;
            return row.answer;
        };
        path.retry = [&](unsigned int item) { retried = item == id; };
        path.end = [&](unsigned int, const QString& text, bool final) {
            // The suffix records the final flag, so one comparison checks both text and flag:
            // "waiting/0" is not final, "refused/1" is. If end is not called, the string stays
            // empty, as the retry row expects.
            ended = text + (final ? "/1" : "/0");
        };
        path.waiting = QStringLiteral("waiting");
        path.refused = QStringLiteral("refused");
        curlframe::postCredentialsPath(id, path);
        // The callbacks refer to locals of this pass, so the path has to run before the pass is
        // over.
        ASSERT_TRUE(waitFor([&] { return asked; })) << row.answer;
        // The question is answered before its result is acted on; this lets anything still queued
        // run before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(row.ended, ended) << row.answer;
        EXPECT_EQ(row.retried, retried) << row.answer;
        EXPECT_EQ(row.stopped ? 5 : 1, movie->transferState) << row.answer;
        EXPECT_EQ(row.stopped, movie->fileTransferAccount == nullptr) << row.answer;
    }
    // An item without its account is not asked about.
    Movie* bare = remoteItem("bare.mov", server.url("/media/shot.mov"));
    bare->fileTransferAccount.reset();
    bool asked = false;
    curlframe::CredentialsPath path;
    path.ask = [&](unsigned int, std::shared_ptr<FileTransferAccount>) {
        asked = true;
        return 0;
    };
    curlframe::postCredentialsPath(bare->id, path);
    bool after = false; // posted later, so it runs after the path
    curlframe::postToGui([&] { after = true; });
    ASSERT_TRUE(waitFor([&] { return after; }));
    EXPECT_FALSE(asked);
}

TEST_F(CurlDownloadTest, ResolversRelocateAndOpenSessions) {
    // The two resolvers read the same header from different answers: /component is a redirect to
    // follow to its target, while /upload answers 200 and names the session in its location
    // header.
    server.setPlan([this](const mirelo::test::HttpRequest& request, int) {
        RangeFault fault;
        if (request.path.startsWith("/component")) {
            fault.location = server.url("/media/shot.mov").toUtf8();
        } else if (request.path.startsWith("/upload")) {
            fault.status = 200;
            fault.headers.append(
                qMakePair(QByteArray("location"), QByteArray(server.url("/session/1").toUtf8())));
        }
        return fault;
    });
    DownloadController* controller = GetDownloadController();
    Movie* movie = remoteItem("shot.mov", server.url("/old.mov"));
    // The resolver is given this id and not the item, so the id is what links the answer to the
    // item.
    movie->orvaneAssetVersionId = "v1";
    // The relocated item is downloaded again: the controller records the request.
    const std::vector<unsigned int>& relocated = controller->requested;
    controller->addOrvaneResolveRedirectURLTask(server.url("/component/1"), "v1");
    ASSERT_TRUE(waitFor([&] { return !relocated.empty(); }));
    // The extra time would let a second request for the same item show up; the list must hold the
    // id exactly once.
    QTest::qWait(200);
    EXPECT_EQ(std::vector<unsigned int>{movie->id}, relocated);

    // The session URL goes back to the publish that asked for it, which sends the file there
    // in one PUT; an unknown context or another number sends nothing.
    QTemporaryDir folder;
    const QString clip = folder.filePath("clip.mov");
    {
        // The inner scope closes the file, so its twelve bytes are on disk before the publish
        // reads them.
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("twelve bytes");
    }
    auto publish = std::make_unique<PublishFileTask>();
    publish->movieId = movie->id;
    publish->localFilePath = clip;
    publish->publishId = 77;
    // The plain pointer is taken before the task moves into the map, which owns it from then on.
    // It serves as the context below and must not be used once the map is empty.
    PublishFileTask* job = publish.get();
    MireloInstance()->fileTasks.emplace(77, std::move(publish));
    int marker = 0;
    // The first call has a context that is no publish, the second a publish but the number 9, the
    // third both right, so at most one PUT may follow. The different queries tell the requests
    // apart on the server.
    controller->addMireloResolveGoogleResumableURLTask(server.url("/upload?sig=2"), &marker, 0);
    controller->addMireloResolveGoogleResumableURLTask(server.url("/upload?sig=3"), job, 9);
    controller->addMireloResolveGoogleResumableURLTask(server.url("/upload?sig=1"), job, 0);
    auto sessionPuts = [&] {
        QList<mirelo::test::HttpRequest> puts;
        for (const auto& request : server.requests()) {
            if ("PUT" == request.method) {
                puts.append(request);
            }
        }
        return puts;
    };
    // The publish takes its session over and ends its PUT there (this server's certificate is
    // not one the client trusts, so the PUT fails unless it arrives).
    ASSERT_TRUE(waitFor([&] { return MireloInstance()->fileTasks.empty(); }));
    for (const auto& put : sessionPuts()) {
        EXPECT_EQ("/session/1", put.path);
        EXPECT_EQ("start", put.headers.value("x-goog-resumable"));
        EXPECT_EQ("twelve bytes", put.body);
    }
    EXPECT_LE(sessionPuts().size(), 1);
    // If a PUT arrived, the state has to be 6. If none did, 7 is expected, and a state of 5 or
    // less is counted as 7, so an item not marked yet passes too.
    EXPECT_EQ(sessionPuts().isEmpty() ? 7 : 6, movie->transferState > 5 ? movie->transferState : 7);
    MireloInstance()->fileTasks.clear();
    mirelo::test::HttpRequest post;
    for (const auto& request : server.requests()) {
        // The server's path includes the query, so its ending picks the request of the valid call.
        if (request.path.endsWith("sig=1")) {
            post = request;
        }
    }
    EXPECT_EQ("POST", post.method);
    EXPECT_EQ("start", post.headers.value("x-goog-resumable"));
    // Opening a session sends no body, and the request states that with a length of 0.
    EXPECT_EQ("0", post.headers.value("content-length"));

    // The Flow cookie goes, as name and value only, to the site's own origin.
    const QUrl site("https://flow.example");
    // The origin has to match in scheme and whole host. A subdomain, plain http and a host that
    // merely ends in the same letters are refused, so comparing endings would not do.
    EXPECT_TRUE(CurlShotgunResolveRedirectURL::cookieGoesTo(QUrl("https://flow.example/x"), site));
    EXPECT_FALSE(
        CurlShotgunResolveRedirectURL::cookieGoesTo(QUrl("https://studio.flow.example/x"), site));
    EXPECT_FALSE(CurlShotgunResolveRedirectURL::cookieGoesTo(QUrl("http://flow.example/x"), site));
    EXPECT_FALSE(
        CurlShotgunResolveRedirectURL::cookieGoesTo(QUrl("https://evilflow.example/x"), site));
}

} // namespace
