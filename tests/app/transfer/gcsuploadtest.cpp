/*
 * Runs GCSResumableUploader against a local fake storage server and checks what reached it. A test
 * starts a GcsFake with a JSON plan of faults, lets prepare() set up the uploader and its file,
 * then hands the uploader to outcome(), which starts it and waits for its ending. Afterwards the
 * fake tells which ranges and bytes it received. Retry waits go through the fixture's scheduler,
 * so their lengths are recorded without being waited out.
 */
#include "app/transfer/gcsresumableuploader.h"
#include "app/transfer/multipartlog.h"
#include "tests/app/transfer/localfake.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace transfertest;

struct GcsFake : LocalFake {
    explicit GcsFake(const QByteArray& plan = "{}")
        : LocalFake("gcsfake.py", {QString::fromUtf8(plan)}) {}
    QUrl signedUrl() const {
        return QUrl(endpoint + QStringLiteral("/upload?X-Goog-Signature=abc&X-Goog-Date=1"));
    }
    QByteArray stored() const {
        return QByteArray::fromHex(state()["object"].toString().toLatin1());
    }
    QStringList ranges() const {
        QStringList out;
        for (const auto& v : state()["ranges"].toArray())
            out << v.toString();
        return out;
    }
};

struct GcsFixture : ::testing::Test {
    QTemporaryDir dir;
    QList<int> delays;
    QList<std::function<void()>> waits; // held back when runWaits is false
    bool runWaits = true;

    // Writes the upload's source over that of an earlier row. The QFile closes on return, so the
    // bytes are on disk before the uploader reads them.
    QString file(const QByteArray& data) {
        const QString path = dir.filePath(QStringLiteral("upload.bin"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    void prepare(GCSResumableUploader& up, const GcsFake& fake, const QByteArray& data) {
        // A zero timer runs the retry from the event loop, after the uploader's own call has
        // returned, and drops it if the context object is gone. With runWaits false the retry
        // stays in waits until the test calls it.
        up.setRetryScheduler([this](int ms, QObject* context, std::function<void()> fn) {
            delays << ms;
            if (runWaits)
                QTimer::singleShot(0, context, std::move(fn));
            else
                waits << std::move(fn);
        });
        // One quantum is 262144 bytes, so a file of a few hundred kilobytes already takes several
        // chunks.
        up.setChunkSize(GCSResumableUploader::kQuantum);
        up.setResumableUrl(fake.signedUrl());
        up.setFilePath(file(data));
    }
};

// Sizes round up to whole quanta of 262144 bytes: 300000 becomes 2 * 262144 = 524288. The setter
// turns zero and negative sizes into one quantum, while alignChunkSize() itself leaves 0 as 0.
TEST(GcsChunks, AlignedChunkSizes) {
    const struct {
        qint64 given, stored;
    } cases[] = {{1, 262144}, {300000, 524288}, {0, 262144}, {-7, 262144}, {262144, 262144}};
    for (const auto& c : cases) {
        GCSResumableUploader up(nullptr);
        up.setChunkSize(c.given);
        EXPECT_EQ(up.chunkSizeSetting(), c.stored) << c.given;
    }
    EXPECT_EQ(GCSResumableUploader::alignChunkSize(0), 0);
    EXPECT_TRUE(
        GCSResumableUploader::isSignedUrl(QUrl(QStringLiteral("http://h/u?X-Goog-Signature=1"))));
    EXPECT_FALSE(GCSResumableUploader::isSignedUrl(QUrl(QStringLiteral("http://h/u?signature=1"))));
}

TEST_F(GcsFixture, ChunksCarryTheirRanges) {
    // Range ends are inclusive and the last chunk is not padded: 2 * 262144 + 10 is 524298 bytes,
    // so the third chunk holds the ten bytes 524288 to 524297.
    const struct {
        qint64 size;
        QStringList ranges;
    } cases[] = {
        {10, {"bytes 0-9/10"}},
        {2 * 262144 + 10,
         {"bytes 0-262143/524298", "bytes 262144-524287/524298", "bytes 524288-524297/524298"}},
    };
    for (const auto& c : cases) {
        GcsFake fake;
        ASSERT_FALSE(fake.endpoint.isEmpty());
        const QByteArray data = patterned(c.size);
        GCSResumableUploader up(nullptr);
        prepare(up, fake, data);
        EXPECT_EQ(outcome(up), QStringLiteral("finished"));
        EXPECT_EQ(fake.ranges(), c.ranges);
        EXPECT_TRUE(fake.stored() == data);
        EXPECT_EQ(up.uploadedBytes(), c.size);
    }
}

TEST_F(GcsFixture, FailedChunkResumesAtTheConfirmedOffset) {
    GcsFake fake(R"({"fail": {"2": [503, 1]}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned(3 * 262144);
    GCSResumableUploader up(nullptr);
    prepare(up, fake, data);
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    EXPECT_EQ(delays, QList<int>{1000});
    EXPECT_EQ(fake.ranges(),
              QStringList({"bytes 0-262143/786432", "bytes 262144-524287/786432", "bytes */786432",
                           "bytes 262144-524287/786432", "bytes 524288-786431/786432"}));
    EXPECT_TRUE(fake.stored() == data);
}

TEST_F(GcsFixture, EndingsOf308Answers) {
    // Waits double from one second, and three retries are the limit. One answer without a range
    // costs one wait, while 100 of them outlast the four tries.
    const struct {
        const char* plan;
        const char* outcome;
        QList<int> waits;
    } cases[] = {
        // A 308 confirming every byte is the end of the upload.
        {R"({"final_308": true})", "finished", {}},
        // 308 without progress counts as a failed try.
        {R"({"no_range": 1})", "finished", {1000}},
        {R"({"no_range": 100})",
         "failed:Chunk 1 failed after 3 retries (HTTP 308): no bytes confirmed",
         {1000, 2000, 4000}},
        {R"({"fail": {"1": [503, 9]}})",
         "failed:Chunk 1 failed after 3 retries (HTTP 503): ",
         {1000, 2000, 4000}},
    };
    for (const auto& c : cases) {
        GcsFake fake(c.plan);
        ASSERT_FALSE(fake.endpoint.isEmpty());
        delays.clear();
        GCSResumableUploader up(nullptr);
        prepare(up, fake, patterned(262144 + 5));
        const QString got = outcome(up);
        EXPECT_TRUE(got.startsWith(QString::fromUtf8(c.outcome)))
            << c.plan << " " << got.toStdString();
        EXPECT_EQ(delays, c.waits) << c.plan;
    }
}

// A chunk whose answer never comes times out into the retry path; the offset query then finds
// the chunk stored and the upload goes on after it.
TEST_F(GcsFixture, StalledChunkTimesOutIntoARetry) {
    GcsFake fake(R"({"stall": {"2": 1}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    const QByteArray data = patterned(3 * 262144);
    GCSResumableUploader up(nullptr);
    prepare(up, fake, data);
    up.setTransferTimeout(1500);
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    EXPECT_EQ(delays.size(), 1);
    EXPECT_EQ(fake.ranges(), QStringList({"bytes 0-262143/786432", "bytes 262144-524287/786432",
                                          "bytes */786432", "bytes 524288-786431/786432"}));
    EXPECT_TRUE(fake.stored() == data);
}

TEST_F(GcsFixture, CancelDuringARetryWaitEndsAtOnce) {
    GcsFake fake(R"({"fail": {"1": [503, 1]}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    runWaits = false;
    GCSResumableUploader up(nullptr);
    prepare(up, fake, patterned(100));
    QObject::connect(&up, &CloudUploaderBase::uploadFinished, [] {});
    const QString got = outcome(up, [&] {
        // A recorded delay means that the 503 has come and the retry is waiting, which is the
        // moment the cancel has to hit.
        waitUntil([&] { return !delays.isEmpty(); });
        up.cancel();
    });
    EXPECT_EQ(got, QStringLiteral("cancelled"));
    for (auto& wait : waits)
        wait(); // the wait ending later sends nothing and ends nothing again
    QCoreApplication::processEvents();
    // The one request is the first, failed try.
    EXPECT_EQ(fake.ranges().size(), 1);
}

} // namespace
