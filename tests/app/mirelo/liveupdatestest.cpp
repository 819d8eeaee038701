// Live updates over the strict local service's socket: the subscription, the echo filter, the
// comment, drawing and approval changes of the asset on screen, a shared playlist's changes.

#include "mirelofakeservice.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/startup.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelosocketclient.h"
#include "app/playlist/playlistcontroller.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Runs the real client against a fake service: start() brings up the fake and signs the client in
// by hand, item() makes a playlist item current, subscribe() opens the socket, and send() lets the
// fake push a JSON change built by segment(). The client turns the change into notes, drawings or
// an approval on the current item, which the cases read from the shared stores. Sending is
// asynchronous, so a case waits for a visible result; to check that a change is ignored, a valid
// one often follows it and is waited for instead.
QJsonObject line(const char* type, double x) {
    return QJsonObject{{"type", type},
                       {"color", "#FF0000"},
                       {"opacity", 1},
                       {"width", 4},
                       {"points", QJsonArray{QJsonObject{{"x", x}, {"y", 0.1}},
                                             QJsonObject{{"x", 0.5}, {"y", 0.5}}}}};
}

// Gives the cases fresh singletons, the test certificates and, once start() is called, a fake
// service. A case that needs other service settings makes the fake itself.
class MireloLiveUpdates : public ::testing::Test {
protected:
    // The singletons are emptied first, so that notes, items or a token left by an earlier test
    // cannot reach this one. CA_BUNDLE must name the test authority before
    // CheckForAndInstallSelfSignedCerts() runs, as the sockets reach the fake over TLS.
    void SetUp() override {
        resetAll();
        ASSERT_TRUE(certificates.valid());
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
    }
    // The deviations have to be read while the fake still exists; an empty list is part of what a
    // case expects. The client side is reset before the fake, so the service is still there while
    // the client lets go of it.
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        resetAll();
        fake.reset();
        qunsetenv("CA_BUNDLE");
    }
    // The stores are shared by the whole process, so resetting the client alone would leave notes
    // and the current item behind.
    static void resetAll() {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetDisplayStoreForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
    }
    // Skips the login: the fake's account and the client get the same token. The client pointer is
    // null until this has run, so subscribe() needs it first.
    void start(const QString& token = "TOKEN-ANN") {
        fake = std::make_unique<FakeMireloService>(
            QJsonObject{{"accounts", QJsonArray{account("ann@example.com", "pw", token)}}},
            &certificates);
        ASSERT_NE(0, fake->wssPort);
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
        // The socket has a port of its own beside the one in baseUrl(), so it is handed over
        // separately.
        MireloSocketClient::portForTests = fake->wssPort;
        client = MireloInstance();
        client->appId = "APP-1";
        client->authToken = token.toStdString();
        // The same id as user_id in the first comment sent below, which makes that comment this
        // user's own.
        client->userId = "U-ann";
        client->userPhotoUrl = "https://pictures.example/ann.png";
    }
    // The item becomes current by its id, so no media file has to exist at the path. At 24 frames
    // a second, 1000 ms is frame 24. Type 2 is a document, whose comment times are page numbers.
    Movie* item(const std::string& assetId, const std::string& version, int type = 0) {
        Movie* movie = GetPlaylistController()->NewMovie("/media/" + assetId + ".mov");
        movie->fps = 24.0F;
        movie->width = 1920;
        movie->height = 1080;
        movie->type = type;
        movie->mireloAssetId = assetId;
        movie->mireloVersionId = version;
        GetMediaController()->currentMovieId = movie->id;
        return movie;
    }
    //! Subscribes to the asset and waits for the fake to hold the subscription.
    void subscribe(const QString& assetId) {
        client->subscribeToAssetChangesInMirelo(assetId);
        // A change pushed before the fake has read the SUBSCRIBE frame would find no subscriber,
        // so the helper waits until that frame is recorded.
        ASSERT_TRUE(waitFor([&] {
            for (const QJsonObject& frame : fake->entries("frame")) {
                if (frame.value("text").toString().contains("SUBSCRIBE")) {
                    return true;
                }
            }
            return false;
        }));
    }
    //! A change of the asset's comments, as the service sends it.
    void send(const QJsonObject& message, const QString& object = "A1") {
        // Compact JSON has no line breaks, so the command stays on one line.
        fake->command("send assets " + object + " " +
                      QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    // Wraps a comment's fields in the envelope of a live change. The data is a copy, so the id and
    // the version can be added here without touching the caller's object.
    static QJsonObject segment(const char* operation, const char* id, QJsonObject data,
                               const QString& requestId = QString()) {
        data.insert("id", id);
        // V1 is the version of the items these comments are meant for, so a change applies unless
        // a case names another version, such as V9.
        if (!data.contains("version_id")) {
            data.insert("version_id", "V1");
        }
        QJsonObject message{{"object_type", "assets"},
                            {"object_id", "A1"},
                            {"operation", operation},
                            {"realm", "segments"},
                            {"data", data}};
        // Without a request id the change cannot match one the client has stored, so it is not
        // taken for an echo.
        if (!requestId.isEmpty()) {
            message.insert("request_id", requestId);
        }
        return message;
    }
    // Counts drawn shapes, which can be fewer than the primitives the comment came with.
    int shapesOf(const std::string& segmentId) const {
        int count = 0;
        for (DisplayStoreEntryBase* entry : GetDisplayStore()->entries) {
            count += entry->mireloSegmentId == segmentId ? 1 : 0;
        }
        return count;
    }
    // Counts the notes instead of looking one up, so a comment added twice would show as 2.
    int notesOf(const QString& segmentId) const {
        int count = 0;
        for (DisplayStoreEntryNote* note : GetDisplayStore()->notes) {
            count += note->mireloSegmentId == segmentId ? 1 : 0;
        }
        return count;
    }

    // Declared before the fake, which gets a pointer to it, so it is destroyed after the fake.
    const mirelo::test::TestCertificates certificates;
    std::unique_ptr<FakeMireloService> fake;
    // Borrowed from MireloInstance() and not deleted here.
    Mirelo* client = nullptr;
};

} // namespace

// Takes one comment through create, update, repeated create and deletion. The note pointer fetched
// after the create is used until the deletion, so an update has to change that note in place.
TEST_F(MireloLiveUpdates, CommentsAndTheirDrawingsFollowTheService) {
    start();
    Movie* movie = item("A1", "V1");
    GetDisplayStore()->showAll = true;
    subscribe("A1");
    // The asset is named in the SUBSCRIBE frame, not in the path. The frame is compared as a
    // whole, so the order of its keys and its spacing count.
    const QJsonObject handshake = fake->entries("handshake").value(0);
    EXPECT_EQ("/ws/assets/", handshake.value("path").toString());
    EXPECT_EQ("{\"action\":\"SUBSCRIBE\",\"id\":\"A1\"}",
              fake->entries("frame").value(0).value("text").toString());

    // The type that cannot be drawn sits in the middle, to show that skipping it does not end the
    // reading of the list.
    const QJsonObject drawing{
        {"version", 2},
        {"primitives", QJsonArray{line("LINE", 0.1), line("SPIRAL", 0.2), line("ARROW", 0.3)}}};
    send(segment("create", "C1",
                 {{"segment_text", "first"},
                  {"segment_color", "#00FF00"},
                  {"user_id", "U-ann"},
                  {"time_start_milliseconds", 1000},
                  {"time_end_milliseconds", 2000},
                  {"date_created", "2026-01-02T03:04:05Z"},
                  {"drawing", drawing},
                  {"user_info", QJsonObject{{"first_name", "Ann"}, {"last_name", "Lee"}}}}));
    DisplayStore* store = GetDisplayStore();
    QString c1 = "C1";
    ASSERT_TRUE(waitFor([&] { return store->GetMireloNote(c1); }));
    DisplayStoreEntryNote* note = store->GetMireloNote(c1);
    EXPECT_EQ("first", note->text);
    // 1000 ms at 24 frames a second is frame 24, and the 1000 ms from start to end last another 24
    // frames.
    EXPECT_EQ(24, note->frameNumber);
    EXPECT_EQ(24, note->frameDuration);
    EXPECT_EQ(movie->id, note->movieId);
    EXPECT_EQ("Ann Lee", note->authorUserName);
    // The message holds no picture; it comes from the signed-in user, whose id the comment
    // carries.
    EXPECT_EQ("https://pictures.example/ann.png", note->authorPictureUrl);
    EXPECT_EQ("A1", note->assetId);
    // The note keeps the three primitives it was sent, including the one that is not drawn.
    EXPECT_EQ(3, note->annotations.size());
    EXPECT_EQ(2, shapesOf("C1")); // the unknown type is skipped, the others are drawn

    // An update replaces the text and the drawings.
    send(segment("update", "C1",
                 {{"status", "ACTIVE"},
                  {"segment_text", "second"},
                  {"drawing", QJsonObject{{"version", 2},
                                          {"primitives", QJsonArray{line("ELLIPSE", 0.4)}}}}}));
    ASSERT_TRUE(waitFor([&] { return "second" == note->text; }));
    EXPECT_EQ(1, shapesOf("C1"));
    EXPECT_EQ(1, note->annotations.size());

    // The echo of an own change is dropped while its id is among the last 15 sent.
    for (int i = 1; i <= 16; ++i) {
        // Sixteen ids are stored, so R1 drops out and R2 to R16 remain: a change with R2 counts as
        // an echo, one with R1 no longer does.
        client->storeUsedRequestId(QString("R%1").arg(i));
    }
    send(segment("update", "C1", {{"status", "ACTIVE"}, {"segment_text", "echo"}}, "R2"));
    send(segment("update", "C1", {{"status", "ACTIVE"}, {"segment_text", "applied"}}, "R1"));
    ASSERT_TRUE(waitFor([&] { return "applied" == note->text; }));

    // A second create of the same comment updates it instead of adding it again.
    send(segment("create", "C1", {{"segment_text", "third"}, {"segment_color", "#0000FF"}}));
    ASSERT_TRUE(waitFor([&] { return "third" == note->text; }));
    EXPECT_EQ(1, notesOf("C1"));

    // Another version's changes are ignored; a deletion removes the note and its drawings.
    send(segment("delete", "C1", {{"version_id", "V9"}}));
    // C2 goes out ahead of the real deletion, so once C1 is gone C2 has been handled as well, and
    // its absence means it was ignored.
    send(segment("create", "C2", {{"version_id", "V9"}, {"segment_text", "other"}}));
    send(segment("delete", "C1", {}));
    ASSERT_TRUE(waitFor([&] { return !store->GetMireloNote(c1); }));
    EXPECT_EQ(0, shapesOf("C1"));
    EXPECT_EQ(0, notesOf("C2"));
}

TEST_F(MireloLiveUpdates, FramesOnASubClipAndADocumentAndApprovals) {
    start();
    Movie* clip = item("A1", "V1");
    clip->mireloType = "SUBCLIP";
    // Comment times count from the start of the asset and the sub-clip begins 2000 ms into it, so
    // 3000 ms becomes 1000 ms, frame 24. Start and end are equal, so the duration is 0.
    clip->mireloSubClipStartMilliSeconds = 2000;
    subscribe("A1");
    send(segment("create", "S1",
                 {{"time_start_milliseconds", 3000}, {"time_end_milliseconds", 3000}}));
    QString s1 = "S1";
    ASSERT_TRUE(waitFor([&] { return GetDisplayStore()->GetMireloNote(s1); }));
    EXPECT_EQ(24, GetDisplayStore()->GetMireloNote(s1)->frameNumber); // 1 s into the item
    EXPECT_EQ(0, GetDisplayStore()->GetMireloNote(s1)->frameDuration);

    // This item has the clip's asset and version but is now the current one, so the next comment
    // belongs to it. The time 3 is taken as page 3; read as milliseconds it would give frame 0.
    Movie* pdf = item("A1", "V1", 2);
    send(segment("create", "P1", {{"time_start_milliseconds", 3}}));
    QString p1 = "P1";
    ASSERT_TRUE(waitFor([&] { return GetDisplayStore()->GetMireloNote(p1); }));
    EXPECT_EQ(3, GetDisplayStore()->GetMireloNote(p1)->frameNumber);
    EXPECT_EQ(pdf->id, GetDisplayStore()->GetMireloNote(p1)->movieId);

    QJsonObject approval{{"object_type", "assets"},
                         {"object_id", "A1"},
                         {"operation", "update"},
                         {"realm", "approval_status"},
                         {"data", QJsonObject{{"status", "APPROVED"}}}};
    send(approval);
    // The first member tells whether a status is set, the second holds it.
    ASSERT_TRUE(waitFor([&] { return pdf->mireloApprovalStatus.first; }));
    EXPECT_EQ("APPROVED", pdf->mireloApprovalStatus.second);
    // The deletion still carries APPROVED in its data, so the operation decides, not the status.
    approval["operation"] = "delete";
    send(approval);
    ASSERT_TRUE(waitFor([&] { return !pdf->mireloApprovalStatus.first; }));
    EXPECT_EQ("", pdf->mireloApprovalStatus.second);

    // A socket the service closes is opened again a second later and subscribes again; a
    // comment sent then arrives. The waits grow while it stays away.
    auto subscriptions = [&] {
        // The quote before SUBSCRIBE in the pattern keeps UNSUBSCRIBE frames out of the count.
        int count = 0;
        for (const QJsonObject& frame : fake->entries("frame")) {
            count += frame.value("text").toString().contains(R"("action":"SUBSCRIBE")") ? 1 : 0;
        }
        return count;
    };
    fake->command("close assets A1");
    // The second subscription is the one sent after reconnecting. The 20 s leave room for attempts
    // after waits of 1, 2, 4 and 8 s, 15 s together.
    ASSERT_TRUE(waitFor([&] { return 2 == subscriptions(); }, 20000));
    EXPECT_EQ(2, fake->entries("handshake").size());
    // The close had already doubled the wait for a next attempt; a connection that succeeds sets
    // it back to the first value.
    EXPECT_EQ(MireloSocketClient::firstReconnectDelayMs,
              client->assetSocketClient->reconnectDelayMs);
    send(segment("create", "S9", {{"time_start_milliseconds", 3000}}));
    QString s9 = "S9";
    ASSERT_TRUE(waitFor([&] { return GetDisplayStore()->GetMireloNote(s9); }));

    // Signed out: a close opens nothing again.
    client->LogOut();
    EXPECT_EQ(nullptr, client->assetSocketClient);
    // The condition cannot hold, so this just lets 1.5 s pass, longer than the first reconnect
    // wait of 1 s. A handshake count still at 2 then shows that no attempt was made.
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(2, fake->entries("handshake").size());
}

// Reports disconnections to a bare socket client, without a service, and watches the timer it
// starts.
TEST(MireloLiveUpdateWaits, GrowFromOneSecondDoublingToAMinute) {
    MireloSocketClient socket;
    socket.objectId = "A1";
    socket.realm = "assets";
    MireloInstance()->authToken = "T";
    std::vector<int> waits;
    for (int i = 0; i < 9; ++i) {
        // Read before the disconnection, which starts the timer with this value and then sets the
        // next one.
        waits.push_back(socket.reconnectDelayMs);
        QMetaObject::invokeMethod(&socket, "onWebSocketDisconnected");
        EXPECT_TRUE(socket.reconnectTimer.isActive());
        EXPECT_EQ(waits.back(), socket.reconnectTimer.interval());
        // Stopped at once, so that the timer does not fire and open a real connection.
        socket.reconnectTimer.stop();
    }
    // Doubling 32000 would give 64000, so the limit of 60000 takes over and stays.
    EXPECT_EQ((std::vector<int>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}), waits);
    // Without a token (signed out) nothing is opened again.
    MireloInstance()->authToken.clear();
    QMetaObject::invokeMethod(&socket, "onWebSocketDisconnected");
    EXPECT_FALSE(socket.reconnectTimer.isActive());
    // A plain TEST has no fixture to clean up, and the token was set on the shared instance.
    ResetMireloForTests();
    ResetMireloTaskControllerForTests();
}

TEST_F(MireloLiveUpdates, ATokenWithQuerySignsArrivesWhole) {
    // Left unescaped in a query, & would end the value, # would start the fragment and + can be
    // read as a space.
    start("T&+#x=1");
    item("A1", "V1");
    subscribe("A1");
    const QJsonObject query = fake->entries("handshake").value(0).value("query").toObject();
    EXPECT_EQ("T&+#x=1", query.value("token").toString());
    EXPECT_EQ("APP-1", query.value("app_id").toString());
    // Unsubscribing sends UNSUBSCRIBE and keeps the connection.
    client->unSubscribeToAssetChangesInMirelo();
    // The first frame is the one from subscribe(), so the second is looked at.
    ASSERT_TRUE(waitFor([&] { return fake->entries("frame").size() >= 2; }));
    EXPECT_EQ("{\"action\":\"UNSUBSCRIBE\",\"id\":\"A1\"}",
              fake->entries("frame").value(1).value("text").toString());
    EXPECT_EQ(2, client->assetSocketClient->connectionState);
}

// Hands playlist messages straight to the client, without a socket. The message lists A1 alone,
// while a local item, A1 and A2 are made current in turn.
TEST_F(MireloLiveUpdates, APlaylistChangeUnloadsOnlyAnAssetThatLeftIt) {
    start();
    client->shareId = "SH-1";
    const QString change = R"({"operation":"update","realm":"entity","object_id":"PL-1",)"
                           R"("data":{"playlist_items":[{"object_id":"A1"}]}})";
    MediaController* media = GetMediaController();
    item("", "");
    client->processWebsocketPlaylistMessage(change);
    EXPECT_TRUE(media->HasCurrentItem()); // a local item stays
    item("A1", "V1");
    client->processWebsocketPlaylistMessage(change);
    EXPECT_TRUE(media->HasCurrentItem());
    item("A2", "V2");
    client->processWebsocketPlaylistMessage(change);
    EXPECT_FALSE(media->HasCurrentItem());
    // Each of the three messages asks for the share, whether or not the current item was unloaded.
    ASSERT_TRUE(waitFor([&] {
        return fake->requests("GET /API/assets/v1/playlists/PL-1/shares/SH-1/").size() == 3;
    }));
    // Each share reply reads the playlist again (the prefix counts the share reads too).
    ASSERT_TRUE(
        waitFor([&] { return fake->requests("GET /API/assets/v1/playlists/PL-1/").size() == 6; }));
    // With neither token no connection opens.
    client->authToken.clear();
    client->subscribeToPlaylistChangesInMirelo("PL-1");
    EXPECT_EQ(1, client->playlistSocketClient->connectionState);
    client->unSubscribeToPlaylistChangesInMirelo();
    waitFor([] { return false; }, 300);
    // No socket was opened earlier in this case either, so the count is 0 for the whole of it.
    EXPECT_EQ(0, fake->entries("handshake").size());
}

// start() is not used, as it would set the token that the login here has to fetch, and the wait
// for it would pass at once.
TEST_F(MireloLiveUpdates, TheServiceOverHttpsIsTrustedThroughTheTestAuthority) {
    fake = std::make_unique<FakeMireloService>(
        QJsonObject{{"accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")}}},
        &certificates, true);
    ASSERT_NE(0, fake->port);
    ApplicationState* state = GetApplicationState();
    state->mireloBaseUrl = fake->baseUrl().toStdString();
    // Without this check a fake on plain HTTP would pass the case without any certificate being
    // tested.
    ASSERT_TRUE(state->mireloBaseUrl.rfind("https://", 0) == 0);
    state->mireloUsername = "ann@example.com";
    client = MireloInstance();
    client->SetLoginPassword("pw");
    client->Login();
    ASSERT_TRUE(waitFor([&] { return !client->authToken.empty(); }));
    EXPECT_EQ("TOKEN-ANN", client->authToken);
}

// A comment whose time no frame number holds (anyone who can comment can send one) is dropped
// with one line in the asset service's log; it was converted to int unchecked. The comment
// after it arrives as ever.
TEST_F(MireloLiveUpdates, ACommentWithATimeNoFrameHoldsIsDroppedWithOneLogLine) {
    const QString logPath = FileLog::GetLogFolder() + "/Mirelo Player/mirelo.txt";
    // Removed first, so that lines from earlier tests are not counted.
    QFile::remove(logPath);
    // Counts the word in the whole file, so the number grows through the case: 1 after the first
    // item, 2 after the document. A missing file counts as 0.
    auto droppedLines = [&] {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("dropped") : 0;
    };
    start();
    item("A1", "V1");
    subscribe("A1");
    // 1e12 ms at 24 frames a second is 2.4e10 frames, beyond the 2147483647 an int holds.
    send(segment("create", "HUGE",
                 {{"time_start_milliseconds", 1e12}, {"time_end_milliseconds", 1e12}}));
    // Sent second, so that its note arriving means HUGE has been handled before the checks.
    send(segment("create", "S1",
                 {{"time_start_milliseconds", 1000}, {"time_end_milliseconds", 1000}}));
    QString s1 = "S1";
    ASSERT_TRUE(waitFor([&] { return GetDisplayStore()->GetMireloNote(s1); }));
    EXPECT_EQ(24, GetDisplayStore()->GetMireloNote(s1)->frameNumber);
    EXPECT_EQ(0, notesOf("HUGE"));
    EXPECT_EQ(1, droppedLines());

    // A document's page of 3e9.
    item("A1", "V1", 2);
    // A document's time is the page itself, so 3e9 is too large for an int without any conversion
    // by frame rate.
    send(segment("create", "PAGE", {{"time_start_milliseconds", 3e9}}));
    send(segment("create", "P1", {{"time_start_milliseconds", 3}}));
    QString p1 = "P1";
    ASSERT_TRUE(waitFor([&] { return GetDisplayStore()->GetMireloNote(p1); }));
    EXPECT_EQ(0, notesOf("PAGE"));
    EXPECT_EQ(2, droppedLines());
}
