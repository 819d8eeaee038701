// The parallel range engine against the local range server: order, retries, the answers it
// refuses, stalls.
#include "app/transfer/multipartdownload.h"
#include "tests/app/transfer/downloadfixture.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace downloadtest;

namespace {

// Holds the server, the delegate and the engine of one download. The engine is declared last and
// so destroyed first, while the manager and the delegate it points to still exist; outPath stands
// before the delegate that is built from it.
class RangeDownloadTest : public DownloadTest {
protected:
    //! Downloads the served file with the controller's configuration (quick retries).
    void download(MultipartDownload::Config config = fastConfig()) {
        engine = std::make_unique<MultipartDownload>(7, QUrl(server.url("/media/a.mov")), &manager,
                                                     &delegate, config);
        engine->start();
        ASSERT_TRUE(waitFor([this] { return delegate.ended(); }, 60000));
    }
    // Retry waits grow from one millisecond, so the retries cost almost no time.
    static MultipartDownload::Config fastConfig() {
        MultipartDownload::Config config;
        config.backoffBaseMs = 1;
        return config;
    }
    QStringList ranges() const {
        QStringList out;
        for (const auto& request : server.requests()) {
            out << QString::fromLatin1(request.headers.value("range"));
        }
        return out;
    }

    QString outPath = QString::fromStdString((folder / "out.bin").string());
    RangeFileServer server{false};
    QNetworkAccessManager manager;
    RecordingDelegate delegate{outPath};
    std::unique_ptr<MultipartDownload> engine;
};

TEST_F(RangeDownloadTest, PartsAnsweredInReverseOrderAreWrittenInFileOrder) {
    // At 16 MiB a part, 40 MiB make three parts: two of 16 MiB and a last one of 8 MiB.
    const QString source = sourceFile("a.mov", 40 * kMiB);
    server.addFile("/media/a.mov", source);
    // Part 0 drops after 1 MiB and its retry comes late; part 1 answers after part 2.
    server.setPlan([](const mirelo::test::HttpRequest& request, int index) {
        RangeFault fault;
        const QByteArray range = request.headers.value("range");
        // Request 0 is cut after 1 MiB, so its retry asks from byte 1048576 and is held for 600
        // ms; part 1, from 16777216, is held for 300 ms. Part 2 can thus complete first and has to
        // wait until the earlier bytes are written.
        if (index == 0) {
            fault.dropAfter = kMiB;
        } else if (range.startsWith("bytes=1048576-")) {
            fault.delayMs = 600;
        } else if (range.startsWith("bytes=16777216-")) {
            fault.delayMs = 300;
        }
        return fault;
    });
    download();
    ASSERT_TRUE(delegate.finished) << delegate.message.toStdString();
    EXPECT_EQ(sha256(source), sha256(outPath));
    EXPECT_EQ(3U, engine->parts().size());
    // The identity coding asks for the file's own bytes; offsets into a compressed body would not
    // be offsets into the file.
    EXPECT_EQ("identity", server.requests().value(0).headers.value("accept-encoding"));
    EXPECT_EQ("bytes=0-16777215", ranges().value(0));
}

TEST_F(RangeDownloadTest, ADroppedPartIsAskedForFromItsFirstMissingByte) {
    const QString source = sourceFile("a.mov", 40 * kMiB);
    server.addFile("/media/a.mov", source);
    bool dropped = false;
    server.setPlan([&dropped](const mirelo::test::HttpRequest& request, int) {
        RangeFault fault;
        // The first request for part 1 is cut after 5 * 1048576 = 5242880 bytes, so the retry has
        // to begin at 16777216 + 5242880 = 22020096 and keep the old end.
        if (!dropped && request.headers.value("range") == "bytes=16777216-33554431") {
            dropped = true;
            fault.dropAfter = 5 * kMiB;
        }
        return fault;
    });
    download();
    ASSERT_TRUE(delegate.finished) << delegate.message.toStdString();
    EXPECT_TRUE(ranges().contains("bytes=22020096-33554431")) << ranges().join(' ').toStdString();
    EXPECT_EQ(sha256(source), sha256(outPath));
}

TEST_F(RangeDownloadTest, PartsWaitingInReusedBlocksKeepTheSourceBytes) {
    // Eleven parts of an odd size, three at a time, each arriving in pieces. The late first part
    // holds parts 1 to 3 in blocks, and part 2, dropped, resumes inside its block; then the late
    // part 4 holds parts 5 and 6 in the blocks the drained parts passed on.
    constexpr qint64 kPart = 300000;
    // Ten parts of 300000 bytes and a last one of 12345 make the eleven expected below.
    const QString source = sourceFile("a.mov", 10 * kPart + 12345);
    server.addFile("/media/a.mov", source);
    bool dropped = false;
    server.setPlan([&dropped](const mirelo::test::HttpRequest& request, int) {
        RangeFault fault;
        fault.paceMs = 1;
        const QByteArray range = request.headers.value("range");
        // Part n begins at n * 300000: parts 0 and 4 are delayed, and part 2 at 600000 is cut
        // after 50000 bytes, so its retry asks for 650000-899999.
        if (range.startsWith("bytes=0-")) {
            fault.delayMs = 400;
        } else if (range.startsWith("bytes=1200000-")) {
            fault.delayMs = 200;
        } else if (!dropped && range.startsWith("bytes=600000-")) {
            dropped = true;
            fault.dropAfter = 50000;
        }
        return fault;
    });
    MultipartDownload::Config config = fastConfig();
    config.chunkSize = kPart;
    config.singleStreamThreshold = kPart / 3;
    config.parallel = 3;
    config.window = 4;
    download(config);
    ASSERT_TRUE(delegate.finished) << delegate.message.toStdString();
    EXPECT_EQ(11U, engine->parts().size());
    EXPECT_TRUE(ranges().contains("bytes=650000-899999")) << ranges().join(' ').toStdString();
    EXPECT_EQ(sha256(source), sha256(outPath));
}

TEST_F(RangeDownloadTest, WrongAnswersFailAndNeverPlaceWrongBytes) {
    struct Row {
        const char* name;
        qint64 size;
        std::function<RangeFault(const QByteArray& range, int index)> plan;
        bool finishes;
        const char* message; //!< the start of the failure message
    };
    const Row rows[] = {
        {"first 503", 40 * kMiB,
         [](const QByteArray&, int index) {
             RangeFault fault;
             // Status 0 leaves the normal answer. A bad first answer ends the download at once:
             // later requests would have succeeded, yet the expected message counts no retries.
             fault.status = index == 0 ? 503 : 0;
             return fault;
         },
         false, "unexpected HTTP 503"},
        {"unknown total", 40 * kMiB,
         [](const QByteArray&, int) {
             RangeFault fault;
             // Without a total the file cannot be divided into parts, so a star in its place is
             // refused.
             fault.contentRange = "bytes 0-16777215/*";
             return fault;
         },
         false, "bad Content-Range: bytes 0-16777215/*"},
        {"empty file", 0, [](const QByteArray&, int) { return RangeFault(); }, true, ""},
        {"200 for a later part", 40 * kMiB,
         [](const QByteArray& range, int) {
             RangeFault fault;
             // The whole file begins at byte 0, so taking this answer as part 1 would put the
             // file's start at offset 16777216.
             fault.wholeFile = range.startsWith("bytes=16777216-");
             return fault;
         },
         false, "part 1 failed after 4 retries: HTTP 200 in place of 206"},
        {"another range for a later part", 40 * kMiB,
         [](const QByteArray& range, int) {
             RangeFault fault;
             if (range.startsWith("bytes=33554432-")) {
                 // The length of 8388608 bytes and the total are right for part 2 and just the
                 // offset is wrong, so a check of the length alone would let the wrong bytes in.
                 fault.contentRange = "bytes 0-8388607/41943040";
             }
             return fault;
         },
         false, "part 2 failed after 4 retries: wrong Content-Range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RangeFileServer rowServer(false);
        const QString source = sourceFile(QString("%1.mov").arg(row.name), row.size);
        rowServer.addFile("/media/a.mov", source);
        rowServer.setPlan([&row](const mirelo::test::HttpRequest& request, int index) {
            return row.plan(request.headers.value("range"), index);
        });
        // Takes away the previous row's output, which the checks below could mistake for this
        // row's.
        QFile::remove(outPath);
        RecordingDelegate rowDelegate(outPath);
        MultipartDownload rowEngine(1, QUrl(rowServer.url("/media/a.mov")), &manager, &rowDelegate,
                                    fastConfig());
        rowEngine.start();
        ASSERT_TRUE(waitFor([&] { return rowDelegate.ended(); }, 60000));
        EXPECT_EQ(row.finishes, rowDelegate.finished);
        EXPECT_TRUE(QString(row.message).isEmpty() || rowDelegate.message.startsWith(row.message))
            << rowDelegate.message.toStdString();
        // Whatever reached the file is the source's beginning.
        QFile written(outPath);
        // A missing output file is accepted when the download had to fail. The row with the empty
        // source finishes, so it must leave a file of zero bytes.
        if (!written.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(row.finishes);
            continue;
        }
        QFile original(source);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // Bytes are written in file order, so even a failed download leaves a prefix of the
        // source; what was written is compared with as many bytes of the original.
        EXPECT_EQ(original.read(written.size()), written.readAll());
        if (row.finishes) {
            EXPECT_EQ(row.size, written.size());
        }
    }
}

TEST_F(RangeDownloadTest, AStalledServerEndsInAFailure) {
    server.addFile("/media/a.mov", sourceFile("a.mov", 8 * kMiB));
    server.setPlan([](const mirelo::test::HttpRequest&, int) {
        RangeFault fault;
        fault.stallAfter = 64 * 1024;
        return fault;
    });
    MultipartDownload::Config config = fastConfig();
    config.maxRetries = 1;
    qint64 now = 0;
    engine = std::make_unique<MultipartDownload>(7, QUrl(server.url("/media/a.mov")), &manager,
                                                 &delegate, config);
    // The engine takes its time from now, so a stall happens when the test moves it, with no real
    // waiting. The clock is set before start() so that the first part is timed by it too.
    engine->setClockForTests([&now] { return now; });
    engine->start();
    // One allowed retry makes two tries, and each has to stall. Waiting for a new request shows
    // that the try has begun before the clock jumps one millisecond past the limit.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qsizetype seen = server.requests().size();
        ASSERT_TRUE(waitFor([&] { return server.requests().size() > seen; }));
        QTest::qWait(100); // the first bytes arrive, then nothing
        EXPECT_FALSE(delegate.ended());
        now += config.stallTimeoutMs + 1;
        engine->checkStalls();
    }
    ASSERT_TRUE(waitFor([this] { return delegate.ended(); }));
    EXPECT_TRUE(delegate.failed);
    EXPECT_TRUE(delegate.message.startsWith("part 0 failed after 1 retries: stalled"))
        << delegate.message.toStdString();
}

// The delay varies from draw to draw, hence fifty draws for each n. The upper bound doubles from
// 500 ms, reaches 16000 at n = 6 and is cut to 30000 from n = 7 on.
TEST_F(RangeDownloadTest, RetryDelaysStaySpreadAndBounded) {
    for (int n = 1; n <= 20; ++n) {
        for (int draw = 0; draw < 50; ++draw) {
            const qint64 delay = MultipartDownload::backoffMs(500, n);
            EXPECT_GE(delay, 1);
            EXPECT_LE(delay, std::min<qint64>(30000, 500LL << std::min(n - 1, 16)));
        }
    }
}

} // namespace
