/*
 * Drives the upload queue with a scripted back end and a hand-set clock, so that outcomes and
 * times are exact. The fixture plugs both into the queue and records its final signals as texts
 * such as "finished:1", where the number is the tag passed to start. Tests queue jobs, make the
 * current back end finish or fail, run the event loop where a next job has to begin, and compare
 * the texts.
 */
#include "app/transfer/multipartlog.h"
#include "app/transfer/multipartuploader.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A back end that ends as its test says, when the test says.
class FakeBackend : public CloudUploaderBase {
public:
    explicit FakeBackend(QObject* parent)
        : CloudUploaderBase(parent) {}
    void setResumableUrl(const QUrl& u) override { url = u; }
    void setFilePath(const QString& p) override { path = p; }
    void setChunkSize(qint64 c) override { chunk = c; }
    void setMaxRetries(int) override {}
    bool start() override {
        running = startResult;
        return startResult;
    }
    void cancel() override {
        cancelled = true;
        running = false;
        emit uploadCancelled();
    }
    bool isRunning() const override { return running; }
    bool isCancelled() const override { return cancelled; }
    qint64 totalBytes() const override { return 100; }
    qint64 uploadedBytes() const override { return 0; }
    int totalChunks() const override { return 1; }
    int completedChunks() const override { return 0; }

    void finish() {
        // Cleared before the signal, so a slot that asks isRunning() during the emit sees an ended
        // upload.
        running = false;
        emit uploadFinished();
    }
    void failWith(const QString& m) {
        running = false;
        emit uploadFailed(m);
    }
    void progress(qint64 sent, qint64 total) { emit uploadProgress(sent, total); }

    QUrl url;
    QString path;
    qint64 chunk = -1;
    bool running = false;
    bool cancelled = false;
    bool startResult = true;
};

struct QueueFixture : ::testing::Test {
    MultipartUploader queue;
    QList<FakeBackend*> made;
    qint64 now = 0;
    QStringList outcomes;

    QueueFixture() {
        queue.setUploaderFactory([this](const QString&, QObject* parent) {
            auto* backend = new FakeBackend(parent);
            made << backend;
            return backend;
        });
        queue.setClock([this] { return now; });
        QObject::connect(&queue, &MultipartUploader::uploadFinished, [this](void* d) {
            // The tag is read through the caller's pointer, so the int must live until its job's
            // outcome arrives.
            outcomes << QStringLiteral("finished:%1").arg(*static_cast<int*>(d));
        });
        QObject::connect(
            &queue, &MultipartUploader::uploadFailed, [this](const QString& m, void* d) {
                outcomes << QStringLiteral("failed:%1:%2").arg(*static_cast<int*>(d)).arg(m);
            });
        QObject::connect(&queue, &MultipartUploader::uploadCancelled, [this](void* d) {
            outcomes << QStringLiteral("cancelled:%1").arg(*static_cast<int*>(d));
        });
    }
    void queueJob(int* tag) {
        queue.setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/u?sig=x")));
        // A failed ASSERT_TRUE returns from this helper only; the calling test goes on.
        ASSERT_TRUE(
            queue.start(QStringLiteral("/tmp/f%1.bin").arg(*tag), QStringLiteral("gcs"), tag));
    }
};

TEST_F(QueueFixture, ThreeJobsGiveOneOutcomeEachInOrder) {
    int a = 1, b = 2, c = 3;
    queueJob(&a);
    queueJob(&b);
    queueJob(&c);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(queue.queuedJobCount(), 2);
    made[0]->finish();
    EXPECT_EQ(made.size(), 1); // the next job waits for the event loop
    QCoreApplication::processEvents();
    ASSERT_EQ(made.size(), 2);
    made[1]->failWith(QStringLiteral("boom"));
    made[1]->failWith(QStringLiteral("again")); // disconnected: no second outcome
    QCoreApplication::processEvents();
    ASSERT_EQ(made.size(), 3);
    queue.cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(outcomes, QStringList({"finished:1", "failed:2:boom", "cancelled:3"}));
    EXPECT_FALSE(queue.isRunning());
}

TEST_F(QueueFixture, ProgressIsThrottledToOncePerSecond) {
    int a = 1;
    QSignalSpy spy(&queue, &MultipartUploader::uploadProgress);
    queueJob(&a);
    const struct {
        qint64 ms, sent;
    } reports[] = {{0, 0}, {400, 10}, {900, 20}, {1001, 30}, {1200, 100}};
    for (const auto& r : reports) {
        // The clock stands at 0 when the job is queued, so the reports at 0, 400 and 900 ms are
        // held back and the one at 1001 ms passes. The last comes just 199 ms later but passes
        // too, since 100 of 100 bytes are sent.
        now = r.ms;
        made[0]->progress(r.sent, 100);
    }
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].toLongLong(), 30);
    EXPECT_EQ(spy[1][0].toLongLong(), 100);
    // A total of zero gives 0 %, with no division.
    now = 5000;
    // The clock is 3800 ms past the last report, so the throttle does not hide this one.
    made[0]->progress(0, 0);
    EXPECT_EQ(spy.size(), 3);
}

TEST_F(QueueFixture, PendingSettingsApplyToOneJob) {
    int a = 1, b = 2, c = 3;
    queue.setChunkSize(7777);
    queueJob(&a);
    // Returns true because the job is only queued behind the first; its missing URL shows up
    // later, as a failed outcome.
    ASSERT_TRUE(queue.start(QStringLiteral("/tmp/none"), QStringLiteral("AZURE"), &b));
    EXPECT_EQ(made[0]->chunk, 7777);
    made[0]->finish();
    QCoreApplication::processEvents();
    // The second job was queued without setters: no URL, so it fails before any back end.
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(outcomes.last(), QStringLiteral("failed:2:No URL set for queued job"));
    queue.setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/x")));
    // The refused start still uses up the URL set just before it, which is why the next start
    // fails for want of one.
    EXPECT_FALSE(queue.start(QStringLiteral("/tmp/none"), QStringLiteral("FTP"), &c));
    // The queue is idle, so the failure is recorded inside this call, without the event loop, and
    // start still returns true.
    ASSERT_TRUE(queue.start(QStringLiteral("/tmp/none"), QStringLiteral("GCS"), &c));
    EXPECT_EQ(outcomes.last(), QStringLiteral("failed:3:No URL set for queued job"));
}

TEST_F(QueueFixture, BackendThatCannotStartFailsTheJob) {
    queue.setUploaderFactory([this](const QString&, QObject* parent) {
        auto* backend = new FakeBackend(parent);
        backend->startResult = false;
        made << backend;
        return backend;
    });
    int a = 1;
    // queueJob expects true from start even here: the back end's refusal is reported through the
    // failed signal.
    queueJob(&a);
    EXPECT_EQ(outcomes, QStringList({"failed:1:Uploader failed to start"}));
}

TEST(UploadQueueText, FormatBytesAndSpeed) {
    const struct {
        qint64 n;
        const char* text;
    } cases[] = {{1023, "1023 B"},      {1024, "1.0 KiB"},         {1048575, "1024.0 KiB"},
                 {1048576, "1.00 MiB"}, {1073741824, "1.000 GiB"}, {-5, "? B"}};
    // The unit is chosen before rounding, so 1048575 stays in KiB and prints as 1024.0.
    for (const auto& c : cases)
        EXPECT_EQ(MultipartUploader::formatBytes(c.n), QLatin1String(c.text)) << c.n;
    EXPECT_EQ(MultipartUploader::formatSpeed(100, 0), QStringLiteral("-- MiB/s"));
    // 3145728 bytes are 3 MiB, and 3 MiB in 1.5 s make 2 MiB/s.
    EXPECT_EQ(MultipartUploader::formatSpeed(3145728, 1500), QStringLiteral("2.00 MiB/s"));
}

} // namespace
