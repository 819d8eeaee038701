// Flow media in the session at the strict local Flow site, with the real playlist controller:
// the media location of a version, a playlist's versions page by page, sequences trimmed to
// their cuts, the link and playlist refreshes, and file ownership in a sync session.

#include "flowfakesite.h"

#include "tests/app/session/vexasentrecorder.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/filetransferaccount.h"
#include "app/core/startup.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguntaskbase.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

using flowtest::FlowFakeSite;
using flowtest::waitFor;

namespace {

QJsonObject mediaRef(const char* type, int id) {
    return QJsonObject{{"id", id}, {"type", type}};
}

// The script's name and key must equal the ones signIn passes to Login. The empty user and group
// lists are inserted last, so they replace lists of the same names in `entities`.
QJsonObject mediaWorld(const QJsonObject& entities, const QJsonObject& movies = {}) {
    QJsonObject all = entities;
    all.insert("HumanUser", QJsonArray{});
    all.insert("Group", QJsonArray{});
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"movies", movies},
        {"entities", all}};
}

//! A version of project 12 with the given fields (its media among them).
QJsonObject mediaVersion(int id, const QJsonObject& fields) {
    // The id and project are inserted after the given fields and win over entries of the same name
    // there.
    QJsonObject v = fields;
    v.insert("id", id);
    v.insert("project", mediaRef("Project", 12));
    return v;
}

// A "read" call carries its query (filters, return_fields, paging) as the second element of
// params. QJsonArray::at gives an undefined value past the end, so a call without one reads as an
// empty object rather than crashing.
QJsonObject mediaReadOf(const QJsonObject& call) {
    return call.value("params").toArray().at(1).toObject();
}

// The order matters: the first field that holds a location wins, so the original upload comes last
// here. This equals Shotgun::GetShotgunUploadLoadedMovieField() while shotgunDownloadOriginalFile
// is off, and its first name is what marks a retry in the lists of reads below.
const char* const mediaDefaultFields =
    "sg_uploaded_movie_image,sg_uploaded_movie_mp4,sg_uploaded_movie";

} // namespace

// Runs the application's real Flow client against a fake site owned by the test. A test describes
// a world, signs in, calls the client, lets traffic settle, then judges the result by the lines in
// flow.txt, the reads in the site's transcript and the items in the playlist. Client, playlist,
// application state and hooks are process-wide, so SetUp and TearDown both reset them. Tests that
// only need the client's in-memory logic skip signIn and run without a site.
class FlowMedia : public ::testing::Test {
protected:
    // The resets come before ShotgunInstance(), so `client` is an instance that carries nothing
    // over from the test before.
    void SetUp() override {
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        ResetApplicationStateForTests();
        ResetPlaylistControllerForTests();
        ASSERT_TRUE(certificates.valid());
        // The site is reached over https with the test's own certificates, so the path of their CA
        // has to be in the environment by the time the next call looks for certificates to
        // install.
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        client = ShotgunInstance();
        // The client's time is the fixture's `now`, which stands still until a test moves it. The
        // 120 second and ten minute limits are crossed by adding to it instead of waiting.
        client->clock = [this] { return now; };
        // Most expectations are read from flow.txt, so logging has to be on, and the file left by
        // an earlier test has to go.
        GetApplicationState()->shotgunEnableLogging = true;
        QFile::remove(logPath());
        // Both hooks keep the text in `boxes` instead of opening a dialog, which would block the
        // run.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        // Questions are answered with yes at once, so code that asks before acting goes on to act.
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString& text,
                                                   const QString&, const QString&) {
            boxes << title + " | " + text;
            return true;
        };
        // The same id as flowItem's default owner, so an item made without an owner argument
        // counts as this session's own.
        GetVexa()->senderId = "me";
    }
    // Also runs after a failed ASSERT in the test body, so `site` may be null here. A request that
    // departs from what the strict site accepts fails the test at this point, even if the test's
    // own expectations held.
    void TearDown() override {
        if (site) {
            EXPECT_EQ("", site->deviations().toStdString());
        }
        // The condition can't hold, so this simply runs the event loop for 50 ms, letting queued
        // events be handled while the site still exists.
        waitFor([] { return false; }, 50);
        site.reset();
        GetVexa()->inSession = false;
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        ResetPlaylistControllerForTests();
        // The hooks set in SetUp capture `this` and must not outlive the fixture. The
        // application's own message box hooks are put back after the reset, which would otherwise
        // clear them again.
        ResetApplicationHooksForTests();
        MessageBoxes::InstallHooks();
        qunsetenv("CA_BUNDLE");
    }
    //! Starts the site and signs in by key; the reads so far are forgotten.
    void signIn(const QJsonObject& entities, const QJsonObject& movies = {}) {
        // A failed ASSERT in this helper returns from the helper only; the calling test still runs
        // on and will report follow-up failures.
        site = std::make_unique<FlowFakeSite>(mediaWorld(entities, movies), certificates);
        ASSERT_NE(0, site->port);
        client->apiUrl = site->apiUrl();
        QString name = "review";
        QString key = "KEY-SECRET-1";
        QString url = site->siteUrl();
        client->Login(name, key, url);
        ASSERT_TRUE(waitFor([&] { return window.calls.contains("LoginSuccess true"); }));
        // Signing in may be followed by further reads. Waiting for them before taking the count
        // keeps them out of newReads(), and removing the log afterwards keeps their lines out of
        // logLines().
        settle();
        reads = site->calls("read").size();
        QFile::remove(logPath());
    }
    // Traffic counts as settled when the transcript has not grown during 300 ms of event loop.
    // Starting at -1 makes the first comparison differ, so at least one such wait takes place.
    // Needs a site, so signIn comes first.
    void settle() {
        int seen = -1;
        while (seen != static_cast<int>(site->entries().size())) {
            seen = static_cast<int>(site->entries().size());
            waitFor([] { return false; }, 300);
        }
    }
    // Skips the first `reads` calls and returns the queries of the rest in the order they were
    // sent. A test that wants a later starting point sets `reads` again itself.
    QList<QJsonObject> newReads() const {
        QList<QJsonObject> found;
        for (const QJsonObject& call : site->calls("read").mid(reads)) {
            found << mediaReadOf(call);
        }
        return found;
    }
    static QString logPath() { return FileLog::GetLogFolder() + "/Mirelo Player/flow.txt"; }
    //! The lines of "flow.txt" without their time stamps, the request log left out.
    static QStringList logLines() {
        QStringList lines;
        // Set while the line after a request log header is still to come; that line is the body
        // and is dropped with it.
        bool body = false;
        for (const QString& line : mirelo::apptest::readTextFile(logPath()).split('\n')) {
            // The stamp ends at the first "] ", so brackets later in the message are kept.
            const QString text = line.mid(line.indexOf("] ") + 2);
            if (line.isEmpty()) {
                continue;
            }
            // The request log: a "Sending ..." or "Response ..." line, then its body.
            if (text.startsWith("Sending t") || text.startsWith("Response for task")) {
                // The header itself is dropped here and the flag left for the next non-empty line.
                // Blank lines are skipped earlier and don't use the flag up.
                body = true;
                continue;
            }
            if (body && !text.startsWith("Sending to")) {
                body = false;
                continue;
            }
            if (text.startsWith("Sending to")) {
                continue;
            }
            lines << text;
        }
        return lines;
    }
    //! A Flow item of the playlist: version, project, playlist, owner and host.
    Movie* flowItem(int versionId, int playlistId = -1, const std::string& owner = "me",
                    const std::string& host = "") {
        // The path is made from the version id ("/f301" for 301), so items of different versions
        // differ in path too. filePath is not set here: a test that wants the movie to count as
        // loaded fills it in, along with the frame count.
        PlaylistController* playlist = GetPlaylistController();
        auto* movie = new Movie(playlist->NextValidMovie(), "/f" + std::to_string(versionId));
        movie->shotgunVersionId = versionId;
        movie->shotgunProjectId = 12;
        movie->shotgunPlaylistId = playlistId;
        movie->shotgunOwnerId = owner;
        movie->shotgunHostId = host;
        playlist->AddMovie(movie, true);
        return movie;
    }

    // Declared before `site`, which is started with these certificates; members are destroyed in
    // reverse order, so the certificates go last.
    mirelo::test::TestCertificates certificates;
    // Null until signIn. settle() and newReads() dereference it unchecked.
    std::unique_ptr<FlowFakeSite> site;
    ShotgunBrowserWindow window;
    // The process-wide client, not owned; fetched anew in SetUp because the reset replaces it.
    Shotgun* client = nullptr;
    // How many "read" calls of the transcript newReads() leaves out.
    int reads = 0;
    // The client's current time in seconds.
    double now = 1700000000.25;
    // Message boxes and questions in the order they came up, as "title | text".
    QStringList boxes;
};

// The fields are tried in the order given, and a field counts if it is a non-empty string or an
// object with a url. 501 passes over an empty sg_a to the url in sg_b; 502 takes the plain string
// in sg_a; 503 passes over null, a number and an array before the string in sg_d. 505 has nothing
// usable and serves the retry part.
TEST_F(FlowMedia, TheMediaLocationIsTheFirstFieldThatHoldsOne) {
    const QJsonObject entities{
        {"Version",
         QJsonArray{
             mediaVersion(501, {{"cached_display_name", "v501"},
                                {"sg_a", ""},
                                {"sg_b", QJsonObject{{"url", "/media/u501.mov"}, {"name", "u"}}}}),
             mediaVersion(502, {{"cached_display_name", "v502"}, {"sg_a", "/media/s502.mov"}}),
             mediaVersion(503, {{"cached_display_name", "v503"},
                                {"sg_a", QJsonValue::Null},
                                {"sg_b", 5},
                                {"sg_c", QJsonArray{"/media/no.mov"}},
                                {"sg_d", "/media/d503.mov"}}),
             mediaVersion(504,
                          {{"cached_display_name", "v504"},
                           {"sg_uploaded_movie", QJsonObject{{"url", "/media/original.mov"}}},
                           {"sg_uploaded_movie_mp4", QJsonObject{{"url", "/media/small.mp4"}}}}),
             mediaVersion(505, {{"cached_display_name", "v505"}, {"sg_a", QJsonValue::Null}})}}};
    signIn(entities);
    // With -1 for the playlist the log line reads "Version added"; with a playlist id, as for 504
    // below, it reads "Playlist version added" and names the playlist first.
    for (int id : {501, 502, 503}) {
        client->AddMovieToKorvala(id, -1, "sg_a,sg_b,sg_c,sg_d");
    }
    settle();
    // The replies come in any order.
    QStringList added = logLines();
    added.sort();
    EXPECT_EQ((QStringList{"Version added to Korvala: 501 v501 /media/u501.mov",
                           "Version added to Korvala: 502 v502 /media/s502.mov",
                           "Version added to Korvala: 503 v503 /media/d503.mov"}),
              added)
        << added.join('\n').toStdString();

    // "Download Original File" puts the original upload first; off, it is last.
    for (const bool original : {true, false}) {
        // Both passes add version 504, so the playlist and the log start empty each time.
        ResetPlaylistControllerForTests();
        QFile::remove(logPath());
        // Has to be set before the field list is fetched, since the list's order depends on it: on
        // gives /media/original.mov, off gives /media/small.mp4. The loop ends with it off, which
        // the comparison with mediaDefaultFields further down relies on.
        GetApplicationState()->shotgunDownloadOriginalFile = original;
        client->AddMovieToKorvala(504, 7, Shotgun::GetShotgunUploadLoadedMovieField());
        settle();
        EXPECT_EQ(QStringList{QString("Playlist version added to Korvala: 7 504 v504 %1")
                                  .arg(original ? "/media/original.mov" : "/media/small.mp4")},
                  logLines());
    }

    // Nothing found in the custom fields: one line, one retry with the defaults, which logs
    // the second line and asks nothing more. A version the site lacks is logged by its id.
    QFile::remove(logPath());
    // Moves the starting point so that newReads() below covers only the reads for 505 and 999.
    reads = site->calls("read").size();
    client->AddMovieToKorvala(505, -1, "sg_a");
    // The site returns no entity for 999, so there is no name to log. Its lines show the id asked
    // for and an empty name, hence the space before the comma in "999 ,".
    client->AddMovieToKorvala(999, 7, "sg_a");
    settle();
    const QString defaults = Shotgun::GetShotgunUploadLoadedMovieField();
    EXPECT_EQ(defaults, mediaDefaultFields);
    QStringList lines = logLines();
    lines.sort();
    EXPECT_EQ((QStringList{
                  "Could not add playlist version to Korvala: 7 999 , nothing found in custom "
                  "fields. [sg_a]. Trying default.",
                  "Could not add playlist version to Korvala: 7 999 , nothing found in default "
                  "fields. [" +
                      defaults + "].",
                  "Could not add version to Korvala: 505 v505, nothing found in custom fields. "
                  "[sg_a]. Trying default.",
                  "Could not add version to Korvala: 505 v505, nothing found in default fields. [" +
                      defaults + "]."}),
              lines)
        << lines.join('\n').toStdString();
    // Two reads with the custom field, then one retry each with the defaults.
    QStringList asked;
    // Boils a read down to its first return field and the first value of its first filter
    // condition, which is the version id: "sg_a 505" is the custom field try for 505,
    // "sg_uploaded_movie_image 505" its retry with the defaults.
    for (const QJsonObject& read : newReads()) {
        asked << read.value("return_fields").toArray().at(0).toString() + " " +
                     QString::number(read.value("filters")
                                         .toObject()
                                         .value("conditions")
                                         .toArray()
                                         .at(0)
                                         .toObject()
                                         .value("values")
                                         .toArray()
                                         .at(0)
                                         .toInt());
    }
    // The two versions are handled independently, so the order of their reads isn't fixed. The
    // full comparison also shows that no third try follows.
    asked.sort();
    EXPECT_EQ((QStringList{"sg_a 505", "sg_a 999", "sg_uploaded_movie_image 505",
                           "sg_uploaded_movie_image 999"}),
              asked);
}

TEST_F(FlowMedia, APlaylistOf450VersionsIsAddedInThreePagesOnceAtATime) {
    QJsonArray versions;
    for (int i = 0; i < 450; ++i) {
        // Version 1000 + i has sort order i and its own url, so no two of the 450 can be taken for
        // the same media.
        versions.append(mediaVersion(
            1000 + i,
            {{"cached_display_name", QString("v%1").arg(i)},
             {"sg_first_frame", 993},
             {"playlists", QJsonArray{mediaRef("Playlist", 5)}},
             {"playlists.PlaylistVersionConnection.sg_sort_order", i},
             {"sg_uploaded_movie_mp4.Attachment.id", i},
             {"sg_uploaded_movie_mp4", QJsonObject{{"url", QString("/m/%1.mov").arg(i)}}}}));
    }
    // Playlist 6: the second version lacks a name and a first frame.
    versions.append(
        mediaVersion(2001, {{"cached_display_name", "named"},
                            {"sg_first_frame", 1001},
                            {"playlists", QJsonArray{mediaRef("Playlist", 6)}},
                            {"playlists.PlaylistVersionConnection.sg_sort_order", 1},
                            {"sg_uploaded_movie_mp4.Attachment.id", 1},
                            {"sg_uploaded_movie_mp4", QJsonObject{{"url", "/m/a.mov"}}}}));
    // Follows 2001 in sort order, so a value left over from the entity before would show up as its
    // name "named" or first frame 1001.
    versions.append(
        mediaVersion(2002, {{"playlists", QJsonArray{mediaRef("Playlist", 6)}},
                            {"playlists.PlaylistVersionConnection.sg_sort_order", 2},
                            {"sg_uploaded_movie_mp4.Attachment.id", 2},
                            {"sg_uploaded_movie_mp4", QJsonObject{{"url", "/m/b.mov"}}}}));
    signIn({{"Version", versions}});
    QString group = "Dailies";
    // No event loop runs between this call and the next one, so the first add can't have finished
    // when the second is made.
    client->AddVersionListToKorvala(12, 5, group, mediaDefaultFields, 1);
    // A second add while the first is in flight sends nothing.
    client->AddVersionListToKorvala(12, 5, group, mediaDefaultFields, 1);
    // The map has an entry for a playlist as long as its add is in flight, so an empty map marks
    // the end. 450 versions get a longer limit than waitFor's default of 15 seconds.
    ASSERT_TRUE(waitFor([&] { return client->activePlaylistsMap.empty(); }, 60000));
    settle();
    QList<int> pages;
    for (const QJsonObject& read : newReads()) {
        pages << read.value("paging").toObject().value("current_page").toInt();
    }
    // An exact list, so it covers two things: the pages are asked for in order, once each, and the
    // second add sent no read of its own.
    EXPECT_EQ((QList<int>{1, 2, 3}), pages);
    const QStringList lines = logLines();
    EXPECT_EQ(450, lines.filter("Playlist version added to Korvala: 5 ").size());
    EXPECT_TRUE(lines.contains("###### Playlist added to Korvala ######"));
    EXPECT_TRUE(lines.contains("PlaylistId: 5 NumVersionsFoundInPlaylist: 450 "
                               "NumVersionsInPlaylist: 450 NumVersionsAddedWithPreferredPath: 450"))
        << lines.join('\n').right(600).toStdString();
    EXPECT_EQ(450u, GetPlaylistController()->GetNumberOfMovies());

    // An error reply ends the add: the playlist can be added again.
    QString other = "Other";
    // Makes the site answer the next read with an error. command() returns once the site has
    // confirmed, so the fault is in place before the add sends its read.
    site->command("fault read exception");
    client->AddVersionListToKorvala(12, 6, other, mediaDefaultFields, 1);
    ASSERT_TRUE(waitFor([&] { return client->activePlaylistsMap.empty(); }));
    // The fault is used up by now. This add only sends a read if the failed one removed its entry
    // from the map; otherwise it would be turned away as a duplicate.
    client->AddVersionListToKorvala(12, 6, other, mediaDefaultFields, 1);
    ASSERT_TRUE(waitFor([&] { return client->activePlaylistsMap.empty(); }));
    settle();
    // The entity without keys takes nothing from the one before it.
    Movie* bare = GetPlaylistController()->GetMovieForShotgunVersionId(2002);
    // EmptyMovie() is what the lookup returns for an unknown version, so this has to hold before
    // the fields below mean anything.
    ASSERT_NE(Movie::EmptyMovie(), bare);
    // -1 stands for no first frame. 2001, the entity before it, has 1001.
    EXPECT_EQ(-1, bare->shotgunFirstFrame);
    EXPECT_TRUE(logLines().contains("Playlist version added to Korvala: 6 2002  /m/b.mov"));
    EXPECT_EQ(1001, GetPlaylistController()->GetMovieForShotgunVersionId(2001)->shotgunFirstFrame);
}

namespace {

//! A cut of the three shots (cut orders 3, 1, 2) and the handles it gives a movie from Flow
//! frame 993 of 116 frames.
struct SequenceCase {
    // First frame of the cut in Flow's numbering; -1 for a shot without a cut, which leaves the
    // movie untrimmed and is still valid.
    int cutIn;
    int cutOut;
    // Frames left out at the start of the movie; 0 when the cut begins before the movie does.
    int inHandle;
    int outHandle;
    // False when the cut reaches outside the movie's frames, which is expected to bring up one
    // message over the viewer.
    bool valid;
};

} // namespace

TEST_F(FlowMedia, SequenceMembersAreTrimmedToTheirCutsInCutOrder) {
    ViewController* view = GetViewController();
    // The last two cases overrun one end each. A cut out of 1200 lies 92 frames past 1108, so the
    // out handle is 0 while the in handle stays 8; a cut in of 900 lies 93 frames before 993, so
    // it is the other way round.
    const std::vector<SequenceCase> cases = {{1001, 1100, 8, 8, true},
                                             {-1, -1, 0, 0, true},
                                             {1001, 1200, 8, 0, false},
                                             {900, 1100, 0, 8, false}};
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutIn << "-" << c.cutOut);
        // The cases reuse sequence 20 and versions 301 to 303, so leftovers from the case before
        // would be found by the lookups. The controller is fetched again after the reset for the
        // same reason.
        ResetPlaylistControllerForTests();
        view->GetRenderTarget()->onScreenMessages.clear();
        PlaylistController* playlist = GetPlaylistController();
        ShotgunSequence sequence;
        sequence.id = 20;
        sequence.name = "sq";
        // The shots go in as 3, 1, 2, so the expected 301, 302, 303 can only come from sorting by
        // cutOrder, not from the order of insertion.
        for (int order : {3, 1, 2}) {
            ShotgunShot shot;
            shot.id = 30 + order;
            shot.name = QString("sh%1").arg(order);
            shot.cutOrder = order;
            shot.cutIn = c.cutIn;
            shot.cutOut = c.cutOut;
            shot.sequenceId = 20;
            shot.currentVersionId = 300 + order;
            sequence.shots.push_back(shot);
            Movie* movie = flowItem(300 + order);
            // A file path and a frame count make the movie stand for one that is loaded, which the
            // sequence needs before it can complete.
            movie->filePath = movie->sourceFilePath;
            movie->shotgunFirstFrame = 993;
            movie->totalNumberFrames = 116;
        }
        std::string name = "sq";
        // The item enters the playlist with a placeholder as its only member. The check below
        // replaces it with the real movies once the shots are ready.
        playlist->AddSeqeuenceFile({MovieIndex_SeqPlaceholder}, name, false, &sequence);
        client->AddPendingSequence(sequence);
        client->CheckPendingSequenceFiles();
        Movie* item = playlist->GetMovieForShotgunSequenceId(20);
        ASSERT_NE(Movie::EmptyMovie(), item);
        std::vector<int> order;
        for (unsigned int member : item->sequenceMembers) {
            Movie* movie = playlist->GetMovie(member);
            order.push_back(movie->shotgunVersionId);
            EXPECT_EQ(c.inHandle, movie->inHandle);
            EXPECT_EQ(c.outHandle, movie->outHandle);
        }
        EXPECT_EQ((std::vector<int>{301, 302, 303}), order);
        std::vector<int> members;
        // The item keeps its members twice: sequenceMembers holds playlist movie ids,
        // shotgunSequence.members holds version ids. Both must be in the same order.
        for (const ShotgunSequenceMember& member : item->shotgunSequence.members) {
            members.push_back(member.versionId);
        }
        EXPECT_EQ((std::vector<int>{301, 302, 303}), members);
        const auto& shown = view->GetRenderTarget()->onScreenMessages;
        // All three shots have the same bad cut, yet one message is expected: it is shown per
        // sequence, not per shot.
        EXPECT_EQ(c.valid ? 0u : 1u, shown.size());
        if (!c.valid && !shown.empty()) {
            EXPECT_EQ("Some versions are not valid for their cut.", shown.front().text);
        }
    }
}

// A check completes at most one sequence, so the four pending ones go 4, 3, 2 over two checks, and
// the two that can't complete stay until the time limit is applied.
TEST_F(FlowMedia, TwoReadySequencesCompleteOnTwoChecksAndOneThatNeverCanIsDropped) {
    PlaylistController* playlist = GetPlaylistController();
    ViewController* view = GetViewController();
    view->GetRenderTarget()->onScreenMessages.clear();
    // Adds a one-shot sequence in the order the client expects: first the playlist item with its
    // placeholder, then the pending entry. Shot ids and names come from the sequence id, so
    // sequence 23 has shot "sh230".
    auto sequenceOf = [&](int id, int versionId) {
        ShotgunSequence sequence;
        sequence.id = id;
        sequence.name = QString("sq%1").arg(id);
        ShotgunShot shot;
        shot.id = id * 10;
        shot.name = QString("sh%1").arg(id * 10);
        shot.sequenceId = id;
        shot.currentVersionId = versionId;
        sequence.shots.push_back(shot);
        std::string name = sequence.name.toStdString();
        playlist->AddSeqeuenceFile({MovieIndex_SeqPlaceholder}, name, false, &sequence);
        client->AddPendingSequence(sequence);
    };
    for (int version : {401, 402}) {
        Movie* movie = flowItem(version);
        movie->filePath = movie->sourceFilePath;
        movie->totalNumberFrames = 24;
    }
    sequenceOf(21, 401);
    sequenceOf(22, 402);
    // 23 waits on a shot with no version; 24 on a movie that is downloading.
    sequenceOf(23, -1);
    // Has no file path or frame count, and is marked as downloading: not ready yet, but still able
    // to become so.
    flowItem(404)->downloading = true;
    sequenceOf(24, 404);
    client->CheckPendingSequenceFiles();
    EXPECT_EQ(3u, client->pendingSequences.size());
    // The lookup returns a sequence with id -1 when the id is not pending.
    EXPECT_EQ(-1, client->GetSequenceFromPendingSequenceList(21).id);
    client->CheckPendingSequenceFiles();
    EXPECT_EQ(-1, client->GetSequenceFromPendingSequenceList(22).id);
    EXPECT_EQ(2u, client->pendingSequences.size());
    EXPECT_TRUE(view->GetRenderTarget()->onScreenMessages.empty());

    // Ten minutes on: the stuck one goes, named over the viewer; the downloading one waits.
    now += 601;
    client->CheckPendingSequenceFiles();
    // ASSERT, because the next line indexes the list.
    ASSERT_EQ(1u, client->pendingSequences.size());
    EXPECT_EQ(24, client->pendingSequences[0].id);
    ASSERT_EQ(1u, view->GetRenderTarget()->onScreenMessages.size());
    EXPECT_EQ("Sequence sq23 was not completed: shot sh230 has no cut, version or media.",
              view->GetRenderTarget()->onScreenMessages.front().text);
    // Dropping a sequence only ends the waiting; its playlist item stays in place with the member
    // it was added with.
    EXPECT_EQ(std::vector<unsigned int>{MovieIndex_SeqPlaceholder},
              playlist->GetMovieForShotgunSequenceId(23)->sequenceMembers)
        << "the item keeps its placeholder";
}

// Uses no site: completing the sequence is local work, and the outgoing session commands are
// caught by the recorder.
TEST_F(FlowMedia, ASequenceInASessionSendsItsMembersWithTheirHandles) {
    PlaylistController* playlist = GetPlaylistController();
    GetVexaController();
    Vexa* vexa = GetVexa();
    ShotgunSequence sequence;
    sequence.id = 20;
    sequence.name = "sq";
    ShotgunShot shot;
    shot.id = 31;
    shot.cutIn = 1001;
    shot.cutOut = 1100;
    shot.cutOrder = 1;
    shot.sequenceId = 20;
    shot.currentVersionId = 301;
    sequence.shots.push_back(shot);
    Movie* movie = flowItem(301);
    movie->filePath = movie->sourceFilePath;
    movie->shotgunFirstFrame = 993;
    // The same numbers as the first case of the trimming test: frames 993 to 1108 with a cut of
    // 1001 to 1100 give handles of 8 and 8.
    movie->totalNumberFrames = 116;
    std::string name = "sq";
    playlist->AddSeqeuenceFile({MovieIndex_SeqPlaceholder}, name, false, &sequence);
    client->AddPendingSequence(sequence);
    VexaSentRecorder sent;
    // In session only around the check, so that completing the sequence is what sends the command.
    vexa->inSession = true;
    client->CheckPendingSequenceFiles();
    vexa->inSession = false;
    const std::vector<std::string> commands = sent.commands();
    const auto at = std::find(commands.begin(), commands.end(), "SvrUpdateSyncSeqObjectWithId");
    ASSERT_NE(commands.end(), at);
    // commands() and message() share their numbering, so the position found in one picks the
    // message from the other.
    const JSONParseResult message = sent.message(static_cast<std::size_t>(at - commands.begin()));
    ASSERT_EQ(3u, message.args.size());
    EXPECT_EQ("sq", message.args[0]);
    // The members travel as JSON text in the second argument, by playlist movie id. Comparing
    // parsed objects keeps key order and spacing out of the test.
    EXPECT_EQ(QJsonObject({{"Sequence", QJsonArray{QJsonObject{{"movieIndex", int(movie->id)},
                                                               {"inHandle", 8},
                                                               {"outHandle", 8}}}}}),
              QJsonDocument::fromJson(QByteArray::fromStdString(message.args[1])).object());
}

// The site has 1000 to 1200 in playlist 5, while the session has 1000 to 1199 without 1005, plus
// 1300. A right refresh therefore adds 1200, removes 1300 and leaves 1005 out.
TEST_F(FlowMedia, APlaylistRefreshWaits120SecondsAndHandsOverEveryIdItFound) {
    QJsonArray versions;
    for (int i = 0; i < 201; ++i) {
        versions.append(mediaVersion(
            1000 + i,
            {{"cached_display_name", QString("v%1").arg(i)},
             {"playlists", QJsonArray{mediaRef("Playlist", 5)}},
             {"playlists.PlaylistVersionConnection.sg_sort_order", i},
             {"entity", mediaRef("Shot", 40)},
             {"sg_uploaded_movie_mp4.Attachment.id", i},
             {"sg_uploaded_movie_mp4", QJsonObject{{"url", QString("/m/%1.mov").arg(i)}}}}));
    }
    signIn({{"Version", versions}});
    GetApplicationState()->shotgunPlaylistUpdateMode = 1;
    PlaylistController* playlist = GetPlaylistController();
    // The session holds all but the last; 1005 the user removed; 1300 left the Flow playlist.
    for (int i = 0; i < 200; ++i) {
        flowItem(1000 + i, 5);
    }
    // The controller remembers the version after the item is gone; that memory is what keeps the
    // refresh from bringing it back.
    playlist->RemoveMovie(playlist->GetMovieForShotgunVersionId(1005)->id, false);
    ASSERT_TRUE(playlist->MovieDidExistForShotgunVersion(1005));
    flowItem(1300, 5);

    // A refresh whose reply brings no results keeps its entry for 120 s.
    site->command("fault read exception");
    // Puts an entry for playlist 5 in the map at the current `now`. Unlike an add, a refresh
    // answered with an error leaves that entry behind.
    client->UpdatePlayList(5, 12);
    settle();
    // 100 seconds is still within the 120, so the next refresh is refused without a read.
    now += 100;
    client->UpdatePlayList(5, 12);
    settle();
    EXPECT_EQ(1, newReads().size()) << "nothing sent while it is pending";
    EXPECT_EQ(
        (QStringList{"Updating playlist: 5", "Not updating playlist as pending. PlaylistId: 5"}),
        logLines());

    QFile::remove(logPath());
    // 100 + 21 = 121 seconds since the entry was made, so it now counts as stale and the refresh
    // goes through.
    now += 21;
    client->UpdatePlayList(5, 12);
    ASSERT_TRUE(waitFor([&] { return client->activePlaylistsMap.empty(); }));
    settle();
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ("Entry in activePlaylistsMap stale for playlist: 5", lines[0]);
    EXPECT_EQ("Updating playlist: 5", lines[1]);
    QString ids;
    // All 201 ids across both pages, with a comma after the last one too. The list must be
    // complete because versions missing from it are taken as gone from the playlist and removed
    // from the session.
    for (int i = 0; i < 201; ++i) {
        ids += QString::number(1000 + i) + ",";
    }
    EXPECT_TRUE(lines.contains("New playlist: [" + ids + "]")) << lines.join('\n').toStdString();
    // Pages 1 and 2 of "entity", then one add: the new version, not the removed one.
    QStringList asked;
    // mid(1) leaves out the read that met the fault.
    for (const QJsonObject& read : newReads().mid(1)) {
        asked << read.value("return_fields").toArray().at(0).toString() + " " +
                     QString::number(read.value("paging").toObject().value("current_page").toInt());
    }
    // Only one add follows the two pages, which shows that neither the versions already present
    // nor 1005 were asked for again.
    EXPECT_EQ((QStringList{"entity 1", "entity 2", "sg_uploaded_movie_image 1"}), asked);
    EXPECT_TRUE(lines.contains("Version added to Korvala: 1200 v200 /m/200.mov") ||
                lines.contains("Playlist version added to Korvala: 5 1200 v200 /m/200.mov"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(playlist->MovieExistForShotgunVersion(1005)) << "removed by the user, stays so";
    EXPECT_FALSE(playlist->MovieExistForShotgunVersion(1300)) << "gone from the Flow playlist";
    EXPECT_TRUE(boxes.join('\n').contains("Media Removed From Session"));

    // A refresh that gets no answer at all ends: the next one goes at once.
    site->command("fault read drop");
    client->UpdatePlayList(5, 12);
    // Here the entry goes as soon as the request fails, with no change to `now`, in contrast to
    // the error reply above that held it for 120 seconds.
    ASSERT_TRUE(waitFor([&] { return client->activePlaylistsMap.empty(); }));
    EXPECT_TRUE(
        logLines().contains("Error updating playlist, will try again next time. PlaylistID: 5"));
}

TEST_F(FlowMedia, ALinkRefreshRepointsTheVersionsItemsAtItsFreshSignedLink) {
    // The movie's name is the key the "$MOVIE:" value below refers to; the site answers with a
    // signed link to /media/v700.mp4 in its place.
    const QJsonObject movies{{"v700.mp4", QJsonObject{}}};
    signIn(
        {{"Version", QJsonArray{mediaVersion(700, {{"sg_uploaded_movie_mp4",
                                                    QJsonObject{{"url", "$MOVIE:v700.mp4"}}}})}}},
        movies);
    // Starts with an outdated link in its transfer account, so the new url below can only come
    // from the refresh.
    Movie* item = flowItem(700);
    item->fileTransferAccount = std::make_shared<FileTransferAccount>();
    item->fileTransferAccount->url = QUrl("https://127.0.0.1:9/old.mp4");
    item->filePath = "/local/copy.mp4";

    // Custom fields that give nothing: one line, then the defaults, which find the link.
    client->UpdateMovieURL(700, "sg_none");
    settle();
    EXPECT_TRUE(logLines().contains("Could not update url for version: 700, nothing found in "
                                    "custom fields.[sg_none]. Trying default"))
        << logLines().join('\n').toStdString();
    const QUrl url = item->fileTransferAccount->url;
    EXPECT_EQ(QString("/media/v700.mp4"), url.path());
    EXPECT_TRUE(url.query().contains("Signature=")) << url.toString().toStdString();

    // The signed link serves the movie, a range of it too.
    QNetworkAccessManager http;
    // Fetches the link and returns the HTTP status and the number of bytes. An empty range asks
    // for the whole movie. The body is read only after waiting for the reply to finish.
    auto get = [&](const QByteArray& range) {
        QNetworkRequest request(url);
        if (!range.isEmpty()) {
            request.setRawHeader("Range", range);
        }
        QNetworkReply* reply = http.get(request);
        waitFor([&] { return reply->isFinished(); });
        const QPair<int, qint64> answer(
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->readAll().size());
        reply->deleteLater();
        return answer;
    };
    const QPair<int, qint64> whole = get({});
    EXPECT_EQ(200, whole.first);
    EXPECT_GT(whole.second, 1000);
    // Both ends of a byte range are included, so 0-99 is 100 bytes, and 206 is the status for
    // partial content.
    EXPECT_EQ((QPair<int, qint64>(206, 100)), get("bytes=0-99"));

    // A version the site lacks is logged by the id asked for.
    QFile::remove(logPath());
    client->UpdateMovieURL(777, mediaDefaultFields);
    // A field list of 300 bytes goes whole into the read and the log.
    QStringList many;
    // Names are padded to two digits, sg_field_00 to sg_field_29, so the list is 30 * 11
    // characters plus 29 commas, 359 bytes.
    for (int i = 0; i < 30; ++i) {
        many << QString("sg_field_%1").arg(i, 2, 10, QChar('0'));
    }
    const QString longList = many.join(',');
    ASSERT_GT(longList.toUtf8().size(), 300);
    // Lets the reads for the first 777 request finish before they are counted, so that
    // newReads()[0] is the one with the long list.
    settle();
    reads = site->calls("read").size();
    client->UpdateMovieURL(777, longList);
    settle();
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("Could not update url for version: 777, nothing found in "
                               "default fields. [" +
                               QString(mediaDefaultFields) + "]"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Could not update url for version: 777, nothing found in "
                               "custom fields.[" +
                               longList + "]. Trying default"));
    ASSERT_FALSE(newReads().isEmpty());
    EXPECT_EQ(30, newReads()[0].value("return_fields").toArray().size());
}

// Sets up six items that differ in owner, host and version, takes ownership, gives it up again,
// and checks both the messages sent and the owners left. Running it in and out of a session shows
// that the local change is the same and only the messages depend on the session.
TEST_F(FlowMedia, TakingAndGivingUpOwnershipTellTheSession) {
    struct Item {
        const char* owner;
        const char* host;
        int versionId;
        // Whether TakeOwnershipOfFiles is expected to claim the item.
        bool taken;
    };
    // With the host id "site-a", 101 is taken because hosts match regardless of case, and 102
    // because it has no owner. 103 is already ours, 104 has an empty owner, 105 lies on another
    // host and the last has no version, so the count is 2.
    const std::vector<Item> items = {
        {"other", "SITE-A", 101, true},  {"NO_OWNER", "", 102, true},
        {"me", "site-a", 103, false},    {"", "site-a", 104, false},
        {"other", "site-b", 105, false}, {"other", "site-a", -1, false}};
    for (const bool inSession : {true, false}) {
        SCOPED_TRACE(inSession);
        ResetPlaylistControllerForTests();
        for (const Item& item : items) {
            flowItem(item.versionId, 7, item.owner, item.host);
        }
        GetVexaController();
        VexaSentRecorder sent;
        // A token is required; the last lines of the test clear it and get -1 instead of a count.
        client->sessionToken = "T";
        client->hostId = "site-a";
        GetVexa()->inSession = inSession;
        EXPECT_EQ(2, client->TakeOwnershipOfFiles());
        client->RelinquishOwnershipOfFiles();
        GetVexa()->inSession = false;
        // Arguments are version, project, playlist, owner and host. Two messages announce the
        // files taken, then three give up those two and 103, which was owned from the start.
        // Outside a session the list stays empty.
        std::vector<std::vector<std::string>> expected;
        if (inSession) {
            expected = {{"101", "12", "7", "me", "site-a"},
                        {"102", "12", "7", "me", "site-a"},
                        {"101", "12", "7", "NO_OWNER", "site-a"},
                        {"102", "12", "7", "NO_OWNER", "site-a"},
                        {"103", "12", "7", "NO_OWNER", "site-a"}};
        }
        std::vector<std::vector<std::string>> found;
        for (std::size_t i = 0; i < sent.texts.size(); ++i) {
            // The recorder holds whatever was sent, so other commands are passed over.
            if ("ShotgunVersion" == sent.message(i).command) {
                found.push_back(sent.message(i).args);
            }
        }
        EXPECT_EQ(expected, found);
        PlaylistController* playlist = GetPlaylistController();
        // Positions follow the order in which the items were added, so they index `items`
        // directly; the bound must match its length.
        for (int position = 0; position < 6; ++position) {
            const Item& item = items[static_cast<std::size_t>(position)];
            // Files taken above and files owned before both end as NO_OWNER; the others keep the
            // owner they started with.
            const bool wasOwn = item.taken || std::string("me") == item.owner;
            EXPECT_EQ(wasOwn && item.versionId != -1 ? "NO_OWNER" : std::string(item.owner),
                      playlist->GetMoviePlaylistPosition(position)->shotgunOwnerId);
        }
    }
    client->sessionToken.clear();
    EXPECT_EQ(-1, client->TakeOwnershipOfFiles());
}
