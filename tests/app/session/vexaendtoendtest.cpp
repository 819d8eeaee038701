/*
 * Runs the session client against a local WebSocket server and an HTTPS stub, and checks what goes
 * over the wire, what state the client ends in and which boxes the user is shown. A test starts
 * the server, lets the client create a session or join one that a hand-driven participant has
 * prepared, and waits for conditions in the server's log or the client's state. The log is read by
 * direction: "from" holds what the server received, "to" what it sent. It covers each connection,
 * so the hand-driven participant's messages count as well. Boxes are compared as whole lists, so
 * an extra box fails a test just as a wrong one does.
 */
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/filetransferaccount.h"
#include "app/playlist/sequencedialog.h"
#include "app/session/userlist.h"
#include "app/viewer/zoommodifier.h"
#include "tests/app/session/vexasessiontestsupport.h"

#include "ui_sessionpassworddialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>

#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

//! The web API stub that confirms every registration with the key it was given.
class RegisteringWebApi {
public:
    explicit RegisteringWebApi(const mirelo::test::TestCertificates& certificates)
        : server(certificates, confirmingSessionRegistration) {}
    mirelo::test::HttpsTestServer server;
};

//! Another participant, speaking the session protocol by hand.
class RawParticipant {
public:
    // Blocks until the socket is connected or the wait gives up. The result of the wait is not
    // reported here; a connection that failed shows up as create() returning false.
    RawParticipant(const FakeVexaServer& server, std::string sender)
        : sender(std::move(sender)) {
        // Connected before the socket is opened, so that no early message is missed. The handler
        // keeps this object's address, so a participant has to stay where it was constructed.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            // The named byte array keeps the UTF-8 text alive while the parser reads through the
            // raw pointer.
            const QByteArray bytes = text.toUtf8();
            received.push_back(VexaHelper::ParseResult(bytes.constData()));
        });
        socket.open(QUrl(server.url()));
        mirelo::test::waitUntil(
            [this] { return QAbstractSocket::ConnectedState == socket.state(); });
    }
    // Sends a command that belongs to no item, so command id and object id are both -1. The key is
    // empty until create() has stored one, which is the state the create request itself is sent
    // in.
    void session(const std::string& command, const std::vector<std::string>& args,
                 const char* includeMe = "false") {
        socket.sendTextMessage(QString::fromStdString(
            VexaHelper::SessionCommandText(-1, -1, key, command, args, includeMe, 1, sender)));
    }
    // Sends a command for one item. The command id is a text chosen by the caller, because a
    // drawing is later looked up in the display store by the id of the command that made it, as
    // with "cmd-square-1".
    void item(int id, const std::string& commandId, const std::string& command,
              const std::vector<std::string>& args) {
        socket.sendTextMessage(QString::fromStdString(VexaHelper::SyncCommandText(
            commandId, id, "single", key, command, args, "false", 1, sender)));
    }
    //! Creates a session on the server and keeps its key.
    bool create() {
        // The arguments are positional. Index 8 tells a join ("true") from a create ("false"), and
        // index 10 carries the password hash, empty here; the password test below reads both
        // positions.
        session("SvrCreateOrJoinSession",
                {"t", "5", "", "w", sender, "999999", "app", "", "false", "", ""});
        // Only the first message decides. If none arrives in time the key stays empty and the
        // caller's assertion stops the test.
        if (!mirelo::test::waitUntil([this] { return !received.empty(); })) {
            return false;
        }
        // The key is stored before the command is looked at, so it is meaningful only when this
        // function returns true.
        key = received.front().sessionKey;
        return "SvrSessionCreated" == received.front().command;
    }

    std::string sender;
    // Empty before create(); afterwards the key that a test hands to connectTo to make the client
    // join this session.
    std::string key;
    QWebSocket socket;
    std::vector<JSONParseResult> received;
};

} // namespace

using VexaEndToEnd = VexaSessionTest;

// Creating a session uploads the local state. The playlist, a group, a drawing and a marker are
// therefore all prepared before connecting, and the server's log is then compared with the
// expected order.
TEST_F(VexaEndToEnd, CreatingUploadsThePlaylistInOrder) {
    FakeVexaServer server(certificates);
    ASSERT_NE(0, server.port);
    RegisteringWebApi web(certificates);
    useWebApi(web.server);
    GetApplicationState()->pingPong = false;

    const int a = add(writeFile("a.mov", 1), "Clip A");
    const int b = add(writeFile("b.mov", 2), "Clip B");
    // The path leads to no file. The members assigned below are what make this item a sequence,
    // and it is registered with the sequence form of the command.
    const int cut = add("/no/such/cut.seq", "Cut");
    ASSERT_GT(a, 0);
    movie(cut)->sequenceMembers = {static_cast<unsigned int>(a), static_cast<unsigned int>(b)};
    // Only clip B gets an encrypting account. That gives the test one clip that must carry a hash
    // and one that must not.
    auto encrypting = std::make_shared<FileTransferAccount>();
    encrypting->url = QUrl("s3://bucket/b.mov");
    encrypting->encryptFileOnSave = true;
    movie(b)->fileTransferAccount = encrypting;
    Group group;
    group.name = "Dailies";
    group.movieIds = {static_cast<unsigned int>(a), static_cast<unsigned int>(b)};
    GetPlaylistController()->GetGroups()->push_back(group);
    // The store is given the raw pointer and the test does not delete it. The entry needs its id,
    // item and frame set first, since these decide where it belongs.
    auto* square = new DisplayStoreEntrySquare;
    square->id = "drawing-1";
    square->movieId = static_cast<unsigned int>(a);
    square->frameNumber = 3;
    square->setP1X(0.1F);
    square->setP1Y(0.2F);
    square->setP2X(0.5F);
    square->setP2Y(0.6F);
    ASSERT_TRUE(GetDisplayStore()->AddDisplayEntry(square, false));
    GetDisplayStore()->AddMarker(static_cast<unsigned int>(b), 7);

    // A user name and account password without a session key make connectTo create a session. The
    // joining tests pass empty names and a key instead.
    connectTo(server, "ann", "account-pw");
    // The completion message is the last one of the upload, so once it is counted the log holds
    // everything compared below.
    ASSERT_TRUE(waitFor([&server] {
        return 1 == server.count("from", "SvrUploadSessionComplete");
    })) << boxes.join("\n").toStdString();
    EXPECT_TRUE(vexa()->inSession);
    EXPECT_TRUE(vexa()->owner);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // What 13.111's upload fixes, in its order: settings, items with their hashes, groups,
    // the play state, the drawings and markers, then the completion.
    std::vector<std::string> upload;
    // Holds the arguments of the registration messages in the order sent: clip A, clip B, then the
    // sequence.
    std::vector<std::vector<std::string>> registered;
    // Keeps only commands whose place in the upload is fixed. Play or Pause is left out here and
    // checked separately at the end; any other command missing from the list does not take part in
    // the comparison.
    for (const JSONParseResult& message : server.messages("from")) {
        const std::string& c = message.command;
        if (c == "SvrCreateOrJoinSession" || c == "Loop" || c == "SvrSetUserData" ||
            c == "FrameCountStartFrame" || c == "GuestPermissions" || c == "SvrGhostMode" ||
            c == "Camera360Settings" || c == "CheckerBoardSettings" || c == "Compare" ||
            c.rfind("SvrAddSyncObject", 0) == 0 || c.rfind("SvrAddSyncSeqObject", 0) == 0 ||
            c == "SetFileTransferAccount" || c == "SvrAddPlaylistGroup" ||
            c == "SvrUpdatePlaylistGroup" || c == "SetGroupOrder" || c == "SquareV2" ||
            c == "AddMarker" || c == "SvrUploadSessionComplete") {
            upload.push_back(c);
        }
        // rfind with position 0 matches a prefix only, so this catches both the object and the
        // sequence registrations, whatever their ending.
        if (c.rfind("SvrAddSync", 0) == 0) {
            registered.push_back(message.args);
        }
    }
    // The first clip is registered with the MakeActive form, the second with the plain one. The
    // account message follows clip B directly, as A has none, and comes before the sequence. The
    // group is first added and then filled by an update, after the items it refers to are
    // registered.
    EXPECT_EQ((std::vector<std::string>{
                  "SvrCreateOrJoinSession", "Loop", "SvrSetUserData", "FrameCountStartFrame",
                  "GuestPermissions", "SvrGhostMode", "Camera360Settings", "CheckerBoardSettings",
                  "Compare", "SvrAddSyncObjectWithIdMakeActive", "SvrAddSyncObjectWithId",
                  "SetFileTransferAccount", "SvrAddSyncSeqObjectWithId", "SvrAddPlaylistGroup",
                  "SvrUpdatePlaylistGroup", "SetGroupOrder", "SquareV2", "AddMarker",
                  "SvrUploadSessionComplete"}),
              upload);
    // Fatal, because the lines below index into the three entries.
    ASSERT_EQ(3U, registered.size());
    // For a clip, index 1 is the name, 2 the short hash, 4 the id and 5 the long hash. A sequence
    // differs: index 2 is the text listing its members and 3 is the id.
    EXPECT_EQ("Clip A", registered[0][1]);
    EXPECT_FALSE(registered[0][2].empty()) << "a clip carries its short hash";
    EXPECT_EQ(std::to_string(a), registered[0][4]);
    EXPECT_EQ("Clip B", registered[1][1]);
    EXPECT_EQ("", registered[1][2]) << "an encrypting account sends no hashes";
    EXPECT_EQ("", registered[1][5]);
    EXPECT_EQ("Cut", registered[2][1]);
    EXPECT_NE(std::string::npos, registered[2][2].find(std::to_string(b)));
    EXPECT_EQ(std::to_string(cut), registered[2][3]);
    // The play state goes after the groups and before the drawings.
    const std::vector<std::string> all = server.commands("from");
    // count_if below needs a valid range, so the group order must come before the drawing. If
    // either were missing, find would return the end, which the full comparison above reports as
    // well.
    const auto groupOrder = std::find(all.begin(), all.end(), "SetGroupOrder");
    const auto drawing = std::find(all.begin(), all.end(), "SquareV2");
    ASSERT_LT(groupOrder, drawing);
    // Exactly one of the two commands may stand in this stretch; which one depends on the play
    // state and does not matter here.
    EXPECT_EQ(1, std::count_if(groupOrder, drawing,
                               [](const std::string& c) { return "Play" == c || "Pause" == c; }));
}

// Within a session the dialog does not create the sequence itself: it leaves a pending request,
// announces it and gets the item when the server's answer is read. The second half edits the same
// item and checks the update message.
TEST_F(VexaEndToEnd, ASequenceFromTheEditorIsAnnouncedAndMadeOnlyWhenTheServerConfirmsIt) {
    FakeVexaServer server(certificates);
    ASSERT_NE(0, server.port);
    RegisteringWebApi web(certificates);
    useWebApi(web.server);
    GetApplicationState()->pingPong = false;
    const auto a = static_cast<unsigned int>(add(writeFile("a.mov", 1), "Shot A"));
    const auto b = static_cast<unsigned int>(add(writeFile("b.mov", 2), "Shot B"));
    // Type, length and rate are set by hand instead of being read from media, so the sequence is
    // built from known values.
    for (const unsigned int id : {a, b}) {
        movie(static_cast<int>(id))->type = 1;
        movie(static_cast<int>(id))->totalNumberFrames = 20;
        movie(static_cast<int>(id))->fps = 24.0F;
    }
    connectTo(server, "ann", "account-pw");
    ASSERT_TRUE(waitFor([&server] {
        return 1 == server.count("from", "SvrUploadSessionComplete");
    })) << boxes.join("\n").toStdString();

    SequenceDialog editor;
    editor.updateWithForNewMovies({a, b});
    // Member index 1, which is clip B, gets an in handle of 2 and an out handle of 3. The same
    // numbers are read back from the announcement below.
    editor.setHandles(1, 2, 3);
    ASSERT_TRUE(editor.apply());
    PlaylistController* playlist = GetPlaylistController();
    // Nothing has been read from the socket yet: the item waits for the server's answer.
    EXPECT_EQ(2u, playlist->GetNumberOfMovies()) << "no item before the server's answer";
    // The request is kept apart from the playlist: two items are listed while one is pending.
    ASSERT_EQ(1u, playlist->GetPendingMovies().size());
    EXPECT_FALSE(editor.isVisible());
    ASSERT_TRUE(
        waitFor([&server] { return 1 == server.count("from", "SvrAddSyncSeqObjectMakeActive"); }));
    // The last message of that command the player sent.
    const auto sent = [&server](const std::string& command) {
        // Stays empty if the command was never sent; the size assertions on the arguments then
        // stop the test before anything is indexed.
        JSONParseResult last;
        for (const JSONParseResult& message : server.messages("from")) {
            if (command == message.command) {
                last = message;
            }
        }
        return last;
    };
    const JSONParseResult announced = sent("SvrAddSyncSeqObjectMakeActive");
    ASSERT_EQ(3U, announced.args.size());
    EXPECT_EQ("Sequence_1", announced.args[1]);
    // Index 1 of the announcement is the name and index 2 a JSON text with the members under
    // "Sequence". Qt returns an empty array for text that does not parse or lacks the key, so the
    // size check covers those cases too.
    const QJsonArray members = QJsonDocument::fromJson(QByteArray::fromStdString(announced.args[2]))
                                   .object()
                                   .value("Sequence")
                                   .toArray();
    ASSERT_EQ(2, members.size());
    EXPECT_EQ(static_cast<int>(b), members[1].toObject().value("movieIndex").toInt());
    EXPECT_EQ(2, members[1].toObject().value("inHandle").toInt());
    EXPECT_EQ(3, members[1].toObject().value("outHandle").toInt());

    // Waiting lets the event loop run, so the server's answer can be read. The item then replaces
    // the pending request, which has to disappear with it.
    ASSERT_TRUE(waitFor([playlist] { return 3u == playlist->GetNumberOfMovies(); }));
    EXPECT_TRUE(playlist->GetPendingMovies().empty());
    // Positions count from 0, so position 2 is the item behind the two clips.
    Movie* sequence = playlist->GetMoviePlaylistPosition(2);
    EXPECT_EQ("Sequence_1", sequence->name);
    EXPECT_EQ((std::vector<unsigned int>{a, b}), sequence->sequenceMembers);

    // An edit is sent as the item's change, with the new order and handles.
    editor.updateWithExistingMovie(sequence->id);
    // Moving first matters, because handles are addressed by position. After the move clip B is
    // member 0, so the next call changes B's handles from 2 and 3 to 1 and 1.
    editor.moveMember(1, 0);
    editor.setHandles(0, 1, 1);
    ASSERT_TRUE(editor.apply());
    ASSERT_TRUE(
        waitFor([&server] { return 1 == server.count("from", "SvrUpdateSyncSeqObjectWithId"); }));
    // The update has another layout than the announcement: here the member text is at index 1 and
    // the item's id at index 2.
    const JSONParseResult update = sent("SvrUpdateSyncSeqObjectWithId");
    ASSERT_EQ(3U, update.args.size());
    EXPECT_EQ(std::to_string(sequence->id), update.args[2]);
    const QJsonArray order = QJsonDocument::fromJson(QByteArray::fromStdString(update.args[1]))
                                 .object()
                                 .value("Sequence")
                                 .toArray();
    ASSERT_EQ(2, order.size());
    EXPECT_EQ(static_cast<int>(b), order[0].toObject().value("movieIndex").toInt());
    EXPECT_EQ(1, order[0].toObject().value("outHandle").toInt());
    EXPECT_EQ((std::vector<unsigned int>{b, a}), sequence->sequenceMembers);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// A prepared session is joined to see its item, user and drawing arrive by replay. The test then
// uses the receive time to tell an ignored echo from an applied message, and finally lets the
// server close the session.
TEST_F(VexaEndToEnd, JoiningReplaysTheSessionAndEchoesAreTold) {
    FakeVexaServer server(certificates);
    RawParticipant owner(server, "4711");
    ASSERT_TRUE(owner.create());
    const std::string path = writeFile("shared.mov", 3);
    // The arguments are path, name, short hash, digit count, id and long hash. Id 21 is the one
    // that the drawing and the later checks refer to.
    owner.session("SvrAddSyncObjectWithId", {path, "Shared", "", "9", "21", ""}, "true");
    owner.session("SvrSetUserData", {"4711", "Owner", "#FF8000", "", "off"});
    owner.item(
        21, "cmd-square-1", "SquareV2",
        {"2", "#ff0000", "0.1", "0.1", "0.5", "0.5", "4711", "4", "90", "-99999", "-99999", "0"});
    // The owner's messages are not waited for one by one, so a fixed pause lets the server take
    // them before the client joins.
    settle(300);
    // Reset first, so the 1 expected after the join can only have been set since.
    GetApplicationState()->sessionFrameCountFirstFrame = 0;

    std::int64_t clock = 100;
    // Each reading of this clock is one higher than the last. An applied message therefore moves
    // lastReceiveTime even if it arrives within the same real second as the one before.
    vexa()->secondsNow = [&clock] { return ++clock; };
    connectTo(server, "", "", owner.key);
    // Being in the session is not enough: the replay is still running at first, and the item and
    // drawing are complete only when it has ended.
    ASSERT_TRUE(waitFor([] { return GetVexa()->inSession && !GetVexa()->replaying; }))
        << boxes.join("\n").toStdString();
    EXPECT_FALSE(vexa()->owner);
    EXPECT_EQ(1, GetApplicationState()->sessionFrameCountFirstFrame);
    ASSERT_TRUE(GetPlaylistController()->MovieIndexIsValid(21)) << "the replayed item";
    EXPECT_EQ("Shared", movie(21)->name);
    EXPECT_TRUE(TheUserList()->UserExists("4711")) << "the replayed participant";
    DisplayStore* store = GetDisplayStore();
    // Only a yes or no leaves the locked stretch, so the entry's pointer is not used after the
    // store is unlocked.
    store->Lock();
    const bool drawn = store->GetDisplayEntry("cmd-square-1") != nullptr;
    store->UnLock();
    EXPECT_TRUE(drawn) << "the replayed drawing";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // An own zoom comes back and is ignored; the same from another participant is applied.
    ZoomModifier& zoom = movie(21)->GetZoomModifier();
    const std::int64_t beforeZoom = vexa()->lastReceiveTime;
    vexa()->SendZoomOptions(21, zoom);
    // Relayed to the owner and echoed to its sender.
    ASSERT_TRUE(waitFor([&server] { return 2 == server.count("to", "Zoom"); }));
    // The log shows that the echo was sent, not that the client has read it. The pause gives it
    // time to be read, so that an unchanged receive time means it was ignored.
    settle(200);
    EXPECT_EQ(beforeZoom, vexa()->lastReceiveTime) << "the own echo is not applied";
    const std::int64_t afterEcho = vexa()->lastReceiveTime;
    // The last message received must be the client's own zoom. Its arguments are reused below, so
    // that the foreign message differs in origin and not in content.
    const JSONParseResult own = server.messages("from").back();
    ASSERT_EQ("Zoom", own.command);
    server.command("relay-as 999 " +
                   QByteArray::fromStdString(VexaHelper::SyncCommandText(
                       "other-zoom", 21, "single", "", "Zoom", own.args, "false", 1, "x")));
    // The count runs on from above: two for the first zoom, and two more when the second one goes
    // to both connections.
    ASSERT_TRUE(waitFor([&server] { return 4 == server.count("to", "Zoom"); }));
    settle(200);
    EXPECT_GT(vexa()->lastReceiveTime, afterEcho) << "the foreign zoom is applied";

    // The server's tick is answered; its close shows one box.
    server.command("tick");
    EXPECT_TRUE(waitFor([&server] { return 1 == server.count("from", "SvrTickRsp"); }));
    server.command("close");
    ASSERT_TRUE(waitFor([] { return !GetVexa()->inSession; }));
    // Leaves time for a second box to appear before the list is compared.
    settle(500);
    EXPECT_EQ(QStringList{"Session Closed: This session has been closed."}, boxes);
}

// Covers both ends of the password question: a wrong answer followed by cancelling, then the right
// answer. It finishes with the keep-alive, using the session that was just joined.
TEST_F(VexaEndToEnd, APasswordIsAskedThenAskedAgainAndCancellingLeavesNoSession) {
    FakeVexaServer server(certificates);
    RawParticipant owner(server, "4711");
    ASSERT_TRUE(owner.create());
    const QString hash = SessionPasswordDialog::HashPassword("right");
    // The server is given the hash, in the same form in which the client later sends its answer.
    server.command("password " + QByteArray::fromStdString(owner.key) + " " + hash.toUtf8());
    settle(200);

    // Each question takes the next prepared answer. A text is entered as the password and nullopt
    // cancels, so the first question gets "wrong" and the second is cancelled.
    SessionPasswordDialog::answersForTests = {QString("wrong"), std::nullopt};
    connectTo(server, "", "", owner.key);
    // Two refusals are due: one for the first join without a password and one for the join with
    // the wrong one.
    ASSERT_TRUE(
        waitFor([&server] { return 2 == server.count("to", "SvrFailedJoinPasswordRequired"); }));
    // Gives a third attempt the time to reach the log, so that the count of two below means
    // something.
    settle(300);
    const std::vector<JSONParseResult> joins = [&server] {
        std::vector<JSONParseResult> found;
        for (const JSONParseResult& m : server.messages("from")) {
            // The owner's create request uses the same command with "false" at index 8, so this
            // flag keeps it out of the list.
            if ("SvrCreateOrJoinSession" == m.command && "true" == m.args[8]) {
                found.push_back(m);
            }
        }
        return found;
    }();
    ASSERT_EQ(2U, joins.size()) << "cancelling the second question ends the tries";
    EXPECT_EQ("", joins[0].args[10]);
    EXPECT_EQ(SessionPasswordDialog::HashPassword("wrong").toStdString(), joins[1].args[10]);
    EXPECT_FALSE(vexa()->inSession);
    EXPECT_TRUE(SessionPasswordDialog::answersForTests.empty());

    SessionPasswordDialog::answersForTests = {QString("right")};
    connectTo(server, "", "", owner.key);
    ASSERT_TRUE(waitFor([] { return GetVexa()->inSession; })) << "the right password joins";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // The session's keep-alive is the session client's: silent for more than 90 s, it drops.
    const std::int64_t now = vexa()->lastReceiveTime + 91;
    vexa()->secondsNow = [now] { return now; };
    controller()->onSendNothingTimer();
    EXPECT_FALSE(vexa()->inSession);
    EXPECT_EQ(QStringList{"Connection Dropped: The connection between you and the server has "
                          "droppped."},
              boxes);
}

// The second question, after a wrong password, holds the password the user entered.
TEST_F(VexaEndToEnd, TheWrongPasswordComesBackInTheSecondQuestion) {
    FakeVexaServer server(certificates);
    RawParticipant owner(server, "4711");
    ASSERT_TRUE(owner.create());
    server.command("password " + QByteArray::fromStdString(owner.key) + " " +
                   SessionPasswordDialog::HashPassword("right").toUtf8());
    settle(200);

    // The first question is answered; the second shows itself and is read, then cancelled.
    SessionPasswordDialog::answersForTests = {QString(" wr0ng pass ")};
    QString message;
    QString field;
    QTimer watcher;
    // A timer looks for the dialog because it also fires while a dialog runs an event loop of its
    // own. It is started before connecting, so the dialog cannot appear unwatched.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<SessionPasswordDialog*>(top);
            if (dialog && dialog->isVisible()) {
                // The timer is stopped and both texts are read before the click, since the dialog
                // may be gone once it is cancelled.
                watcher.stop();
                message = dialog->ui->label_Message->text();
                field = dialog->ui->lineEdit_passwordEntry->text();
                dialog->ui->pushButton_Cancel->click();
                return;
            }
        }
    });
    watcher.start(20);
    connectTo(server, "", "", owner.key);
    // The message is filled in only by the watcher, so a text in it means that the second question
    // was shown.
    ASSERT_TRUE(waitFor([&message] { return !message.isEmpty(); }));
    EXPECT_EQ("The password you entered is incorrect.", message);
    EXPECT_EQ("wr0ng pass", field);
    settle(300);
    EXPECT_FALSE(vexa()->inSession);
    EXPECT_TRUE(vexa()->connectSession.sessionPasswordText.empty())
        << "cancelled: the password is not kept";
}

// Runs a create and a join against a server that does not answer or closes the connection. Each
// case must end in a single box and a reset client, without another request.
TEST_F(VexaEndToEnd, ASilentOrClosingServerEndsTheCreateOrJoinWithOneBox) {
    FakeVexaServer server(certificates);
    RawParticipant owner(server, "4711");
    ASSERT_TRUE(owner.create());
    // Shortened for the test. The waits below are chosen against it: 5000 ms to see the box, then
    // 2000 ms, so that a timeout still pending after a close would bring a second box.
    controller()->answerTimeoutMs = 1500;
    const struct {
        const char* answer;
        bool join;
    } rows[] = {{"silent", false}, {"silent", true}, {"close 1000", false}, {"close 4001", true}};
    // Boxes are cleared for each row, so a list with one entry means one box for that row.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.answer) + (row.join ? " to a join" : " to a create"));
        boxes.clear();
        controller()->sessionEvents.clear();
        server.command(QByteArray("answer ") + row.answer);
        settle(200);
        if (row.join) {
            connectTo(server, "", "", owner.key);
        } else {
            connectTo(server, "ann", "account-pw");
        }
        ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }, 5000));
        settle(2000);
        EXPECT_EQ(QStringList{"Connection Error: A connection with our sync servers could not be "
                              "established."},
                  boxes)
            << "told once";
        EXPECT_FALSE(vexa()->inSession);
        EXPECT_TRUE(vexa()->connectSession.serverAddress.empty()) << "the client is reset";
        EXPECT_TRUE(vexa()->helper->sessionKey.empty());
    }
    // The log also holds the owner's own create request. Five in total less that one leaves four,
    // one for each row; a retry would raise the number.
    EXPECT_EQ(4, server.count("from", "SvrCreateOrJoinSession") - 1) << "one request each";

    // Answered, the wait ends: a session that is joined is not timed out.
    server.command("answer normal");
    settle(200);
    boxes.clear();
    connectTo(server, "", "", owner.key);
    ASSERT_TRUE(waitFor([] { return GetVexa()->inSession && !GetVexa()->replaying; }));
    // Longer than the timeout of 1500 ms, so a wait that had not been ended by the answer would
    // strike within this pause.
    settle(2500);
    EXPECT_TRUE(vexa()->inSession);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// The connection is cut without the server closing the session first. The user must be told
// quickly and once, and items must then switch without a server.
TEST_F(VexaEndToEnd, ADroppedServerEndsTheSessionAtOnceAndItemsSwitchHereAgain) {
    FakeVexaServer server(certificates);
    RawParticipant owner(server, "4711");
    ASSERT_TRUE(owner.create());
    owner.session("SvrAddSyncObjectWithId", {writeFile("a.mov", 1), "A", "", "9", "21", ""});
    owner.session("SvrAddSyncObjectWithId", {writeFile("b.mov", 2), "B", "", "9", "22", ""});
    owner.session("SvrSetActiveSyncObjectById", {"21"});
    settle(300);
    connectTo(server, "", "", owner.key);
    ASSERT_TRUE(waitFor([] { return GetVexa()->inSession && !GetVexa()->replaying; }));
    ASSERT_EQ(21U, current());
    // Cleared here so that the empty list at the end covers everything from the drop onwards.
    sent.texts.clear();

    // Started before the command, so the measured time includes the server's part and is an upper
    // limit for the client's.
    QElapsedTimer told;
    told.start();
    server.command("drop");
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }, 2000)) << "told at once";
    EXPECT_LT(told.elapsed(), 2000);
    settle(500);
    EXPECT_EQ(QStringList{"Connection Dropped: The connection between you and the server has "
                          "droppped."},
              boxes)
        << "told once";
    EXPECT_FALSE(vexa()->inSession);
    EXPECT_EQ(-1, vexa()->activeSyncObject);

    // Outside the session a double click switches at once, with nothing sent.
    GetPlaylistController()->ChangeToMovie(22);
    EXPECT_EQ(22U, current());
    EXPECT_TRUE(sent.texts.empty());
}

// The replay gives the pause before it names the active item. The paused time must still end up on
// item 22, which is active when the replay completes, and not on item 21.
TEST_F(VexaEndToEnd, TheReplayedFrameLandsOnTheItemActiveWhenTheReplayCompletes) {
    FakeVexaServer server(certificates);
    RawParticipant owner(server, "4711");
    ASSERT_TRUE(owner.create());
    owner.session("SvrAddSyncObjectWithId", {writeFile("a.mov", 1), "A", "", "9", "21", ""});
    owner.session("SvrAddSyncObjectWithId", {writeFile("b.mov", 2), "B", "", "9", "22", ""});
    owner.session("SvrSetActiveSyncObjectById", {"21"});
    // The later choice counts, so 22 is active when the client joins. The pause is sent after it,
    // although the replay delivers the two the other way round.
    owner.session("SvrSetActiveSyncObjectById", {"22"});
    owner.item(22, "cmd-pause-1", "Pause", {"1.5"});
    settle(300);
    connectTo(server, "", "", owner.key);
    ASSERT_TRUE(waitFor([] { return GetVexa()->inSession && !GetVexa()->replaying; }));
    // The replay gave the pause before the active item.
    std::vector<std::string> replay;
    bool joined = false;
    for (const JSONParseResult& message : server.messages("to")) {
        // The "to" log also holds what the owner was sent while setting up. Nothing is collected
        // before the client's join is confirmed, so only the replay is compared.
        joined = joined || "SvrSessionJoined" == message.command;
        if (joined && ("Pause" == message.command || "SvrSetActiveSyncObject" == message.command)) {
            replay.push_back(message.command);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"Pause", "SvrSetActiveSyncObject"}), replay);
    EXPECT_EQ(22U, current());
    // Not loadable here, the item starts at the host's time once its media is open.
    EXPECT_FLOAT_EQ(1.5F, movie(22)->pendingStartSeconds);
    // The pause is kept beside the start time as a speed of 0.
    EXPECT_FLOAT_EQ(0.0F, movie(22)->pendingPlaySpeed);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}
