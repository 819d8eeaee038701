/*
 * Covers the life of the review's connection: building the URL, joining and leaving, noticing
 * silence, resetting, and listing who else is there. The tests call OnConnectionCallback() and
 * Tick() themselves, move the clock by hand, and read the sent texts, the message boxes and the
 * URL kept by the VexaController. The usual order is ConnectToServer(), the connection callback,
 * then JoinSync(). A drop clears the connection but keeps the session for a reconnect, while
 * leaving the share gives up both.
 */
#include "reviewsynctestsupport.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

using ReviewConnection = ReviewSyncTest;

namespace {

VexaConnectSession record(const std::string& protocol = "wss", int port = 443) {
    VexaConnectSession session;
    session.protocol = protocol;
    session.port = port;
    // The address already holds host, port and path, which is why the separate port field has no
    // part in the URL.
    session.serverAddress = "127.0.0.1:9000/sync/sessions/S1";
    session.sessionKey = "S1";
    return session;
}

} // namespace

TEST_F(ReviewConnection, TheUrlNamesTheClusterDomainAndUserAndTheTokenGoesOnlyInTheHandshake) {
    struct Case {
        const char* what;
        std::string protocol;
        std::string sessionToken, shareToken;
        QString userId, guestName;
        std::string url, bearer;
    };
    const std::string base = "://127.0.0.1:9000/sync/sessions/S1?sys=eu%201&system_domain_id=d9";
    // The session token decides who the user is: with it the user id is sent, even when empty, and
    // the guest name is ignored; without it the user is "guest_" plus the name, and the share
    // token becomes the bearer. A plain ws connection gets an empty bearer, so the token does not
    // travel unencrypted.
    const std::vector<Case> cases = {
        {"signed in", "wss", "tok", "", "u-1", "Guest", "wss" + base + "&user_id=u-1", "tok"},
        {"guest without a name", "wss", "", "share", "", "", "wss" + base + "&user_id=guest_",
         "share"},
        {"token, no user id", "wss", "tok", "", "", "Guest", "wss" + base + "&user_id=", "tok"},
        {"plain socket", "ws", "tok", "", "u-1", "Guest", "ws" + base + "&user_id=u-1", ""},
    };
    for (const Case& c : cases) {
        Mirelo* mirelo = MireloInstance();
        // The space is there to be escaped: the query must carry it as %20.
        mirelo->syncCluster = "eu 1";
        mirelo->systemDomainId = "d9";
        mirelo->authToken = c.sessionToken;
        mirelo->shareAuthToken = c.shareToken;
        mirelo->userId = c.userId;
        GetApplicationState()->mireloShareURLUser = c.guestName.toStdString();
        VexaConnectSession session = record(c.protocol);
        review->ConnectToServer(session, false);
        EXPECT_EQ(c.url, GetVexaController()->connectUrl) << c.what;
        EXPECT_EQ(c.bearer, GetVexaController()->connectBearerToken) << c.what;
        // Connecting starts the silence count afresh, so time that passed before it does not count
        // towards a drop.
        EXPECT_EQ(clock, review->lastReceiveTime);
    }

    // A guest name with the query's own characters comes back unchanged; the port is not used.
    MireloInstance()->authToken.clear();
    // An unescaped & would end the value after "1" and start a parameter called "a", so the name
    // has to be percent-encoded for the parsed query below to give it back whole.
    GetApplicationState()->mireloShareURLUser = "bob smith+1&a=b";
    std::vector<std::string> urls;
    for (int port : {443, 8443}) {
        VexaConnectSession session = record("wss", port);
        review->ConnectToServer(session, false);
        urls.push_back(GetVexaController()->connectUrl);
    }
    EXPECT_EQ(urls[0], urls[1]);
    const QUrlQuery query(QUrl(QString::fromStdString(urls[0])));
    EXPECT_EQ("guest_bob smith+1&a=b", query.queryItemValue("user_id", QUrl::FullyDecoded));
    EXPECT_EQ(8443, review->connectSession.port) << "kept, not put into the URL";
}

TEST_F(ReviewConnection, ConnectJoinAndLeaveSendTheirExactTexts) {
    VexaConnectSession session = record();
    // With false as the second argument the callback announces ONLINE, and joining stays a
    // separate step.
    review->ConnectToServer(session, false);
    review->OnConnectionCallback();
    EXPECT_TRUE(review->connected);
    EXPECT_FALSE(review->inSync);
    review->JoinSync();
    EXPECT_TRUE(review->inSync);
    review->LeaveSync();
    EXPECT_FALSE(review->inSync);
    // One text from the callback, two from JoinSync() and one from LeaveSync(). The request for
    // the state comes after the change to SYNC. The texts are compared character by character, so
    // key order and spacing count too.
    EXPECT_EQ((std::vector<std::string>{R"({"command":"SET_MODE","data":{"mode":"ONLINE"}})",
                                        R"({"command":"SET_MODE","data":{"mode":"SYNC"}})",
                                        R"({"command":"BOOTSTRAP"})",
                                        R"({"command":"SET_MODE","data":{"mode":"ONLINE"}})"}),
              sent);
    EXPECT_EQ(QByteArray("S1"), review->GetSessionKey());

    // Asked for with the new name, the join follows the connect at once.
    sent.clear();
    review->ReconnectForNameChange(true);
    EXPECT_FALSE(review->connected);
    EXPECT_TRUE(review->connectSession.joinSyncOnConnect);
    // The first text sent is already SYNC: with the join flag set, ONLINE does not go out before
    // it.
    review->OnConnectionCallback();
    EXPECT_TRUE(review->inSync);
    EXPECT_EQ(R"({"command":"SET_MODE","data":{"mode":"SYNC"}})", sent.front());
}

TEST_F(ReviewConnection, NinetySecondsOfSilenceAreToleratedNinetyOneAreADrop) {
    VexaConnectSession session = record();
    // Starts out as following, so that the check after the drop can show that this was taken away.
    review->ConnectToServer(session, true);
    review->OnConnectionCallback();
    sent.clear();
    receive("not json at all");
    EXPECT_EQ(clock, review->lastReceiveTime) << "any text counts as traffic";

    // Exactly 90 s is still within the limit, so the tick does no more than send its ping.
    clock += 90;
    review->Tick();
    EXPECT_EQ((std::vector<std::string>{R"({"command":"PING"})"}), sent);
    EXPECT_TRUE(review->connected);
    EXPECT_TRUE(boxes.empty());

    sent.clear();
    // Now 91 s have passed since the last text came in. The ping sent at 90 s did not restart the
    // count; incoming traffic does that.
    clock += 1;
    review->Tick();
    EXPECT_EQ((std::vector<std::string>{R"({"command":"PING"})"}), sent);
    EXPECT_EQ((std::vector<QString>{"Connection Dropped | The connection between you and the "
                                    "server has droppped."}),
              boxes);
    EXPECT_FALSE(review->connected);
    EXPECT_FALSE(review->connectSession.joinSyncOnConnect) << "back as ONLINE, not following";
    EXPECT_FALSE(GetVexaController()->connectUrl.empty()) << "connecting again";
    // Completes the reconnect that the tick began, so the last text shows the mode the client came
    // back in.
    review->OnConnectionCallback();
    EXPECT_EQ(R"({"command":"SET_MODE","data":{"mode":"ONLINE"}})", sent.back());
}

TEST_F(ReviewConnection, ALeftReviewStaysLeftWhetherItsSocketWasUpOrHadDropped) {
    // Leaving the share (the session's reset) ends its review: no keep-alive, no "Connection
    // Dropped" box and no reconnect afterwards, also when the socket had dropped before.
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "connected");
        VexaConnectSession session = record();
        review->ConnectToServer(session, false);
        review->OnConnectionCallback();
        // Sets up by hand what a live connection has: a socket that belongs to the review and a
        // keep-alive timer. Without the timer the null check below would prove nothing.
        GetVexaController()->socketClient = VexaController::SocketClient::ReviewSync;
        GetVexaController()->keepAlive = new QTimer(GetVexaController()); // as on connect
        if (dropped) {
            review->Reset(); // the transport's disconnect handler
        }
        // Reset() on its own drops the connection but keeps the session, which is what a later
        // tick could reconnect with; leaving has to end the session as well.
        ASSERT_TRUE(review->HoldsSession());
        MireloInstance()->Reset();
        EXPECT_FALSE(review->HoldsSession());
        EXPECT_FALSE(review->connected);
        EXPECT_EQ(nullptr, GetVexaController()->keepAlive) << "the keep-alive stopped";
        // The first connect filled this in, so it is emptied here; a URL found after the tick
        // would then prove a reconnect.
        GetVexaController()->connectUrl.clear();
        sent.clear();
        // Well past the 90 s limit, so a review still connected would be declared dropped by the
        // tick.
        clock += 200;
        review->Tick();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(GetVexaController()->connectUrl.empty()) << "no reconnect";
        EXPECT_TRUE(sent.empty());
    }

    // Left while the "Connection Dropped" box was up: closing it brings nothing back.
    VexaConnectSession session = record();
    review->ConnectToServer(session, false);
    review->OnConnectionCallback();
    // The share is left from inside the message box call, while Tick() is still running. Once the
    // box returns, Tick() has to look at the session again before it reconnects.
    GetApplicationHooks().showMessage = [this](const QString& title, const QString&) {
        boxes.push_back(title);
        MireloInstance()->Reset();
    };
    GetVexaController()->connectUrl.clear();
    clock += 200;
    review->Tick();
    EXPECT_EQ(std::vector<QString>{"Connection Dropped"}, boxes);
    EXPECT_TRUE(GetVexaController()->connectUrl.empty()) << "no reconnect";
}

TEST_F(ReviewConnection, ResetForgetsTheConnectionAndTheUnconfirmedAtoms) {
    follow();
    item("/a.mov", "A", "A1");
    review->SendFlipped(true);
    ASSERT_EQ(1U, review->unconfirmedAtoms.size());
    // Any value other than 0 will do; it gives the reset something to undo.
    review->commandTimeStamp = 5;
    review->Reset();
    EXPECT_FALSE(review->connected || review->inSync);
    EXPECT_EQ(0, review->GetCommandTimeStamp());
    EXPECT_TRUE(review->unconfirmedAtoms.empty());

    // The first command after a reconnect is "id-1" again; its echo confirms only it.
    follow();
    // The command counter starts over as well, so a flip record left from before under id-1 would
    // be mixed up with this flop.
    review->SendFlopped(true);
    EXPECT_EQ("id-1", takeSent().back().value("command_id").toString());
    QString flip = "flip";
    EXPECT_FALSE(review->IsAtomUnConfirmed(flip));
}

TEST_F(ReviewConnection, ParticipantsAreListedByModeAndNameAndTheJoinOfferWaitsForAnItem) {
    review->connected = true;
    // Plays the server's notice about a client. The client id is what the user is looked up by
    // later, and the user id leads to the name.
    auto mode = [this](const char* client, const char* user, const char* mode) {
        receive(QJsonObject{
            {"command", "SET_MODE"},
            {"data", QJsonObject{{"mode", mode}, {"client_id", client}, {"user_id", user}}}});
    };
    MireloInstance()->knownUsers["u-anna"] = "Anna";
    mode("c1", "u-anna", "ONLINE");
    mode("c2", "guest_Hannah", "");
    mode("c3", "u-zed", "AWAY");
    // Matching ignores case and the mode must be ONLINE: Anna contains "an" and is online, while
    // Hannah contains it too but has an empty mode.
    QString filter = "AN";
    EXPECT_EQ((std::vector<QString>{"c1"}), review->GetOnlineUsers(filter));
    // u-zed is not among knownUsers and so gets a stock name, whereas a client id that was not
    // announced gives an empty one.
    EXPECT_EQ("Unknown", review->GetUser("c3").name);
    EXPECT_TRUE(review->GetUser("nobody").name.isEmpty());
    EXPECT_EQ(0U, review->users.count("nobody")) << "looking up inserts nothing";

    // The first follower makes the offer wait for an item with versions.
    mode("c1", "u-anna", "SYNC");
    ASSERT_TRUE(review->joinPromptTimer);
    EXPECT_EQ(100, review->joinPromptTimer->interval());
    EXPECT_FALSE(review->CheckAndShowJoinSync()) << "no item";
    Movie* movie = item("/a.mov", "A", "A1");
    // The movie comes from item() with a version, so the list is emptied to act out an item whose
    // versions have not arrived. The timer has to keep running in that case, or the offer would be
    // lost.
    movie->mireloVersions.clear();
    EXPECT_FALSE(review->CheckAndShowJoinSync()) << "no versions yet";
    EXPECT_TRUE(review->joinPromptTimer->isActive());
    MireloVersion version;
    version.id = "A1";
    movie->addMireloVersion(version);
    // With an item and a version in place the offer is made, and the timer goes away with it, so
    // the prompt does not come up again.
    EXPECT_TRUE(review->CheckAndShowJoinSync());
    EXPECT_FALSE(review->joinPromptTimer) << "prompted once";
    mode("c4", "u-x", "SYNC");
    EXPECT_FALSE(review->joinPromptTimer) << "a second follower offers nothing";
    // These are c1, which moved over from ONLINE, and c4; c2 with its empty mode and c3 with AWAY
    // do not count.
    EXPECT_EQ(2, review->NumberUsersWithSyncEnabled());
}
