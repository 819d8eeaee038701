/*
 * Drives the process-wide thumbnail cache against local HTTPS servers and local files, and checks
 * what it downloads, queues, stores and forgets. Most tests ask for a link, get a null image at
 * first, and then wait until the shared `callbacks` counter or the cache's number of active
 * downloads shows that the work is over. The cache outlives each test, so the fixture cancels
 * leftover downloads afterwards and puts the transfer timeout back. For the same reason the tests
 * use picture paths of their own: one stored earlier would be a hit and send no request.
 */
#include "app/media/thumbnailcache.h"

#include "app/core/startup.h"

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QNetworkCookie>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

using mirelo::test::HttpRequest;
using mirelo::test::HttpResponse;
using mirelo::test::HttpsTestServer;
using mirelo::test::TestCertificates;
using mirelo::test::waitUntil;

// Lives outside the fixture because the cache is handed a plain function, which cannot carry a
// test object with it.
int callbacks = 0;
void countCallback() {
    ++callbacks;
}

// The buffer writes into `bytes`, so the array holds the whole encoded file once save returns. PNG
// loses nothing, which lets the tests compare pixel colours exactly.
QByteArray png(const QColor& colour) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Made on first use and then shared, so that the authority put into CA_BUNDLE is the one behind
// every server built from these certificates.
const TestCertificates& certificates() {
    static TestCertificates certs;
    return certs;
}

// The process-wide cache against a local HTTPS server whose authority the client trusts. The
// server answers "/red..." and "/blue..." with pictures after a short delay, "/stall..." never,
// and anything else with bytes that are no picture.
class ThumbnailCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The variable has to be in place before the certificates are installed on the next line;
        // TearDown unsets it and installs again in the same order.
        qputenv("CA_BUNDLE", certificates().caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        server = std::make_unique<HttpsTestServer>(certificates(), [](const HttpRequest& r) {
            HttpResponse response;
            // Long enough that three downloads are open at once even in a slow (sanitizer)
            // build, whose TLS handshakes take a good part of a second.
            response.delayMs = 600;
            // Also sent with the bytes that are no picture, so only decoding them can show the
            // failure.
            response.contentType = "image/png";
            if (r.path.startsWith("/red")) {
                response.body = png(Qt::red);
            } else if (r.path.startsWith("/blue")) {
                response.body = png(Qt::blue);
            } else if (r.path.startsWith("/stall")) {
                response.stall = true;
            } else {
                response.body = "not a picture";
            }
            return response;
        });
        ASSERT_TRUE(server->listening());
        cache = TheThumbnailCache();
        callbacks = 0;
    }
    void TearDown() override {
        // The downloads are ended while the server still exists; only then is it destroyed, so no
        // transfer of this test runs on into the next one.
        cache->clearPendingTasks();
        waitUntil([this] { return cache->activeDownloads() == 0; }, 5000);
        // The stall test shortens this on the shared cache, and later tests would inherit the
        // short limit.
        cache->setTransferTimeout(30000);
        server.reset();
        qunsetenv("CA_BUNDLE");
        CheckForAndInstallSelfSignedCerts();
    }

    // Gives the picture at once on a hit. For a link not yet stored it gives a null image and the
    // download starts or queues; countCallback runs when the picture has arrived.
    QImage ask(QString url, int atFront = 0, bool acceptTls = false) {
        return cache->getThumbnailFromCache(true, url, &countCallback, atFront, acceptTls);
    }

    std::unique_ptr<HttpsTestServer> server;
    // Not owned: this is the process-wide instance, which TearDown leaves alive.
    ThumbnailCache* cache = nullptr;
};

} // namespace

TEST(ThumbnailCacheKeys, LinksAreKeyedWithoutTheirQuery) {
    ThumbnailCache* cache = TheThumbnailCache();
    EXPECT_EQ(cache, ThumbnailCache::instance);
    struct Case {
        bool isUrl;
        const char* text;
        const char* key;
    };
    // Only text flagged as a link and starting with a lower-case scheme is changed: user name,
    // query and fragment go, the port stays, and "%20" becomes a space. The last three cases come
    // back as they are, query included.
    const Case cases[] = {
        {true, "https://host:8443/a%20b/c.png?sig=1#x", "https://host:8443/a b/c.png"},
        {true, "http://user@host/p.png?v=2", "http://user@host/p.png"},
        {false, "https://host/p.png?v=2", "https://host/p.png?v=2"},
        {true, "HTTPS://host/p.png?v=2", "HTTPS://host/p.png?v=2"},
        {true, "/local/file.png", "/local/file.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, cache->urlToCacheKey(c.isUrl, c.text)) << c.text;
    }
    QString a = "initials-of-someone";
    QImage picture(2, 2, QImage::Format_RGB32);
    cache->addToThumbnailToCache(false, a, picture);
    EXPECT_TRUE(cache->thumbnailInCache(false, a));
    // The assignment inside the call leaves `a` holding the link, so the plain text is put back
    // before the removal below.
    EXPECT_FALSE(cache->thumbnailInCache(true, a = "https://x/initials-of-someone"));
    a = "initials-of-someone";
    cache->removeThumbnailFromCache(false, a);
    EXPECT_FALSE(cache->thumbnailInCache(false, a));
}

TEST_F(ThumbnailCacheTest, ThreeDownloadsAtOnceAndFrontOfQueueFirst) {
    QStringList urls;
    for (int i = 0; i < 5; ++i) {
        urls << server->url(QString("/red/%1.png").arg(i));
    }
    // Links 0 to 2 take the three download slots and link 3 waits in the queue.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ask(urls[i]).isNull());
    }
    // Queued at the front, so link 4 overtakes link 3, and the server sees the order 0, 1, 2, 4,
    // 3.
    EXPECT_TRUE(ask(urls[4], 1).isNull());
    // Asked again while on its way: no second download.
    EXPECT_TRUE(ask(urls[0]).isNull());
    EXPECT_EQ(3, cache->activeDownloads());
    ASSERT_TRUE(waitUntil([&] { return callbacks == 5; }));
    // The server's own count confirms the limit over the whole run, not just at the moment checked
    // above.
    EXPECT_EQ(3, server->maxOpenRequests());
    ASSERT_EQ(5, server->requests().size());
    EXPECT_EQ("/red/4.png", server->requests()[3].path);
    EXPECT_EQ("/red/3.png", server->requests()[4].path);
    for (QString url : urls) {
        const QImage image = cache->getThumbnailFromCache(true, url);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(QColor(Qt::red), image.pixelColor(0, 0));
    }

    // Another query of the same path is a hit, without a download.
    QString signedLink = server->url("/red/0.png?signature=abc");
    EXPECT_FALSE(ask(signedLink).isNull());
    EXPECT_EQ(5, server->requests().size());
    EXPECT_EQ(5, callbacks);
}

TEST_F(ThumbnailCacheTest, FailuresStoreNothingAreHeldAWhileAndCapitalSchemesAreNoLinks) {
    QString bad = server->url("/broken.png");
    ask(bad);
    // A failed download makes no callback, so the end is seen from the active count instead.
    ASSERT_TRUE(waitUntil([&] { return cache->activeDownloads() == 0; }));
    EXPECT_FALSE(cache->thumbnailInCache(true, bad));
    EXPECT_EQ(0, callbacks);
    // Asked again at once: the failure is told and nothing is sent; past the hold it is asked.
    EXPECT_TRUE(cache->thumbnailFailed(true, bad));
    ask(bad);
    EXPECT_EQ(0, cache->activeDownloads());
    // Without a hold, the failure already recorded no longer counts, and the next ask goes out
    // again.
    cache->setFailureHold(0);
    EXPECT_FALSE(cache->thumbnailFailed(true, bad));
    ask(bad);
    ASSERT_TRUE(waitUntil([&] { return cache->activeDownloads() == 0; }));
    // With the hold raised again, it is the removal below, not the hold running out, that has to
    // end the failure.
    cache->setFailureHold(60000);
    // Three asks but two requests: the one made during the hold was never sent.
    EXPECT_EQ(2, server->requests().size());
    QString again = bad;
    cache->removeThumbnailFromCache(true, again);
    EXPECT_FALSE(cache->thumbnailFailed(true, bad)) << "a removed link is asked for anew";

    // The capital scheme makes this no link for the cache, so it is taken as a local path that
    // does not exist and nothing is downloaded.
    QString capital = server->url("/red/capital.png").replace("https://", "HTTPS://");
    EXPECT_TRUE(ask(capital).isNull());
    EXPECT_EQ(0, cache->activeDownloads());
    EXPECT_EQ(2, server->requests().size());
}

// A session handed over goes with the requests until it is taken back; a cookie a server
// sets is not kept.
TEST_F(ThumbnailCacheTest, TheSessionGoesWithTheRequestsWhileHandedOverAndServersSetNoCookies) {
    HttpsTestServer setter(certificates(), [](const HttpRequest&) {
        HttpResponse response;
        response.contentType = "image/png";
        response.body = png(Qt::red);
        response.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("tracker=1; Path=/")));
        return response;
    });
    QString first = setter.url("/red/sets-a-cookie.png");
    ask(first);
    // Each download is awaited before the next ask, so the indexes into requests() below follow
    // the order of the asks.
    ASSERT_TRUE(waitUntil([&] { return callbacks == 1; }));
    QNetworkCookie session("_session_id", "T0KEN");
    session.setDomain("127.0.0.1");
    session.setPath("/");
    session.setSecure(true);
    cache->setSessionCookie(session);
    QString second = setter.url("/red/after.png");
    ask(second);
    ASSERT_TRUE(waitUntil([&] { return callbacks == 2; }));
    ASSERT_EQ(2, setter.requests().size());
    EXPECT_FALSE(setter.requests()[0].headers.contains("cookie"));
    // Comparing the whole header also shows that the "tracker" cookie from the first answer was
    // not sent back.
    EXPECT_EQ("_session_id=T0KEN", setter.requests()[1].headers.value("cookie").toStdString());
    cache->removeSessionCookie(session);
    QString third = setter.url("/red/signed-out.png");
    ask(third);
    ASSERT_TRUE(waitUntil([&] { return callbacks == 3; }));
    EXPECT_FALSE(setter.requests()[2].headers.contains("cookie"));
}

TEST_F(ThumbnailCacheTest, ClearingDropsQueuedAndRunningDownloads) {
    for (int i = 0; i < 5; ++i) {
        ask(server->url(QString("/blue/c%1.png").arg(i)));
    }
    // Three downloads hold slots at this point and two are queued.
    cache->clearPendingTasks();
    ASSERT_TRUE(waitUntil([&] { return cache->activeDownloads() == 0; }));
    // The condition is never true, so this simply waits 200 ms, in which a late callback or a
    // wrongly started download would show.
    waitUntil([] { return false; }, 200);
    // The three with slots still reach the server, but their pictures are dropped; the two queued
    // ones are never sent.
    EXPECT_EQ(3, server->requests().size());
    EXPECT_EQ(0, callbacks);
    QString first = server->url("/blue/c0.png");
    EXPECT_FALSE(cache->thumbnailInCache(true, first));
}

TEST_F(ThumbnailCacheTest, StalledServersTimeOutAndFreeTheirSlots) {
    // Long enough for the fourth download itself to finish on a busy machine.
    cache->setTransferTimeout(2000);
    for (int i = 0; i < 3; ++i) {
        ask(server->url(QString("/stall/%1.png").arg(i)));
    }
    // All slots are held by stalled requests, so this download can start only once one of them
    // times out.
    QString after = server->url("/red/after-stall.png");
    ask(after);
    EXPECT_EQ(3, cache->activeDownloads());
    ASSERT_TRUE(waitUntil([&] { return callbacks == 1; }, 30000));
    EXPECT_TRUE(cache->thumbnailInCache(true, after));
}

TEST_F(ThumbnailCacheTest, SelfSignedServersFailUnlessTheCallerAcceptsTheirErrors) {
    // Not issued by the authority in CA_BUNDLE, so the client has no reason to trust it.
    static TestCertificates selfSigned(true);
    HttpsTestServer other(selfSigned, [](const HttpRequest&) {
        HttpResponse response;
        response.body = png(Qt::green);
        return response;
    });
    QString refused = other.url("/green/refused.png");
    ask(refused);
    ASSERT_TRUE(waitUntil([&] { return cache->activeDownloads() == 0; }));
    EXPECT_FALSE(cache->thumbnailInCache(true, refused));
    // The connection fails during the TLS handshake, before an HTTP request is sent.
    EXPECT_TRUE(other.requests().isEmpty());

    QString accepted = other.url("/green/accepted.png");
    ask(accepted, 0, true);
    ASSERT_TRUE(waitUntil([&] { return callbacks == 1; }));
    EXPECT_EQ(QColor(Qt::green), cache->getThumbnailFromCache(true, accepted).pixelColor(0, 0));
}

TEST_F(ThumbnailCacheTest, LocalTextsReadOnlyRegularPictureFiles) {
    mirelo::test::TempDir dir;
    QString path = QString::fromStdString((dir / "pic.png").string());
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path);
    // A local file is read within the call, so the picture is there at once and no callback
    // follows.
    EXPECT_FALSE(ask(path).isNull());
    EXPECT_TRUE(cache->thumbnailInCache(true, path));

    QString missing = QString::fromStdString((dir / "later.png").string());
    EXPECT_TRUE(ask(missing).isNull());
    image.save(missing);
    EXPECT_FALSE(ask(missing).isNull()) << "a miss is not remembered";

    // Neither is a regular file: reading "/dev/zero" would never reach an end, and a directory has
    // no picture bytes.
    for (QString text : {QString("/dev/zero"), QString::fromStdString(dir.path().string())}) {
        EXPECT_TRUE(ask(text).isNull()) << text.toStdString();
    }
    EXPECT_EQ(0, callbacks);
}
