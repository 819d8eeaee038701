/*
 * Checks that a file sent in blocks to Azure storage arrives whole and in order, through failures,
 * stalls, dropped connections and a cancel. Most tests start a local fake server with a JSON plan
 * of faults, run the uploader until outcome() returns its end as a string, and then read the
 * stored blob and block list back from the fake. Retry waits go through a scheduler set by the
 * fixture, which notes the delay and continues at once. The last test repeats the plain upload
 * against the Azurite emulator.
 */
#include "app/transfer/azureblockuploader.h"
#include "tests/app/transfer/localfake.h"
#include "tests/fakes/azurite.h"
#include "tests/support/TestSupport.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace transfertest;

// The plan is handed to the fake's script as its argument. Under "fail" a block index maps to a
// status and a count: {"0": [500, 3]} answers block 0 with 500 three times.
struct AzureFake : LocalFake {
    explicit AzureFake(const QByteArray& plan = "{}")
        : LocalFake("azurefake.py", {QString::fromUtf8(plan)}) {}
    QUrl sasUrl() const {
        return QUrl(endpoint + QStringLiteral("/c/blob.bin?sv=2023-11-03&sp=cw&sig=abc%2Bdef"));
    }
    // The fake reports stored bytes as hex in its JSON state. A blob that was not committed comes
    // back as an empty array, so comparing it with the data fails instead of crashing.
    QByteArray blob() const {
        return QByteArray::fromHex(
            state()["blobs"].toObject()["/c/blob.bin"].toString().toLatin1());
    }
    QStringList blockList() const {
        QStringList out;
        for (const auto& v : state()["lists"].toObject()["/c/blob.bin"].toArray())
            out << v.toString();
        return out;
    }
};

// Block ids are the index padded to six digits and then Base64 encoded. The padding gives them
// equal length, which Azure requires of the ids within one blob.
TEST(AzureBlocks, IdsSizesAndUrls) {
    EXPECT_EQ(AzureBlockUploader::makeBlockId(12),
              QString::fromLatin1(QByteArray("000012").toBase64()));
    EXPECT_EQ(AzureBlockUploader::makeBlockId(0).size(), 8);
    const qint64 MiB = AzureBlockUploader::kMiB;
    const struct {
        // A blob may have 50000 blocks. At 16 MiB that limit is met exactly, one byte more needs
        // 17 MiB blocks, and 1 TiB needs 21, since 1048576 / 50000 is about 20.97.
        qint64 size, length;
    } cases[] = {{50000 * 16 * MiB, 16 * MiB},
                 {50000 * 16 * MiB + 1, 17 * MiB},
                 {1024 * 1024 * MiB, 21 * MiB}};
    for (const auto& c : cases)
        EXPECT_EQ(AzureBlockUploader::adjustedBlockSize(c.size, 16 * MiB), c.length) << c.size;
    AzureBlockUploader up(nullptr);
    up.setChunkSize(1000);
    EXPECT_EQ(up.blockSizeSetting(), MiB);
    up.setConcurrency(20);
    EXPECT_EQ(up.concurrencySetting(), 8);
    // The comp and blockid values already in the URL must be replaced, not repeated, while the
    // signature stays as it was.
    up.setResumableUrl(QUrl(QStringLiteral("http://h/c/b?sig=s&comp=x&blockid=y")));
    EXPECT_EQ(up.blockUrl(QStringLiteral("MDAwMDAx")).query(),
              QStringLiteral("sig=s&comp=block&blockid=MDAwMDAx"));
    EXPECT_EQ(up.commitUrl().query(), QStringLiteral("sig=s&comp=blocklist"));
}

struct AzureFixture : ::testing::Test {
    QTemporaryDir dir;
    QList<int> delays;
    // Each call overwrites the same upload.bin. The QFile closes on return, so the data is on disk
    // before the uploader opens the path.
    QString file(const QByteArray& data) {
        const QString path = dir.filePath(QStringLiteral("upload.bin"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    void prepare(AzureBlockUploader& up, const AzureFake& fake, const QByteArray& data) {
        // A zero timer still passes through the event loop, so the retry starts after the failing
        // handler has returned. The context object drops the retry if it is destroyed first.
        up.setRetryScheduler([this](int ms, QObject* context, std::function<void()> fn) {
            delays << ms;
            QTimer::singleShot(0, context, std::move(fn));
        });
        up.setChunkSize(AzureBlockUploader::kMiB);
        up.setConcurrency(2);
        up.setResumableUrl(fake.sasUrl());
        up.setFilePath(file(data));
    }
};

TEST_F(AzureFixture, BlocksAreCommittedInIndexOrder) {
    AzureFake fake(R"({"fail": {"0": [500, 3]}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    // 100 bytes short of 3 MiB makes two full blocks and a shorter last one. Block 0 succeeds only
    // at its fourth try, so the others can finish before it and the committed order has to come
    // from the index.
    const QByteArray data = patterned(3 * AzureBlockUploader::kMiB - 100);
    AzureBlockUploader up(nullptr);
    prepare(up, fake, data);
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    EXPECT_EQ(delays, QList<int>({1000, 2000, 4000}));
    EXPECT_EQ(up.uploadedBytes(), data.size());
    EXPECT_TRUE(fake.blob() == data);
    EXPECT_EQ(fake.blockList(),
              QStringList({AzureBlockUploader::makeBlockId(0), AzureBlockUploader::makeBlockId(1),
                           AzureBlockUploader::makeBlockId(2)}));
    // Every block, the retried one too, carried the MD5 the fake checked against its bytes.
    EXPECT_TRUE(fake.state()["unhashed"].toArray().isEmpty());
}

// A block whose server stalls times out into its retry; one whose connection closes under it is
// sent again with its whole body. Either way the blob is the file and no byte counts twice.
TEST_F(AzureFixture, StalledOrDroppedBlockIsSentAgain) {
    const struct {
        const char* plan;
        qsizetype minDelays; // Qt itself may resend on a closed keep-alive connection
    } cases[] = {{R"({"stall": {"1": 1}})", 1}, {R"({"drop": {"1": 1}})", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        AzureFake fake(c.plan);
        ASSERT_FALSE(fake.endpoint.isEmpty());
        const QByteArray data = patterned(2 * AzureBlockUploader::kMiB + 3);
        AzureBlockUploader up(nullptr);
        // The list belongs to the fixture and would otherwise carry the first case's delay into
        // the second.
        delays.clear();
        prepare(up, fake, data);
        up.setTransferTimeout(1500);
        EXPECT_EQ(outcome(up), QStringLiteral("finished"));
        EXPECT_GE(delays.size(), c.minDelays);
        EXPECT_LE(delays.size(), 1);
        EXPECT_EQ(up.uploadedBytes(), data.size());
        EXPECT_TRUE(fake.blob() == data);
    }
}

// Nine planned failures outlast the first try and its three retries, so the upload has to give up.
TEST_F(AzureFixture, BlockOutOfRetriesFailsOnce) {
    AzureFake fake(R"({"fail": {"1": [503, 9]}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    AzureBlockUploader up(nullptr);
    prepare(up, fake, patterned(2 * AzureBlockUploader::kMiB));
    const QString got = outcome(up);
    EXPECT_TRUE(got.startsWith(QStringLiteral("failed:Block 1 failed after 3 retries (HTTP 503)")))
        << got.toStdString();
}

TEST_F(AzureFixture, CancelDuringARetryWaitEndsAtOnce) {
    AzureFake fake(R"({"fail": {"0": [500, 1]}})");
    ASSERT_FALSE(fake.endpoint.isEmpty());
    AzureBlockUploader up(nullptr);
    prepare(up, fake, patterned(1000));
    QList<std::function<void()>> held;
    // Replaces the scheduler from prepare() with one that keeps the retry, which leaves the
    // uploader waiting until the test cancels it.
    up.setRetryScheduler([&](int ms, QObject*, std::function<void()> fn) {
        delays << ms;
        held << std::move(fn);
    });
    const QString got = outcome(up, [&] {
        // Once a retry is held, block 0 has already failed. As 1000 bytes fit in one block, no
        // other request is under way when cancel() is called.
        waitUntil([&] { return !held.isEmpty(); });
        up.cancel();
    });
    EXPECT_EQ(got, QStringLiteral("cancelled"));
    for (auto& fn : held)
        fn(); // the wait ending later sends nothing and ends nothing again
}

} // namespace

namespace {

using mirelo::test::Azurite;

TEST_F(AzureFixture, AgainstTheEmulatorTheBlobEqualsTheFile) {
    Azurite azurite;
    if (azurite.endpoint.isEmpty())
        MIRELO_SKIP_MISSING() << "the Azure blob emulator is not installed (npm ci in tests/)";
    // The emulator's helper supplies the signed URL; without a query it would carry no signature,
    // so the test stops here.
    const QUrl sas(QString::fromUtf8(azurite.client("sas")));
    ASSERT_TRUE(sas.isValid() && sas.hasQuery()) << sas.toString().toStdString();
    const QByteArray data = patterned(3 * AzureBlockUploader::kMiB - 77);
    AzureBlockUploader up(nullptr);
    up.setChunkSize(AzureBlockUploader::kMiB);
    up.setConcurrency(2);
    up.setResumableUrl(sas);
    up.setFilePath(file(data));
    EXPECT_EQ(outcome(up), QStringLiteral("finished"));
    const QJsonObject back = QJsonDocument::fromJson(azurite.client("read")).object();
    EXPECT_TRUE(QByteArray::fromHex(back["hex"].toString().toLatin1()) == data);
    QStringList blocks;
    for (const auto& v : back["blocks"].toArray())
        blocks << v.toString();
    EXPECT_EQ(blocks,
              QStringList({AzureBlockUploader::makeBlockId(0), AzureBlockUploader::makeBlockId(1),
                           AzureBlockUploader::makeBlockId(2)}));
}

} // namespace
