/*
 * Feeds framed texts to the receiving side of a session and checks what they change in the
 * playlist, drawings, users and groups, and what is sent in reply. Some tests call the dispatcher
 * directly and tell from the receive time whether a message was applied. Others enter through the
 * controller as socket texts do: these are parsed on another thread, wait in a backlog when a
 * turn's time is used up and are applied over several turns of the event loop. Objects such as the
 * controller are reached through global accessors, so tests that shorten the turn budget set it
 * back at the end.
 */
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/stringutilities.h"
#include "app/playlist/group.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"
#include "app/session/vexareceivedtexts.h"
#include "app/viewer/zoommodifier.h"
#include "tests/app/playlist/playlisttestsupport.h"
#include "tests/app/session/enginelogrecorder.h"
#include "tests/app/session/vexasentrecorder.h"

#include <atomic>
#include <functional>

namespace {

//! A received message as the server frames it.
std::string received(const std::string& command, const std::vector<std::string>& args,
                     int syncObjectId = -1, const std::string& sender = "peer",
                     const std::string& sessionKey = std::string(),
                     const std::string& commandId = "cmd1") {
    // A text framed with the defaults names no item and no session. An empty session key is
    // accepted even when the client has a key, as the table of messages below shows.
    return VexaHelper::SyncCommandText(commandId, syncObjectId, "single", sessionKey, command, args,
                                       "true", 1700000000, sender);
}

// Puts the client into a session without any connection. Messages are handed in by the tests,
// replies are recorded and boxes are collected as text.
class VexaReceive : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        TheUserList()->ClearForTests();
        // The clock stands still at 5000, a value that receive() uses as the mark of an applied
        // message.
        GetVexa()->secondsNow = [] { return std::int64_t{5000}; };
        GetVexa()->inSession = true;
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + ": " + text;
        };
    }
    void TearDown() override {
        TheUserList()->ClearForTests();
        PlaylistTest::TearDown();
    }

    //! Hands the text to the dispatcher; true when it ended as applied.
    static bool receive(const std::string& text) {
        Vexa* vexa = GetVexa();
        // Set to 0 first, so a 5000 left by an earlier message cannot be taken for this one.
        vexa->lastReceiveTime = 0;
        vexa->OnDataCallback(text.c_str());
        return 5000 == vexa->lastReceiveTime;
    }

    static Movie* item(const std::string& path) { return GetPlaylistController()->NewMovie(path); }

    VexaSentRecorder sent;
    QStringList boxes;
};

// The rows run in order on one shared state and build on each other: user 7 is added, then kept,
// then removed. Moving or dropping a row can change the outcome of later ones.
TEST_F(VexaReceive, EachMessageEndsAppliedOrIgnored) {
    PlaylistController* playlist = GetPlaylistController();
    DisplayStore* store = GetDisplayStore();
    Movie* film = item("/media/film.mov");
    const int fid = static_cast<int>(film->id);
    const std::vector<std::string> shape = {"1",  "#102030", "0.1", "0.2", "0.7", "0.8",
                                            "77", "3",       "60",  "10",  "20",  "1"};
    // Each row has a text, whether it must be applied, and a check of its effect. The checks are
    // std::function because the lambdas capture different things.
    const struct {
        const char* name;
        std::string text;
        bool applied;
        std::function<void()> check;
    } rows[] = {
        {"an unknown command", received("NoSuchCommand", {}), true, [] {}},
        {"a peer's cross adds nothing", received("Cross", shape, fid), true,
         [store] { EXPECT_TRUE(store->entries.empty()); }},
        {"an item command for an unknown item", received("AddMarker", {"4"}, 999), false,
         [store] { EXPECT_FALSE(store->HasMarkers()); }},
        {"a known item", received("AddMarker", {"4"}, fid), true, [] {}},
        {"a tick is answered", received("SvrTick", {}), true,
         [this] {
             // The count is for this row alone, because the loop clears the recorder before each
             // message.
             ASSERT_EQ(1U, sent.texts.size());
             EXPECT_EQ("SvrTickRsp", sent.last().command);
             EXPECT_TRUE(sent.last().args.empty());
             EXPECT_NE(std::string::npos, sent.texts[0].find(R"({"includeMe":"false"})"));
         }},
        {"a raw proxy error is a failed join", "ProxyError", true,
         [this] {
             // The text is not JSON, yet it is treated as a failed join, which leaves the session.
             // The row therefore restores the session, its key and the box list, and the rows that
             // follow rely on this.
             EXPECT_EQ(QStringList{"Session Join Failed: The session does not exist."}, boxes);
             EXPECT_FALSE(GetVexa()->inSession) << "the failed join leaves the session";
             boxes.clear();
             GetVexa()->inSession = true;
             GetVexa()->helper->sessionKey = "KEY";
         }},
        {"a short message is ignored whole", received("SvrAddUser", {"7", "Ann", "#fff"}), false,
         [] { EXPECT_FALSE(TheUserList()->UserExists("7")); }},
        {"a participant", received("SvrAddUser", {"7", "Ann", "#00ff80", "Located media", "on"}),
         true,
         [] {
             // The colour is read from its hexadecimal parts: in #00ff80 the green part is ff,
             // which is 255.
             EXPECT_EQ(255, TheUserList()->GetUser("7").green);
             EXPECT_TRUE(TheUserList()->GetUser("7").syncEnabled);
         }},
        {"a known participant stays as listed",
         received("SvrAddUser", {"7", "Other", "#000000", "", "off"}), true,
         [] { EXPECT_EQ("Ann", TheUserList()->GetUser("7").name); }},
        {"a message of another session", received("SvrRemoveUser", {"7"}, -1, "peer", "OTHERKEY"),
         false, [] { EXPECT_TRUE(TheUserList()->UserExists("7")); }},
        {"a message of this session in another case",
         received("SvrAddUser", {"8", "Bo", "#000000", "", "off"}, -1, "peer", "key"), true,
         [] { EXPECT_TRUE(TheUserList()->UserExists("8")); }},
        {"a message of this session", received("SvrRemoveUser", {"7"}, -1, "peer", "KEY"), true,
         [] { EXPECT_FALSE(TheUserList()->UserExists("7")); }},
        {"an already loaded item becomes active and the message is ignored",
         received("SvrSetActiveSyncObject", {"", "", "", "", intToStr(fid)}), false,
         [fid] { EXPECT_EQ(fid, GetVexa()->activeSyncObject); }},
        {"no active item named", received("SvrSetActiveSyncObject", {"", "", "", "", ""}), false,
         [] {}},
        {"a sequence of unknown items adds nothing",
         received("SvrAddSyncSeqObject",
                  {"file://seq", "Cut", R"({"Sequence":[{"movieIndex":404}]})", "30"}),
         true, [playlist] { EXPECT_FALSE(playlist->MovieIndexIsValid(30)); }},
        {"an update without a sequence renames and empties",
         received("SvrUpdateSyncSeqObjectWithId", {"Renamed", "{}", intToStr(fid)}), true,
         [film] {
             // The text "{}" names no members. It is not a reason to ignore the update: the new
             // name is taken and the member list becomes empty.
             EXPECT_EQ("Renamed", film->name);
             EXPECT_TRUE(film->sequenceMembers.empty());
         }},
        {"the replay ends", received("SvrSessionReplayComplete", {}), true,
         [] { EXPECT_FALSE(GetVexa()->replaying); }},
    };
    // Decides the rows that carry a key: "OTHERKEY" is ignored, while "KEY" and "key" are both
    // accepted, so case does not count.
    GetVexa()->helper->sessionKey = "KEY";
    // Starts as true so that the last row has something to end.
    GetVexa()->replaying = true;
    // Makes the film the current item, as the row about an already loaded item requires.
    GetMediaController()->currentMovieId = film->id;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sent.clear();
        GetVexaController()->sessionEvents.clear();
        // The call inside the comparison is what handles the message, so the row's check must come
        // after it.
        EXPECT_EQ(row.applied, receive(row.text));
        row.check();
    }
}

// While in a session an added file is only a pending request. When the server's message comes
// back, the request is found by its path, and its details, such as the group and the file id, are
// moved to the new item.
TEST_F(VexaReceive, AnAddedItemTakesThePendingDetailsOfItsAdder) {
    PlaylistController* playlist = GetPlaylistController();
    PlaylistController::AddMovieArgs args("/nowhere/remote.mov");
    args.groupName = "Shots";
    args.mireloFileId = "file-1";
    args.orvaneUrl = "https://orvane.example.com/x";
    // -1 says that no item exists yet; the request is in the pending list instead.
    ASSERT_EQ(-1, playlist->AddMovie(args));
    ASSERT_EQ(1U, playlist->GetPendingMovies().size());
    // The path is taken from the request and not typed again, so the message matches whatever form
    // the request stored it in.
    const std::string key = playlist->GetPendingMovies()[0].filePath;
    sent.clear();

    // The arguments are path, name, short hash, digit count, id and long hash. The id given by the
    // server, 20, becomes the item's id.
    EXPECT_TRUE(receive(received("SvrAddSyncObject", {key, "Remote", "h1", "", "20", "L1"})));
    ASSERT_TRUE(playlist->MovieIndexIsValid(20));
    Movie* added = playlist->GetMovie(20);
    EXPECT_EQ("Remote", added->name);
    EXPECT_EQ("h1", added->hash);
    EXPECT_EQ("L1", added->longHash);
    EXPECT_EQ("file-1", added->mireloFileId);
    EXPECT_TRUE(added->addedLocally);
    EXPECT_TRUE(playlist->GetPendingMovies().empty()) << "the request is dropped";
    QString shots = "Shots";
    EXPECT_EQ(std::vector<unsigned int>{20}, playlist->GetPlayListForGroup(shots, true));
    // The group did not exist, so it is announced first and filled after that. The list of ids is
    // sent as text with a comma behind each id, which gives "20," for a single one.
    EXPECT_EQ((std::vector<std::string>{"SvrAddPlaylistGroup", "SvrUpdatePlaylistGroup"}),
              sent.commands());
    EXPECT_EQ((std::vector<std::string>{"Shots", "20,"}), sent.last().args);

    // Another participant's item: its name and hashes only; five arguments, no long hash.
    EXPECT_TRUE(receive(received("SvrAddSyncObject", {"/other.mov", "Other", "h2", "7", "21"})));
    Movie* other = playlist->GetMovie(21);
    EXPECT_EQ("Other", other->name);
    EXPECT_TRUE(other->longHash.empty());
    EXPECT_TRUE(other->mireloFileId.empty());
    EXPECT_FALSE(other->addedLocally);
    EXPECT_EQ(7, other->maxNumberFileNameDigits);

    // An id already in the playlist adds nothing.
    const size_t before = playlist->GetNumberOfMovies();
    EXPECT_FALSE(receive(received("SvrAddSyncObject", {"/third.mov", "T", "h3", "", "21"})));
    EXPECT_EQ(before, playlist->GetNumberOfMovies());
    EXPECT_EQ("Other", playlist->GetMovie(21)->name);
}

// The member who added the version downloads it and passes its data and signed link on. The two
// passes differ in the encryption setting, which changes the command that carries the link.
TEST_F(VexaReceive, AFlowVersionAddedInASessionDownloadsAtOnceAndItsLinkReachesTheOthers) {
    PlaylistController* playlist = GetPlaylistController();
    // A reference to the controller's own list, so clearing that list and later requests are
    // visible here without fetching it again.
    const std::vector<unsigned int>& downloads = GetDownloadController()->requested;
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        GetApplicationState()->shotgunEncryptFiles = encrypted;
        // Version, address and item id differ between the passes, so the second one does not meet
        // the item of the first.
        const int version = encrypted ? 13 : 12;
        // The signature contains an escaped plus sign, %2B. Decoding the link once on its way
        // would turn it into "+", and the search for "Signature=S%2B1" at the end of the pass
        // would fail.
        std::string url = "https://127.0.0.1:9/media/v" + std::to_string(version) +
                          ".mp4?Expires=9&Signature=S%2B1";
        std::string name = "v" + std::to_string(version);
        std::string group;
        playlist->AddMovieForShotgun(url, name, group, version, 3, -1, 993);
        ASSERT_EQ(1U, playlist->GetPendingMovies().size());
        const std::string key = playlist->GetPendingMovies()[0].filePath;
        const unsigned int id = encrypted ? 31 : 30;
        // Adding the version may have sent or requested something already. Both lists are emptied
        // so that the checks see only what the received message causes.
        sent.clear();
        GetDownloadController()->requested.clear();

        EXPECT_TRUE(receive(received("SvrAddSyncObject", {key, name, "", "", intToStr(id)})));
        ASSERT_TRUE(playlist->MovieIndexIsValid(id));
        // Its adder downloads it, as outside a session.
        EXPECT_EQ(std::vector<unsigned int>{id}, downloads);
        // The others learn its Flow data, then its signed link, whole.
        const std::vector<std::string> commands = sent.commands();
        ASSERT_EQ(2U, commands.size());
        EXPECT_EQ("ShotgunVersion", commands[0]);
        // Without encryption the link goes out with the relocating command, with encryption by the
        // plain account command.
        EXPECT_EQ(encrypted ? "SetFileTransferAccount" : "SetFileTransferAccountRelocate",
                  commands[1]);
        EXPECT_NE(std::string::npos, sent.texts.back().find("Signature=S%2B1"));
    }

    // A Flow item another member added: nothing downloaded or sent here.
    sent.clear();
    GetDownloadController()->requested.clear();
    EXPECT_TRUE(receive(
        received("SvrAddSyncObject", {"https://127.0.0.1:9/media/x.mp4", "x", "", "", "32"})));
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(sent.commands().empty());
}

// Two groups are made, but only "Shots" has a hash to resolve. Exactly one update may be sent:
// "Empty" does not change, and the group of all files is left alone.
TEST_F(VexaReceive, ResolvingGroupHashesLeavesTheAllFilesGroupAndSendsOnlyChanges) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* film = item("/media/film.mov");
    film->SetHash("hash-a");
    QString shots = "Shots";
    QString empty = "Empty";
    playlist->AddGroup(shots);
    playlist->AddGroup(empty);
    // Iterates by reference, so the hash is written into the playlist's own group and not into a
    // copy.
    for (Group& group : *playlist->GetGroups()) {
        if (group.name == shots) {
            group.movieHashList = {"hash-a"};
        }
    }
    EXPECT_TRUE(receive(received("SvrResolveGroupHashes", {})));
    // The hash "hash-a" is the film's, so it is replaced by the film's id in the group.
    EXPECT_EQ(std::vector<unsigned int>{film->id}, playlist->GetPlayListForGroup(shots, false));
    ASSERT_EQ(std::vector<std::string>{"SvrUpdatePlaylistGroup"}, sent.commands());
    EXPECT_EQ("Shots", sent.last().args.at(0));
}

// Square and note are placed on the same frame, and deleting the square leaves that frame without
// a drawing. The two passes show that a note without text goes with it, while a written one stays.
TEST_F(VexaReceive, DeletingAFramesLastDrawingDropsOnlyAnEmptyNote) {
    DisplayStore* store = GetDisplayStore();
    Movie* film = item("/media/film.mov");
    for (const char* text : {"", "written"}) {
        SCOPED_TRACE(text);
        // Neither entry is deleted by the test after it has been handed to the store. Each is
        // filled in completely before that.
        auto* square = new DisplayStoreEntrySquare;
        square->id = "sq";
        square->movieId = film->id;
        square->frameNumber = 3;
        store->AddDisplayEntry(square, false);
        auto* note = new DisplayStoreEntryNote;
        note->id = QString("note-") + text;
        note->movieId = film->id;
        note->frameNumber = 3;
        note->text = text;
        QString noteId = note->id;
        store->AddNote(note);
        EXPECT_TRUE(receive(received("SvrDeleteObject", {"sq"}, static_cast<int>(film->id))));
        EXPECT_FALSE(store->GetDisplayEntry("sq"));
        // The left side is false for the empty text and true for "written", so the note is
        // expected to exist only in the second pass.
        EXPECT_EQ(*text != '\0', store->GetNote(film->id, 3) != nullptr);
        if (store->GetNote(film->id, 3)) {
            store->RemoveNote(noteId);
        }
    }
    EXPECT_FALSE(receive(received("SvrDeleteObject", {"gone"}))) << "an unknown drawing";
}

// A sent message is remembered and its first echo ignored. That uses up the memory, so the same
// text received again is applied, although it still bears the client's own sender id.
TEST_F(VexaReceive, OwnEchoesAreIgnoredAndOthersApply) {
    Movie* film = item("/media/film.mov");
    Vexa* vexa = GetVexa();
    ZoomModifier zoom;
    zoom.setZoomFactor(2.0F);
    vexa->SendZoomOptions(film->id, zoom);
    vexa->SendGroupOrder();
    // Has to be read directly after sending, while the group order is still the last message
    // recorded.
    const std::string order = sent.last().args.at(0);
    const int fid = static_cast<int>(film->id);
    // The factor 2 is the one set above, which makes this text the echo of the zoom just sent.
    EXPECT_FALSE(receive(received("Zoom", {"2", "0.5", "0.5"}, fid, vexa->senderId)));
    // The matching echo has removed the remembered zoom, which is why the next line expects the
    // same text to be applied.
    EXPECT_TRUE(vexa->zoomStates.empty());
    EXPECT_TRUE(receive(received("Zoom", {"2", "0.5", "0.5"}, fid, vexa->senderId)));
    EXPECT_FALSE(receive(received("SetGroupOrder", {order}, -1, vexa->senderId)));
    EXPECT_TRUE(receive(received("SetGroupOrder", {order}, -1, vexa->senderId)));
}

} // namespace

TEST_F(VexaReceive, UnderABacklogTheTickIsAnsweredFirstAndTheRestFollowInOrder) {
    Movie* film = item("/media/film.mov");
    const int id = static_cast<int>(film->id);
    VexaController* controller = GetVexaController();
    // Tells the controller that its socket belongs to the session, so texts can be handed in
    // without a connection being opened.
    controller->socketClient = VexaController::SocketClient::Session;
    controller->turnBudgetMs = 0; // every text after the first of a turn waits
    // Hides the fixture's recorder of the same name, so the checks of this test use a list that
    // starts empty.
    VexaSentRecorder sent;
    // The name is passed as the command id, under which the stroke can be found in the display
    // store.
    auto stroke = [&](const std::string& name) {
        return QString::fromStdString(received(
            "LineStartV2", {"3", "FF0000", "0.1", "0.2", "peer", "4", "90", "0", "0", "0", "1"}, id,
            "peer", std::string(), name));
    };
    auto frame = [&](const std::string& at) {
        return QString::fromStdString(received("Pause", {at}, id));
    };
    // The tick is the last of five texts, behind two strokes and two frame changes, so its answer
    // can only come early if it overtakes them.
    controller->onMessageReceived(stroke("first"));
    controller->onMessageReceived(stroke("second"));
    controller->onMessageReceived(frame("10"));
    controller->onMessageReceived(frame("12"));
    controller->onMessageReceived(QString::fromStdString(received("SvrTick", {})));
    // Parsed off the GUI thread, they come to it in one turn.
    controller->ApplyReceivedTextsNow();
    DisplayStore* store = GetDisplayStore();
    EXPECT_TRUE(store->GetDisplayEntry("first"));
    EXPECT_FALSE(store->GetDisplayEntry("second")) << "the backlog ran in the tick's turn";
    EXPECT_EQ(std::vector<std::string>{"SvrTickRsp"}, sent.commands());
    // The tick was answered and the first stroke applied. The second stroke and both frame changes
    // still wait, and the two changes are counted separately.
    EXPECT_EQ(3U, controller->backlog.size());

    // Each pass gives the controller one more turn. The limit of 20 makes a backlog that does not
    // empty fail the test below instead of hanging it.
    for (int turn = 0; turn < 20 && !controller->backlog.empty(); ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(controller->backlog.empty());
    EXPECT_TRUE(store->GetDisplayEntry("second"));
    controller->turnBudgetMs = 30;
}

// Sends a long mixed burst and checks three things at once: ticks are answered ahead of waiting
// texts, each stroke keeps its points in order, and frame changes that follow each other from one
// peer are reduced to the last.
TEST_F(VexaReceive, ABurstParsedOffTheGuiThreadKeepsItsOrderWithTheTickFirstAndFramesFolded) {
    Movie* film = item("/media/film.mov");
    const int id = static_cast<int>(film->id);
    VexaController* controller = GetVexaController();
    controller->socketClient = VexaController::SocketClient::Session;
    controller->turnBudgetMs = 0; // every text after the first of a turn waits
    EngineLogRecorder log;
    DisplayStore* store = GetDisplayStore();
    // Four peers draw at once, their points interleaved; two ticks come in the middle, and runs
    // of one peer's frame changes (positions the receiver refuses, so each one applied is
    // logged) between.
    constexpr int peers = 4;
    constexpr int strokes = 30;
    constexpr int points = 6;
    // Every stroke has its own id, while the sender repeats after four, so strokes 0, 4 and 8 all
    // come from the same peer.
    auto idOf = [](int stroke) { return "s" + std::to_string(stroke); };
    auto text = [&](const std::string& command, const std::vector<std::string>& args, int stroke) {
        return QString::fromStdString(received(command, args, id,
                                               "peer" + std::to_string(stroke % peers),
                                               std::string(), idOf(stroke)));
    };
    auto frame = [&](const std::string& sender, const char* at) {
        return QString::fromStdString(received("Pause", {at}, id, sender));
    };
    // Thirty strokes of eight texts make 240. With two ticks, five frame changes and the foreign
    // text the burst holds 248.
    std::vector<QString> burst;
    for (int first = 0; first < strokes; first += peers) {
        // Step 0 starts the strokes, steps 1 to 6 add points and step 7 ends them. The strokes are
        // the inner loop, so texts of up to four peers alternate; the last group has only strokes
        // 28 and 29.
        for (int p = 0; p <= points + 1; ++p) {
            for (int s = first; s < first + peers && s < strokes; ++s) {
                // The position grows with every step, so points applied out of order show up as a
                // value that does not rise.
                const std::string x = std::to_string(0.1 * p);
                if (0 == p) {
                    burst.push_back(
                        text("LineStartV2",
                             {"3", "FF0000", x, "0.5", "peer", "4", "90", "0", "0", "0", "1"}, s));
                } else if (p <= points) {
                    burst.push_back(text("Line", {"3", "FF0000", x, "0.5", "peer", "4", "1"}, s));
                } else {
                    burst.push_back(text("LineEnd", {}, s));
                }
            }
        }
        // The outer loop moves in steps of four, so both 8 and 20 are reached and each adds one
        // tick.
        if (8 == first || 20 == first) {
            burst.push_back(QString::fromStdString(received("SvrTick", {})));
        }
        if (12 == first) {
            // Three of one peer fold to the last; another peer's change ends a run.
            for (const char* at : {"nan", "nan", "nan"}) {
                burst.push_back(frame("host", at));
            }
            burst.push_back(frame("other", "nan"));
            burst.push_back(frame("host", "nan"));
        }
    }
    // A text of the socket that is not the session's goes on to the review sync in its place.
    burst.push_back(QStringLiteral("{\"command\":\"PING\"}"));
    // The whole burst is handed over before any of it is applied on purpose, so texts pile up as
    // they would when peers draw faster than the client applies.
    for (const QString& one : burst) {
        controller->onMessageReceived(one);
    }
    EXPECT_EQ((std::vector<std::string>{"SvrTickRsp", "SvrTickRsp"}), sent.commands())
        << "both ticks are answered as they are read, ahead of the texts that wait";
    // The last stroke stands near the end of the burst and must still be waiting, which shows that
    // the ticks really overtook other texts.
    EXPECT_FALSE(store->GetDisplayEntry(idOf(strokes - 1)));
    controller->ApplyReceivedTextsNow();
    // Applying the texts must not answer the ticks a second time.
    EXPECT_EQ(2U, sent.texts.size());
    // With no time budget a turn applies very little, so more than 124 of the 248 texts must still
    // be waiting.
    EXPECT_GT(controller->backlog.size(), burst.size() / 2);

    for (int turn = 0; turn < 10000 && !controller->backlog.empty(); ++turn) {
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(controller->backlog.empty());
    for (int s = 0; s < strokes; ++s) {
        // The cast gives null for a missing entry and for one of another kind; the assertion stops
        // the test before the pointer is used.
        auto* line = dynamic_cast<DisplayStoreEntryLine*>(store->GetDisplayEntry(idOf(s)));
        ASSERT_NE(nullptr, line) << idOf(s);
        // The start gives the first point and the six following texts one each, so seven are
        // expected. The end adds none.
        ASSERT_EQ(static_cast<size_t>(points + 1), line->points.size()) << idOf(s);
        for (int p = 1; p <= points; ++p) {
            EXPECT_LT(line->points[p - 1].x, line->points[p].x) << idOf(s) << " point " << p;
        }
    }
    // Every frame change that is applied leaves one line in the log. The three of "host" count as
    // one, then one of "other" and one more of "host": three lines for five texts.
    int refused = 0;
    for (const std::string& line : log.lines()) {
        refused += line.find("\"Pause\" dropped") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(3, refused) << "the run of three of one peer folded to its last";
    controller->turnBudgetMs = 30;
}

// Tests the parsing thread alone, without a controller. It checks the order of the results, how
// texts that are not regular session messages are marked, and that dropping a connection leaves
// none of its texts behind.
TEST(VexaReceivedTexts, ParsedOnItsThreadInOrderAndADropLeavesNothingOfTheOldConnection) {
    // Atomic because the callback may run on the parsing thread while the test reads the number.
    std::atomic<int> told{0};
    VexaReceivedTexts texts([&told] { ++told; });
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i) {
        texts.add(QString::fromStdString(
            received("Line", {"3", "FF0000", std::to_string(i), "0.5"}, 7, "peer")));
    }
    texts.add(QStringLiteral("ProxyError"));
    // The explicit length carries the text past its NUL: 35 characters of JSON, the NUL, 8 of
    // "trailing" and the literal's closing NUL make 45. The parser must still find the tick in the
    // first part.
    texts.add(QString::fromUtf8("{\"korvala\":[{\"command\":\"SvrTick\"}]}\0trailing", 45));
    texts.add(QStringLiteral("{\"command\":\"PING\"}"));
    // take() returns what has been parsed so far, which can be any part of the texts, and
    // takeAll() the remainder. Joined in this order they must give the full sequence.
    std::vector<VexaReceivedTexts::Parsed> all = texts.take();
    const std::vector<VexaReceivedTexts::Parsed> rest = texts.takeAll();
    all.insert(all.end(), rest.begin(), rest.end());
    ASSERT_EQ(static_cast<size_t>(count + 3), all.size());
    // One call may stand for several parsed texts, so the number is only known to be at least one.
    EXPECT_GE(told.load(), 1);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(all[i].sessionText);
        ASSERT_EQ("Line", all[i].message.command);
        ASSERT_EQ(std::to_string(i), all[i].message.args.at(2)) << "in the order received";
    }
    EXPECT_TRUE(all[count].sessionText) << "a relaying proxy's answer is the session's";
    EXPECT_EQ("ProxyError", all[count].bytes);
    EXPECT_EQ("SvrTick", all[count + 1].message.command) << "up to its first NUL";
    // A JSON text without the session's frame is not a session text. Its bytes are passed on
    // unchanged for whoever else uses the socket.
    EXPECT_FALSE(all[count + 2].sessionText);
    EXPECT_EQ(R"({"command":"PING"})", all[count + 2].bytes);

    for (int i = 0; i < 500; ++i) {
        texts.add(QString::fromStdString(received("Line", {"old"}, 7)));
    }
    // At this moment some of the 500 texts may be parsed already and others still waiting. Neither
    // kind may come out afterwards, so only the tick added after the drop is left.
    texts.drop();
    texts.add(QString::fromStdString(received("SvrTick", {})));
    const std::vector<VexaReceivedTexts::Parsed> after = texts.takeAll();
    ASSERT_EQ(1U, after.size()) << "none of the old connection's texts is left";
    EXPECT_EQ("SvrTick", after[0].message.command);
}

// A stroke's points are split between the backlog and the texts held by a pause. After resuming,
// the held ones must be applied behind the older ones, or the line would run backwards.
TEST_F(VexaReceive, TextsHeldByAPauseFollowThoseThatWaitedFromBeforeIt) {
    Movie* film = item("/media/film.mov");
    const int id = static_cast<int>(film->id);
    VexaController* controller = GetVexaController();
    controller->socketClient = VexaController::SocketClient::Session;
    controller->turnBudgetMs = 0; // every text after the first of a turn waits
    auto point = [&](const char* command, const char* x) {
        // A start and a following point have different argument lists, eleven against seven. Both
        // use the id "s", so they end up in one line.
        std::vector<std::string> args = {"3", "FF0000", x, "0.5", "peer", "4", "1"};
        if (std::string("LineStartV2") == command) {
            args = {"3", "FF0000", x, "0.5", "peer", "4", "90", "0", "0", "0", "1"};
        }
        return QString::fromStdString(received(command, args, id, "peer", std::string(), "s"));
    };
    controller->onMessageReceived(point("LineStartV2", "0.1"));
    controller->onMessageReceived(point("Line", "0.2"));
    controller->ApplyReceivedTextsNow();
    // The start was applied in this turn and the point at 0.2 is the one that waits.
    ASSERT_EQ(1U, controller->backlog.size());
    // Paused and resumed within one turn: the held point comes after the one that waited.
    controller->PauseSocket();
    controller->onMessageReceived(point("Line", "0.3"));
    controller->ApplyReceivedTextsNow();
    // During the pause the point at 0.3 goes to the held messages and not to the backlog, which
    // still has only the older point.
    ASSERT_EQ(1U, controller->heldMessages.size());
    controller->ResumeSocket();
    for (int turn = 0; turn < 20 && !controller->backlog.empty(); ++turn) {
        QCoreApplication::processEvents();
    }
    auto* line = dynamic_cast<DisplayStoreEntryLine*>(GetDisplayStore()->GetDisplayEntry("s"));
    ASSERT_NE(nullptr, line);
    // The start at 0.1 and the points at 0.2 and 0.3 give three. Had the held point gone first,
    // the order would be 0.1, 0.3, 0.2, and the last comparison would fail.
    ASSERT_EQ(3U, line->points.size());
    EXPECT_LT(line->points[0].x, line->points[1].x);
    EXPECT_LT(line->points[1].x, line->points[2].x);
    controller->turnBudgetMs = 30;
}
