/*
 * Drives the session client through its public methods and fields and checks what it sends, which
 * state it keeps and which boxes it shows. A recorder in the fixture captures the message texts,
 * the controller's sessionEvents list shows connection requests and closings, and a replaced hook
 * collects the boxes. The tests set fields such as inSession and secondsNow directly, so session
 * state and time are under their control. The longest test runs a table of senders and compares
 * each message with its expected command, arguments and item id, then looks at the echo records
 * those senders left behind.
 */
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/stringutilities.h"
#include "app/media/timecodeoffset.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"
#include "app/viewer/moviemask.h"
#include "app/viewer/zoommodifier.h"
#include "app/colour/coloursettings.h"
#include "tests/app/playlist/playlisttestsupport.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ctime>
#include <functional>
#include <set>

namespace {

// Reports a fixed 25 frames per second, so the tests can work out times by hand where the client
// takes the rate from the open media.
class FixedRateMedia : public MediaNULL {
public:
    double Media_GetTargetFramesPerSecond() override { return 25.0; }
};

// Fixture that records sent texts and message boxes. The recorder is a member, so it registers its
// observer when the fixture is constructed, before SetUp, and removes it after TearDown; a text
// sent during SetUp would be recorded too.
class VexaClient : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        // Set after the base SetUp, so it replaces whatever hook the base may have installed.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + ": " + text;
        };
    }
    Vexa* vexa() { return GetVexa(); }
    VexaSentRecorder sent;
    QStringList boxes;
};

// The user name and password do not appear among the expected arguments. They decide the guest
// flag: it is "false" when both are given and "true" when either one is empty.
TEST_F(VexaClient, CreateOrJoinCarriesElevenArgumentsAndMarksGuests) {
    const struct {
        const char* name;
        std::string user;
        std::string password;
        const char* guest;
    } rows[] = {{"key only", "", "", "true"},
                {"user and password", "ann", "secret", "false"},
                {"user only", "ann", "", "true"},
                {"password only", "", "secret", "true"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sent.clear();
        // Starts from a fresh target, so no field of the previous row can leak into this one.
        vexa()->connectSession = VexaConnectSession();
        vexa()->connectSession.sessionKey = "KEY1";
        vexa()->connectSession.spareText1 = "server-a";
        vexa()->connectSession.spareText2 = "issued";
        vexa()->connectSession.sessionPasswordHash = "hash";
        vexa()->connectSession.userName = row.user;
        vexa()->connectSession.password = row.password;
        // A fixed clock makes the receive time checked at the end exact.
        vexa()->secondsNow = [] { return std::int64_t{5000}; };
        vexa()->OnConnectionCallback();
        ASSERT_EQ(1U, sent.texts.size());
        const JSONParseResult request = sent.last();
        EXPECT_EQ("SvrCreateOrJoinSession", request.command);
        ASSERT_EQ(11U, request.args.size());
        // The first argument is checked by length alone; the ten after it are compared by value.
        EXPECT_EQ(19U, request.args[0].size());
        EXPECT_EQ((std::vector<std::string>{"5", "server-a", vexa()->GetWebServerAddress(),
                                            vexa()->senderId, "999999", "app", "issued", row.guest,
                                            "KEY1", "hash"}),
                  std::vector<std::string>(request.args.begin() + 1, request.args.end()));
        // Connecting counts as hearing from the server: the silence that Tick measures starts
        // here, not at an older receive time.
        EXPECT_EQ(5000, vexa()->lastReceiveTime);
    }
}

// Splits the client's state in two: what belongs to one session is dropped, while the owner flag,
// the pending group orders, the sender id and the command counter survive.
TEST_F(VexaClient, ResetKeepsOwnerGroupOrdersSenderAndCounter) {
    Vexa* client = vexa();
    const std::string sender = client->senderId;
    client->inSession = true;
    client->owner = true;
    client->replaying = true;
    client->activeSyncObject = 4;
    client->connectSession.serverAddress = "sync.example.com";
    client->connectSession.port = 8443;
    client->helper->sessionKey = "KEY";
    client->GetNewCommandId();
    // Leaves one record in groupOrderQueue, and the zoom command below leaves one in zoomStates.
    // Both must be filled before the reset, or the checks for kept and emptied queues would prove
    // nothing.
    client->SendGroupOrder();
    ZoomModifier zoom;
    client->SendZoomOptions(1, zoom);
    TheUserList()->AddUser("7", "Ann", "#ffffff", "", true, false);
    // The two permission values differ on purpose: after the reset the effective one must have
    // gone from 7 back to 2, the plain guest setting.
    GetApplicationState()->guestPermissions = 2;
    GetApplicationState()->effectiveGuestPermissions = 7;

    client->Reset(false);
    EXPECT_FALSE(client->inSession);
    EXPECT_FALSE(client->replaying);
    EXPECT_EQ(-1, client->activeSyncObject);
    EXPECT_TRUE(client->owner);
    EXPECT_EQ(1U, client->groupOrderQueue.size());
    EXPECT_TRUE(client->zoomStates.empty());
    EXPECT_EQ(sender, client->senderId);
    // In the command id test the first id ends in 5, so 6 here means that the count went on and
    // was not started over by the reset.
    EXPECT_EQ(6, client->commandCounter);
    // The connection target returns to its defaults, an empty address and port 443, and the
    // helper's session key is emptied with it.
    EXPECT_TRUE(client->connectSession.serverAddress.empty());
    EXPECT_EQ(443, client->connectSession.port);
    EXPECT_TRUE(client->helper->sessionKey.empty());
    EXPECT_EQ(0, TheUserList()->GetNumberActiveUsers());
    EXPECT_EQ(2, GetApplicationState()->effectiveGuestPermissions);
}

// The limit is exclusive. With the last receive time at 1000, a tick at 1090 (90 seconds of
// silence) changes nothing, and one at 1091 (91 seconds) ends the session, records the event and
// shows one box.
TEST_F(VexaClient, TickResetsOnlyAfterMoreThanNinetySilentSeconds) {
    Vexa* client = vexa();
    std::int64_t now = 1000;
    // Captures now by reference, so assigning to it moves the client's clock.
    client->secondsNow = [&now] { return now; };
    client->inSession = true;
    client->lastReceiveTime = 1000;
    now = 1090;
    client->Tick();
    EXPECT_TRUE(client->inSession);
    now = 1091;
    client->Tick();
    EXPECT_FALSE(client->inSession);
    EXPECT_EQ(std::vector<std::string>{"showDisconnectMessage"},
              GetVexaController()->sessionEvents);
    EXPECT_EQ(QStringList{"Connection Dropped: The connection between you and the server has "
                          "droppped."},
              boxes);
}

TEST_F(VexaClient, FramesAndTimesConvertBothWays) {
    // The time points 0.49 of a frame past the frame's start: (10 + 0.49) / 25 = 0.4196. This
    // offset keeps the way back on the same frame even if the time is slightly rounded.
    EXPECT_NEAR(0.4196, Vexa::frameToTime(10, 25.0F), 1e-9);
    // A rate of 0 gives time 0 and no division by zero.
    EXPECT_EQ(0.0, Vexa::frameToTime(10, 0.0F));
    GetMediaController()->currentMedia = new FixedRateMedia;
    // 0.4196 * 25 = 10.49, which lands on frame 10 again.
    EXPECT_EQ(10, vexa()->timeToFrame(0.4196));
    // -0.02 * 25 = -0.5 must give -1; cutting off the fraction would give 0 and turn a time before
    // the start into the first frame.
    EXPECT_EQ(-1, vexa()->timeToFrame(-0.02));
}

TEST_F(VexaClient, LoopbackHostsAreRefusedWithOneBoxAndOthersPassSilently) {
    const struct {
        const char* host;
        bool refused;
    } rows[] = {{"  LocalHost ", true},      {"127.0.0.1", true},
                {"127.1.2.3", true},         {"::1", true},
                {"192.168.1.10", false},     {"sync.example.com", false},
                {"localhost.example", false}};
    QStringList boxes;
    // Replaces the fixture's hook with one that fills the local list, which hides the member of
    // the same name. Clearing it for each row lets the check demand exactly one box for a refused
    // host and none for the others.
    GetApplicationHooks().showMessage = [&boxes](const QString& title, const QString& text) {
        boxes << title + ": " + text;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.host);
        boxes.clear();
        QString host = row.host;
        EXPECT_EQ(row.refused, GetVexaController()->IsAddressForLoopBackOrLocalHost(host));
        EXPECT_EQ(row.refused ? QStringList{"Loopback Address Error: Server address cannot be a "
                                            "loopback address."}
                              : QStringList(),
                  boxes);
    }
}

// Three calls show the order of steps in ConnectToServer: the session check comes first, then the
// target is stored, then the host is checked, and after that the key is passed to the helper and
// the connection is requested.
TEST_F(VexaClient, ConnectingFormsTheUrlAndIsIgnoredInASession) {
    VexaConnectSession target;
    target.protocol = "wss";
    target.serverAddress = "sync.example.com";
    target.port = 443;
    target.sessionKey = "ABC";
    vexa()->ConnectToServer(target);
    EXPECT_EQ(std::vector<std::string>{"SessionConnectToServer wss://sync.example.com:443"},
              GetVexaController()->sessionEvents);
    // The key has reached the helper, whose copy the refused call below must leave alone.
    EXPECT_EQ("ABC", vexa()->helper->sessionKey);

    // The refusal shows a box, which is of no interest here.
    GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    target.serverAddress = "127.0.0.1";
    target.sessionKey = "OTHER";
    vexa()->ConnectToServer(target);
    // The count stays at the one event of the first call, so no connection was requested.
    EXPECT_EQ(1U, GetVexaController()->sessionEvents.size()) << "a loopback host is refused";
    EXPECT_EQ("ABC", vexa()->helper->sessionKey);

    vexa()->inSession = true;
    target.serverAddress = "other.example.com";
    vexa()->ConnectToServer(target);
    // The refused target is still stored in connectSession, since it is kept before the host
    // check. The call made in a session leaves it there, because that call returns before storing
    // anything.
    EXPECT_EQ("127.0.0.1", vexa()->connectSession.serverAddress) << "in session: unchanged";
    EXPECT_EQ(1U, GetVexaController()->sessionEvents.size());
}

// Makes ten clients in a row and collects their ids in a set, where a repeated id would make the
// size fall below 10.
TEST_F(VexaClient, ClientsMadeInARowNeverShareASenderId) {
    std::set<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        ResetVexaForTests();
        const std::string id = GetVexa()->senderId;
        // Turning the text into a number and back drops leading zeros, so the two texts are equal
        // when there were none.
        EXPECT_EQ(intToStr(std::stoi(id)), id) << "decimal without leading zeros";
        EXPECT_LT(std::stoi(id), 999999);
        seen.insert(id);
    }
    EXPECT_EQ(10U, seen.size());
}

// An id is 26 random characters followed by the running number, here 5 and then 6, which makes 27
// characters while the number has one digit.
TEST_F(VexaClient, CommandIdsAreRandomTextAndTheRunningNumber) {
    const std::string first = vexa()->GetNewCommandId();
    const std::string second = vexa()->GetNewCommandId();
    EXPECT_EQ(27U, first.size());
    EXPECT_EQ('5', first.back());
    EXPECT_EQ('6', second.back());
    // Cuts the number off before comparing, because 5 against 6 alone would make the two ids
    // differ.
    EXPECT_NE(first.substr(0, 26), second.substr(0, 26));
}

// Follows one session through a quiet close, a full close and a restart. The quiet close tells the
// server and waits for its answer; the full close ends the session locally without waiting.
TEST_F(VexaClient, LeavingAndClosing) {
    vexa()->inSession = true;
    vexa()->helper->sessionKey = "KEY";
    vexa()->CloseSession(true);
    EXPECT_EQ(std::vector<std::string>{"SvrCloseSession"}, sent.commands());
    EXPECT_EQ(std::vector<std::string>{"KEY"}, sent.last().args);
    EXPECT_TRUE(GetVexaController()->sessionEvents.empty()) << "quiet: no closed handling";
    EXPECT_TRUE(vexa()->inSession) << "quiet: the server's answer ends the session";
    // Closed is closed: what the program does meanwhile (quitting sends its user data) is no
    // longer the session's.
    vexa()->SendUserData();
    // inSession is still true at this point, so it is not what stops these two senders; the close
    // request already sent does that.
    vexa()->SendPlayState(0.0, 3, 1);
    EXPECT_EQ(std::vector<std::string>{"SvrCloseSession"}, sent.commands());
    // The request has already gone out, so this call adds the local part: closed handling, closing
    // the connection and leaving the session.
    vexa()->CloseSession(false);
    EXPECT_EQ((std::vector<std::string>{"SessionClosed false", "CloseConnection"}),
              GetVexaController()->sessionEvents);
    EXPECT_FALSE(vexa()->inSession) << "closing it ends the session here at once";
    EXPECT_TRUE(boxes.isEmpty()) << "no box for the user's own close";

    EXPECT_EQ(1U, sent.texts.size()) << "a second close sends nothing more";

    // A new session sends again; leaving it sends nothing.
    vexa()->inSession = true;
    // Setting inSession is enough to send again, so the block left by the quiet close ended with
    // the full close.
    vexa()->SendUserData();
    EXPECT_EQ(2U, sent.texts.size());
    // Emptied so that the last event checked below can come from LeaveSession and not from the
    // earlier close.
    GetVexaController()->sessionEvents.clear();
    vexa()->LeaveSession();
    EXPECT_EQ(2U, sent.texts.size()) << "leaving sends nothing";
    EXPECT_EQ("CloseConnection", GetVexaController()->sessionEvents.back());
    EXPECT_FALSE(vexa()->inSession);
}

// One sender call and the message expected from it. includeMe is a text because it is searched for
// in the raw message. syncObjectId is -1 where the message is not addressed to an item; the item
// may still be named in the arguments, as in "remove" and "compare on".
struct SenderRow {
    const char* name;
    std::function<void(Vexa&)> send;
    std::string command;
    std::vector<std::string> args;
    std::string includeMe;
    int syncObjectId;
};

// Builds a playlist with a film, a sound and a still, then runs each row's sender and compares the
// single message it produces. A new sender needs a row here, with its arguments in sending order.
TEST_F(VexaClient, EverySenderWritesItsRow) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* film = playlist->NewMovie("/media/film.mov");
    // The play rows turn frame 48 into a time with this rate: (48 + 0.49) / 24 = 2.02042. The in
    // and out handles below return in the sequence row.
    film->fps = 24.0F;
    film->inHandle = 2;
    film->outHandle = 3;
    // For an audio item the position is passed on unchanged, so 48 is sent as "48".
    Movie* sound = playlist->NewMovie("/media/sound.wav");
    sound->audioOnly = true;
    // Has no frame rate yet, so frame 48 is sent as time "0" unless the open media can supply a
    // rate.
    Movie* still = playlist->NewMovie("/media/still.png");
    // The id is needed in three forms: unsigned for the senders, int for the parsed message and
    // text for the expected JSON.
    const unsigned int f = film->id;
    const int fi = static_cast<int>(f);
    const std::string fid = intToStr(fi);
    QString shots = "Shots";
    // This is the one name that the group order row expects.
    playlist->AddGroup(shots);
    // Sent as hexadecimal in the user data row: 255, 128 and 10 become "#FF800A".
    GetApplicationState()->rV2 = 255;
    GetApplicationState()->gV2 = 128;
    GetApplicationState()->bV2 = 10;
    GetApplicationState()->name = "Ann";
    GetApplicationState()->statusText = "Located media";
    auto account = std::make_shared<FileTransferAccount>();
    account->scheme = "https";
    account->url = QUrl("https://files.example.com/a.mov");

    // The calls run later, in the loop, but the expected values are worked out now, sender id
    // included. Invalid and zero ids must stay apart: MovieIndex_Invalid gives an empty argument,
    // while item 0 gives "0".
    const std::vector<SenderRow> rows = {
        {"add",
         [](Vexa& v) { v.AddSyncObject("/a.mov", "h", "L", "A", false, 4); },
         "SvrAddSyncObject",
         {"/a.mov", "A", "h", "4", "L"},
         "true",
         -1},
        {"add with id, active",
         [](Vexa& v) { v.AddSyncObject(9, "/a.mov", "h", "L", "A", true, 4); },
         "SvrAddSyncObjectWithIdMakeActive",
         {"/a.mov", "A", "h", "4", "9", "L"},
         "true",
         -1},
        {"sequence",
         [f](Vexa& v) {
             // The message carries the film's own handles, 2 and 3, next to its id. The keys stand
             // in alphabetical order because QJsonObject keeps them sorted.
             std::string path = "p", name = "n";
             std::vector<unsigned> ids = {f};
             v.AddSyncSeqObject(path, name, ids, false);
         },
         "SvrAddSyncSeqObject",
         {"p", "n", R"({"Sequence":[{"inHandle":2,"movieIndex":)" + fid + R"(,"outHandle":3}]})"},
         "true",
         -1},
        {"update sequence",
         [](Vexa& v) {
             // An empty list still sends the sequence object, with an empty array, and the id
             // follows as the last argument.
             std::string name = "n";
             std::vector<unsigned> ids;
             v.UpdateSyncSeqObject(5, name, ids);
         },
         "SvrUpdateSyncSeqObjectWithId",
         {"n", R"({"Sequence":[]})", "5"},
         "true",
         -1},
        {"remove",
         [](Vexa& v) { v.RemoveSyncObjectById(3); },
         "SvrRemoveSyncObjectById",
         {"3"},
         "false",
         -1},
        {"no active item",
         [](Vexa& v) { v.SetActiveSyncObject(MovieIndex_Invalid); },
         "SvrSetActiveSyncObjectById",
         {""},
         "true",
         -1},
        {"active item 0",
         [](Vexa& v) { v.SetActiveSyncObject(0U); },
         "SvrSetActiveSyncObjectById",
         {"0"},
         "true",
         -1},
        {"order",
         [](Vexa& v) {
             // Every id is followed by a comma, the last one too.
             v.SendSyncObjectOrder({3, 7, 12});
         },
         "SvrSetSyncObjectOrderById",
         {"3,7,12,"},
         "false",
         -1},
        {"empty group",
         [](Vexa& v) { v.UpdateGroup("G", {}); },
         "SvrUpdatePlaylistGroup",
         {"G", ""},
         "false",
         -1},
        {"add group", [](Vexa& v) { v.AddGroup("G"); }, "SvrAddPlaylistGroup", {"G"}, "false", -1},
        {"remove group",
         [](Vexa& v) { v.RemoveGroup("G"); },
         "SvrRemovePlaylistGroup",
         {"G"},
         "false",
         -1},
        {"remove all groups",
         [](Vexa& v) { v.RemoveAllGroups(); },
         "SvrRemoveAllPlaylistGroups",
         {vexa()->senderId},
         "false",
         -1},
        {"resolve hashes",
         [](Vexa& v) { v.ResolveGroupHashes(); },
         "SvrResolveGroupHashes",
         {},
         "true",
         -1},
        {"group order",
         [](Vexa& v) { v.SendGroupOrder(); },
         "SetGroupOrder",
         {R"({"GroupOrder":["Shots"]})"},
         "true",
         -1},
        {"delete drawing",
         [](Vexa& v) {
             // The drawing's id is the argument, while 12, the item it belongs to, goes into the
             // message's item id.
             std::string id = "abc";
             v.RemoveDrawingObject(id, 12);
         },
         "SvrDeleteObject",
         {"abc"},
         "false",
         12},
        {"user data",
         [](Vexa& v) { v.SendUserData(); },
         "SvrSetUserData",
         {vexa()->senderId, "Ann", "#FF800A", "Located media", "off"},
         "false",
         -1},
        {"ping-pong", [](Vexa& v) { v.SendPingPongMode(true); }, "PingPong", {"true"}, "false", -1},
        {"loop", [](Vexa& v) { v.SendLoopMode(false); }, "Loop", {"false"}, "false", -1},
        {"checkerboard",
         [](Vexa& v) { v.SendCheckerBoard(true, 16); },
         "CheckerBoardSettings",
         {"true", "16"},
         "false",
         -1},
        {"ghosting",
         [](Vexa& v) { v.SendGhostMode(true, 2, 3); },
         "SvrGhostMode",
         {"true", "2", "3"},
         "false",
         -1},
        {"360",
         [](Vexa& v) { v.Send360(false, 90); },
         "Camera360Settings",
         {"false", "90"},
         "false",
         -1},
        {"first frame",
         [](Vexa& v) { v.SendFrameCountStartFrame(1); },
         "FrameCountStartFrame",
         {"1"},
         "false",
         -1},
        {"guests",
         [](Vexa& v) { v.SendGuestPersmissions(5); },
         "GuestPermissions",
         {"5"},
         "false",
         -1},
        {"colour",
         [f](Vexa& v) {
             // The values set here differ from one another, so a swapped position shows up: 0.5
             // comes first, gamma 1 eighth, the range 2 thirteenth and apply sixteenth of
             // seventeen.
             ColourSettings colour;
             colour.redAddValue = 0.5F;
             colour.gamma = 1.0F;
             colour.colourRange = 2;
             colour.apply = true;
             v.SendColourCommand(f, colour);
         },
         "ColourSettings",
         {"0.5", "0", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0", "2", "0", "false", "true",
          "false"},
         "true",
         fi},
        {"mask",
         [f](Vexa& v) {
             // Reset gives the mask a known start; the first argument, "false", comes from there,
             // as no later call here sets it. The ratio travels as two numbers, 16 and 9, and not
             // as a quotient.
             MovieMask mask;
             mask.Reset();
             mask.Enable(true);
             mask.SetAlpha(0.5F);
             mask.SetRatio(16.0F, 9.0F);
             mask.SetScale(1.0F);
             mask.SetPosition(0.0F, 0.0F);
             v.SendMaskCommand(f, mask);
         },
         "MovieMask",
         {"false", "true", "0.5", "16", "9", "1", "0", "0"},
         "true",
         fi},
        {"compare on",
         [](Vexa& v) {
             // The two flags are written differently: one as "1" or "0" in second place, the other
             // as "true" or "false" at the end. The item, 4, is an argument, so the message's item
             // id stays -1.
             vl::timeline::CompareOptions options;
             options.mode = static_cast<vl::timeline::CompareMode>(2);
             options.wipeRotation = 45.0F;
             options.wipeCenter = {0.25F, 0.75F};
             options.overlay = 0.5F;
             v.SendCompareOptions(4, true, true, options);
         },
         "Compare",
         {"4", "1", "2", "45", "0.25", "0.75", "0.5", "true"},
         "true",
         -1},
        {"compare off",
         [](Vexa& v) { v.SendCompareOptions(4, false, false, vl::timeline::CompareOptions()); },
         "Compare",
         {"4", "0", "0", "0", "0.5", "0.5", "0.5", "false"},
         "true",
         -1},
        {"zoom",
         [f](Vexa& v) {
             // Numbers are written with up to six significant digits and no trailing zeros, so 2.0
             // goes out as "2". Likewise the camera row turns 0.123456789 into "0.123457", and the
             // tiny audio offset becomes "1e-07".
             ZoomModifier zoom;
             zoom.setZoomFactor(2.0F);
             zoom.setCenter(0.25F, 0.5F);
             v.SendZoomOptions(f, zoom);
         },
         "Zoom",
         {"2", "0.25", "0.5"},
         "true",
         fi},
        {"play at 24 fps",
         [f](Vexa& v) { v.SendPlayState(1.0, 48, f); },
         "Play",
         {"2.02042", "1"},
         "true",
         fi},
        {"play backwards",
         [f](Vexa& v) { v.SendPlayState(-1.0, 48, f); },
         "Play",
         {"2.02042", "-1"},
         "true",
         fi},
        {"pause audio",
         [s = sound->id](Vexa& v) { v.SendPlayState(0.0, 48, s); },
         "Pause",
         {"48", "0"},
         "true",
         static_cast<int>(sound->id)},
        {"rate 0",
         [s = still->id](Vexa& v) { v.SendPlayState(0.0, 48, s); },
         "Pause",
         {"0", "0"},
         "true",
         static_cast<int>(still->id)},
        {"pause the current item before its rate is read",
         [s = still->id](Vexa& v) {
             // Its rate comes with its thumbnail; until then the open media's counts.
             GetMediaController()->currentMovieId = s;
             // With 25 frames per second from the open media, frame 48 becomes (48 + 0.49) / 25 =
             // 1.9396, where the row before sent 0 for the same still.
             GetMediaController()->currentMedia = new FixedRateMedia;
             v.SendPlayState(0.0, 48, s);
             // Undone inside the row, because the rows after it use the same media controller and
             // would otherwise see this media as open.
             delete GetMediaController()->currentMedia;
             GetMediaController()->currentMedia = nullptr;
             GetMediaController()->currentMovieId = MovieIndex_Invalid;
         },
         "Pause",
         {"1.9396", "0"},
         "true",
         static_cast<int>(still->id)},
        {"layer", [f](Vexa& v) { v.SendLayer(f, -2); }, "Layer", {"-2"}, "false", fi},
        {"timecode",
         [f](Vexa& v) {
             // applyToAll is set last but sent first, ahead of hours, minutes, seconds and frames.
             TimeCodeOffset offset;
             offset.hours = 1;
             offset.mins = 2;
             offset.seconds = 3;
             offset.frames = 4;
             offset.applyToAll = true;
             v.SendTimeCodeOffset(f, offset);
         },
         "TimeCodeOffset",
         {"true", "1", "2", "3", "4"},
         "false",
         fi},
        {"camera",
         [f](Vexa& v) { v.Send360Camera(f, 0.123456789F, -10.0F); },
         "Camera360Orient",
         {"0.123457", "-10"},
         "false",
         fi},
        {"add marker", [f](Vexa& v) { v.SendAddMarker(f, 7); }, "AddMarker", {"7"}, "false", fi},
        {"remove marker",
         [f](Vexa& v) { v.SendRemoveMarker(f, 7); },
         "RemoveMarker",
         {"7"},
         "false",
         fi},
        {"remove markers",
         [f](Vexa& v) { v.SendRemoveMarkersOnMovie(f); },
         "RemoveMarkersOnMovie",
         {},
         "false",
         fi},
        {"tracing",
         [f](Vexa& v) { v.SendTracingOpacityAndColour(f, 50, 255, 255, 255); },
         "TracingOpacityAndColour",
         {"50", "255", "255", "255"},
         "false",
         fi},
        {"play speed",
         [f](Vexa& v) { v.SendArbitraryPlaySpeed(f, 23.976F); },
         "ArbitraryPlaySpeed",
         {"23.976"},
         "false",
         fi},
        {"audio offset",
         [f](Vexa& v) { v.SendAudioOffset(f, 0.1); },
         "AudioOffset",
         {"0.1"},
         "false",
         fi},
        {"tiny audio offset",
         [f](Vexa& v) { v.SendAudioOffset(f, 1e-7); },
         "AudioOffset",
         {"1e-07"},
         "false",
         fi},
        {"loop points",
         [f](Vexa& v) { v.SendInOutPoint(f, -1, 20); },
         "LoopInOut",
         {"-1", "20"},
         "false",
         fi},
        {"flip flop",
         [f](Vexa& v) { v.SendFlipFlop(f, true, false); },
         "FlippedFlopped",
         {"true", "false"},
         "false",
         fi},
        {"premultiplied",
         [f](Vexa& v) { v.SendPremultiplied(f, true); },
         "Premultiplied",
         {"true"},
         "false",
         fi},
        {"asset id",
         [f](Vexa& v) {
             // The base address and the asset id stay two separate arguments; they are not joined
             // into one address.
             std::string base = "https://app.mirelo.io", asset = "a1";
             v.SendMireloLocalAssetId(f, base, asset);
         },
         "MireloLocalAssetId",
         {"https://app.mirelo.io", "a1"},
         "false",
         fi},
        {"flow version",
         [f](Vexa& v) {
             // The final "true" is not among the expected arguments; the row expects the same
             // value as the message's includeMe.
             std::string owner = "77", host = "site";
             v.SendShotgunVersion(f, 1, 2, 3, owner, host, "true");
         },
         "ShotgunVersion",
         {"1", "2", "3", "77", "site"},
         "true",
         fi},
    };
    for (const SenderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the recorder but not the client's echo queues, which go on filling from row to
        // row and are counted at the end.
        sent.clear();
        row.send(*vexa());
        ASSERT_EQ(1U, sent.texts.size());
        const JSONParseResult message = sent.last();
        EXPECT_EQ(row.command, message.command);
        EXPECT_EQ(row.args, message.args);
        EXPECT_EQ(row.syncObjectId, message.syncObjectId);
        EXPECT_EQ(vexa()->senderId, message.sender);
        // Looks for the exact compact fragment in the raw text, so the value has to be the string
        // "true" or "false" and not a JSON boolean.
        EXPECT_NE(std::string::npos,
                  sent.texts[0].find(R"({"includeMe":")" + row.includeMe + R"("})"));
        // Stamps count seconds, and this lower bound catches one that was left at zero.
        EXPECT_GT(message.timeStamp, 1600000000);
    }

    // Accounts travel without their secrets; an encrypting account is never relocated.
    sent.clear();
    vexa()->SendFileTransferAccount(f, account);
    vexa()->SendAlternateFileTransferAccount(f, account);
    vexa()->SendFileTransferAccountRelocateLegacyV2(f, account);
    // The flag changes between two equal relocation calls: the first sends a message and the
    // second sends none, so five calls give four commands. The plain account command still goes
    // out with the flag on.
    account->encryptFileOnSave = true;
    vexa()->SendFileTransferAccountRelocateLegacyV2(f, account);
    vexa()->SendFileTransferAccount(f, account);
    EXPECT_EQ(
        (std::vector<std::string>{"SetFileTransferAccount", "SetAlternateFileTransferAccount",
                                  "SetFileTransferAccountRelocate", "SetFileTransferAccount"}),
        sent.commands());
    QJsonObject record;
    // Written after the flag was changed, as was the last message sent, so both describe the
    // account in the same state.
    account->jsonWrite(record, true);
    EXPECT_EQ(QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString(),
              sent.last().args.at(0));

    // The senders with an echo record keep one per command, oldest first.
    EXPECT_EQ(2U, vexa()->compareStates.size());
    // Two compare rows and five play or pause rows have run, and nothing was echoed back, so their
    // records are all still waiting. The front one is from the first play row, at 24 frames per
    // second.
    EXPECT_EQ(5U, vexa()->playStates.size());
    EXPECT_EQ("2.02042", vexa()->playStates.front().position);
    EXPECT_EQ(1U, vexa()->groupOrderQueue.size());
}

// A stamp of 0 or below asks for the current time, so both 0 and -5 are replaced, while 77 is kept
// although it lies far in the past.
TEST_F(VexaClient, CommandsWithAStampBelowOneCarryTheCurrentSecond) {
    std::string type = "single";
    std::string command = "X";
    std::vector<std::string> args;
    // Read before sending, so a stamp taken during the calls cannot be smaller, even if the second
    // changes in between.
    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    vexa()->SendSyncCommand("id", 1, type, command, args, "false", 0);
    vexa()->SendSyncCommand("id", 1, type, command, args, "false", -5);
    vexa()->SendSyncCommand("id", 1, type, command, args, "false", 77);
    EXPECT_GE(sent.message(0).timeStamp, before);
    EXPECT_GE(sent.message(1).timeStamp, before);
    EXPECT_EQ(77, sent.message(2).timeStamp);
}

} // namespace
