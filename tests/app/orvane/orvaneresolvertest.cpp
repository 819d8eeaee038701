// The local file resolver against the fake's event hub over TLS: the handshake, the
// subscription and the requests' event numbers, the replies matched by their whole event id,
// the time-out and the heartbeat on an injected clock, and the ends of a connection.

#include "orvanefakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/startup.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanelocalfileresolver.h"
#include "app/orvane/orvanetask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"

#include <QJsonDocument>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvaneresolvertest {

const mirelo::test::TestCertificates& certificates() {
    static mirelo::test::TestCertificates trusted;
    return trusted;
}

class OrvaneResolver : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        qputenv("CA_BUNDLE", certificates().caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        orvaneClock() = [this] { return clock; };
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"one.mov", "two.mov", "four.mov"}) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("movie ") + name);
        }
        one = folder.filePath("one.mov").toStdString();
        two = folder.filePath("two.mov").toStdString();
        four = folder.filePath("four.mov").toStdString();
        fake = std::make_unique<FakeOrvaneService>(
            QJsonObject{
                {"users", QJsonArray{user("U-1", "ann", "K&+#1")}},
                {"resolve",
                 QJsonObject{
                     {"C-1", QJsonObject{{"path", QString::fromStdString(one)}}},
                     {"C-2", QJsonObject{{"path", QString::fromStdString(two)}, {"other", true}}},
                     {"C-3", QJsonObject{{"none", true}}},
                     {"C-4", QJsonObject{{"path", QString::fromStdString(four)}, {"late", 1}}}}}},
            &certificates());
        ASSERT_NE(0, fake->hubPort);
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = QString("https://127.0.0.1:%1").arg(fake->hubPort).toStdString();
        state->orvaneUser = "ann";
        state->orvaneApiKey = "K&+#1";
        resolver = std::make_unique<OrvaneLocalFileResolver>();
        resolver->tickIntervalMs = 100;
    }
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        resolver.reset();
        fake.reset();
        orvaneClock() = [] { return static_cast<qint64>(std::time(nullptr)); };
        reset();
    }
    static void reset() {
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetPlaylistControllerForTests();
        ResetPlaylistHooksForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }
    //! The playlist's item of the version: its path, or "-" when there is none.
    static std::string itemPath(const char* versionId) {
        std::string id = versionId;
        Movie* movie = GetPlaylistController()->GetMovieOrvaneAssetVersion(id);
        return movie && MovieIndex_Invalid != movie->id ? movie->filePath : std::string("-");
    }
    //! The hub's frames so far, in order.
    QStringList frames() const {
        QStringList found;
        for (const QJsonObject& entry : fake->entries("hub")) {
            if (entry.contains("frame")) {
                found << entry.value("frame").toString();
            }
        }
        return found;
    }
    bool subscribed() {
        const bool done = waitFor([&] { return 2 == resolver->connectionState; });
        if (!done) {
            ADD_FAILURE() << fake->transcriptText().toStdString();
        }
        return done;
    }

    qint64 clock = 1000000;
    QTemporaryDir folder;
    std::string one;
    std::string two;
    std::string four;
    std::unique_ptr<FakeOrvaneService> fake;
    std::unique_ptr<OrvaneLocalFileResolver> resolver;
};

} // namespace orvaneresolvertest

using orvaneresolvertest::OrvaneResolver;

TEST_F(OrvaneResolver, RequestsGoOutAfterTheSubscriptionAndOnlyOurOwnRepliesAnswerThem) {
    resolver->addLocalResolveFilePath("C-1", "V-1", "detail", "one", false);
    resolver->addLocalResolveFilePath("C-2", "V-2", "", "two", false);
    EXPECT_EQ(1, resolver->connectionState);
    ASSERT_TRUE(subscribed());
    ASSERT_TRUE(waitFor([&] { return frames().size() >= 3; }));
    const QList<QJsonObject> handshakes = fake->entries("hub");
    ASSERT_FALSE(handshakes.isEmpty());
    EXPECT_EQ("api_user=ann&api_key=K%26%2B%231", handshakes[0].value("query").toString())
        << "the key percent-encoded";

    const QStringList sent = frames();
    const QString id = resolver->clientId;
    ASSERT_TRUE(id.startsWith("{") && id.endsWith("}"));
    const auto event = [](const QString& frame) {
        return QJsonDocument::fromJson(frame.section("::", 1).toUtf8())
            .object()
            .value("args")
            .toArray()
            .at(0)
            .toObject();
    };
    EXPECT_TRUE(sent[0].startsWith("5:1+::"));
    EXPECT_EQ("orvane.meta.subscribe", event(sent[0]).value("topic").toString());
    EXPECT_EQ(id, event(sent[0]).value("id").toString());
    EXPECT_EQ("topic=orvane.meta.reply",
              event(sent[0]).value("data").toObject().value("subscription").toString());
    EXPECT_TRUE(sent[1].startsWith("5:2+::"));
    EXPECT_EQ(id + "_1", event(sent[1]).value("id").toString());
    EXPECT_EQ("C-1", event(sent[1]).value("data").toObject().value("componentId").toString());
    EXPECT_TRUE(sent[2].startsWith("5:3+::"));
    EXPECT_EQ(id + "_2", event(sent[2]).value("id").toString());

    ASSERT_TRUE(waitFor([&] { return itemPath("V-1") == one; }))
        << itemPath("V-1") << GetPlaylistController()->GetNumberOfMovies()
        << fake->transcriptText().toStdString();
    spin(300);
    EXPECT_EQ("-", itemPath("V-2")) << "another client's reply with our number is not ours";
    EXPECT_TRUE(resolver->isOrvaneLocalFilePathResolverInProgress("V-2"));
    EXPECT_FALSE(resolver->isOrvaneLocalFilePathResolverInProgress("V-1"));

    // A request queued while connected goes at once; a late answer still counts.
    resolver->addLocalResolveFilePath("C-4", "V-4", "", "four", false);
    ASSERT_TRUE(waitFor([&] { return frames().size() >= 4; }));
    EXPECT_TRUE(frames()[3].startsWith("5:4+::"));
    ASSERT_TRUE(waitFor([&] { return itemPath("V-4") == four; }));

    // After 10 s the unanswered request is added without a path from the service; a file of
    // its name in a location folder (the first version's file's) is found as its file. After
    // 15 s a heartbeat.
    clock += 11;
    ASSERT_TRUE(waitFor([&] { return itemPath("V-2") == two; })) << itemPath("V-2");
    EXPECT_FALSE(resolver->isOrvaneLocalFilePathResolverInProgress("V-2"));
    clock += 5;
    ASSERT_TRUE(waitFor([&] { return frames().size() >= 5; }));
    EXPECT_EQ("2:5+::Hello", frames()[4]);
    EXPECT_EQ(5, frames().size()) << "one heartbeat";

    // A version the playlist holds with a path is not asked for.
    resolver->addLocalResolveFilePath("C-1", "V-1", "", "one", false);
    EXPECT_FALSE(resolver->isOrvaneLocalFilePathResolverInProgress("V-1"));
}

TEST_F(OrvaneResolver, ADisconnectEndsWhatWaitsAndTheNextConnectionCountsAgain) {
    resolver->addLocalResolveFilePath("C-3", "V-3", "", "three", false);
    ASSERT_TRUE(subscribed());
    ASSERT_TRUE(waitFor([&] { return frames().size() >= 2; }));
    fake->command("hub disconnect");
    ASSERT_TRUE(waitFor([&] { return 0 == resolver->connectionState; }));
    ASSERT_TRUE(waitFor([] { return itemPath("V-3").empty(); }))
        << "the waiting request is added without a path";
    EXPECT_FALSE(resolver->isOrvaneLocalFilePathResolverInProgress("V-3"));

    resolver->addLocalResolveFilePath("C-1", "V-1", "", "one", false);
    ASSERT_TRUE(waitFor([&] { return itemPath("V-1") == one; }));
    const QStringList sent = frames();
    ASSERT_EQ(4, sent.size());
    EXPECT_TRUE(sent[2].startsWith("5:1+::")) << "numbers start again on a new connection";
    EXPECT_TRUE(sent[3].contains(resolver->clientId + "_1"));
}

TEST_F(OrvaneResolver, AHandshakeWithoutASessionOrThatFailsEndsTheRequest) {
    fake->command("hub nosession");
    resolver->addLocalResolveFilePath("C-1", "V-1", "", "one", false);
    ASSERT_TRUE(waitFor([] { return itemPath("V-1").empty(); }));
    EXPECT_EQ(0, resolver->connectionState);
    EXPECT_TRUE(frames().isEmpty());

    ResetPlaylistControllerForTests();
    fake.reset();
    resolver->addLocalResolveFilePath("C-1", "V-1", "", "one", false);
    ASSERT_TRUE(waitFor([] { return itemPath("V-1").empty(); })) << "the hub is gone";
    EXPECT_EQ(0, resolver->connectionState);
}
