/*
 * Checks S3MultipartUploader, alone and behind the MultipartUploader queue, against a local S3
 * fake. S3Fake takes a JSON plan of faults, signs URLs on request and opens uploads; partUrls()
 * joins these steps into the part and completion URLs that a test hands to the uploader before
 * outcome() starts it. S3Fixture writes the source file, collects the log lines and, through
 * instant(), records retry waits without waiting them out. The tests then compare the stored
 * object, the waits, the completion document and the log with what they expect.
 */
#include "app/transfer/multipartlog.h"
#include "app/transfer/multipartuploader.h"
#include "app/transfer/s3multipartuploader.h"
#include "tests/app/support/apptestsupport.h"
#include "tests/app/transfer/localfake.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace transfertest;

// The S3 fake with the fault plan of the test.
struct S3Fake : LocalFake {
    explicit S3Fake(const QByteArray& plan = "{}")
        : LocalFake("s3fake.py", {QStringLiteral("serve"), QString::fromUtf8(plan)}) {}
    // The caller's part: presigned URLs from the test keys, which the running fake signs.
    QJsonObject presign(const QStringList& args) const {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("bucket"), QStringLiteral("b"));
        query.addQueryItem(QStringLiteral("key"), QStringLiteral("k"));
        for (const QString& arg : args) {
            // Repeated arg items carry a command line word by word, such as --parts followed by 4,
            // so their order has to be kept.
            query.addQueryItem(QStringLiteral("arg"), arg);
        }
        QUrl url(endpoint + QStringLiteral("/__presign"));
        url.setQuery(query);
        return QJsonDocument::fromJson(request("GET", url)).object();
    }
    QString openUpload() const {
        const QByteArray body =
            request("POST", QUrl(presign({QStringLiteral("--initiate")})["initiate"].toString()));
        // Ten is the length of the opening UploadId tag, so from points at the first character of
        // the id.
        const int from = int(body.indexOf("<UploadId>")) + 10;
        return QString::fromUtf8(body.mid(from, body.indexOf("</UploadId>") - from));
    }
    QByteArray stored(const QString& path = QStringLiteral("/b/k")) const {
        return QByteArray::fromHex(state()["objects"].toObject()[path].toString().toLatin1());
    }
};

struct Urls {
    QMap<int, QUrl> parts;
    QUrl complete;
};

// Opens a new upload on each call and asks for the URLs of its parts 1 to n, so the result belongs
// to that one upload.
Urls partUrls(const S3Fake& fake, int n) {
    const QJsonObject urls = fake.presign({QStringLiteral("--parts"), QString::number(n),
                                           QStringLiteral("--upload-id"), fake.openUpload()});
    Urls out;
    const QJsonObject parts = urls["parts"].toObject();
    // JSON keys are text and sort "10" before "2"; turned into numbers they put the map in part
    // order.
    for (auto it = parts.begin(); it != parts.end(); ++it)
        out.parts.insert(it.key().toInt(), QUrl(it.value().toString()));
    out.complete = QUrl(urls["complete"].toString());
    return out;
}

struct S3Fixture : ::testing::Test {
    QTemporaryDir dir;
    QList<int> delays;
    QStringList lines;

    S3Fixture() {
        MultipartLog::enabledFlag() = true;
        MultipartLog::setSink([this](const QString& line) { lines << line; });
    }
    // The sink captures this fixture and is shared by the whole process, so it has to go first; a
    // later log line would otherwise write into a destroyed list. The flag stays on.
    ~S3Fixture() override { MultipartLog::setSink({}); }

    QString file(const QByteArray& data) {
        const QString path = dir.filePath(QStringLiteral("upload.bin"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    // Waits are recorded and run at once.
    void instant(S3MultipartUploader& up) {
        up.setRetryScheduler([this](int ms, QObject* context, std::function<void()> fn) {
            delays << ms;
            QTimer::singleShot(0, context, std::move(fn));
        });
    }
};

TEST(S3Layout, PartsOverTheUrls) {
    // A part's size is the total divided by the number of URLs, rounded up, and the last part
    // takes what is left: 10 over 4 gives 3, 3, 3, 1. S3 wants at least 5 MiB in every part but
    // the last, so refused names the first part that is too small, or is 0: three parts of 4 MiB
    // are refused at part 1.
    const struct {
        qint64 total;
        int n;
        QList<qint64> sizes;
        int refused;
    } cases[] = {{10, 4, {3, 3, 3, 1}, 1},
                 {3, 4, {1, 1, 1, 0}, 1},
                 {20 << 20, 4, {5 << 20, 5 << 20, 5 << 20, 5 << 20}, 0},
                 {(10 << 20) + 1, 2, {(5 << 20) + 1, 5 << 20}, 0},
                 {12 << 20, 3, {4 << 20, 4 << 20, 4 << 20}, 1}};
    for (const auto& c : cases) {
        const auto parts = S3MultipartUploader::layoutParts(c.total, c.n);
        QList<qint64> sizes;
        for (const auto& p : parts)
            sizes << p.size;
        EXPECT_EQ(sizes, c.sizes) << c.total;
        EXPECT_EQ(S3MultipartUploader::refusedPart(parts), c.refused) << c.total;
    }
}

TEST(S3Layout, CompletionDocumentEscapesEtags) {
    QList<S3MultipartUploader::Part> parts(2);
    parts[0].partNumber = 1;
    // An ampersand or an opening angle bracket would break the XML if written raw, and the quotes
    // around an ETag are escaped too. Part 2 has no ETag and still gets its element, with empty
    // quotes.
    parts[0].etag = QStringLiteral("a&b<c");
    parts[1].partNumber = 2;
    EXPECT_EQ(
        S3MultipartUploader::completionDocument(parts),
        QByteArray("<CompleteMultipartUpload xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                   "<Part><PartNumber>1</PartNumber><ETag>&quot;a&amp;b&lt;c&quot;</ETag></Part>"
                   "<Part><PartNumber>2</PartNumber><ETag>&quot;&quot;</ETag></Part>"
                   "</CompleteMultipartUpload>"));
}

// Ten bytes over four URLs give a first part of 3 bytes, below S3's 5 MiB. start() returns false
// without an uploadFailed signal, so a caller has to look at the return value; the reason goes to
// the log.
TEST_F(S3Fixture, StartRefusesALayoutS3WouldRefuse) {
    S3MultipartUploader up(nullptr);
    QMap<int, QUrl> urls;
    for (int i = 1; i <= 4; ++i)
        urls.insert(i, QUrl(QStringLiteral("http://127.0.0.1:1/b/k?partNumber=%1").arg(i)));
    up.setMultipartUrls(urls, QUrl(QStringLiteral("http://127.0.0.1:1/b/k")));
    up.setFilePath(file("0123456789"));
    QSignalSpy failed(&up, &CloudUploaderBase::uploadFailed);
    EXPECT_FALSE(up.start());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Part 1 of 3 bytes")))
        << lines.join('\n').toStdString();
}

TEST_F(S3Fixture, FourPartsArriveWholeWithAnExactCompletionDocument) {
    // The fake gives part 2 an ETag with an ampersand, which has to arrive escaped in the
    // document; the other parts get the MD5 of their bytes.
    S3Fake fake(R"({"etag": {"2": "e&2"}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned(20 << 20);
    const Urls urls = partUrls(fake, 4);
    S3MultipartUploader up(nullptr);
    up.setConcurrency(2);
    up.setMultipartUrls(urls.parts, urls.complete);
    up.setFilePath(file(data));
    ASSERT_EQ(outcome(up), QStringLiteral("finished"));
    EXPECT_EQ(up.uploadedBytes(), data.size());
    EXPECT_TRUE(fake.stored() == data);
    const QJsonArray completions = fake.state()["completions"].toArray();
    ASSERT_EQ(completions.size(), 1);
    QString expected = QStringLiteral(
        "<CompleteMultipartUpload xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">");
    for (int i = 1; i <= 4; ++i) {
        // 20 MiB over four URLs divide evenly, so part i covers 5 MiB from (i - 1) * 5 MiB. The
        // document lists the parts by number, even though two may be under way together and end
        // out of order.
        const QString etag =
            i == 2 ? QStringLiteral("e&amp;2")
                   : QString::fromLatin1(
                         QCryptographicHash::hash(data.mid((i - 1) * (5 << 20), 5 << 20),
                                                  QCryptographicHash::Md5)
                             .toHex());
        expected +=
            QStringLiteral("<Part><PartNumber>%1</PartNumber><ETag>&quot;%2&quot;</ETag></Part>")
                .arg(i)
                .arg(etag);
    }
    expected += QStringLiteral("</CompleteMultipartUpload>");
    EXPECT_EQ(completions[0].toString(), expected);
    // Nothing secret leaves through the log.
    const QString named = mirelo::apptest::readTextFile(
        QDir(FileLog::GetLogFolder())
            .filePath(
                QStringLiteral("Mirelo Player/%1").arg(QLatin1String(MultipartLog::kNamedFile))));
    // Matches one of the three parameters when something other than the redaction mark follows its
    // equals sign, so a match means that a real value was logged.
    const QRegularExpression secret(
        QStringLiteral("(X-Amz-Signature|X-Amz-Credential|uploadId)=(?!<redacted>)"));
    EXPECT_FALSE(lines.join('\n').contains(secret));
    EXPECT_FALSE(named.contains(secret));
}

TEST_F(S3Fixture, PartRetriesWaitAndEnd) {
    // A 403 ends the upload with no retry. A 500 is retried up to five times with waits doubling
    // from one second, so six failures use up the tries, while two cost 1000 and 2000 ms. A 201 is
    // retried as well, although it is a success code in HTTP.
    const struct {
        const char* plan;
        const char* outcome;
        QList<int> waits;
    } cases[] = {
        {R"({"fail": {"1": [403, 1]}})",
         "failed:Part 1 failed (HTTP 403): access denied — check credentials and URL expiry",
         {}},
        {R"({"fail": {"1": [500, 6]}})",
         "failed:Part 1 failed (HTTP 500): after 5 retries",
         {1000, 2000, 4000, 8000, 16000}},
        {R"({"fail": {"1": [500, 2]}})", "finished", {1000, 2000}},
        {R"({"fail": {"1": [201, 1]}})", "finished", {1000}},
    };
    for (const auto& c : cases) {
        S3Fake fake(c.plan);
        ASSERT_FALSE(fake.endpoint.isEmpty());
        const QByteArray data = patterned(6 << 20);
        // One URL puts the 6 MiB into a single part, so the waits belong to part 1 alone.
        const Urls urls = partUrls(fake, 1);
        S3MultipartUploader up(nullptr);
        instant(up);
        delays.clear();
        up.setMultipartUrls(urls.parts, urls.complete);
        up.setFilePath(file(data));
        EXPECT_EQ(outcome(up), QString::fromUtf8(c.outcome)) << c.plan;
        EXPECT_EQ(delays, c.waits) << c.plan;
        if (QByteArray(c.outcome) == "finished") {
            EXPECT_TRUE(fake.stored() == data) << c.plan;
        }
    }
    // Error bodies lose their signing details before they are logged.
    const QString all = lines.join('\n');
    // Shows that the error bodies did reach the log; without this the checks for absent text would
    // also pass on an empty log.
    EXPECT_TRUE(all.contains(QStringLiteral("InjectedFault")));
    EXPECT_FALSE(all.contains(QStringLiteral("secret-sts")));
    EXPECT_FALSE(all.contains(QStringLiteral("secret-canonical")));
    EXPECT_FALSE(all.contains(QStringLiteral("AKIDMIRELOTEST")));
}

TEST_F(S3Fixture, StalledPartTimesOutIntoARetry) {
    S3Fake fake(R"({"stall": {"2": 2}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    // 10 MiB and 7 bytes over two URLs make parts of 5 MiB + 4 and 5 MiB + 3 bytes, both past S3's
    // minimum.
    const QByteArray data = patterned((10 << 20) + 7);
    const Urls urls = partUrls(fake, 2);
    S3MultipartUploader up(nullptr);
    instant(up);
    up.setTransferTimeout(1500);
    up.setConcurrency(1);
    up.setMultipartUrls(urls.parts, urls.complete);
    up.setFilePath(file(data));
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    EXPECT_EQ(delays, (QList<int>{3000, 6000})); // no HTTP status: waits of 3 s, 6 s, ...
    EXPECT_TRUE(fake.stored() == data);
}

// A part whose keep-alive connection closes under it is sent again with its whole body.
TEST_F(S3Fixture, ResentBodyArrivesWhole) {
    S3Fake fake(R"({"drop": {"2": 1}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned((10 << 20) + 5);
    const Urls urls = partUrls(fake, 2);
    S3MultipartUploader up(nullptr);
    instant(up);
    // With one part at a time, part 2 can go out on the connection that part 1 left open.
    up.setConcurrency(1);
    up.setMultipartUrls(urls.parts, urls.complete);
    up.setFilePath(file(data));
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    // A resend below the uploader records no wait and a retry by the uploader records one; both
    // are accepted.
    EXPECT_LE(delays.size(), 1);
    EXPECT_TRUE(fake.stored() == data);
}

TEST_F(S3Fixture, SinglePut) {
    S3Fake fake;
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned(300000);
    S3MultipartUploader up(nullptr);
    // A resumable URL in place of part URLs sends the file as one object, and then 300000 bytes
    // are enough: the 5 MiB minimum is for parts.
    up.setResumableUrl(QUrl(fake.presign({QStringLiteral("--single")})["single"].toString()));
    up.setFilePath(file(data));
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    EXPECT_TRUE(fake.stored() == data);
}

// Through the queue, in the caller's role: initiation, the upload id, and the part URLs.
TEST_F(S3Fixture, InitiationThroughTheQueue) {
    S3Fake fake;
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned((10 << 20) + 10);
    const QString path = file(data);
    MultipartUploader queue;
    // The address of a tag identifies its job: the queue hands it back as the pointer in its
    // signals, and the handlers read the number through it. The array therefore has to stay in
    // place until the jobs have ended.
    int tags[3] = {1, 2, 3};
    QStringList outcomes;
    QObject::connect(&queue, &MultipartUploader::uploadFinished, [&](void* d) {
        outcomes << QStringLiteral("finished:%1").arg(*static_cast<int*>(d));
    });
    QObject::connect(&queue, &MultipartUploader::uploadCancelled, [&](void* d) {
        outcomes << QStringLiteral("cancelled:%1").arg(*static_cast<int*>(d));
    });
    QObject::connect(&queue, &MultipartUploader::uploadFailed, [&](const QString& m, void* d) {
        outcomes << QStringLiteral("failed:%1:%2").arg(*static_cast<int*>(d)).arg(m);
    });
    QList<QPair<QString, qint64>> ids;
    QObject::connect(
        &queue, &MultipartUploader::s3UploadIdReady, [&](const QString& id, qint64 size, void* d) {
            ids << qMakePair(id, size);
            const int tag = *static_cast<int*>(d);
            // Job 1 answers from inside the signal handler. The id goes into the request for the
            // URLs, since these have to belong to that upload.
            if (tag == 1) { // answer with the part URLs
                const QJsonObject urls =
                    fake.presign({QStringLiteral("--parts"), QStringLiteral("2"),
                                  QStringLiteral("--upload-id"), id});
                QMap<int, QUrl> parts;
                for (int i = 1; i <= 2; ++i)
                    parts.insert(i, QUrl(urls["parts"].toObject()[QString::number(i)].toString()));
                queue.s3ResumeWithPartUrls(parts, QUrl(urls["complete"].toString()));
            } else if (tag == 2) { // nothing in flight: the cancel ends the job at once
                queue.cancel();
            } // tag 3 never answers: the queue's time-out ends it
        });
    const QUrl initiate(fake.presign({QStringLiteral("--initiate")})["initiate"].toString());
    // Limits how long a job waits for its part URLs, here to 300 ms; job 3 gets none and ends with
    // the Timed out message.
    queue.setCallerTimeout(300);
    // The initiation URL is set before each start, and a start is accepted while earlier jobs are
    // unfinished; the outcomes come in the order of the starts.
    for (int& tag : tags) {
        queue.setInitiationUrl(initiate);
        ASSERT_TRUE(queue.start(path, QStringLiteral("s3"), &tag));
    }
    waitUntil([&] { return outcomes.size() >= 3; });
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], qMakePair(QStringLiteral("up-1"), qint64(data.size())));
    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_EQ(outcomes[0], QStringLiteral("finished:1"));
    EXPECT_EQ(outcomes[1], QStringLiteral("cancelled:2"));
    EXPECT_TRUE(outcomes[2].startsWith(QStringLiteral("failed:3:Timed out")))
        << outcomes[2].toStdString();
    // Job 1 alone got as far as completion, so the object holds its upload.
    EXPECT_TRUE(fake.stored() == data);
}

} // namespace
