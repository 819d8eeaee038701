/*
 * Plays the part of the caller that the B2 uploader depends on. The uploader asks by signal for a
 * start, for a URL per part, for the finish and for the cancel of a large file, and waits until
 * the matching resume, provide or confirm method is called. The tests answer with URLs on a local
 * fake server, then compare the stored bytes, the part hashes, the retry delays or the number of
 * requests. The last test runs the same exchange through MultipartUploader, where userData tells
 * the jobs apart.
 */
#include "app/transfer/b2nativeuploader.h"
#include "tests/app/transfer/localfake.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace transfertest;

struct B2Fake : LocalFake {
    explicit B2Fake(const QByteArray& plan = "{}")
        : LocalFake("b2fake.py", {QString::fromUtf8(plan)}) {}
    QUrl url(const char* path) const { return QUrl(endpoint + QLatin1String(path)); }
    QByteArray stored(const QString& name) const {
        return QByteArray::fromHex(state()["files"].toObject()[name].toString().toLatin1());
    }
    // The caller's b2_finish_large_file.
    bool finish(const QString& id, const QString& name, const QStringList& sha1s) const {
        // Waits in a nested event loop, so the caller gets a plain yes or no; a status other than
        // 200 counts as no.
        QNetworkAccessManager nam;
        QNetworkRequest req(url("/b2_finish_large_file"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QJsonObject doc{{"fileId", id},
                              {"fileName", name},
                              {"partSha1Array", QJsonArray::fromStringList(sha1s)}};
        QNetworkReply* reply = nam.post(req, QJsonDocument(doc).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // deleteLater only schedules the deletion, so the status can still be read from the reply
        // on the next line.
        reply->deleteLater();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }
};

struct B2Fixture : ::testing::Test {
    QTemporaryDir dir;
    QList<int> delays;

    // Rewrites one upload.bin in the temporary folder, which is removed with the fixture, so a
    // test can have one source file at a time.
    QString file(const QByteArray& data) {
        const QString path = dir.filePath(QStringLiteral("upload.bin"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    // Records each wait and continues from the event loop without it. Without this, the ten waits
    // of the single-file failure test would add up to more than eight minutes.
    void instant(B2NativeUploader& up) {
        up.setRetryScheduler([this](int ms, QObject* context, std::function<void()> fn) {
            delays << ms;
            QTimer::singleShot(0, context, std::move(fn));
        });
    }
    // The caller: part URLs on the fake, answered from the event loop.
    static void answerParts(B2NativeUploader& up, const B2Fake& fake, QList<int>* asked = nullptr) {
        // The answer is posted with a zero timer, so it arrives after the signal has returned. The
        // number and id are copied into the timer's function because the signal's arguments may be
        // gone by then; the uploader and the fake are held by reference and must outlive the
        // upload.
        QObject::connect(
            &up, &B2NativeUploader::b2PartUploadUrlNeeded, &up,
            [&up, &fake, asked](int n, const QString& id) {
                if (asked)
                    *asked << n;
                QTimer::singleShot(0, &up, [&up, &fake, n, id] {
                    up.providePartUploadUrl(
                        n, QUrl(fake.endpoint + QStringLiteral("/b2_upload_part?fileId=") + id),
                        QStringLiteral("good-token"));
                });
            });
    }
};

QString sha1(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

// Names are encoded byte by byte from UTF-8: a space becomes %20, the slash %2F, and "ü" its two
// bytes %C3%BC. Letters, digits and the marks - . _ ~ stay as they are.
TEST(B2Layout, FileNamesAndPartTables) {
    EXPECT_EQ(B2NativeUploader::encodeFileName(QStringLiteral("a b/ü")),
              QByteArray("a%20b%2F%C3%BC"));
    EXPECT_EQ(B2NativeUploader::encodeFileName(QStringLiteral("Az09-._~")), QByteArray("Az09-._~"));
    const qint64 MiB = B2NativeUploader::kMiB;
    // B2 allows 10000 parts. 200 GiB is 204800 MiB, which would need 12800 parts of 16 MiB, so the
    // size grows to 21 MiB: 9753 parts, the last one 204800 - 9752 * 21 = 8 MiB. In the third row
    // 33 MiB splits into 16, 16 and 1, as the last part may be smaller than the 5 MiB minimum.
    const struct {
        qint64 total, size, grownSize;
        int parts;
        qint64 first, last;
    } cases[] = {
        {200 * 1024 * MiB, 16 * MiB, 21 * MiB, 9753, 21 * MiB, 200 * 1024 * MiB - 9752 * 21 * MiB},
        {12 * MiB, 16 * MiB, 16 * MiB, 2, 5 * MiB,
         7 * MiB}, // one part would not finish: split in two
        {33 * MiB, 16 * MiB, 16 * MiB, 3, 16 * MiB, 1 * MiB},
    };
    for (const auto& c : cases) {
        // layoutParts writes the enlarged size back through the pointer, so it gets a copy of the
        // table's value.
        qint64 size = c.size;
        const auto parts = B2NativeUploader::layoutParts(c.total, &size);
        EXPECT_EQ(size, c.grownSize) << c.total;
        // Stops the test on a wrong count, since first() and last() below must not be called on an
        // empty list.
        ASSERT_EQ(parts.size(), c.parts) << c.total;
        EXPECT_EQ(parts.first().size, c.first) << c.total;
        EXPECT_EQ(parts.last().size, c.last) << c.total;
        EXPECT_EQ(parts.last().offset + parts.last().size, c.total);
    }
}

// After a failed single upload the uploader asks for a new URL through b2StartNeeded instead of
// reusing the old one. The first request and ten refetches make 11 starts. The waits double from
// 500 ms up to 500 * 2^9 = 256000 ms, and the file is hashed once for all the tries.
TEST_F(B2Fixture, SingleFileRefetchesTenTimesThenFails) {
    B2Fake fake(R"({"single_fail": [503, 1000]})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    B2NativeUploader up(nullptr);
    instant(up);
    up.setFilePath(file(patterned(1000)));
    int starts = 0;
    QObject::connect(
        &up, &B2NativeUploader::b2StartNeeded, &up, [&](const QString&, qint64, bool multi) {
            EXPECT_FALSE(multi);
            ++starts;
            QTimer::singleShot(0, &up, [&] {
                up.resumeWithSingleUpload(fake.url("/b2_upload_file"), QStringLiteral("good-token"),
                                          QStringLiteral("a b/ü"));
            });
        });
    EXPECT_EQ(outcome(up),
              QStringLiteral("failed:Single-file upload failed after 10 URL refetches"));
    EXPECT_EQ(starts, 11);
    EXPECT_EQ(delays,
              QList<int>({500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000}));
    EXPECT_EQ(up.hashesComputed(), 1);
}

// One 503 first, so the bytes that arrive come from the second try. The file is looked up under
// its plain name, which shows that the encoded name sent by the uploader decodes back to it.
TEST_F(B2Fixture, SingleFileArrivesUnderItsName) {
    B2Fake fake(R"({"single_fail": [503, 1]})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned(300000);
    B2NativeUploader up(nullptr);
    instant(up);
    up.setFilePath(file(data));
    QObject::connect(&up, &B2NativeUploader::b2StartNeeded, &up, [&](const QString&, qint64, bool) {
        QTimer::singleShot(0, &up, [&] {
            up.resumeWithSingleUpload(fake.url("/b2_upload_file"), QStringLiteral("good-token"),
                                      QStringLiteral("a b/ü"));
        });
    });
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    EXPECT_TRUE(fake.stored(QStringLiteral("a b/ü")) == data);
}

TEST_F(B2Fixture, LargeFileFinishesWithThePartHashesInOrder) {
    // Part 1's answer never comes: it times out into the retry path. Part 2 fails once with 500.
    B2Fake fake(R"({"part_fail": {"2": [500, 1]}, "part_stall": {"1": 1}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    // 12 MiB is split into parts of 5 and 7 MiB, as in the layout table. The fault plan counts
    // parts from 1.
    const QByteArray data = patterned(12 * B2NativeUploader::kMiB);
    B2NativeUploader up(nullptr);
    instant(up);
    // Asks for a large file whatever the size, so the test does not depend on where the uploader
    // would switch by itself.
    up.setForceMode(B2NativeUploader::ForceMulti);
    up.setTransferTimeout(1500);
    up.setFilePath(file(data));
    QObject::connect(
        &up, &B2NativeUploader::b2StartNeeded, &up, [&](const QString&, qint64 size, bool multi) {
            EXPECT_TRUE(multi);
            EXPECT_EQ(size, data.size());
            QTimer::singleShot(0, &up, [&] { up.resumeWithMultiStart(QStringLiteral("large-1")); });
        });
    answerParts(up, fake);
    QStringList finished;
    QObject::connect(&up, &B2NativeUploader::b2FinishNeeded, &up,
                     [&](const QString& id, const QStringList& sha1s) {
                         finished = sha1s;
                         // finish() runs its own event loop inside this handler. The confirmation
                         // is posted afterwards and reaches the uploader when the signal has
                         // returned.
                         const bool ok = fake.finish(id, QStringLiteral("big.bin"), sha1s);
                         QTimer::singleShot(0, &up, [&up, ok] { up.confirmFinish(ok, QString()); });
                     });
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    const qint64 five = 5 * B2NativeUploader::kMiB;
    // The list has to follow the part numbers even though both parts were sent twice and may have
    // ended in either order; B2 matches the hashes to the parts by position.
    EXPECT_EQ(finished, QStringList({sha1(data.left(five)), sha1(data.mid(five))}));
    EXPECT_EQ(delays.size(), 2);       // each part was sent again once
    // This 500 is a wait in milliseconds, the first step of the refetch delays, and not the HTTP
    // status.
    EXPECT_TRUE(delays.contains(500)); // the 500 refetched part 2's URL
    EXPECT_TRUE(fake.stored(QStringLiteral("big.bin")) == data);
}

// A large file must not be cancelled on the server while parts are still being sent. After
// cancel() the uploader therefore waits for the open replies, asks the caller once through
// b2CancelNeeded, and reports "cancelled" after confirmCancel().
TEST_F(B2Fixture, CancelWithPartsInFlightAsksOnceAfterTheLastReply) {
    B2Fake fake(R"({"part_delay": 0.5})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    B2NativeUploader up(nullptr);
    up.setForceMode(B2NativeUploader::ForceMulti);
    // 15 MiB in parts of 5 MiB gives three parts, and with a concurrency of 3 they can be in
    // flight together. The fake's delay of half a second keeps them there long enough to be
    // counted.
    up.setChunkSize(5 * B2NativeUploader::kMiB);
    up.setConcurrency(3);
    up.setFilePath(file(patterned(15 * B2NativeUploader::kMiB)));
    QObject::connect(&up, &B2NativeUploader::b2StartNeeded, &up, [&](const QString&, qint64, bool) {
        QTimer::singleShot(0, &up, [&] { up.resumeWithMultiStart(QStringLiteral("large-2")); });
    });
    QList<int> asked;
    answerParts(up, fake, &asked);
    int cancels = 0;
    QObject::connect(&up, &B2NativeUploader::b2CancelNeeded, &up, [&](const QString& id) {
        EXPECT_EQ(id, QStringLiteral("large-2"));
        ++cancels;
        QTimer::singleShot(50, &up, [&] { up.confirmCancel(); });
    });
    const QString got = outcome(up, [&] {
        // Cancelling before all three parts are uploading would leave fewer replies to wait for
        // and test less.
        waitUntil([&] {
            return std::count_if(up.partList().begin(), up.partList().end(), [](const auto& p) {
                       return p.state == B2NativeUploader::Uploading;
                   }) == 3;
        });
        up.cancel();
        EXPECT_EQ(cancels, 0); // three replies are still to come
    });
    EXPECT_EQ(got, QStringLiteral("cancelled"));
    EXPECT_EQ(cancels, 1);
}

// Needs no server: the large file is started with a made-up id and the part URLs are not supplied.
// With no reply outstanding, the cancel must not wait for the missing answers, but the started
// file still has to be cancelled through the caller.
TEST_F(B2Fixture, CancelWhileWaitingForPartUrlsEndsWithoutAnAnswer) {
    B2NativeUploader up(nullptr);
    up.setForceMode(B2NativeUploader::ForceMulti);
    up.setFilePath(file(patterned(12 * B2NativeUploader::kMiB)));
    QObject::connect(&up, &B2NativeUploader::b2StartNeeded, &up, [&](const QString&, qint64, bool) {
        QTimer::singleShot(0, &up, [&] { up.resumeWithMultiStart(QStringLiteral("large-3")); });
    });
    int asked = 0, cancels = 0;
    QObject::connect(&up, &B2NativeUploader::b2PartUploadUrlNeeded, &up,
                     [&](int, const QString&) { ++asked; });
    QObject::connect(&up, &B2NativeUploader::b2CancelNeeded, &up, [&](const QString&) {
        ++cancels;
        QTimer::singleShot(0, &up, [&] { up.confirmCancel(); });
    });
    const QString got = outcome(up, [&] {
        // 12 MiB makes two parts, so two requests mean that both are waiting for a URL.
        waitUntil([&] { return asked == 2; }); // nobody answers
        up.cancel();
    });
    EXPECT_EQ(got, QStringLiteral("cancelled"));
    EXPECT_EQ(cancels, 1);
}

} // namespace

#include "app/transfer/multipartuploader.h"

namespace {

// Through the queue, in the caller's role: the B2 requests arrive with the job's userData, the
// answers go back through the queue, and a request nobody answers times the job out.
TEST_F(B2Fixture, HandshakeThroughTheQueue) {
    B2Fake fake;
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned(1000);
    const QString path = file(data);
    MultipartUploader queue;
    // 300 ms keeps the unanswered second job short; the first is answered from within the signal
    // and does not come near the limit.
    queue.setCallerTimeout(300);
    // The address of a tag is the job's userData, and its value names the job in the outcomes. The
    // tags have to stay in place until both jobs have ended.
    int tags[2] = {1, 2};
    QStringList outcomes;
    QObject::connect(&queue, &MultipartUploader::uploadFinished, [&](void* d) {
        outcomes << QStringLiteral("finished:%1").arg(*static_cast<int*>(d));
    });
    QObject::connect(&queue, &MultipartUploader::uploadFailed, [&](const QString& m, void* d) {
        outcomes << QStringLiteral("failed:%1:%2").arg(*static_cast<int*>(d)).arg(m);
    });
    QObject::connect(&queue, &MultipartUploader::b2StartNeeded,
                     [&](const QString&, qint64 size, bool multi, void* d) {
                         EXPECT_EQ(size, data.size());
                         EXPECT_FALSE(multi);
                         queue.s3ResumeWithPartUrls({}, QUrl()); // not an S3 job: only logged
                         if (*static_cast<int*>(d) == 1)
                             queue.b2ResumeWithSingleUpload(fake.url("/b2_upload_file"),
                                                            QStringLiteral("good-token"),
                                                            QStringLiteral("one.bin"));
                     });
    // The loop variable is a reference so that &tag is the address of the array element. With a
    // copy, both jobs would be given the address of a variable that is gone after the loop.
    for (int& tag : tags)
        ASSERT_TRUE(queue.start(path, QStringLiteral("b2"), &tag));
    waitUntil([&] { return outcomes.size() >= 2; });
    ASSERT_EQ(outcomes.size(), 2);
    // The order is part of the check: job 1 finishes before the unanswered job 2 times out, and
    // the failure of one leaves the other's result alone.
    EXPECT_EQ(outcomes[0], QStringLiteral("finished:1"));
    EXPECT_TRUE(outcomes[1].startsWith(QStringLiteral("failed:2:Timed out")))
        << outcomes[1].toStdString();
    EXPECT_TRUE(fake.stored(QStringLiteral("one.bin")) == data);
    queue.b2ConfirmCancel(); // idle: only logged
}

} // namespace
