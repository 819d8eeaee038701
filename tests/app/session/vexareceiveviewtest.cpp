// The received item and view commands, fed to the dispatcher as the server frames them.
#include "app/core/filetransferaccount.h"
#include "app/session/userlist.h"
#include "app/transfer/downloadcontroller.h"
#include "app/media/timecodeoffset.h"
#include "tests/app/playlist/playlisttestsupport.h"
#include "tests/app/session/enginelogrecorder.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <tuple>

namespace {

// Builds one command message as text, which receive() then hands to the dispatcher, so a test
// reads as command, arguments, item and sender. The default item id of -1 is for commands that
// name no item, such as "PingPong" or "GuestPermissions"; a command about an item needs its id
// passed. The sender matters where the receiver weighs who spoke, as with the owner of a Flow
// item.
std::string framed(const std::string& command, const std::vector<std::string>& args,
                   int syncObjectId = -1, const std::string& sender = "peer") {
    return VexaHelper::SyncCommandText("cmd1", syncObjectId, "single", std::string(), command, args,
                                       "true", 1700000000, sender);
}

// Fixture for a participant inside a session with one film in the playlist. Each test feeds
// messages through receive() and then reads the result from the film, the controllers or the
// application state.
class VexaReceiveView : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        // The download controller outlives a single test, so it is dropped here and again in
        // TearDown. Otherwise the requests queued by one test would still be in the list the next
        // one compares.
        DownloadController::instance.reset();
        TheUserList()->ClearForTests();
        // The clock stands still at 5000 because receive() recognises an applied message by this
        // exact value. Changing one number without the other makes every message look dropped.
        GetVexa()->secondsNow = [] { return std::int64_t{5000}; };
        GetVexa()->inSession = true;
        film = GetPlaylistController()->NewMovie("/media/film.mov");
        // The id is kept as a signed int because messages use -1 for "no item", while the
        // playlist's own ids are compared as unsigned.
        fid = static_cast<int>(film->id);
    }
    void TearDown() override {
        DownloadController::instance.reset();
        PlaylistTest::TearDown();
    }

    //! True when the message ended as applied.
    static bool receive(const std::string& text) {
        Vexa* vexa = GetVexa();
        // The time is cleared first, so a stamp left by an earlier message in the same test can't
        // pass for this one.
        vexa->lastReceiveTime = 0;
        vexa->OnDataCallback(text.c_str());
        // Applied means the receive time was stamped from the fixed clock. A message that was
        // refused leaves the 0 set above, which gives false. An applied message may still have
        // ignored part of its content, so tests check the stored values as well.
        return 5000 == vexa->lastReceiveTime;
    }

    // Arguments in the order "MovieMask" sends them: the enabled flag is second, and alpha comes
    // before width and height, with the scale after them. The parameters here are ordered by how
    // often a test varies them, not by their place in the message.
    static std::vector<std::string> mask(const char* enabled, const char* width, const char* height,
                                         const char* alpha = "0.5", const char* scale = "1") {
        return {"false", enabled, alpha, width, height, scale, "0.5", "0.5"};
    }

    //! The text of an account of this URL as a peer sends it.
    static std::string accountText(const QString& url) {
        FileTransferAccount account;
        account.scheme = QUrl(url).scheme();
        account.url = QUrl(url);
        account.accountName = "Peer";
        QJsonObject record;
        account.jsonWrite(record, true);
        // Compact form keeps the account on one line, as a single argument of the command.
        return QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString();
    }

    Movie* film = nullptr;
    int fid = -1;
    VexaSentRecorder sent;
};

// Covers how the name is put together from the two ratio numbers. Each side is written on its own:
// whole numbers have no decimals and others have two, so 1.85 and 2 give "1.85:2". A height of 1
// is left out, so 2.39 and 1 give just "2.39". A mask that is switched off is "No Mask" whatever
// its ratio.
TEST_F(VexaReceiveView, AReceivedMaskIsNamedByItsRatios) {
    const struct {
        std::vector<std::string> args;
        const char* text;
    } rows[] = {
        {mask("true", "16", "9"), "16:9"},          {mask("true", "2.39", "1"), "2.39"},
        {mask("true", "1.85", "1.5"), "1.85:1.50"}, {mask("true", "1.85", "2"), "1.85:2"},
        {mask("true", "4", "3.5"), "4:3.50"},       {mask("false", "16", "9"), "No Mask"},
    };
    // A real media size is set first, so the loop can show that a received ratio such as 16 by 9
    // does not overwrite the 1920 by 1080 of the picture.
    film->GetMovieMask().SetMovieWidthAndHeight(1920.0F, 1080.0F);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(receive(framed("MovieMask", row.args, fid)));
        EXPECT_EQ(row.text, film->GetMovieMask().GetMaskString());
        EXPECT_FLOAT_EQ(1920.0F, film->GetMovieMask().GetMovieWidth()) << "the media size stays";
    }
}

TEST_F(VexaReceiveView, CompareReadsItsLastFlagOnlyWhenItArrived) {
    Movie* other = GetPlaylistController()->NewMovie("/media/other.mov");
    CompareController* compare = GetCompareController();
    const std::string b = std::to_string(other->id);
    // Seven arguments, without the trailing flag. The message must still apply, with the flag read
    // as off. The "2" in second place is the enabled value and the "2" in third place selects the
    // wipe mode.
    EXPECT_TRUE(receive(framed("Compare", {b, "2", "2", "30", "0.25", "0.75", "0.4"})));
    EXPECT_EQ(static_cast<int>(other->id), compare->compareMovieId);
    EXPECT_TRUE(compare->compareEnabled->get()) << "any non-zero number is on";
    EXPECT_FALSE(compare->applyAColourToB->get());
    const vl::timeline::CompareOptions options = compare->compareOptions->get();
    EXPECT_EQ(vl::timeline::CompareMode::Wipe, options.mode);
    EXPECT_FLOAT_EQ(30.0F, options.wipeRotation);
    EXPECT_FLOAT_EQ(0.75F, options.wipeCenter.y);
    // The same message with an eighth argument, which turns on applying A's colour to B.
    EXPECT_TRUE(receive(framed("Compare", {b, "1", "2", "30", "0.25", "0.75", "0.4", "true"})));
    EXPECT_TRUE(compare->applyAColourToB->get());
}

TEST_F(VexaReceiveView, PlayStatesMoveTheActiveItemOrTheNamedOne) {
    Vexa* vexa = GetVexa();
    film->fps = 24.0F;
    Movie* clip = GetPlaylistController()->NewMovie("/media/clip.mov");
    clip->fps = 24.0F;
    Movie* sound = GetPlaylistController()->NewMovie("/media/sound.wav");
    sound->audioOnly = true;
    // Which item is active decides the path a play state takes: the active one gets a pending
    // position and speed, another one gets a new last displayed frame.
    vexa->activeSyncObject = fid;

    // Nothing loaded: the position and speed wait on the active item.
    EXPECT_TRUE(receive(framed("Play", {"2.5", "1"}, fid)));
    EXPECT_FLOAT_EQ(2.5F, film->pendingStartSeconds);
    EXPECT_FLOAT_EQ(1.0F, film->pendingPlaySpeed);
    // An item id of -1 falls to the active item, so this pause reaches the film: its pending speed
    // goes to 0 and its pending position to 3 seconds.
    EXPECT_TRUE(receive(framed("Pause", {"3"}, -1)));
    EXPECT_FLOAT_EQ(0.0F, film->pendingPlaySpeed);

    // Another item only moves its last displayed frame.
    EXPECT_TRUE(receive(framed("Pause", {"2.5"}, static_cast<int>(clip->id))));
    // The position is in seconds and is turned into a frame at the clip's own rate: 2.5 seconds at
    // 24 frames a second is frame 60.
    EXPECT_EQ(60, clip->GetLastDisplayedFrame());
    EXPECT_TRUE(receive(framed("Pause", {"12"}, static_cast<int>(sound->id))));
    EXPECT_EQ(12, sound->GetLastDisplayedFrame()) << "an audio item's position is its frame";
    // Still the 3 seconds of the earlier pause: the messages for the clip and the sound did not
    // touch the active item.
    EXPECT_FLOAT_EQ(3.0F, film->pendingStartSeconds);

    // The speed of the active item is stored, also while the session replays.
    vexa->replaying = true;
    EXPECT_TRUE(receive(framed("ArbitraryPlaySpeed", {"-999999"}, fid)));
    // The value -999999 is the marker for "no speed set", so it must come out as unset and not as
    // a very fast reverse speed.
    EXPECT_TRUE(MovieValueIsUnset(film->arbitraryPlaySpeed));
    EXPECT_TRUE(receive(framed("ArbitraryPlaySpeed", {"12.5"}, fid)));
    EXPECT_FLOAT_EQ(12.5F, film->arbitraryPlaySpeed);
}

namespace {

//! An open item's back end that keeps the speed it is given.
class SpeedMedia : public MediaNULL {
public:
    int Media_GetNumberOfFrames() override { return 100; }
    double Media_GetTargetFramesPerSecond() override { return 24.0; }
    void Media_SetPlayState(double value, int index) override {
        speed = value;
        frame = index;
    }
    double Media_GetPlaySpeed() override { return speed; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    double speed = 0.0;
    int frame = 0;
};

} // namespace

// A J/K/L shuttle or the speed menu multiplies the speed: the participants hear the whole
// speed and play at it, whatever multiplier they had; the item's own frame rate stays each
// player's to apply.
TEST_F(VexaReceiveView, AShuttledSpeedIsSentWholeAndPlayedWhole) {
    Vexa* vexa = GetVexa();
    MediaController* media = GetMediaController();
    film->fps = 24.0F;
    auto* back = new SpeedMedia;
    // With media open and its item current, play states go to the back end and are not held as
    // pending values. The controller is given a plain pointer, which the test takes back and
    // deletes at its end.
    media->currentMedia = back;
    media->currentMovieId = film->id;
    vexa->activeSyncObject = fid;
    // The session's owner controls playback.
    vexa->owner = true;

    // The caller passes a direction and base speed of 1, and the multiplier is 2, so the message
    // must carry 2 as its second argument and the local player must run at 2 as well.
    media->playbackRate = 2.0F;
    media->SendSetPlayState(1.0, 10, true);
    ASSERT_FALSE(sent.texts.empty());
    EXPECT_EQ("Play", sent.last().command);
    EXPECT_EQ(2.0, std::stod(sent.last().args.at(1)));
    EXPECT_DOUBLE_EQ(2.0, back->speed);
    media->playbackRate = 1.5F;
    media->SendSetPlayState(-1.0, 10, true);
    // The sign comes from the requested speed and the size from the product: -1 times 1.5 is sent
    // as -1.5.
    EXPECT_EQ(-1.5, std::stod(sent.last().args.at(1)));

    // One received speed: the multiplier held before it, the speed the back end must end at, and
    // the multiplier expected afterwards.
    struct Case {
        const char* speed;
        float multiplierBefore;
        double backEnd;
        float multiplier;
    };
    // The multiplier afterwards is the received speed without its sign, so -4 gives a back end
    // speed of -4 and a multiplier of 4. The third row starts from 8: a received 1 must play at 1,
    // not at 8, since the received speed is already whole.
    const Case cases[] = {
        {"2", 1.0F, 2.0, 2.0F},
        {"-4", 1.0F, -4.0, 4.0F},
        {"1", 8.0F, 1.0, 1.0F},
        {"1.25", 1.0F, 1.25, 1.25F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        media->playbackRate = c.multiplierBefore;
        EXPECT_TRUE(receive(framed("Play", {"0.5", c.speed}, fid, "host")));
        EXPECT_DOUBLE_EQ(c.backEnd, back->speed);
        EXPECT_FLOAT_EQ(c.multiplier, media->playbackRate);
    }
    // A pause keeps the multiplier.
    EXPECT_TRUE(receive(framed("Pause", {"0.5"}, fid, "host")));
    EXPECT_DOUBLE_EQ(0.0, back->speed);
    // 1.25 is what the last row of the table left behind, so this line depends on the order of the
    // rows.
    EXPECT_FLOAT_EQ(1.25F, media->playbackRate);

    // The item's frame rate from a peer takes effect while it plays: at 12 frames a second
    // the 24 fps item plays at half the speed it was given.
    media->playbackRate = 1.0F;
    EXPECT_TRUE(receive(framed("Play", {"0.5", "1"}, fid, "host")));
    EXPECT_TRUE(receive(framed("ArbitraryPlaySpeed", {"12"}, fid, "host")));
    // The frame rate scales only what the back end gets: 1 times 12 / 24 is 0.5. The unmodified
    // speed checked next stays 1, which is the value the participants share.
    EXPECT_DOUBLE_EQ(0.5, back->speed);
    EXPECT_DOUBLE_EQ(1.0, media->GetUnmodifiedPlaySpeed());
    // The controller is detached before the back end is deleted, so it holds no pointer to freed
    // media when the fixture is torn down.
    media->currentMedia = nullptr;
    media->currentMovieId = MovieIndex_Invalid;
    delete back;
}

TEST_F(VexaReceiveView, LoopPointsLoopModesAndTransferAccounts) {
    ApplicationState* state = GetApplicationState();
    // A pending in point in seconds is set up beforehand. The received frame must clear it, or the
    // 4 seconds could later replace frame 5.
    film->pendingInSeconds = 4.0F;
    EXPECT_TRUE(receive(framed("LoopInOut", {"5", "20"}, fid)));
    EXPECT_EQ(5, film->inPoint);
    EXPECT_EQ(20, film->outPoint);
    EXPECT_TRUE(MovieValueIsUnset(film->pendingInSeconds)) << "the frame stands";
    // -1 for both points removes the loop range.
    EXPECT_TRUE(receive(framed("LoopInOut", {"-1", "-1"}, fid)));
    EXPECT_EQ(-1, film->inPoint);
    EXPECT_EQ(-1, film->outPoint);

    // Loop and ping-pong exclude each other: turning either on by message turns the other off.
    // Both directions are checked.
    EXPECT_TRUE(receive(framed("PingPong", {"true"})));
    EXPECT_TRUE(state->pingPong);
    EXPECT_FALSE(state->loop);
    EXPECT_TRUE(receive(framed("Loop", {"true"})));
    EXPECT_TRUE(state->loop);
    EXPECT_FALSE(state->pingPong);

    // An item with a local file downloads nothing; one without queues its download.
    const std::string https = accountText("https://files.example.com/film.mov");
    EXPECT_TRUE(receive(framed("SetFileTransferAccount", {https}, fid)));
    ASSERT_TRUE(film->fileTransferAccount);
    EXPECT_TRUE(GetDownloadController()->requested.empty());
    Movie* remote = GetPlaylistController()->NewMovie("");
    const int rid = static_cast<int>(remote->id);
    // Text that is not an account leaves the item without one, yet the message itself counts as
    // applied. This is why the stored account is checked apart from the result of receive().
    EXPECT_TRUE(receive(framed("SetFileTransferAccount", {"not an account"}, rid)));
    EXPECT_FALSE(remote->fileTransferAccount);
    EXPECT_TRUE(receive(framed("SetFileTransferAccount", {https}, rid)));
    EXPECT_EQ(std::vector<unsigned int>{remote->id}, GetDownloadController()->requested);
    // Unlike the plain account command, relocating points the film's source at the account's URL
    // and queues a download even though the film had a local file. The film is therefore second in
    // the list compared below.
    EXPECT_TRUE(receive(framed("SetFileTransferAccountRelocate", {https}, fid)));
    EXPECT_EQ("https://files.example.com/film.mov", film->sourceFilePath);
    // An item whose source is a web address and that has no file yet (a Flow item its owner
    // relocated, the relocated film above) is downloaded from the account.
    Movie* linked = GetPlaylistController()->NewMovie("https://files.example.com/old.mov?key=k");
    linked->filePath.clear();
    EXPECT_TRUE(receive(framed("SetFileTransferAccount", {https}, static_cast<int>(linked->id))));
    EXPECT_EQ((std::vector<unsigned int>{remote->id, film->id, linked->id}),
              GetDownloadController()->requested);
}

// A table of single messages, each with whether it must apply and a check of the value afterwards.
// Two policies show: values that can't be used, such as nan, a zoom of 0 or a layer of -1, drop
// the message, while opacity, alpha and scale are held to the nearest end of their range and the
// message applies.
TEST_F(VexaReceiveView, ReceivedValuesAreCheckedBeforeTheyApply) {
    ApplicationState* state = GetApplicationState();
    Vexa* vexa = GetVexa();
    film->layer = 2;
    film->fps = 24.0F;
    // Compare starts switched off, so the rows with a bad wipe or mode can prove that the enabled
    // flag ahead of the bad value was not stored either.
    GetCompareController()->SetCompareOptions(false, false, vl::timeline::CompareOptions());
    film->audioOffset = 0.5;
    // The rows share one film and one state and run in order. Some checks rely on what came
    // before: the last two expect the 7 and the 0 that the two rows ahead of them stored.
    const struct {
        const char* name;
        std::string text;
        bool applied;
        std::function<void()> check;
    } rows[] = {
        {"a zoom of nan", framed("Zoom", {"nan", "0.5", "0.5"}, fid), false,
         [this] { EXPECT_FLOAT_EQ(1.0F, film->GetZoomModifier().zoomFactor()); }},
        {"a zoom of 0", framed("Zoom", {"0", "0.5", "0.5"}, fid), false,
         [this] { EXPECT_FLOAT_EQ(1.0F, film->GetZoomModifier().zoomFactor()); }},
        {"a usable zoom", framed("Zoom", {"2", "0.25", "0.5"}, fid), true,
         [this] { EXPECT_FLOAT_EQ(2.0F, film->GetZoomModifier().zoomFactor()); }},
        {"an infinite audio offset", framed("AudioOffset", {"inf"}, fid), false,
         [this] { EXPECT_DOUBLE_EQ(0.5, film->audioOffset); }},
        {"a huge play position", framed("Pause", {"1e300"}, fid), true,
         [this] { EXPECT_EQ(0, film->GetLastDisplayedFrame()); }},
        {"a compare wipe of nan", framed("Compare", {"-1", "1", "2", "nan", "0", "0", "0"}), false,
         [] { EXPECT_FALSE(GetCompareController()->compareEnabled->get()); }},
        {"a compare mode that does not exist",
         framed("Compare", {"-1", "1", "99", "0", "0", "0", "0"}), false,
         [] { EXPECT_FALSE(GetCompareController()->compareEnabled->get()); }},
        {"a colour value of nan",
         framed("ColourSettings",
                {"nan", "0", "0", "1", "1", "1", "1", "1", "0", "1", "0", "0", "0", "0", "false",
                 "true", "false"},
                fid),
         false, [this] { EXPECT_FLOAT_EQ(0.0F, film->colour.redAddValue); }},
        {"tracing opacity above 100",
         framed("TracingOpacityAndColour", {"250", "0", "0", "0"}, fid), true,
         [this] { EXPECT_EQ(100, film->tracingOpacity); }},
        {"tracing opacity below 0", framed("TracingOpacityAndColour", {"-5", "0", "0", "0"}, fid),
         true, [this] { EXPECT_EQ(0, film->tracingOpacity); }},
        {"a negative layer", framed("Layer", {"-1"}, fid), false,
         [this] { EXPECT_EQ(2, film->layer); }},
        {"a mask ratio of 0", framed("MovieMask", mask("true", "0", "9"), fid), false,
         [this] { EXPECT_EQ("No Mask", film->GetMovieMask().GetMaskString()); }},
        {"a mask's alpha and scale beyond 1",
         framed("MovieMask", mask("true", "16", "9", "1.5", "2"), fid), true,
         [this] {
             EXPECT_FLOAT_EQ(1.0F, film->GetMovieMask().GetAlpha());
             EXPECT_FLOAT_EQ(1.0F, film->GetMovieMask().GetScale());
         }},
        {"a mask's alpha below 0", framed("MovieMask", mask("true", "16", "9", "-1"), fid), true,
         [this] { EXPECT_FLOAT_EQ(0.0F, film->GetMovieMask().GetAlpha()); }},
        {"permission bits beyond the three", framed("GuestPermissions", {"255"}), true,
         [state] { EXPECT_EQ(7, state->effectiveGuestPermissions); }},
        {"the first frame number from the owner", framed("FrameCountStartFrame", {"0"}), true,
         [state] { EXPECT_EQ(0, state->sessionFrameCountFirstFrame); }},
        {"an owner ignores others' permissions", framed("GuestPermissions", {"1"}), false,
         [state] { EXPECT_EQ(7, state->effectiveGuestPermissions); }},
        {"an owner ignores others' first frame", framed("FrameCountStartFrame", {"1"}), false,
         [state] { EXPECT_EQ(0, state->sessionFrameCountFirstFrame); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The start of a row's name decides whether this participant is the session's owner while
        // it runs, so renaming a row can change what it tests. "the first frame number from the
        // owner" does not start with "an owner" and so runs as a guest.
        vexa->owner = 0 == std::string(row.name).rfind("an owner", 0);
        EXPECT_EQ(row.applied, receive(row.text));
        // Run after the message, for dropped rows as well: a refused message must also have left
        // the old value in place.
        row.check();
    }
}

// Sends a long list of bad messages and compares a snapshot of everything they could touch after
// each one. Many rows put a good value before the bad one, so storing arguments one by one as they
// are read would show up as a changed snapshot.
TEST_F(VexaReceiveView, PeerValuesOutOfRangeDropTheMessageLoggedOnceAndAreNeverStored) {
    ApplicationState* state = GetApplicationState();
    PlaylistController* playlist = GetPlaylistController();
    Vexa* vexa = GetVexa();
    EngineLogRecorder log;
    Movie* clip = playlist->NewMovie("/media/clip.mov");
    const std::string f = std::to_string(fid);
    const std::string c = std::to_string(clip->id);
    Group group;
    group.name = "Dailies";
    group.movieIds = {film->id};
    playlist->GetGroups()->push_back(group);
    // The flags start as false because the rows send "true" ahead of their bad value. The numbers
    // also differ from what the rows send, so a partial write can't go unseen.
    state->renderBackgroundCheckerBoard = false;
    state->checkerBoardGridSize = 16;
    state->video360Enabled = false;
    state->video360FOV = 90;
    state->sessionFrameCountFirstFrame = 1;
    state->ghostFrameActivated = false;
    state->preNumGhostFrames = 2;
    state->postNumGhostFrames = 3;
    film->timecodeOffset.hours = 1;
    film->fps = 24.0F;
    // The length bounds the loop points: with 100 frames the last valid one is 99, so an out point
    // of 100 is refused.
    film->totalNumberFrames = 100;
    // Makes the film the active item, so a "Play" that slipped through would land in its pending
    // position and speed, which the snapshot includes.
    vexa->activeSyncObject = fid;
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();

    // What a peer's message could change, as the settings and the playlist hold it.
    const auto stored = [&] {
        std::vector<unsigned int> members;
        if (Group* dailies = playlist->GetGroup("Dailies")) {
            members = dailies->movieIds;
        }
        const TimeCodeOffset& t = film->timecodeOffset;
        return std::make_tuple(state->renderBackgroundCheckerBoard, state->checkerBoardGridSize,
                               state->video360Enabled, state->video360FOV,
                               state->sessionFrameCountFirstFrame, state->ghostFrameActivated,
                               state->preNumGhostFrames, state->postNumGhostFrames, t.hours, t.mins,
                               t.seconds, t.frames, playlist->GetPlaylistOrder(), members,
                               film->pendingStartSeconds, film->pendingPlaySpeed,
                               state->effectiveGuestPermissions, film->inPoint, film->outPoint);
    };
    const auto before = stored();
    // Bad values come in several kinds: just past a limit, such as 513 or 180; far past it; too
    // large for an int, such as 99999999999; and not a number at all. The id lists are refused
    // whole for an unknown id (4242), a repeated id or a word among the ids.
    const struct {
        const char* command;
        std::vector<std::string> args;
        int item;
    } rows[] = {
        {"CheckerBoardSettings", {"true", "-1"}, -1},
        {"CheckerBoardSettings", {"true", "0"}, -1},
        {"CheckerBoardSettings", {"true", "513"}, -1},
        {"CheckerBoardSettings", {"true", "1000000000"}, -1},
        {"CheckerBoardSettings", {"true", "2147483647"}, -1},
        {"CheckerBoardSettings", {"true", "99999999999"}, -1},
        {"CheckerBoardSettings", {"true", "sixteen"}, -1},
        {"Camera360Settings", {"true", "0"}, -1},
        {"Camera360Settings", {"true", "180"}, -1},
        {"Camera360Settings", {"true", "1000000000"}, -1},
        {"Camera360Settings", {"true", "wide"}, -1},
        {"TimeCodeOffset", {"true", "24", "0", "0", "0"}, fid},
        {"TimeCodeOffset", {"true", "0", "-1", "0", "0"}, fid},
        {"TimeCodeOffset", {"true", "0", "0", "60", "0"}, fid},
        {"TimeCodeOffset", {"true", "0", "0", "0", "1000"}, fid},
        {"TimeCodeOffset", {"true", "x", "0", "0", "0"}, fid},
        {"FrameCountStartFrame", {"-1"}, -1},
        {"FrameCountStartFrame", {"2147483647"}, -1},
        {"FrameCountStartFrame", {"one"}, -1},
        {"GuestPermissions", {"all"}, -1},
        {"Play", {"1", "1e9"}, fid},
        {"Play", {"1", "-65"}, fid},
        {"Play", {"1", "nan"}, fid},
        {"Play", {"inf", "1"}, fid},
        {"SvrGhostMode", {"true", "many", "3"}, -1},
        {"SvrGhostMode", {"true", "3", ""}, -1},
        {"SvrSetSyncObjectOrderById", {c + "," + f + ",4242,"}, -1},
        {"SvrSetSyncObjectOrderById", {f + "," + f + "," + c + ","}, -1},
        {"SvrSetSyncObjectOrderById", {f + ",first,"}, -1},
        {"SvrUpdatePlaylistGroup", {"Dailies", f + ",4242,"}, -1},
        {"SvrUpdatePlaylistGroup", {"Dailies", f + "," + f + ","}, -1},
        // Loop points: each -1 or a frame of the item's 100, the in point not after the out.
        {"LoopInOut", {"-2147483648", "2147483647"}, fid},
        {"LoopInOut", {"-2", "50"}, fid},
        {"LoopInOut", {"10", "100"}, fid},
        {"LoopInOut", {"60", "20"}, fid},
        {"LoopInOut", {"10", "99999999999"}, fid},
        {"LoopInOut", {"10", "end"}, fid},
    };
    for (const auto& row : rows) {
        const std::string name = std::string(row.command) + " " + row.args.back();
        SCOPED_TRACE(name);
        // Cleared for each row, so the counts below belong to this message alone.
        log.clear();
        EXPECT_FALSE(receive(framed(row.command, row.args, row.item))) << "dropped";
        // The command's name in quotes must be in the log once, and the next check allows no other
        // line. Together they rule out both a silent drop and repeated reports.
        EXPECT_EQ(1, log.count(std::string("\"") + row.command + "\"")) << "logged once";
        EXPECT_EQ(1U, log.lines().size());
        EXPECT_TRUE(before == stored()) << "nothing of it stored";
    }
    // A round trip through the stored preferences: a refused value must not have reached them and
    // come back on loading.
    state->SavePreferences();
    state->LoadPreferences();
    EXPECT_EQ(16, state->checkerBoardGridSize);
    EXPECT_EQ(90, state->video360FOV);
    EXPECT_EQ(2, state->preNumGhostFrames);
    EXPECT_EQ(order, playlist->GetPlaylistOrder());

    // In range, they apply; a ghost count beyond the dialog's is held to it.
    EXPECT_TRUE(receive(framed("CheckerBoardSettings", {"true", "512"})));
    EXPECT_EQ(512, state->checkerBoardGridSize);
    EXPECT_TRUE(receive(framed("Camera360Settings", {"true", "1"})));
    EXPECT_EQ(1, state->video360FOV);
    EXPECT_TRUE(receive(framed("SvrGhostMode", {"true", "2147483647", "4"})));
    EXPECT_EQ(ApplicationState::MaxGhostFrames, state->preNumGhostFrames);
    EXPECT_EQ(4, state->postNumGhostFrames);
    EXPECT_TRUE(receive(framed("TimeCodeOffset", {"false", "23", "59", "59", "999"}, fid)));
    EXPECT_EQ(999, film->timecodeOffset.frames);
    EXPECT_TRUE(receive(framed("Play", {"1", "-64"}, fid)));
    EXPECT_FLOAT_EQ(-64.0F, film->pendingPlaySpeed);
    EXPECT_TRUE(receive(framed("SvrSetSyncObjectOrderById", {c + "," + f + ","})));
    // The same two ids were refused when 4242 followed them; a list that names each playlist item
    // once is taken as the new order.
    EXPECT_EQ((std::vector<unsigned int>{clip->id, film->id}), playlist->GetPlaylistOrder());
    EXPECT_TRUE(receive(framed("LoopInOut", {"0", "99"}, fid)));
    EXPECT_EQ(std::make_pair(0, 99), std::make_pair(film->inPoint, film->outPoint));
    // The rule that in may not come after out concerns real frames. With the in point at -1 the
    // out point of 40 stands alone.
    EXPECT_TRUE(receive(framed("LoopInOut", {"-1", "40"}, fid)));
    EXPECT_EQ(std::make_pair(-1, 40), std::make_pair(film->inPoint, film->outPoint));

    // A B item the playlist does not hold is left as it is; the rest of the compare applies.
    CompareController* compare = GetCompareController();
    compare->SetCurrentMovieIndex(clip->id);
    log.clear();
    EXPECT_TRUE(receive(framed("Compare", {"4242", "1", "2", "0", "0.5", "0.5", "0.3"})));
    EXPECT_EQ(static_cast<int>(clip->id), compare->compareMovieId);
    EXPECT_TRUE(compare->compareEnabled->get());
    // Skipping the unknown B item is still logged once, although the message applied.
    EXPECT_EQ(1, log.count("\"Compare\""));
}

} // namespace

// A Flow item's owner changes only by its new owner (a take) or its current one (a release to
// "NO_OWNER"); the ids and host of an item from Flow are never re-pointed by another member.
TEST_F(VexaReceiveView, AFlowItemsOwnerChangesOnlyByATakeOrARelease) {
    // One "ShotgunVersion" message: the film's version and owner beforehand, who sends it and
    // which owner it names, then the owner, version and host expected afterwards. A version of -1
    // is an item that is not from Flow yet.
    struct Case {
        int versionId;
        const char* owner;
        const char* sender;
        const char* newOwner;
        const char* ownerAfter;
        int versionAfter;
        const char* hostAfter;
    };
    // With version 55 and owner A: B naming itself takes the item, B naming C changes nothing, A
    // may release it, and B may not release it for A. In the last two rows the item has no
    // version, so the ids and host are taken from the message, but the owner is set only when the
    // sender names itself.
    const std::vector<Case> cases = {
        {55, "A", "B", "B", "B", 55, "site"},
        {55, "A", "B", "C", "A", 55, "site"},
        {55, "A", "A", "NO_OWNER", "NO_OWNER", 55, "site"},
        {55, "A", "B", "NO_OWNER", "A", 55, "site"},
        {-1, "", "A", "A", "A", 99, "other"},
        {-1, "", "B", "A", "", 99, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.versionId << c.owner << c.sender << c.newOwner);
        // The film is shared by all rows, so its fields are put back before each one; otherwise a
        // row would start from the owner and ids the previous one left.
        film->shotgunVersionId = c.versionId;
        film->shotgunProjectId = 12;
        film->shotgunPlaylistId = 7;
        film->shotgunOwnerId = c.owner;
        film->shotgunHostId = -1 == c.versionId ? "" : "site";
        // The message counts as applied in every row, even where the owner change is refused. The
        // outcome therefore shows only in the fields checked below.
        EXPECT_TRUE(receive(
            framed("ShotgunVersion", {"99", "98", "97", c.newOwner, "other"}, fid, c.sender)));
        EXPECT_EQ(c.ownerAfter, film->shotgunOwnerId);
        EXPECT_EQ(c.versionAfter, film->shotgunVersionId);
        EXPECT_EQ(c.hostAfter, film->shotgunHostId);
    }
}
