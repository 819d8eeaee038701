// An asset's comments against the strict local service: the import (times, paging, filters,
// drawings), comments drawn on a frame, live notes (create, update, refusals) and the export
// with its poster frames.

#include "mirelofakeservice.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"

#include "tests/fakes/azurite.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Only the type differs from one primitive to the next, so when a drawing mixes types, a shape
// that is kept or dropped can only owe that to its type.
QJsonObject line(const char* type) {
    return QJsonObject{{"type", type},
                       {"color", "#FF0000"},
                       {"opacity", 1},
                       {"width", 4},
                       {"points", QJsonArray{QJsonObject{{"x", 0.1}, {"y", 0.1}},
                                             QJsonObject{{"x", 0.5}, {"y", 0.5}}}}};
}

// The fixed keys are inserted after the caller's, so they win: an "id" or "segment_text" passed in
// `more` is overwritten. Only "version_id" gives way to the caller, which lets a test place a
// comment on another version. `more` is taken by value, so the caller's object stays as it was.
QJsonObject comment(const QString& id, int startMs, int endMs, QJsonObject more = {}) {
    more.insert("id", id);
    more.insert("time_start_milliseconds", startMs);
    more.insert("time_end_milliseconds", endMs);
    more.insert("asset_id", "A1");
    more.insert("segment_text", "text of " + id);
    if (!more.contains("version_id")) {
        more.insert("version_id", "V1");
    }
    return more;
}

// A test calls start() once for its service and client, makes playlist items with item(), then
// drives `client` and reads the outcome from the service's log, the display store and `boxes`.
class MireloComments : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes.
        // Title and text are joined with " / ", and the tests compare that whole string.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " / " + text;
        };
    }
    // The order matters: the service's complaints are read while it still exists, and it is
    // destroyed last, after the client and the controllers have been reset. `fake` is null when
    // start() was not called or when a test has already torn down by hand.
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        GetApplicationHooks().showMessage = nullptr;
        resetAll();
        fake.reset();
    }
    // These objects are global and outlive a test, so without the reset one test's notes, movies
    // and session would show up in the next.
    static void resetAll() {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetDisplayStoreForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
    }
    // Signs the client in by setting the token of the one account the service knows, with no login
    // request. The log therefore begins empty, which the tests that count every entry rely on. Any
    // "accounts" in `world` is replaced.
    void start(QJsonObject world = {}) {
        world.insert("accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")});
        fake = std::make_unique<FakeMireloService>(world);
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
        client = MireloInstance();
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        client->userId = "U-ann";
    }
    // The version is V1, the same one comment() uses by default, so a comment counts as the item's
    // own unless its test says otherwise. The name, such as "A1.mov", is what the failed poster
    // message shows.
    Movie* item(const std::string& assetId, float fps = 24.0F, int type = 0) {
        Movie* movie = GetPlaylistController()->NewMovie("/media/" + assetId + ".mov");
        movie->fps = fps;
        movie->width = 1920;
        movie->height = 1080;
        movie->type = type;
        movie->name = assetId + ".mov";
        movie->mireloAssetId = assetId;
        movie->mireloVersionId = "V1";
        return movie;
    }
    // Selects by the beginning of "METHOD path": a text ending in "segments/C" finds C007 and C120
    // but not the listing, whose path stops at "segments/".
    QList<QJsonObject> sent(const QString& start) const { return fake->requests(start); }
    // The log keeps a body as text. One that is not a JSON object comes back as an empty object,
    // so a missing body shows up as missing keys.
    static QJsonObject body(const QJsonObject& entry) {
        return QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object();
    }
    std::vector<DisplayStoreEntryNote*> notes(unsigned int movieId) {
        return GetDisplayStore()->GetNotes(movieId);
    }

    std::unique_ptr<FakeMireloService> fake;
    // Not owned by the fixture. It is set by start() and must be fetched again after each
    // resetAll().
    Mirelo* client = nullptr;
    QStringList boxes;
};

} // namespace

TEST(MireloCommentTimes, MillisecondsBecomeFramesAndBack) {
    struct Case {
        const char* name;
        float fps;
        int type;
        const char* kind;
        int subClipStart;
        double startMs;
        double endMs;
        int frame;
        int duration;
    };
    // 2,040 ms at 24 fps is 48.96 frames and must round to 49, where cutting off would give 48.
    // The two rows with an offset of 10,000 differ only in the kind: with "SUBCLIP" the offset is
    // subtracted and gives frame 0, without it 10 s at 25 fps gives 250. For a PDF the number is
    // the page itself, as 3 ms taken as a time would give 0.
    const Case cases[] = {
        {"2,040 ms at 24 fps", 24.0F, 0, "", -1, 2040, 2040, 49, 0},
        {"1,000 to 2,000 ms at 25 fps", 25.0F, 0, "", -1, 1000, 2000, 25, 25},
        {"end equals start", 25.0F, 0, "", -1, 1000, 1000, 25, 0},
        {"a sub-clip from 10,000 ms", 25.0F, 0, "SUBCLIP", 10000, 10000, 10000, 0, 0},
        {"the offset only for a sub-clip", 25.0F, 0, "", 10000, 10000, 10000, 250, 0},
        {"a PDF's page", 25.0F, 2, "", -1, 3, 3, 3, 0},
    };
    for (const Case& c : cases) {
        Movie movie;
        movie.fps = c.fps;
        movie.type = c.type;
        movie.mireloType = c.kind;
        movie.mireloSubClipStartMilliSeconds = c.subClipStart;
        const auto span = Mirelo::frameAndDurationForMilliseconds(movie, c.startMs, c.endMs);
        // The result may be empty and is dereferenced below, so the test has to stop here rather
        // than go on.
        ASSERT_TRUE(span) << c.name;
        EXPECT_EQ(c.frame, span->first) << c.name;
        EXPECT_EQ(c.duration, span->second) << c.name;
    }
    // A time no frame number holds is no frame (it was converted to int unchecked).
    Movie movie;
    movie.fps = 24.0F;
    // 1e12 ms at 24 fps is 2.4e10 frames, far beyond what an int holds, and the negative value is
    // as far out on the other side. NaN needs its own case because every ordered comparison with
    // it is false, so a plain range test can let it through.
    for (const double startMs : {1e12, -1e12, std::nan("")}) {
        EXPECT_FALSE(Mirelo::frameAndDurationForMilliseconds(movie, startMs, startMs + 1000));
    }
    // A page number goes through without the frame rate, so it needs its own limit: 3e9 does not
    // fit an int, although as a time at 24 fps it would be frame 72,000,000, which does.
    movie.type = 2;
    EXPECT_FALSE(Mirelo::frameAndDurationForMilliseconds(movie, 3e9, 3e9));
    // The export writes a frame at the time the import reads it from.
    Movie subClip;
    // Frame 25 at 25 fps is 1,000 ms into the sub-clip, and the offset makes it 11,000. The rate
    // comes from the argument, as these movies have no fps set here.
    subClip.mireloType = "SUBCLIP";
    subClip.mireloSubClipStartMilliSeconds = 10000;
    EXPECT_EQ(11000, Mirelo::millisecondsForFrame(subClip, 25, 25.0F));
    Movie plain;
    EXPECT_EQ(2000, Mirelo::millisecondsForFrame(plain, 48, 24.0F));
    Movie pdf;
    pdf.type = 2;
    EXPECT_EQ(3, Mirelo::millisecondsForFrame(pdf, 3, 25.0F));
}

TEST_F(MireloComments, ImportPagesThenAsksForEachDrawingOnce) {
    QJsonArray all;
    // With 99 comments to a page, 150 fill one page and leave 51 for the second. The drawings are
    // at 7 and 120, one on each page, so both pages have to be searched for them.
    for (int i = 0; i < 150; ++i) {
        QJsonObject more;
        if (7 == i || 120 == i) {
            more.insert("has_drawing", true);
            more.insert("drawing", QJsonObject{{"primitives", QJsonArray{line("LINE")}}});
        }
        // Comment i starts at i seconds, so its frame at 24 fps is i * 24. The ids are padded to
        // three digits, as in C007.
        all.append(comment(QString("C%1").arg(i, 3, 10, QChar('0')), i * 1000, i * 1000, more));
    }
    start({{"comments", QJsonObject{{"A1", all}}}});
    Movie* movie = item("A1");
    client->getNotesForAsset("A1", "V1", movie->id, 1);
    ASSERT_TRUE(
        waitFor([&] { return sent("GET /API/assets/v1/assets/A1/segments/C").size() == 2; }));
    QStringList order;
    for (const QJsonObject& entry : fake->entries()) {
        order << entry.value("path").toString() + "?" + entry.value("query").toString();
    }
    const QString list = "/API/assets/v1/assets/A1/segments/?segment_type=COMMENT&sort=time_start_"
                         "milliseconds%2Casc&per_page=99&page=";
    // An exact count of the whole log: a third page, or a drawing asked for twice, would fail
    // here.
    ASSERT_EQ(4, order.size());
    EXPECT_EQ(list + "1&include_all_versions=true", order[0]);
    EXPECT_EQ(list + "2&include_all_versions=true", order[1]);
    // The drawings go out together, so they may reach the service in either order.
    QStringList drawings{order[2], order[3]};
    drawings.sort();
    EXPECT_EQ("/API/assets/v1/assets/A1/segments/C007/?\n/API/assets/v1/assets/A1/segments/C120/?",
              drawings.join("\n").toStdString());
    ASSERT_EQ(150U, notes(movie->id).size());
    QString segment = "C120";
    // The request being in the log does not mean the client has handled the reply. The note's
    // drawingsRequested flag drops once it has, and only then are the annotations worth reading.
    ASSERT_TRUE(waitFor([&] {
        DisplayStoreEntryNote* note = GetDisplayStore()->GetMireloNote(segment);
        return note && !note->drawingsRequested;
    }));
    DisplayStoreEntryNote* drawn = GetDisplayStore()->GetMireloNote(segment);
    ASSERT_EQ(1, drawn->annotations.size());
    // The drawing given to the service names no version, yet the stored annotation must carry
    // version 1.
    EXPECT_EQ(1, drawn->annotations[0].toObject().value("version").toInt());
    EXPECT_EQ(120 * 24, drawn->frameNumber);
}

TEST_F(MireloComments, ImportFiltersByStatusShareAndVersionAndNamesTheAuthor) {
    // The status is compared with its case: "DELETED" is dropped, "deleted" stays. For the author,
    // first_name and last_name come before the user_ pair, so "kept" is by Bo Ek and not Ann. A
    // guest is named by the e-mail address, and a comment with none of these has an empty author.
    const QJsonArray segments{
        comment("gone", 0, 0, {{"status", "DELETED"}}),
        comment("kept", 0, 0,
                {{"status", "deleted"},
                 {"user_first_name", "Ann"},
                 {"first_name", "Bo"},
                 {"last_name", "Ek"}}),
        comment("inside", 0, 0,
                {{"is_internal", true}, {"user_first_name", "Cy"}, {"user_last_name", "Do"}}),
        comment("guest", 0, 0, {{"share_user_email", "g@example.com"}}),
        comment("old", 0, 0, {{"version_id", "V0"}}),
        comment("latest", 0, 0, {{"version_id", "latest"}}),
    };
    start({{"comments", QJsonObject{{"A1", segments}}}, {"commentsWithoutPage", true}});
    Movie* movie = item("A1");
    // Sorted, so the checks depend on which notes came in and not on the order they are stored in.
    auto imported = [&] {
        QStringList names;
        for (DisplayStoreEntryNote* note : notes(movie->id)) {
            names << note->mireloSegmentId + ":" + note->authorUserName;
        }
        names.sort();
        return names;
    };
    // Signed in: every version's comments but the deleted one; a reply without "page" ends
    // the listing after one request.
    client->getNotesForAsset("A1", "V1", movie->id, 1);
    ASSERT_TRUE(waitFor([&] { return notes(movie->id).size() == 5; }));
    EXPECT_EQ((QStringList{"guest:g@example.com", "inside:Cy Do", "kept:Bo Ek", "latest:", "old:"}),
              imported());
    // The condition never holds, so this is a plain pause of 200 ms. It gives an unwanted second
    // listing request time to arrive before the count.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(1, sent("GET /API/assets/v1/assets/A1/segments/").size());

    // A shared playlist item naming its versions keeps those and the item's own.
    GetDisplayStore()->ClearMireloNotes();
    client->addedAsset.id = "A1";
    client->addedAsset.playlistItemId = "P-ITEM";
    // The item's own V1 is not in this list but its comments are still kept. "old" is on V0, which
    // is neither listed nor the item's own, so five notes become four.
    client->addedAsset.playlistVersionIds = {"latest"};
    client->getNotesForAsset("A1", "V1", movie->id, 1);
    ASSERT_TRUE(
        waitFor([&] { return sent("GET /API/assets/v1/assets/A1/segments/").size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return notes(movie->id).size() == 4; }));
    EXPECT_EQ((QStringList{"guest:g@example.com", "inside:Cy Do", "kept:Bo Ek", "latest:"}),
              imported());
}

TEST_F(MireloComments, AnOpenedCommentIsDrawnWithoutUnknownShapes) {
    const QJsonArray segments{comment(
        "S1", 1000, 1000,
        {{"drawing",
          QJsonObject{{"primitives", QJsonArray{line("LINE"), line("LASER"), line("ARROW")}}}}})};
    start({{"comments", QJsonObject{{"A1", segments}}}});
    Movie* movie = item("A1");
    DisplayStore* store = GetDisplayStore();
    // The drawing is fetched directly here, without a listing first, so the test itself puts in
    // the note that the comment S1 belongs to.
    auto* note = new DisplayStoreEntryNote();
    note->movieId = movie->id;
    note->frameNumber = 24;
    note->mireloSegmentId = "S1";
    store->AddNote(note);
    QString asset = "A1";
    QString segment = "S1";
    client->getSegmentForAssetVersion(asset, segment, movie->id, 24, 0, false);
    // Three primitives go in and two annotations come out: LASER is the one left out, and it does
    // not take the shapes around it with it.
    ASSERT_TRUE(waitFor([&] { return store->AnnotationsOnMovie(movie->id).size() == 2; }));
    for (DisplayStoreEntryBase* entry : store->AnnotationsOnMovie(movie->id)) {
        EXPECT_EQ("S1", entry->mireloSegmentId);
        EXPECT_EQ(24, entry->frameNumber);
        EXPECT_FALSE(entry->toSave);
    }
    EXPECT_EQ(1, sent("GET /API/assets/v1/assets/A1/segments/S1").size());
}

TEST_F(MireloComments, LiveNotesCreateOnceUpdateTheirCommentAndSurviveRefusals) {
    start();
    // This item is the current one and has no sub-clip offset. If the times were taken from it
    // instead of the note's own item, the comment would start at 1,000 ms and not 11,000.
    Movie* current = item("A0", 25.0F);
    Movie* movie = item("A1", 25.0F);
    movie->mireloType = "SUBCLIP";
    movie->mireloSubClipStartMilliSeconds = 10000;
    GetMediaController()->currentMovieId = current->id;
    DisplayStore* store = GetDisplayStore();
    auto* note = new DisplayStoreEntryNote();
    note->movieId = movie->id;
    note->frameNumber = 25;
    note->frameDuration = 50;
    note->colour = "#ff0000";
    // The placeholder stands in for the comment's id while the creation is under way. Real ids
    // from the service start with "S", so the "MIRELO" prefix tells the two apart.
    note->mireloSegmentId = "MIRELO_NOTE_CREATION_IN_PROGRESS";
    store->AddNote(note);
    // The note is looked up by its own id from here on, since its segment id changes during the
    // test.
    QString id = note->id;
    MireloPreviewNote preview;
    preview.text = "first";
    preview.assetId = "A1";
    preview.movieId = static_cast<int>(movie->id);
    preview.frame = 25;
    preview.fps = 25.0F;
    client->publishOrUpdateNote(preview, note);
    // A change while the comment is being created waits for its id.
    note->updatePending = true;
    ASSERT_TRUE(waitFor([&] { return !store->GetNote(id)->mireloSegmentId.startsWith("MIRELO"); }));
    const QString segment = store->GetNote(id)->mireloSegmentId;
    ASSERT_TRUE(segment.startsWith("S"));
    const QList<QJsonObject> posts = sent("POST /API/assets/v1/assets/A1/segments/");
    ASSERT_EQ(1, posts.size());
    const QJsonObject created = body(posts[0]);
    // The note's own item gives the times: its sub-clip offset, not the current item's.
    EXPECT_EQ(11000, created.value("time_start_milliseconds").toInt());
    EXPECT_EQ(13000, created.value("time_end_milliseconds").toInt());
    EXPECT_FALSE(created.contains("parent_id"));
    EXPECT_FALSE(created.contains("version_id"));
    // A note with nothing drawn still sends a drawing, with an empty list of primitives.
    EXPECT_EQ(QJsonObject({{"primitives", QJsonArray()}, {"version", 2}}),
              created.value("drawing").toObject());
    ASSERT_TRUE(waitFor([&] {
        return sent("PATCH /API/assets/v1/assets/A1/segments/" + segment + "/").size() == 1;
    }));

    // A refused update keeps the comment's id; a refused creation leaves the note without one.
    fake->command("fault PATCH /segments/ 500");
    DisplayStoreEntryNote* kept = store->GetNote(id);
    client->publishOrUpdateNote(preview, kept);
    ASSERT_TRUE(waitFor([&] {
        return sent("PATCH /API/assets/v1/assets/A1/segments/" + segment + "/").size() == 2;
    }));
    // The log shows the refused request, but the client may not have handled the refusal yet. The
    // pause gives it time to do so before the id is checked.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(segment, store->GetNote(id)->mireloSegmentId);
    fake->command("fault POST /segments/ 500");
    // Putting the placeholder back makes the next call create a comment again instead of updating
    // the old one. After the refusal the id must be empty, not left at the placeholder.
    kept->mireloSegmentId = "MIRELO_NOTE_CREATION_IN_PROGRESS";
    client->publishOrUpdateNote(preview, kept);
    ASSERT_TRUE(waitFor([&] { return store->GetNote(id)->mireloSegmentId.isEmpty(); }));

    // A refused delete is answered with the error; an accepted one with nothing.
    QStringList answers;
    QString asset = "A1";
    QString gone = segment;
    client->deleteNote(asset, gone, [&](const QString& error) { answers << error; });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
    EXPECT_EQ("", answers[0].toStdString());
    fake->command("fault DELETE /segments/ 500");
    client->deleteNote(asset, gone, [&](const QString& error) { answers << error; });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[1].startsWith("500")) << answers[1].toStdString();
}

namespace {

// Adds notes ready for export and a folder for their pictures. The folder belongs to the fixture
// object, so it survives the TearDown and SetUp that some tests call between passes.
class MireloExport : public MireloComments {
protected:
    void SetUp() override { MireloComments::SetUp(); }
    QString dir() const { return QString::fromStdString(folder.path().string()); }
    // The picture is 64 by 36 while the notes and movies say 1920 by 1080, so the resolution
    // expected in the poster request cannot have been read from the file.
    QString frame(const QString& name) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir() + "/" + name + ".png";
        image.save(path);
        return path;
    }
    std::vector<MireloPreviewNote> three(Movie* movie, bool frames) {
        std::vector<MireloPreviewNote> list;
        for (int i = 0; i < 3; ++i) {
            MireloPreviewNote note;
            note.publisherName = "Ann Lee";
            note.text = QString("note %1").arg(i);
            note.assetId = "A1";
            note.movieId = static_cast<int>(movie->id);
            // Frames 48, 96 and 144, which are 2, 4 and 6 seconds at 24 fps.
            note.frame = 48 * (i + 1);
            note.fps = 24.0F;
            note.width = 1920;
            note.height = 1080;
            // The third note never gets a picture, so an export with frames always mixes notes
            // with and without a poster.
            if (frames && i < 2) {
                note.imagePath = frame(QString("f%1").arg(i));
            }
            list.push_back(note);
        }
        return list;
    }
    mirelo::test::TempDir folder;
    const QString success =
        "Mirelo Notes / The selected notes have been successfully published to Mirelo.";
};

} // namespace

TEST_F(MireloExport, NotesWithoutFramesAreConfirmedAfterTheLastReply) {
    start();
    Movie* movie = item("A1");
    movie->mireloType = "SUBCLIP";
    movie->mireloSubClipStartMilliSeconds = 10000;
    // The replies come back in the reverse order.
    fake->command("fault POST /segments/ 201 delay=600 keep");
    fake->command("fault POST /segments/ 201 delay=300 keep");
    client->exportNotesToMirelo(three(movie, false));
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{success}, boxes);
    const QList<QJsonObject> posts = sent("POST /API/assets/v1/assets/A1/segments/");
    ASSERT_EQ(3, posts.size());
    QList<int> starts;
    for (const QJsonObject& entry : posts) {
        const QJsonObject sentBody = body(entry);
        starts << sentBody.value("time_start_milliseconds").toInt();
        EXPECT_EQ(sentBody.value("time_start_milliseconds"),
                  sentBody.value("time_end_milliseconds"));
        EXPECT_TRUE(sentBody.value("segment_text").toString().startsWith("Ann Lee\n\nnote "));
        EXPECT_FALSE(sentBody.contains("keyframe_id"));
    }
    // Requests are logged as they are answered, so the delays above also change their order in the
    // log.
    std::sort(starts.begin(), starts.end());
    // Frame 48 at 24 fps on a sub-clip from 10,000 ms: where the import reads it back.
    EXPECT_EQ((QList<int>{12000, 14000, 16000}), starts);
}

TEST_F(MireloExport, SavedFramesGetPostersBeforeTheNotesGo) {
    for (const char* method : {"GCS", "AZURE"}) {
        SCOPED_TRACE(method);
        // The inner array is wrapped in a QJsonValue so that it becomes an element, one empty
        // page, and not a copy of the outer array.
        start({{"storagePages", QJsonArray{QJsonValue(QJsonArray{})}}});
        Movie* movie = item("A1");
        GetApplicationState()->mireloPosterStorageId = "P1";
        GetApplicationState()->mireloPosterStorageMethod = method;
        // Resetting the fixture does not empty `boxes`, so on the second pass the message of the
        // first would end the wait at once.
        boxes.clear();
        client->exportNotesToMirelo(three(movie, true));
        ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
        EXPECT_EQ(QStringList{success}, boxes);
        const QList<QJsonObject> creations = sent("POST /API/files/v1/assets/A1/keyframes/");
        ASSERT_EQ(2, creations.size());
        EXPECT_EQ(QString("GCS") == method ? "use_google_resumable_upload=true" : "",
                  creations[0].value("query").toString());
        // Both pictures have the same content and so the same size, which makes f0.png the right
        // measure whichever creation was logged first.
        EXPECT_EQ(QJsonObject({{"format", "PNG"},
                               {"is_custom_keyframe", "true"},
                               {"resolution", QJsonObject{{"height", 1080}, {"width", 1920}}},
                               {"size", QJsonValue(QFileInfo(dir() + "/f0.png").size())},
                               {"storage_id", "P1"},
                               {"type", "POSTER"}}),
                  body(creations[0]));
        const QList<QJsonObject> puts = sent("PUT /storage/");
        ASSERT_EQ(2, puts.size());
        for (const QJsonObject& put : puts) {
            const QJsonObject headers = put.value("headers").toObject();
            // A header that was not sent reads as an empty string, so this also checks that only
            // AZURE gets the blob type.
            EXPECT_EQ(QString("AZURE") == method ? "BlockBlob" : "",
                      headers.value("x-ms-blob-type").toString());
        }
        EXPECT_EQ(2, sent("PATCH /API/files/v1/assets/A1/keyframes/").size());
        QStringList keyframes;
        for (const QJsonObject& post : sent("POST /API/assets/v1/assets/A1/segments/")) {
            keyframes << body(post).value("keyframe_id").toString();
        }
        ASSERT_EQ(3, keyframes.size());
        // A missing "keyframe_id" reads as an empty string. Exactly one of the three notes may
        // lack it, the one without a picture.
        EXPECT_EQ(1, keyframes.count(""));
        // Called by hand so each pass checks its own service for deviations and the next starts
        // from a clean state. GoogleTest calls TearDown once more at the end, when `fake` is
        // already null.
        TearDown();
        SetUp();
    }
}

TEST_F(MireloExport, EveryFailedPosterEndsItsChainAndTheBoxNamesTheNote) {
    struct Case {
        const char* name;
        QJsonObject world;
        QString fault;
    };
    // Each case breaks the chain at a different point: the creation, the upload method, the upload
    // itself, the closing PATCH and the address to upload to.
    const Case cases[] = {
        {"creation refused", {}, "fault POST /keyframes/ 500"},
        {"upload method POST", {{"keyframeUploadMethod", "POST"}}, ""},
        {"upload refused", {}, "fault PUT /storage/ 403"},
        {"no answer in time", {}, "fault PATCH /keyframes/ 200 delay=4000"},
        {"a file address", {{"keyframeUploadUrl", "file:///tmp/mirelo-poster"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.world);
        // Set after start(), which fetches a new client for each case. It is well under the 4,000
        // ms delay of the "no answer in time" case, so the client gives up first, and the wait of
        // 5,000 ms below leaves room for that.
        client->keyframeTimeoutMs = 1500;
        Movie* movie = item("A1");
        GetApplicationState()->mireloPosterStorageId = "P1";
        GetApplicationState()->mireloPosterStorageMethod = "S3";
        if (!c.fault.isEmpty()) {
            fake->command(c.fault);
        }
        std::vector<MireloPreviewNote> list = three(movie, true);
        list.resize(1);
        boxes.clear();
        client->exportNotesToMirelo(list);
        ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 5000));
        // A lost poster does not hold back the note. The note is published without a keyframe, and
        // the success message goes on to name the item and frame.
        EXPECT_TRUE(boxes[0].startsWith(success)) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("No poster frame could be stored for:\nA1.mov, frame 48"))
            << boxes[0].toStdString();
        const QList<QJsonObject> posts = sent("POST /API/assets/v1/assets/A1/segments/");
        ASSERT_EQ(1, posts.size());
        EXPECT_FALSE(body(posts[0]).contains("keyframe_id"));
        // Guards the "file address" case: an upload that followed that address would have left a
        // file here.
        EXPECT_FALSE(QFile::exists("/tmp/mirelo-poster"));
        TearDown();
        SetUp();
    }
}

TEST_F(MireloExport, RefusedNotesAreCountedAndNotConfirmed) {
    start();
    Movie* movie = item("A1");
    // The fault covers two of the three creations, so one still succeeds and the message has to
    // count instead of reporting all or nothing.
    fake->command("fault POST /segments/ 500 count=2");
    client->exportNotesToMirelo(three(movie, false));
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"Mirelo Notes / 2 of the 3 selected notes could not be published to "
                          "Mirelo; they stay in the list."},
              boxes);
    int published = 0;
    for (const MireloPreviewNote& note : client->previewNotes) {
        published += note.published ? 1 : 0;
    }
    EXPECT_EQ(1, published);
}

TEST_F(MireloExport, SigningOutAnswersTheWaitingCallersAndEndsTheExport) {
    start();
    Movie* movie = item("A1");
    fake->command("fault DELETE /segments/ 204 delay=3000");
    fake->command("fault POST /segments/ 201 delay=3000 count=3");
    QStringList answers;
    QString asset = "A1";
    QString segment = "S1";
    client->deleteNote(asset, segment, [&](const QString& error) { answers << error; });
    client->exportNotesToMirelo(three(movie, false));
    // The service holds its replies back (and logs the requests only when it answers).
    waitFor([] { return false; }, 300);
    client->LogOut();
    // There is no wait after LogOut(), so the delete's callback and the export's message must both
    // have come before it returned. The delayed replies are still some 2.7 seconds away.
    EXPECT_EQ(QStringList{"Signed out"}, answers);
    EXPECT_EQ(QStringList{"Mirelo Notes / 3 of the 3 selected notes could not be published to "
                          "Mirelo; they stay in the list."},
              boxes);
}

TEST_F(MireloExport, AnAzurePosterGoesIntoTheBlobItsSignedLinkNames) {
    mirelo::test::Azurite azurite;
    // The skip comes before start(), so `fake` is still null when TearDown runs.
    if (azurite.endpoint.isEmpty()) {
        MIRELO_SKIP_MISSING() << "the Azure blob emulator is not installed (npm ci in tests/)";
    }
    const QString sas = QString::fromUtf8(azurite.client("sas", "poster.png"));
    // The signature is in the link's query. Without one, the upload would fail for a reason that
    // has nothing to do with the client.
    ASSERT_TRUE(QUrl(sas).hasQuery()) << sas.toStdString();
    start({{"keyframeUploadUrl", sas}});
    Movie* movie = item("A1");
    GetApplicationState()->mireloPosterStorageId = "P1";
    GetApplicationState()->mireloPosterStorageMethod = "AZURE";
    std::vector<MireloPreviewNote> list = three(movie, true);
    list.resize(1);
    client->exportNotesToMirelo(list);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{success}, boxes);
    QFile saved(list[0].imagePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QJsonObject back = QJsonDocument::fromJson(azurite.client("read", "poster.png")).object();
    // The emulator's content comes back as hex and is compared byte for byte with the local
    // picture. Comparing inside EXPECT_TRUE keeps a mismatch from printing both files.
    EXPECT_TRUE(QByteArray::fromHex(back.value("hex").toString().toLatin1()) == saved.readAll());
    ASSERT_EQ(1, sent("POST /API/assets/v1/assets/A1/segments/").size());
    EXPECT_TRUE(body(sent("POST /API/assets/v1/assets/A1/segments/")[0]).contains("keyframe_id"));
}
