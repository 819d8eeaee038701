// Session files: the document written from the playlist and read back into it, the file saved
// and opened, and the auto-save names.
#include "app/core/applicationcontroller.h"
#include "app/core/filehash.h"
#include "app/core/localpath.h"
#include "app/annotations/displaystore.h"
#include "app/core/filetransferaccount.h"
#include "app/playlist/group.h"
#include "app/session/sessionload.h"
#include "app/transfer/downloadcontroller.h"
#include "tests/app/playlist/playlisttestsupport.h"
#include "tests/app/session/boxrecorder.h"
#include "tests/app/session/vexasentrecorder.h"
#include "tests/app/support/logrecorder.h"
#include "tests/fakes/httpstestserver.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <tuple>

namespace {

QJsonObject documentOf(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

std::vector<std::string> namesOf(const QJsonObject& document) {
    std::vector<std::string> names;
    for (const QJsonValue& movie : document.value("movies").toArray()) {
        names.push_back(movie.toObject().value("name").toString().toStdString());
    }
    return names;
}

std::string shortHashOf(const std::string& path) {
    char hash[64] = {};
    GetShortHashForFile(path.c_str(), hash);
    return hash;
}

//! A session document of the given media objects and groups.
QByteArray documentWith(const QJsonArray& movies, const QJsonArray& groups = {}) {
    QJsonObject root;
    root["movies"] = movies;
    root["groups"] = groups;
    return QJsonDocument(root).toJson();
}

QJsonObject entry(const QString& name, const std::string& path, const std::string& hash) {
    QJsonObject object;
    object["name"] = name;
    object["filePath"] = QString::fromStdString(path);
    object["sourceFilePath"] = QString::fromStdString(path);
    object["hash"] = QString::fromStdString(hash);
    return object;
}

class SessionFile : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        DownloadController::instance.reset();
    }
    void TearDown() override {
        DownloadController::instance.reset();
        PlaylistTest::TearDown();
    }

    static Movie* item(const std::string& path, const std::string& name) {
        return GetPlaylistController()->NewMovie(path, name);
    }
    static VexaController* controller() { return GetVexaController(); }
};

TEST_F(SessionFile, TheDocumentPutsSequencesLastAndLeavesPublishedAssetsOut) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* sequence = item("", "Cut");
    Movie* first = item("/media/a.mov", "A");
    Movie* second = item("/media/b.mov", "B");
    first->SetHash("hash-a");
    second->SetHash("hash-b");
    sequence->sequenceMembers = {first->id, second->id};
    item("/media/temp.mov", "Publishing")->mireloAssetId = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_7";
    item("/media/pub.mov", "Published")->mireloAssetId = "asset-1";
    item("/media/short.mov", "Short")->mireloAssetId = "MIRELO_FILE";
    Movie* drawnOn = item("/media/drawn.mov", "Drawn on");
    drawnOn->mireloAssetId = "asset-2";
    DisplayStore* store = GetDisplayStore();
    for (const bool toPost : {true, false}) {
        auto* square = new DisplayStoreEntrySquare;
        square->id = toPost ? "to-post" : "posted";
        square->movieId = drawnOn->id;
        square->toSave = toPost;
        store->AddDisplayEntry(square, false);
    }
    QString shots = "Shots";
    playlist->AddGroup(shots);
    playlist->AddMovieToGroup(shots, first->id);

    const QByteArray text = controller()->SaveSessionToText();
    EXPECT_LT(text.indexOf("\"groups\""), text.indexOf("\"movies\""));
    EXPECT_TRUE(text.contains("\n    \"groups\": [")) << "indented";
    const QJsonObject document = documentOf(text);
    // A published asset is in the file only while it holds drawings still to post.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "Publishing", "Drawn on", "Cut"}),
              namesOf(document));
    const QJsonArray drawn =
        document.value("movies").toArray()[3].toObject().value("annotations").toArray();
    ASSERT_EQ(1, drawn.size());
    EXPECT_EQ("to-post", drawn[0].toObject().value("id").toString());
    const QJsonObject cut = document.value("movies").toArray().last().toObject();
    EXPECT_EQ(QJsonArray({"hash-a", "hash-b"}), cut.value("sequenceMembersHashes").toArray());
    EXPECT_EQ("", cut.value("hash").toString());
    EXPECT_EQ("MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_7",
              document.value("movies").toArray()[2].toObject().value("mireloAssetId").toString());
    const QJsonArray groups = document.value("groups").toArray();
    ASSERT_EQ(1, groups.size());
    EXPECT_EQ("Shots", groups[0].toObject().value("name").toString());
    EXPECT_EQ(1, groups[0].toObject().value("movieUUIDList").toArray().size());
}

TEST_F(SessionFile, DrawingsNotesAndMarkersComeBackAndNoSecretIsWritten) {
    DisplayStore* store = GetDisplayStore();
    Movie* film = item("/nowhere/film.mov", "Film");
    auto account = std::make_shared<FileTransferAccount>();
    account->scheme = "https";
    account->url = QUrl("https://reviewer:hunter2@files.example.com/film.mov");
    film->fileTransferAccount = account;
    auto* square = new DisplayStoreEntrySquare;
    square->id = "sq";
    square->movieId = film->id;
    square->frameNumber = 4;
    square->setP1X(0.1F);
    square->setP1Y(0.2F);
    square->setP2X(0.6F);
    square->setP2Y(0.7F);
    store->AddDisplayEntry(square, false);
    auto* laser = new DisplayStoreEntryLaser;
    laser->id = "laser";
    laser->movieId = film->id;
    laser->frameNumber = 4;
    laser->points.push_back({1.0F, 0.5F, 0.5F});
    store->AddDisplayEntry(laser, false);
    auto* note = new DisplayStoreEntryNote;
    note->id = "note";
    note->movieId = film->id;
    note->frameNumber = 4;
    note->text = "Too dark";
    store->AddNote(note);
    store->AddMarker(film->id, 9);

    const QByteArray text = controller()->SaveSessionToText();
    EXPECT_FALSE(text.contains("hunter2")) << text.toStdString();
    const QJsonArray annotations =
        documentOf(text).value("movies").toArray()[0].toObject().value("annotations").toArray();
    EXPECT_EQ(1, annotations.size()) << "the laser has no record";

    ResetPlaylistControllerForTests();
    ResetDisplayStoreForTests();
    ASSERT_TRUE(controller()->LoadSessionFromText(text));
    store = GetDisplayStore();
    const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
    ASSERT_EQ(1U, order.size());
    ASSERT_EQ(1U, store->entries.size());
    const DisplayStoreEntryBase* back = store->entries.front();
    EXPECT_EQ(order[0], back->movieId);
    EXPECT_EQ(4, back->frameNumber);
    ASSERT_NE(nullptr, store->GetNote(order[0], 4));
    EXPECT_EQ("Too dark", store->GetNote(order[0], 4)->text);
    EXPECT_TRUE(store->HasMarkers(order[0]));
}

TEST_F(SessionFile, ARecordedPathStaysOnlyWhenItCanStillBeTheFile) {
    const std::string file = writeFile("here.mov", 3);
    const std::string hash = shortHashOf(file);
    const struct {
        const char* name;
        std::string path;
        std::string hash;
        bool kept;
    } rows[] = {
        {"no path", "", "h", true},
        {"no hash", file, "", false},
        {"the same file", file, hash, true},
        {"another file at the path", file, "other-hash", false},
        {"no file at the path", "/nowhere/gone.mov", "h", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject object;
        object["filePath"] = QString::fromStdString(row.path);
        VexaController::CheckLocalFilePathIsValid(object, row.path, row.hash);
        EXPECT_EQ(row.kept ? QString::fromStdString(row.path) : QString(),
                  object.value("filePath").toString());
    }
}

TEST_F(SessionFile, LoadingAddsOnlyWhatThePlaylistLacks) {
    PlaylistController* playlist = GetPlaylistController();
    const std::string pdf = writeFile("first.pdf", 1);
    QJsonObject first = entry("First", pdf, shortHashOf(pdf));
    first["lastDisplayedFrame"] = 7;
    QJsonObject tracked = entry("Tracked", "", "");
    tracked["orvaneAssetVersionId"] = "av-1";
    QJsonObject bare = entry("Bare", "", "");
    const QByteArray text = documentWith({first, tracked, bare});

    ASSERT_TRUE(controller()->LoadSessionFromText(text));
    std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    ASSERT_EQ(3U, order.size());
    EXPECT_EQ(pdf, playlist->GetMovie(order[0])->filePath);
    EXPECT_EQ(order[0], current()) << "the first item is current";
    ASSERT_EQ(1U, loads.size());
    EXPECT_EQ(std::make_pair(order[0], 7), loads[0]) << "at its last displayed frame";

    // Again: the hashed and the tracked items are held; only the bare one comes again, and
    // the current item stays.
    MessageBoxes::RecordedForTests().clear();
    ASSERT_TRUE(controller()->LoadSessionFromText(text));
    order = playlist->GetPlaylistOrder();
    ASSERT_EQ(4U, order.size());
    EXPECT_EQ("Bare", playlist->GetMovie(order[3])->name);
    EXPECT_EQ(order[0], current());
    EXPECT_TRUE(MessageBoxes::RecordedForTests().contains("First"));

    EXPECT_FALSE(controller()->LoadSessionFromText("not json {"));
    EXPECT_EQ(4U, playlist->GetPlaylistOrder().size());
}

// The members of a sequence the playlist holds already take the document's handles, so the
// sequence plays as it was saved; a held item that is no member keeps its own.
TEST_F(SessionFile, HeldMembersOfASequenceTakeTheDocumentsHandles) {
    PlaylistController* playlist = GetPlaylistController();
    const std::string a = writeFile("a.pdf", 1);
    const std::string b = writeFile("b.pdf", 2);
    Movie* member = item(a, "A");
    member->SetHash(shortHashOf(a));
    Movie* other = item(b, "B");
    other->SetHash(shortHashOf(b));
    member->inHandle = member->outHandle = other->inHandle = other->outHandle = 0;
    QJsonObject first = entry("A", a, shortHashOf(a));
    first["inHandle"] = 5;
    first["outHandle"] = 7;
    QJsonObject second = entry("B", b, shortHashOf(b));
    second["inHandle"] = 3;
    second["outHandle"] = 4;
    QJsonObject cut;
    cut["name"] = "Cut";
    cut["sequenceMembersHashes"] = QJsonArray({QString::fromStdString(shortHashOf(a))});
    ASSERT_TRUE(controller()->LoadSessionFromText(documentWith({first, second, cut})));
    EXPECT_EQ(5, member->inHandle);
    EXPECT_EQ(7, member->outHandle);
    EXPECT_EQ(0, other->inHandle) << "not a member of the document's sequence";
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    ASSERT_EQ(3U, order.size());
    EXPECT_EQ(std::vector<unsigned int>{member->id}, playlist->GetMovie(order[2])->sequenceMembers);
    // The sequence's timeline file goes with the case: the run's temporary folder is shared.
    QFile::remove(QString::fromStdString(playlist->GetMovie(order[2])->sourceFilePath));
}

// A sequence of more members than a sequence can have is not loaded and the user is told why:
// 200,000 members (12 MB of file) took a gigabyte of memory and wrote a 470 MB timeline.
TEST_F(SessionFile, ASequenceOfMoreMembersThanASequenceCanHaveIsRefusedWithItsReason) {
    BoxRecorder boxes;
    PlaylistController* playlist = GetPlaylistController();
    const std::string pdf = writeFile("shot.pdf", 1);
    const std::string hash = shortHashOf(pdf);
    QJsonArray members;
    for (std::size_t i = 0; i <= MediaController::kMaxSequenceMembers; ++i) {
        members.append(QString::fromStdString(hash));
    }
    QJsonObject cut;
    cut["name"] = "Long cut";
    cut["sequenceMembersHashes"] = members;
    ASSERT_TRUE(controller()->LoadSessionFromText(documentWith({entry("Shot", pdf, hash), cut})));
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    ASSERT_EQ(1U, order.size());
    EXPECT_EQ("Shot", playlist->GetMovie(order[0])->name);
    EXPECT_EQ(std::vector<std::string>{"Load Session / The sequence 'Long cut' has 20001 members, "
                                       "more than the 20000 a sequence can have: it was not "
                                       "loaded."},
              boxes.shown);
    const QDir temp(GetApplicationController()->GetKorvalaTempPath());
    EXPECT_TRUE(temp.entryList({"mirelo-media-*.otio"}, QDir::Files).isEmpty());
}

// The reviewer comes back where the session was saved: the current item (the fourth) at its
// frame, and the drawings of a comment that were on screen shown again; a comment whose
// drawings were not shown stays so. A document without the current item opens its first.
TEST_F(SessionFile, TheCurrentItemItsFrameAndTheShownCommentDrawingsComeBack) {
    PlaylistController* playlist = GetPlaylistController();
    DisplayStore* store = GetDisplayStore();
    std::vector<Movie*> items;
    for (int i = 0; i < 5; ++i) {
        const std::string pdf = writeFile(QString("review-%1.pdf").arg(i), 20 + i);
        Movie* movie = item(pdf, "Review " + std::to_string(i));
        movie->SetHash(shortHashOf(pdf));
        movie->lastDisplayedFrame = 3;
        items.push_back(movie);
    }
    MediaController* media = GetMediaController();
    ASSERT_TRUE(media->LoadMedia(items[3]->id, 50));
    media->currentMedia->Media_SetCurrentFrameIndex(50);
    ASSERT_EQ(items[3]->id, current());
    // Two comments on that frame, each with a stroke; the first one's drawings are shown.
    const auto comment = [&](const char* id, const char* segment) {
        auto* note = new DisplayStoreEntryNote;
        note->id = id;
        note->mireloSegmentId = segment;
        note->movieId = items[3]->id;
        note->frameNumber = 50;
        note->text = id;
        // The comment's record of a red stroke, as the store writes one.
        DisplayStoreEntryLine stroke(0);
        stroke.id = std::string(id) + "-stroke";
        stroke.movieId = items[3]->id;
        stroke.frameNumber = 50;
        stroke.r = 255;
        stroke.lineWidth = 4;
        stroke.points = {{1.0F, 0.2F, 0.3F}, {1.0F, 0.6F, 0.7F}};
        note->annotations = QJsonArray{stroke.getMireloJsonObject()};
        EXPECT_TRUE(store->AddNote(note));
        return note;
    };
    DisplayStoreEntryNote* shown = comment("shown", "local-1");
    comment("hidden", "local-2");
    store->AddCommentDrawings(shown->annotations, items[3]->id, 50, 0, "local-1", false);
    const auto commentDrawings = [](unsigned int movie, const std::string& segment) {
        DisplayStore* s = GetDisplayStore();
        return std::count_if(s->entries.begin(), s->entries.end(), [&](DisplayStoreEntryBase* e) {
            return e->movieId == movie && 50 == e->frameNumber && e->mireloSegmentId == segment;
        });
    };
    ASSERT_GT(commentDrawings(items[3]->id, "local-1"), 0) << "the record makes a drawing";
    const QByteArray text = controller()->SaveSessionToText();
    const QJsonObject saved = documentOf(text).value("current").toObject();
    EXPECT_EQ(3, saved.value("movie").toInt());
    EXPECT_EQ(50, saved.value("frame").toInt());
    std::map<QString, int> levels;
    for (const QJsonValue note : documentOf(text)["movies"][3]["notes"].toArray()) {
        levels[note["id"].toString()] = note["drawingsVisibility"].toInt(-1);
    }
    EXPECT_EQ((std::map<QString, int>{{"hidden", 0}, {"shown", 1}}), levels);

    ResetPlaylistControllerForTests();
    ResetDisplayStoreForTests();
    ResetMediaControllerForTests();
    SetPdfBackEndForTests([this]() -> MediaBase* { return new RecordingMedia(loads); });
    loads.clear();
    ASSERT_TRUE(controller()->LoadSessionFromText(text));
    // The controller was made anew: its record is fetched again.
    playlist = GetPlaylistController();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    ASSERT_EQ(5U, order.size());
    // Only the fourth item opens, at frame 50: the first is not opened on the way.
    EXPECT_EQ(order[3], current());
    EXPECT_EQ((std::vector<std::pair<unsigned int, int>>{{order[3], 50}}), loads);
    store = GetDisplayStore();
    EXPECT_GT(commentDrawings(order[3], "local-1"), 0) << "shown as when it was saved";
    EXPECT_EQ(0, commentDrawings(order[3], "local-2"));
    QString shownId = "shown";
    QString hiddenId = "hidden";
    ASSERT_NE(nullptr, store->GetNote(shownId));
    ASSERT_NE(nullptr, store->GetNote(hiddenId));

    // The same document without the added key opens as before: the first item at its frame,
    // the comments' drawings waiting to be picked.
    QJsonObject older = documentOf(text);
    older.remove("current");
    QJsonArray movies = older.value("movies").toArray();
    for (qsizetype i = 0; i < movies.size(); ++i) {
        QJsonObject movie = movies[i].toObject();
        QJsonArray notes = movie.value("notes").toArray();
        for (qsizetype n = 0; n < notes.size(); ++n) {
            QJsonObject note = notes[n].toObject();
            note.remove("drawingsVisibility");
            notes[n] = note;
        }
        movie["notes"] = notes;
        movies[i] = movie;
    }
    older["movies"] = movies;
    ResetPlaylistControllerForTests();
    ResetDisplayStoreForTests();
    ResetMediaControllerForTests();
    SetPdfBackEndForTests([this]() -> MediaBase* { return new RecordingMedia(loads); });
    loads.clear();
    ASSERT_TRUE(controller()->LoadSessionFromText(QJsonDocument(older).toJson()));
    playlist = GetPlaylistController();
    const std::vector<unsigned int> again = playlist->GetPlaylistOrder();
    ASSERT_EQ(5U, again.size());
    EXPECT_EQ(again[0], current());
    EXPECT_EQ((std::vector<std::pair<unsigned int, int>>{{again[0], 3}}), loads);
    EXPECT_EQ(0, commentDrawings(again[3], "local-1"));
    ASSERT_NE(nullptr, GetDisplayStore()->GetNote(shownId));
}

TEST_F(SessionFile, GroupsMergeByNameAndTheAllFilesGroupIsNotTaken) {
    PlaylistController* playlist = GetPlaylistController();
    QString shots = "Shots";
    playlist->AddGroup(shots);
    playlist->GetGroup(shots)->movieUUIDList = {"u1"};
    QJsonObject known;
    known["name"] = "Shots";
    known["movieUUIDList"] = QJsonArray({"u1", "u2"});
    known["movieHashList"] = QJsonArray({"h1"});
    QJsonObject all;
    all["name"] = "All Files";
    QJsonObject fresh;
    fresh["name"] = "Plates";
    ASSERT_TRUE(controller()->LoadSessionFromText(documentWith({}, {known, all, fresh})));
    EXPECT_EQ((std::vector<std::string>{"u1", "u2", "h1"}),
              playlist->GetGroup(shots)->movieUUIDList);
    EXPECT_FALSE(playlist->IsGroupValid("All Files"));
    EXPECT_TRUE(playlist->IsGroupValid("Plates"));
}

TEST_F(SessionFile, InASessionItemsGoThroughTheSession) {
    VexaSentRecorder sent;
    GetVexa()->inSession = true;
    QJsonObject clip = entry("Clip", "/nowhere/clip.mov", "hash-c");
    QJsonObject cut = entry("Cut", "", "");
    cut["sequenceMembersHashes"] = QJsonArray({"hash-c"});
    QJsonObject group;
    group["name"] = "Shots";
    ASSERT_TRUE(controller()->LoadSessionFromText(documentWith({clip, cut}, {group})));
    PlaylistController* playlist = GetPlaylistController();
    EXPECT_TRUE(playlist->GetPlaylistOrder().empty()) << "the server's answer adds them";
    EXPECT_EQ((std::vector<std::string>{"SvrAddPlaylistGroup", "SvrAddSyncObject",
                                        "SvrAddSyncSeqObject", "SvrResolveGroupHashes"}),
              sent.commands());
    ASSERT_EQ(2U, playlist->GetPendingMovies().size());
    const PlaylistController::AddMovieArgs& sequence = playlist->GetPendingMovies()[1];
    EXPECT_EQ(0U, sequence.filePath.rfind("file://someSequeneFile_", 0));
    EXPECT_EQ(std::vector<unsigned int>{MovieIndex_SeqPlaceholder}, sequence.sequenceMembers);
    EXPECT_EQ("Cut", sequence.movieJson.value("name").toString());
}

namespace {

//! What a cancelled load must leave as it was: the items in order, the current one, the groups
//! with their members and stored identities, the drawings, and no item recorded as removed.
struct PlaylistState {
    std::vector<std::string> names;
    unsigned int current = 0;
    std::vector<std::tuple<QString, std::vector<unsigned int>, std::vector<std::string>>> groups;
    size_t drawings = 0;
    size_t removed = 0;

    static PlaylistState now() {
        PlaylistController* playlist = GetPlaylistController();
        PlaylistState state;
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            state.names.push_back(playlist->GetMovie(id)->name);
        }
        state.current = GetMediaController()->currentMovieId;
        for (const Group& group : *playlist->GetGroups()) {
            state.groups.emplace_back(group.name, group.movieIds, group.movieUUIDList);
        }
        state.drawings = GetDisplayStore()->entries.size();
        state.removed = playlist->GetRemovedMovies().size();
        return state;
    }
    bool operator==(const PlaylistState&) const = default;
};

} // namespace

TEST_F(SessionFile, ALoadCancelledHalfwayLeavesThePlaylistAsBefore) {
    PlaylistController* playlist = GetPlaylistController();
    QJsonObject known;
    known["name"] = "Shots";
    known["movieUUIDList"] = QJsonArray({"u-new"});
    QJsonObject fresh;
    fresh["name"] = "Plates";
    const std::string pdf = writeFile("first.pdf", 1);
    QJsonArray movies;
    movies.append(entry("Loaded first", pdf, shortHashOf(pdf)));
    for (int i = 0; i < 6; ++i) {
        movies.append(entry(QString("Bare %1").arg(i), "", ""));
    }
    const QByteArray text = documentWith(movies, {known, fresh});

    // Into an empty playlist (its first item becomes current) and into one that holds an item
    // in a group.
    for (const bool holding : {false, true}) {
        SCOPED_TRACE(holding ? "a playlist holding an item" : "an empty playlist");
        GetPlaylistController()->ClearPlaylist();
        ResetPlaylistControllerForTests();
        if (holding) {
            Movie* held = item("/nowhere/held.mov", "Held");
            QString shots = "Shots";
            playlist = GetPlaylistController();
            playlist->AddGroup(shots);
            playlist->AddMovieToGroup(shots, held->id);
            playlist->ChangeToMovie(held->id);
            ASSERT_EQ(held->id, current());
        }
        playlist = GetPlaylistController();
        const PlaylistState before = PlaylistState::now();

        SessionLoad load(QJsonDocument::fromJson(text));
        ASSERT_TRUE(load.Cancellable());
        EXPECT_EQ(7, load.Entries());
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(load.Step(0)) << "one entry a slice of no time";
        }
        EXPECT_EQ(3, load.EntriesRead());
        EXPECT_EQ(before.names.size() + 3, playlist->GetPlaylistOrder().size());
        EXPECT_TRUE(playlist->IsGroupValid("Plates"));
        load.Cancel();
        EXPECT_EQ(before, PlaylistState::now());
        EXPECT_FALSE(playlist->IsGroupValid("Plates"));

        // The same document loaded whole afterwards adds every entry: nothing of the cancelled
        // load is taken for an item already held.
        ASSERT_TRUE(controller()->LoadSessionFromText(text));
        EXPECT_EQ(before.names.size() + 7, playlist->GetPlaylistOrder().size());
    }
}

TEST_F(SessionFile, AFileOpenedInTurnsEndsAsOneOpenedWhole) {
    ApplicationState* state = GetApplicationState();
    for (int i = 0; i < 3; ++i) {
        item(QString("/nowhere/%1.mov").arg(i).toStdString(), "Item " + std::to_string(i));
    }
    const std::string path = folder.filePath("review.mvs").toStdString();
    ASSERT_TRUE(controller()->SaveSession(path));
    const QByteArray digest = state->sessionDigest;
    ResetPlaylistControllerForTests();
    state->sessionDigest.clear();
    state->lastUsedSessionFilePath.clear();

    struct Outcome {
        bool called = false;
        bool loaded = false;
        QString why;
    };
    const auto open = [](const std::string& file) {
        auto outcome = std::make_shared<Outcome>();
        controller()->OpenSessionFileInTurns(file, [outcome](bool loaded, const QString& why) {
            *outcome = {true, loaded, why};
        });
        EXPECT_TRUE(mirelo::test::waitUntil([outcome] { return outcome->called; }, 60000));
        return *outcome;
    };
    const Outcome opened = open(path);
    EXPECT_TRUE(opened.loaded);
    EXPECT_EQ(3U, GetPlaylistController()->GetPlaylistOrder().size());
    EXPECT_EQ(digest, state->sessionDigest);
    EXPECT_EQ(path, state->lastUsedSessionFilePath);

    writeFile("broken.mvs", 2, 64);
    const Outcome broken = open(folder.filePath("broken.mvs").toStdString());
    EXPECT_FALSE(broken.loaded);
    EXPECT_TRUE(broken.why.startsWith("it is not a session file")) << broken.why.toStdString();
    EXPECT_EQ(path, state->lastUsedSessionFilePath) << "only a file that loaded becomes it";
    EXPECT_EQ(3U, GetPlaylistController()->GetPlaylistOrder().size());
}

// A question asked over the progress box of a long load (the sign-in window's quit, unsaved
// work) is open as the load reads its last entry or is cancelled: the box stays and answers,
// and the load ends once it is closed, with every entry in or none.
TEST_F(SessionFile, AQuestionOpenAsALoadEndsOrIsCancelledOutlivesIt) {
    MessageBoxes::InstallHooks();
    mirelo::test::LogRecorder log;
    constexpr int entries = 20000;
    QJsonArray movies;
    for (int i = 0; i < entries; ++i) {
        movies.append(entry(QString("Item %1").arg(i), "/nowhere/" + std::to_string(i) + ".mov",
                            "hash-" + std::to_string(i)));
    }
    const QString path = folder.filePath("long.mvs");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(documentWith(movies));
    file.close();
    // The log's line that the load waits, once per load.
    const auto waits = [&log] {
        return std::count_if(log.engine().begin(), log.engine().end(), [](const std::string& line) {
            return line.find("ends once the box open over it is closed") != std::string::npos;
        });
    };

    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "ended");
        ResetPlaylistControllerForTests();
        const auto before = waits();
        auto ended = std::make_shared<bool>(false);
        controller()->OpenSessionFileInTurns(path.toStdString(),
                                             [ended](bool, const QString&) { *ended = true; });
        QPointer<QProgressDialog> progress;
        ASSERT_TRUE(mirelo::test::waitUntil(
            [&progress] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (auto* box = qobject_cast<QProgressDialog*>(window);
                        box && box->isVisible()) {
                        progress = box;
                    }
                }
                return !progress.isNull();
            },
            30000));
        ASSERT_FALSE(*ended);

        bool asked = false;
        bool waited = false;
        bool endedUnderBox = true;
        bool openThroughout = false;
        QTimer::singleShot(0, [&] {
            // Within the question's own loop.
            QTimer::singleShot(0, [&] {
                QPointer<QWidget> question = QApplication::activeModalWidget();
                ASSERT_TRUE(question);
                EXPECT_FALSE(progress->isAncestorOf(question));
                if (cancel) {
                    progress->findChild<QPushButton*>()->click();
                }
                waited = mirelo::test::waitUntil([&] { return waits() > before; }, 60000);
                // A few turns more, in which an end would come.
                mirelo::test::waitUntil([] { return false; }, 200);
                endedUnderBox = *ended;
                openThroughout = question && question->isVisible();
                for (QPushButton* button : question->findChildren<QPushButton*>()) {
                    if ("No" == button->text()) {
                        button->click();
                    }
                }
            });
            QString title = "Mirelo Player";
            QString text = "Are you sure you want to quit?";
            QString yes = "Yes";
            QString no = "No";
            EXPECT_EQ(QMessageBox::No,
                      MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true));
            asked = true;
        });
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return asked && *ended; }, 60000));
        EXPECT_TRUE(waited);
        EXPECT_FALSE(endedUnderBox);
        EXPECT_TRUE(openThroughout);
        EXPECT_TRUE(progress.isNull());
        EXPECT_EQ(cancel ? 0U : static_cast<size_t>(entries),
                  GetPlaylistController()->GetPlaylistOrder().size());
    }
}

TEST_F(SessionFile, SavingAndOpeningFilesKeepTheDigestOfWhatIsOnDisk) {
    ApplicationState* state = GetApplicationState();
    item("/nowhere/film.mov", "Film");
    const std::string path = folder.filePath("review.mvs").toStdString();
    ASSERT_TRUE(controller()->SaveSession(path));
    const QByteArray saved = mirelo::apptest::readTextFile(QString::fromStdString(path)).toUtf8();
    EXPECT_EQ(controller()->SaveSessionToText(), saved);
    const QByteArray digest = QCryptographicHash::hash(saved, QCryptographicHash::Md5).toHex();
    EXPECT_EQ(digest, state->sessionDigest);

    // A file that cannot be written: false, and the digest still names the saved state.
    item("/nowhere/second.mov", "Second");
    writeFile("blocked", 1, 8);
    EXPECT_FALSE(controller()->SaveSession(folder.filePath("blocked/review.mvs").toStdString()));
    EXPECT_EQ(digest, state->sessionDigest);

    // Opened through a linked folder: the folder named is searched, not the link's target.
    ASSERT_TRUE(QFile::link(folder.path(), folder.filePath("linked")));
    ResetPlaylistControllerForTests();
    state->sessionDigest.clear();
    const std::string linked = folder.filePath("linked/review.mvs").toStdString();
    ASSERT_TRUE(controller()->LoadSession(linked));
    EXPECT_EQ(digest, state->sessionDigest);
    ASSERT_FALSE(state->locateDirectories.empty());
    EXPECT_EQ(folder.filePath("linked").toStdString(), state->locateDirectories.front());
    EXPECT_EQ(1U, GetPlaylistController()->GetPlaylistOrder().size());

    EXPECT_FALSE(controller()->LoadSession(folder.filePath("missing.mvs").toStdString()));
}

// A session file whose name is not UTF-8 opens, and an item's path of such a name comes back
// with its bytes and finds its file.
TEST_F(SessionFile, NamesThatAreNotUtf8ComeBackWithTheirBytes) {
    const std::string top = folder.filePath("odd-\xe9").toStdString();
    std::filesystem::create_directories(top);
    const std::string clip = top + "/clip-\xff\xfe.mov";
    std::ofstream(clip, std::ios::binary) << std::string(4096, 'c');
    ASSERT_GE(add(clip), 0);
    // Saved under the very name: a name of Qt's text would have U+FFFD in its place.
    const std::string session = top + "/review-\xff.mvs";
    ASSERT_TRUE(controller()->SaveSession(session));
    EXPECT_EQ((std::vector<std::string>{clip, session}), localpath::entriesOf(top));

    ResetPlaylistControllerForTests();
    ApplicationState* state = GetApplicationState();
    state->locateDirectories.clear();
    ASSERT_TRUE(controller()->LoadSession(session));
    const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
    ASSERT_EQ(1U, order.size());
    EXPECT_EQ(clip, GetPlaylistController()->GetMovie(order[0])->filePath);
    ASSERT_FALSE(state->locateDirectories.empty());
    EXPECT_EQ(top, state->locateDirectories.front());

    QString why;
    EXPECT_FALSE(controller()->OpenSessionFile(top + "/gone-\xff.mvs", why));
    EXPECT_EQ("No such file or directory", why.toStdString());
    // Qt's removal of the test's folder would not see these names.
    std::filesystem::remove_all(top);
}

TEST_F(SessionFile, NumberedAutoSavesCountUpAndOthersReplaceTheLast) {
    ApplicationState* state = GetApplicationState();
    state->autoSaveFolder = folder.filePath("saves//").toStdString();
    state->autoSaveType = 1;
    std::vector<QString> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back(QString::fromStdString(controller()->GetAutoSaveSessionName()));
    }
    const QString day =
        folder.filePath("saves/Mirelo Player/Autosave/") + state->saveFrameFolderDate;
    EXPECT_TRUE(QFileInfo(day).isDir());
    EXPECT_EQ(day + "/mireloDesktopAutoSave_0.mvs", names[0]);
    EXPECT_EQ(day + "/mireloDesktopAutoSave_1.mvs", names[1]);
    EXPECT_EQ(day + "/mireloDesktopAutoSave_2.mvs", names[2]);
    state->autoSaveType = 0;
    EXPECT_EQ(day + "/mireloDesktopAutoSave.mvs",
              QString::fromStdString(controller()->GetAutoSaveSessionName()));
    EXPECT_EQ(controller()->GetAutoSaveSessionName(), controller()->GetAutoSaveSessionName());
}

} // namespace

// What a session given on the command line opens first is read ahead from the document alone:
// the current item it names, else its first entry; nothing for a sequence or a document that
// cannot be read.
TEST(SessionFileToOpenFirst, NamesTheCurrentItemElseTheFirstEntry) {
    const QString first = R"({"filePath": "/media/first.otio"})";
    const QString second = R"({"filePath": "/media/second.mov"})";
    const QString sequence = R"({"filePath": "/media/cut.otio", "sequenceMembersHashes": ["a"]})";
    const struct {
        const char* name;
        QString text;
        std::string expected;
    } cases[] = {
        {"no current item", "{\"movies\": [" + first + ", " + second + "]}", "/media/first.otio"},
        {"the current item",
         "{\"movies\": [" + first + ", " + second + "], \"current\": {\"movie\": 1, \"frame\": 3}}",
         "/media/second.mov"},
        {"a current item past the last",
         "{\"movies\": [" + first + "], \"current\": {\"movie\": 4}}", "/media/first.otio"},
        {"a sequence first", "{\"movies\": [" + sequence + ", " + first + "]}", ""},
        {"no items", R"({"movies": []})", ""},
        {"no document", "not a session", ""},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("session.mvs");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text.toUtf8());
        file.close();
        EXPECT_EQ(c.expected, SessionFileToOpenFirst(path));
    }
    EXPECT_EQ("", SessionFileToOpenFirst(dir.filePath("missing.mvs")));
}
