// Stream downloads: the HLS and DASH readers over fixtures and over what ffmpeg writes, the
// segmented engine's order, retries and refusals against the local file server, and the
// controller's route for manifest URLs.
#include "app/transfer/dashdownload.h"
#include "app/transfer/hlsdownload.h"
#include "tests/app/transfer/downloadfixture.h"
#include "tests/engine/ffmpeg/Fixtures.h"

#include <engine/ffmpeg/Options.h>

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

using namespace downloadtest;

namespace {

//! Runs ffmpeg quietly in `folder`; false (with its output printed) when it fails.
bool ffmpeg(const QString& folder, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg " << args.join(' ').toStdString() << ": "
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

//! The hashes of the decoded video frames of a file or a local playlist, in order.
QStringList frameHashes(const QString& input) {
    QProcess process;
    QStringList args{"-hide_banner", "-loglevel", "error"};
    if (input.endsWith(".m3u8")) {
        args << "-allowed_extensions"
             << "ALL";
    }
    process.start(QStringLiteral("ffmpeg"),
                  args + QStringList{"-i", input, "-map", "0:v", "-f", "framemd5", "-"});
    process.waitForFinished(120000);
    QStringList hashes;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith('#') && line.contains(',')) {
            hashes << QString::fromLatin1(line.mid(line.lastIndexOf(',') + 1).trimmed());
        }
    }
    return hashes;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readText(const QString& path) {
    return QString::fromUtf8(readBytes(path));
}

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QStringList urlsOf(const SegmentedDownload& engine) {
    QStringList out;
    for (const auto& segment : engine.segments()) {
        out << segment.asked.url.toString();
    }
    return out;
}

class StreamDownloadTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(QSslCertificate::fromPath(secure.caPath()));
        QSslConfiguration::setDefaultConfiguration(config);
        media = QString::fromStdString((folder / "media").string());
        QDir().mkpath(media);
    }

    static SegmentedDownload::Config quick() {
        SegmentedDownload::Config config;
        config.backoffBaseMs = 1;
        config.preferredContentType = QStringLiteral("video");
        return config;
    }

    //! An engine of type E for `url`, not started, with its own delegate.
    template <typename E>
    std::unique_ptr<E> engine(const QString& url, SegmentedDownload::Config config = quick()) {
        delegate = std::make_unique<RecordingDelegate>(outPath);
        return std::make_unique<E>(5, QUrl(url), &manager, delegate.get(), config);
    }

    //! Downloads `url` with an engine of type E to its end.
    template <typename E>
    std::unique_ptr<E> download(const QString& url, SegmentedDownload::Config config = quick()) {
        auto e = engine<E>(url, config);
        e->start();
        EXPECT_TRUE(waitFor([this] { return delegate->ended(); }, 60000));
        return e;
    }

    //! Serves every file under the media folder at "/s/<relative path>" on both servers.
    void serveMedia() {
        QDirIterator it(media, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(media).relativeFilePath(path);
            plain.addFile("/s/" + relative, path);
            secure.addFile("/s/" + relative, path);
        }
    }

    //! A six-second test picture encoded once, the source of every stream.
    QString encodeSource() {
        const QString source = media + "/src.mp4";
        EXPECT_TRUE(ffmpeg(media, {"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=6",
                                   "-c:v", "libx264", "-g", "10", "-pix_fmt", "yuv420p", source}));
        return source;
    }

    //! The item's download through the controller, to its end (done, failed or aborted).
    static bool downloadToItsEnd(unsigned int id) {
        GetDownloadController()->addDownloadTask(id);
        return waitFor(
            [id] {
                const int state = GetPlaylistController()->GetMovie(id)->transferState;
                return state == 5 || state == 6 || state == 7;
            },
            60000);
    }
    int requestsFor(const RangeFileServer& server, const QByteArray& path) const {
        int n = 0;
        for (const auto& request : server.requests()) {
            n += request.path == path ? 1 : 0;
        }
        return n;
    }

    RangeFileServer plain{false};
    RangeFileServer secure{true};
    QNetworkAccessManager manager;
    QString media;
    QString outPath = QString::fromStdString((folder / "out.bin").string());
    std::unique_ptr<RecordingDelegate> delegate;
};

// --- HLS fixtures -------------------------------------------------------------------------

TEST_F(StreamDownloadTest, HlsMasterTakesTheHighestBandwidthUnderTheCap) {
    const QString master = "#EXTM3U\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=800000,CODECS=\"avc1.4d401e,mp4a\"\n"
                           "low/index.m3u8\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=2800000,resolution = 1280x720\n"
                           "\n#EXT-X-INDEPENDENT-SEGMENTS\n"
                           "high/index.m3u8\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=1400000\n"
                           "mid/index.m3u8\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=9000000\n";
    const struct {
        qint64 cap;
        const char* chosen; //!< empty: no usable variant
    } rows[] = {{0, "https://h.test/v/high/index.m3u8"},
                {2000000, "https://h.test/v/mid/index.m3u8"},
                {500000, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cap);
        auto config = quick();
        config.maxBandwidth = row.cap;
        auto hls = engine<HlsDownload>("https://h.test/v/master.m3u8", config);
        QUrl variant;
        QString error;
        const bool ok = hls->parseMasterAndPickVariant(master, QUrl("https://h.test/v/master.m3u8"),
                                                       variant, error);
        EXPECT_EQ(*row.chosen != 0, ok);
        EXPECT_EQ(QString(row.chosen), ok ? variant.toString() : QString());
        EXPECT_EQ(ok ? QString() : QString("master playlist had no usable variant"), error);
    }
    const auto attributes = HlsDownload::parseAttributes(
        "#EXT-X-STREAM-INF:BANDWIDTH=2800000,CODECS=\"avc1,mp4a\",resolution = 1280x720");
    EXPECT_EQ("avc1,mp4a", attributes.value("CODECS"));
    EXPECT_EQ("1280x720", attributes.value("RESOLUTION"));
}

TEST_F(StreamDownloadTest, HlsMediaPlaylistRangesMapsAndLineEnds) {
    const QString text = "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\",BYTERANGE=\"720@0\"\n"
                         "#EXT-X-KEY:METHOD=NONE\n#EXT-X-BYTERANGE:1000@0\n#EXTINF:1,\nall.mp4\n"
                         "orphan.ts\n#EXT-X-BYTERANGE:500\n#EXTINF:1,\nall.mp4\n#EXT-X-ENDLIST\n";
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    QList<QStringList> seen;
    for (const QString& body : {text, crlf}) {
        auto hls = engine<HlsDownload>("http://h.test/a/p.m3u8");
        QString error;
        ASSERT_TRUE(hls->parseMediaPlaylist(body, QUrl("http://h.test/a/p.m3u8"), error));
        EXPECT_TRUE(hls->sawEndList());
        ASSERT_EQ(3, hls->segmentCount());
        const auto& s = hls->segments();
        EXPECT_TRUE(s[0].asked.isInit);
        EXPECT_EQ(0, s[0].asked.rangeStart);
        EXPECT_EQ(720, s[0].asked.rangeLength);
        EXPECT_EQ(0, s[1].asked.rangeStart);
        EXPECT_EQ(1000, s[1].asked.rangeLength);
        EXPECT_EQ(1000, s[2].asked.rangeStart);
        EXPECT_EQ(500, s[2].asked.rangeLength);
        seen << urlsOf(*hls);
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ("http://h.test/a/init.mp4", seen[0].value(0));
}

TEST_F(StreamDownloadTest, HlsRefusals) {
    const struct {
        const char* manifestUrl;
        const char* body;
        const char* message;
    } rows[] = {
        {"http://h.test/p.m3u8", "<html><body>#EXT-X-ENDLIST</body></html>",
         "not an HLS playlist (no #EXTM3U)"},
        {"http://h.test/p.m3u8", "#EXTM3U\n#EXT-X-KEY:method=aes-128,URI=\"k\"\n#EXTINF:1,\na.ts\n",
         "encrypted HLS segments (METHOD=AES-128) are not supported (cleartext / no-DRM only)"},
        {"http://h.test/p.m3u8", "#EXTM3U\n#EXTINF:1,\na.ts\n",
         "live playlist (no #EXT-X-ENDLIST); set allowLiveSnapshot to download the current "
         "snapshot"},
        {"http://h.test/p.m3u8", "#EXTM3U\n#EXT-X-MAP:BYTERANGE=\"1@0\"\n",
         "#EXT-X-MAP without URI"},
        {"http://h.test/p.m3u8", "#EXTM3U\na.ts\n#EXT-X-ENDLIST\n",
         "playlist contained no segments"},
        {"http://h.test/p.m3u8", "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n",
         "refused target file:///etc/passwd: only http and https are allowed"},
        {"https://h.test/p.m3u8", "#EXTM3U\n#EXTINF:1,\nhttp://h.test/a.ts\n#EXT-X-ENDLIST\n",
         "refused http target http://h.test/a.ts of a manifest that came over https"},
        {"https://h.test/p.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nqrc:/v.m3u8\n",
         "refused target qrc:/v.m3u8: only http and https are allowed"},
        // Ranges whose end no file has: their sum went past 64 bits and the request asked
        // for a wrapped, negative last byte.
        {"http://h.test/p.m3u8",
         "#EXTM3U\n#EXTINF:1,\n#EXT-X-BYTERANGE:9223372036854775000@1000\np.ts\n"
         "#EXTINF:1,\n#EXT-X-BYTERANGE:1000\np.ts\n#EXT-X-ENDLIST\n",
         "refused byte range of 9223372036854775000 bytes at 1000"},
        {"http://h.test/p.m3u8",
         "#EXTM3U\n#EXTINF:1,\n#EXT-X-BYTERANGE:100@-5\np.ts\n#EXT-X-ENDLIST\n",
         "refused byte range of 100 bytes at -5"},
        {"http://h.test/p.m3u8",
         "#EXTM3U\n#EXT-X-MAP:URI=\"i.mp4\",BYTERANGE=\"9223372036854775807@1\"\n",
         "refused byte range of 9223372036854775807 bytes at 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        auto hls = engine<HlsDownload>(row.manifestUrl);
        hls->onManifestBody(row.body, QUrl(row.manifestUrl), 0);
        EXPECT_TRUE(delegate->failed);
        EXPECT_EQ(QString(row.message), delegate->message);
    }
}

// --- DASH fixtures ------------------------------------------------------------------------

QByteArray mpd(const QString& period, const QString& attributes = QString()) {
    return QStringLiteral("<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
                          "%1>%2</MPD>")
        .arg(attributes, period)
        .toUtf8();
}

TEST_F(StreamDownloadTest, DashAddressingGivesTheExpectedSegments) {
    const auto video = [](const QString& inner, const QString& period = "") {
        return "<Period " + period + "><AdaptationSet mimeType=\"video/mp4\">" + inner +
               "</AdaptationSet></Period>";
    };
    const struct {
        const char* name;
        QByteArray body;
        QStringList urls; //!< relative to http://h.test/d/
    } rows[] = {
        {"timeline t d r then d",
         mpd(video("<Representation id=\"v\" bandwidth=\"1\"><SegmentTemplate timescale=\"1000\" "
                   "media=\"$RepresentationID$-$Time$-$Number%03d$.m4s\" startNumber=\"7\">"
                   "<SegmentTimeline><S t=\"0\" d=\"2000\" r=\"2\"/><S d=\"1000\"/>"
                   "</SegmentTimeline></SegmentTemplate></Representation>")),
         {"v-0-007.m4s", "v-2000-008.m4s", "v-4000-009.m4s", "v-6000-010.m4s"}},
        {"r=-1 to the period end",
         mpd(video("<Representation id=\"v\"><SegmentTemplate timescale=\"1000\" "
                   "media=\"$Time$.m4s\"><SegmentTimeline><S d=\"2000\" r=\"-1\"/>"
                   "</SegmentTimeline></SegmentTemplate></Representation>",
                   "duration=\"PT10S\"")),
         {"0.m4s", "2000.m4s", "4000.m4s", "6000.m4s", "8000.m4s"}},
        {"duration 4 of PT10S",
         mpd(video("<SegmentTemplate duration=\"4\" media=\"n$Number$.m4s\" "
                   "initialization=\"i.mp4\"/><Representation id=\"v\"/>"),
             "mediaPresentationDuration=\"PT10S\""),
         {"i.mp4", "n1.m4s", "n2.m4s", "n3.m4s"}},
        {"duration 4 of PT8S",
         mpd(video("<Representation id=\"v\"><SegmentTemplate duration=\"4\" "
                   "media=\"n$Number$.m4s\"/></Representation>",
                   "duration=\"PT8S\"")),
         {"n1.m4s", "n2.m4s"}},
        {"duration 4 of PT0.5S",
         mpd(video("<Representation id=\"v\"><SegmentTemplate duration=\"4\" "
                   "media=\"n$Number$.m4s\"/></Representation>",
                   "duration=\"PT0.5S\"")),
         {"n1.m4s"}},
        {"timescale 1 inherits 90000",
         mpd(video("<SegmentTemplate timescale=\"90000\"/><Representation id=\"v\">"
                   "<SegmentTemplate timescale=\"1\" duration=\"180000\" media=\"$Number$\"/>"
                   "</Representation>",
                   "duration=\"PT4S\"")),
         {"1", "2"}},
        {"list with ranges under a BaseURL",
         mpd(video("<Representation id=\"v\"><BaseURL>one.mp4</BaseURL><SegmentList>"
                   "<Initialization range=\"0-9\"/><SegmentURL mediaRange=\"0-99\"/>"
                   "<SegmentURL media=\"x.mp4\" mediaRange=\"100-\"/></SegmentList>"
                   "</Representation>")),
         {"one.mp4", "one.mp4", "x.mp4"}},
        {"the highest video bandwidth, audio passed over",
         mpd("<Period><AdaptationSet contentType=\"audio\"><Representation id=\"a\" "
             "bandwidth=\"9000000\"><BaseURL>a.mp4</BaseURL></Representation></AdaptationSet>"
             "<AdaptationSet mimeType=\"video/mp4\"><Representation id=\"lo\" bandwidth=\"10\">"
             "<BaseURL>lo.mp4</BaseURL></Representation><Representation id=\"hi\" "
             "bandwidth=\"20\"><BaseURL>hi.mp4</BaseURL></Representation></AdaptationSet>"
             "</Period>"),
         {"hi.mp4"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto dash = engine<DashDownload>("http://h.test/d/m.mpd");
        DashDownload::Mpd parsed;
        QString error;
        ASSERT_TRUE(dash->parseMpd(row.body, parsed, error)) << error.toStdString();
        ASSERT_TRUE(dash->buildSegments(parsed, QUrl("http://h.test/d/m.mpd"), error))
            << error.toStdString();
        QStringList expected;
        for (const QString& url : row.urls) {
            expected << "http://h.test/d/" + url;
        }
        EXPECT_EQ(expected, urlsOf(*dash));
        if (QString(row.name).startsWith("list")) {
            const auto& s = dash->segments();
            EXPECT_TRUE(s[0].asked.isInit && s[0].asked.hasRange && s[0].asked.rangeLength == 10);
            EXPECT_TRUE(s[1].asked.hasRange);
            EXPECT_EQ(0, s[1].asked.rangeStart);
            EXPECT_EQ(100, s[1].asked.rangeLength);
            EXPECT_FALSE(s[2].asked.hasRange);
        }
    }
}

TEST_F(StreamDownloadTest, DashRefusals) {
    const QString rep = "<Period duration=\"PT10S\"><AdaptationSet contentType=\"video\">"
                        "<Representation id=\"v\">%1</Representation></AdaptationSet></Period>";
    const struct {
        const char* manifestUrl;
        QByteArray body;
        const char* message;
    } rows[] = {
        {"http://h.test/m.mpd", "", "MPD parse failed: empty document"},
        {"http://h.test/m.mpd", "<html><body/></html>",
         "MPD parse failed: root element is <html>, not <MPD>"},
        {"http://h.test/m.mpd", mpd(""), "MPD parse failed: no <Period> found"},
        {"http://h.test/m.mpd", mpd(rep.arg("<BaseURL>a.mp4</BaseURL>"), "type=\"Dynamic\""),
         "live DASH (type=dynamic); set allowLiveSnapshot to download the current snapshot"},
        {"http://h.test/m.mpd",
         mpd("<Period><AdaptationSet contentType=\"video\"><ContentProtection/><Representation>"
             "<BaseURL>a.mp4</BaseURL></Representation></AdaptationSet></Period>"),
         "encrypted DASH stream (ContentProtection present); DRM is not supported (cleartext / "
         "no-DRM only)"},
        {"http://h.test/m.mpd", mpd(rep.arg("")),
         "representation has no usable addressing (no SegmentTemplate / SegmentList / "
         "SegmentBase / BaseURL)"},
        {"http://h.test/m.mpd", mpd(rep.arg("<BaseURL>file:///etc/passwd</BaseURL>")),
         "refused target file:///etc/passwd: only http and https are allowed"},
        {"https://h.test/m.mpd", mpd(rep.arg("<BaseURL>http://h.test/a.mp4</BaseURL>")),
         "refused http target http://h.test/a.mp4 of a manifest that came over https"},
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"$Number$\"><SegmentTimeline>"
                     "<S d=\"1\" r=\"1000000000\"/></SegmentTimeline></SegmentTemplate>")),
         "manifest describes more than 100000 segments"},
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"$Number$\" timescale=\"1000000\" "
                     "duration=\"1\"/>")),
         "manifest describes more than 100000 segments"},
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"$Number$\" "
                     "initialization=\"i\"/>")),
         "SegmentTemplate has neither @duration nor SegmentTimeline"},
        // Numbers and times that run past 64 bits: the requests named wrapped values.
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"s-$Time$.m4s\" timescale=\"1000\">"
                     "<SegmentTimeline><S t=\"9223372036854775000\" d=\"1000\" r=\"3\"/>"
                     "</SegmentTimeline></SegmentTemplate>")),
         "segment $Time$ past the 64-bit range"},
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"s-$Time$.m4s\" timescale=\"1000\" "
                     "presentationTimeOffset=\"-9223372036854775808\"><SegmentTimeline>"
                     "<S d=\"2000\" r=\"-1\"/></SegmentTimeline></SegmentTemplate>")),
         "SegmentTemplate has a negative @presentationTimeOffset (-9223372036854775808)"},
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"s-$Time$.m4s\" timescale=\"1\" duration=\"2\" "
                     "presentationTimeOffset=\"-1\"/>")),
         "SegmentTemplate has a negative @presentationTimeOffset (-1)"},
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"s-$Time$.m4s\" timescale=\"9223372036854775807\" "
                     "duration=\"4611686018427387904\"/>")),
         "segment $Time$ past the 64-bit range"},
        {"http://h.test/m.mpd",
         mpd(rep.arg("<SegmentTemplate media=\"s-$Number$.m4s\" timescale=\"1\" duration=\"1\" "
                     "startNumber=\"9223372036854775800\"/>")),
         "segment $Number$ past the 64-bit range"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body.toStdString());
        auto dash = engine<DashDownload>(row.manifestUrl);
        dash->onManifestBody(row.body, QUrl(row.manifestUrl), 0);
        EXPECT_TRUE(delegate->failed);
        EXPECT_EQ(QString(row.message), delegate->message);
        if (QString(row.message).startsWith("manifest describes")) {
            EXPECT_EQ(0, dash->segmentCount());
        }
    }
}

TEST_F(StreamDownloadTest, DashTextHelpers) {
    EXPECT_EQ("seg-720p-00007.m4s",
              DashDownload::substituteTemplate("seg-$RepresentationID$-$Number%05d$.m4s", "720p", 0,
                                               7, 0));
    EXPECT_EQ("$Number$ $Foo$ a$Number",
              DashDownload::substituteTemplate("$$Number$$ $Foo$ a$Number", "", 0, 1, 0));
    EXPECT_EQ("  7", DashDownload::formatNumber(7, "%3d"));
    const struct {
        const char* text;
        qint64 ms;
    } durations[] = {{"PT1M30.5S", 90500},
                     {"P1DT2H", 93600000},
                     {"PT0.0004S", 0},
                     {"P1M", 30LL * 86400000},
                     {"PT1M", 60000},
                     {"P1Y", 365LL * 86400000},
                     {"P99999999999999999Y", 9000000000000000000LL}};
    for (const auto& row : durations) {
        EXPECT_EQ(row.ms, DashDownload::parseIsoDurationMs(row.text)) << row.text;
    }
    qint64 start = -1;
    qint64 length = -1;
    EXPECT_TRUE(DashDownload::parseRange("500-999", start, length));
    EXPECT_EQ(500, start);
    EXPECT_EQ(500, length);
    // The last: a range of every byte 64 bits count has a length past them.
    for (const char* bad : {"-5", "5-", "9-3", "0-9223372036854775807"}) {
        EXPECT_FALSE(DashDownload::parseRange(bad, start, length)) << bad;
    }
}

// --- The engine over the network ----------------------------------------------------------

TEST_F(StreamDownloadTest, SegmentsFinishingOutOfOrderAreWrittenInListOrder) {
    QString playlist = "#EXTM3U\n";
    QByteArray expected;
    for (int i = 0; i < 4; ++i) {
        const QByteArray body = QByteArray(1000 + i, static_cast<char>('a' + i));
        const QString name = media + QStringLiteral("/s%1.ts").arg(i);
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        expected += body;
        playlist += QStringLiteral("#EXTINF:1,\ns%1.ts\n").arg(i);
    }
    writeText(media + "/p.m3u8", playlist + "#EXT-X-ENDLIST\n");
    serveMedia();
    plain.setPlan([](const mirelo::test::HttpRequest& request, int) {
        RangeFault fault;
        fault.delayMs = request.path == "/s/s2.ts" ? 500 : 0;
        return fault;
    });
    auto hls = download<HlsDownload>(plain.url("/s/p.m3u8"));
    ASSERT_TRUE(delegate->finished) << delegate->message.toStdString();
    EXPECT_EQ(expected, readBytes(outPath));
    EXPECT_EQ("MireloDownloader/1.0", plain.requests().last().headers.value("user-agent"));
    // The estimate never falls below what has arrived.
    for (const auto& [received, total] : delegate->progress) {
        EXPECT_TRUE(total < 0 || total >= received);
    }
}

TEST_F(StreamDownloadTest, AMissingSegmentFailsAfterItsRetriesAndAMissingManifestAtOnce) {
    writeText(media + "/p.m3u8",
              "#EXTM3U\n#EXTINF:1,\np.m3u8\n#EXTINF:1,\np.m3u8\n#EXTINF:1,\ngone.ts\n"
              "#EXT-X-ENDLIST\n");
    serveMedia();
    download<HlsDownload>(plain.url("/s/p.m3u8"));
    ASSERT_TRUE(delegate->failed);
    EXPECT_TRUE(delegate->message.startsWith("segment 2 failed after 4 retries: "))
        << delegate->message.toStdString();
    EXPECT_EQ(5, requestsFor(plain, "/s/gone.ts"));

    download<DashDownload>(plain.url("/s/none.mpd"));
    ASSERT_TRUE(delegate->failed);
    EXPECT_TRUE(delegate->message.startsWith("manifest fetch failed: HTTP 404"))
        << delegate->message.toStdString();
    EXPECT_EQ(1, requestsFor(plain, "/s/none.mpd"));
}

TEST_F(StreamDownloadTest, AnEndWhileTheManifestIsFetchedTearsItsRequestDown) {
    writeText(media + "/p.m3u8", "#EXTM3U\n#EXTINF:1,\ns.ts\n#EXT-X-ENDLIST\n");
    serveMedia();
    plain.setPlan([](const mirelo::test::HttpRequest&, int) {
        RangeFault fault;
        fault.delayMs = 20000;
        return fault;
    });
    const auto running = [this] {
        int n = 0;
        for (const QNetworkReply* reply : manager.findChildren<QNetworkReply*>()) {
            n += reply->isFinished() ? 0 : 1;
        }
        return n;
    };
    // Aborted by the user, and deleted (as the controller does with a replaced engine).
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "deleted" : "aborted");
        const int before = requestsFor(plain, "/s/p.m3u8");
        auto hls = engine<HlsDownload>(plain.url("/s/p.m3u8"));
        hls->start();
        ASSERT_TRUE(waitFor([&] { return requestsFor(plain, "/s/p.m3u8") > before; }));
        ASSERT_EQ(1, running());
        if (destroy) {
            hls.reset();
        } else {
            hls->abort(DownloadAbortUser);
            EXPECT_TRUE(delegate->failed);
            EXPECT_EQ(DownloadAbortUser, delegate->code);
        }
        EXPECT_EQ(0, running());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(manager.findChildren<QNetworkReply*>().isEmpty());
    }
}

// --- Streams written by ffmpeg ------------------------------------------------------------

TEST_F(StreamDownloadTest, DashWrittenByFfmpegDecodesToTheSourceFrames) {
    const QString source = encodeSource();
    const QStringList want = frameHashes(source);
    const struct {
        const char* folder;
        QStringList options;
        bool tls;
    } rows[] = {
        {"timeline", {}, true},
        {"numbers", {"-use_timeline", "0"}, false},
        {"list", {"-use_template", "0", "-use_timeline", "0"}, false},
        {"single", {"-single_file", "1"}, true},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(60, want.size());
        QDir().mkpath(media + "/" + row.folder);
        ASSERT_TRUE(ffmpeg(media + "/" + row.folder, QStringList{"-i", source, "-c", "copy", "-f",
                                                                 "dash", "-seg_duration", "1"} +
                                                         row.options + QStringList{"m.mpd"}));
    }
    serveMedia();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        RangeFileServer& server = row.tls ? secure : plain;
        download<DashDownload>(server.url(QStringLiteral("/s/%1/m.mpd").arg(row.folder)));
        ASSERT_TRUE(delegate->finished) << delegate->message.toStdString();
        EXPECT_EQ(want, frameHashes(outPath));
    }
}

TEST_F(StreamDownloadTest, HlsWrittenByFfmpegDecodesToTheSourceFrames) {
    const QString source = encodeSource();
    const QStringList want = frameHashes(source);
    const struct {
        const char* folder;
        QStringList options;
        bool tls;
    } rows[] = {
        {"ts", {}, false},
        {"fmp4", {"-hls_segment_type", "fmp4"}, true},
        {"single", {"-hls_flags", "single_file"}, false},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(60, want.size());
        QDir().mkpath(media + "/" + row.folder);
        ASSERT_TRUE(ffmpeg(media + "/" + row.folder,
                           QStringList{"-i", source, "-c", "copy", "-f", "hls", "-hls_time", "1",
                                       "-hls_playlist_type", "vod"} +
                               row.options + QStringList{"p.m3u8"}));
    }
    // A live copy of the first: the same segments, no end tag.
    writeText(
        media + "/ts/live.m3u8",
        readText(media + "/ts/p.m3u8").remove("#EXT-X-ENDLIST").remove("#EXT-X-PLAYLIST-TYPE:VOD"));
    serveMedia();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        RangeFileServer& server = row.tls ? secure : plain;
        download<HlsDownload>(server.url(QStringLiteral("/s/%1/p.m3u8").arg(row.folder)));
        ASSERT_TRUE(delegate->finished) << delegate->message.toStdString();
        EXPECT_EQ(want, frameHashes(outPath));
    }
    download<HlsDownload>(plain.url("/s/ts/live.m3u8"));
    EXPECT_TRUE(delegate->message.startsWith("live playlist (no #EXT-X-ENDLIST)"));
    auto config = quick();
    config.allowLiveSnapshot = true;
    download<HlsDownload>(plain.url("/s/ts/live.m3u8"), config);
    ASSERT_TRUE(delegate->finished) << delegate->message.toStdString();
    EXPECT_EQ(want, frameHashes(outPath));
}

TEST_F(StreamDownloadTest, HlsMasterOfThreeBandwidthsAndAnEncryptedStream) {
    const QString source = encodeSource();
    QDir().mkpath(media + "/multi");
    ASSERT_TRUE(ffmpeg(media + "/multi", {"-i",
                                          source,
                                          "-map",
                                          "0:v",
                                          "-map",
                                          "0:v",
                                          "-map",
                                          "0:v",
                                          "-c:v",
                                          "libx264",
                                          "-g",
                                          "10",
                                          "-b:v:0",
                                          "800k",
                                          "-b:v:1",
                                          "1400k",
                                          "-b:v:2",
                                          "2800k",
                                          "-f",
                                          "hls",
                                          "-hls_time",
                                          "1",
                                          "-hls_playlist_type",
                                          "vod",
                                          "-master_pl_name",
                                          "master.m3u8",
                                          "-var_stream_map",
                                          "v:0 v:1 v:2",
                                          "v%v.m3u8"}));
    QDir().mkpath(media + "/aes");
    writeText(media + "/aes/k.key", "0123456789abcdef");
    writeText(media + "/aes/keyinfo", "k.key\n" + media + "/aes/k.key\n");
    ASSERT_TRUE(ffmpeg(media + "/aes",
                       {"-i", source, "-c", "copy", "-f", "hls", "-hls_time", "1",
                        "-hls_playlist_type", "vod", "-hls_key_info_file", "keyinfo", "p.m3u8"}));
    serveMedia();
    const struct {
        qint64 cap;
        const char* variant; //!< empty: refused
    } rows[] = {{0, "v2.m3u8"}, {2000000, "v1.m3u8"}, {500000, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cap);
        auto config = quick();
        config.maxBandwidth = row.cap;
        download<HlsDownload>(plain.url("/s/multi/master.m3u8"), config);
        if (*row.variant == 0) {
            EXPECT_EQ("master playlist had no usable variant", delegate->message);
            continue;
        }
        ASSERT_TRUE(delegate->finished) << delegate->message.toStdString();
        const QStringList variantFrames = frameHashes(media + "/multi/" + row.variant);
        EXPECT_EQ(60, variantFrames.size());
        EXPECT_EQ(variantFrames, frameHashes(outPath));
        EXPECT_EQ(1, requestsFor(plain, QByteArray("/s/multi/") + row.variant));
    }
    download<HlsDownload>(plain.url("/s/aes/p.m3u8"));
    ASSERT_TRUE(delegate->failed);
    EXPECT_TRUE(delegate->message.contains("METHOD=AES-128")) << delegate->message.toStdString();
    EXPECT_EQ(0, requestsFor(plain, "/s/aes/p0.ts"));
}

TEST_F(StreamDownloadTest, AnHlsOfTransportStreamSegmentsBecomesAnMp4ThatPlaysFrameExact) {
    // Frames whose luma tells their number (up to 54 of them in 8 bits), with B-frames, and
    // AAC audio, cut into half-second TS segments.
    constexpr int kFrames = 54;
    QDir().mkpath(media + "/c");
    ASSERT_TRUE(mirelo::test::ffmpeg::makeMedia(
        mirelo::test::ffmpeg::greyFrames(64, 48, kFrames) +
        " -f lavfi -i sine=r=48000:d=2.25 -c:v libx264 -g 12 -bf 2 -c:a aac -f hls " +
        "-hls_time 0.5 -hls_playlist_type vod '" + (media + "/c/Playlist.M3U8").toStdString() +
        "'"));
    ASSERT_GE(QDir(media + "/c").entryList({"*.ts"}).size(), 3);
    serveMedia();
    // The key every encrypted download of the run is stored with.
    GetApplicationState()->mediaEncryptionKey = "0123456789abcdef0123456789abcdef";
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted, as Add Movie From URL stores it" : "plain");
        Movie* movie = remoteItem("stream", plain.url("/s/c/Playlist.M3U8?token=1"));
        movie->fileTransferAccount->encryptFileOnSave = encrypted;
        movie->fileTransferAccount->autoDelete = encrypted;
        const unsigned int id = movie->id;
        ASSERT_TRUE(downloadToItsEnd(id));
        movie = GetPlaylistController()->GetMovie(id);
        ASSERT_EQ(6, movie->transferState) << movie->transferStatusText.toStdString();
        const QString path = QString::fromStdString(movie->filePath);
        EXPECT_TRUE(path.endsWith(".mp4")) << path.toStdString();
        if (!encrypted) {
            EXPECT_EQ("ftyp", readBytes(path).mid(4, 4)) << "an MP4 file";
        }
        // Nothing of the work is left beside it.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({"*.ts", "*-plain*"}), QStringList());

        vl::io::Options options;
        if (encrypted) {
            options[vl::ffmpeg::encryptionKeyOption] = GetApplicationState()->mediaEncryptionKey;
            options[vl::ffmpeg::encryptionIVOption] = movie->encryptionIV;
        }
        auto read = mirelo::test::ffmpeg::openReader(path.toStdString(), options);
        const auto info = read->getInfo().get();
        ASSERT_EQ(1U, info.video.size());
        EXPECT_EQ(48000U, info.audio.sampleRate) << "the audio came along";
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto data = read->readVideo(opentime::RationalTime(frame, 24)).get();
            ASSERT_TRUE(data.image) << frame;
            EXPECT_EQ(frame, mirelo::test::ffmpeg::frameFromLuma(
                                 mirelo::test::ffmpeg::centreValue(data.image)));
        }
    }
}

TEST_F(StreamDownloadTest, AStreamThatDoesNotOpenAsMediaIsAFailedDownload) {
    QDir().mkpath(media + "/bad");
    // Segments that are no media at all: the download completes and its file cannot be opened.
    writeText(media + "/bad/p.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\na.bin\n"
                                     "#EXTINF:1,\nb.bin\n#EXT-X-ENDLIST\n");
    writeText(media + "/bad/a.bin", QString(4000, 'x'));
    writeText(media + "/bad/b.bin", QString(4000, 'y'));
    serveMedia();
    Movie* movie = remoteItem("bad", plain.url("/s/bad/p.m3u8"));
    const unsigned int id = movie->id;
    ASSERT_TRUE(downloadToItsEnd(id));
    movie = GetPlaylistController()->GetMovie(id);
    EXPECT_EQ(7, movie->transferState);
    EXPECT_EQ("Download Error: the downloaded stream is not a movie the player can open",
              movie->transferStatusText);
    EXPECT_TRUE(movie->filePath.empty());
    EXPECT_EQ(QDir(downloadFolder()).entryList(QDir::Files), QStringList());
}

} // namespace
