// The note exports' gathering: the tracking service's two note styles with the status carried
// over, the asset-service records, and Flow's subject and host-name messages.

#include "tests/app/mainwindow/mainwindowcommandtest.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/orvane/orvanetask.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunpreviewnote.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotgunsequence.h"
#include "app/viewing/saveframecontroller.h"

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>

namespace noteexportstest {

// The fixture gives each test one playlist item, "shot", which is made current and carries an
// orvane version id and an asset-service id, so both of those exports accept it. The Flow ids are
// left to the tests that need them. Application state, controllers and stores are reached through
// global getters, so whatever a test changes there has to be put back in TearDown.
class NoteExports : public MainWindowCommandTest {
protected:
    void SetUp() override {
        ResetDisplayStoreForTests();
        MainWindowCommandTest::SetUp();
        // Messages land in boxes as "title / text" instead of opening a dialog. The hook captures
        // this fixture, so TearDown has to reset the hooks before the object goes away.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " / " + text;
        };
        // Frame images are looked up and written below this temporary folder, which is deleted
        // along with the fixture.
        GetApplicationState()->saveFrameFolder = folder.path().toStdString();
        item = GetPlaylistController()->NewMovie("/media/shot.mov");
        item->name = "shot";
        item->orvaneAssetVersionId = "ov-1";
        item->mireloAssetId = "asset-1";
        GetMediaController()->currentMovieId = item->id;
    }
    void TearDown() override {
        // The clock is a static member and would carry one test's fixed time into the next.
        MainWindow::exportClockForTests = nullptr;
        GetMediaController()->currentMovieId = MovieIndex_Invalid;
        MainWindowCommandTest::TearDown();
        ResetDisplayStoreForTests();
        ResetShotgunForTests();
        ResetMireloForTests();
        // The tracking-service publish starts its task controller, which the program keeps.
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetApplicationHooksForTests();
    }
    // Adds a note to the fixture's item. Frames count from 0 here, while the exported headings
    // count from 1, so note(9, ...) appears as "Frame: 10". The id is built from the frame alone,
    // so a test should add one note per frame at most.
    void note(int frame, const QString& text) {
        auto* entry = new DisplayStoreEntryNote();
        entry->id = QString("note%1").arg(frame);
        entry->movieId = item->id;
        entry->frameNumber = frame;
        entry->text = text;
        GetDisplayStore()->AddNote(entry);
    }
    // This is a reference into the dialog, not a copy: after another export the same call shows
    // the new notes.
    std::vector<OrvanePreviewNote>& shown() { return window->orvanePublishDialog->previewNotes; }

    QTemporaryDir folder;
    QStringList boxes;
    Movie* item = nullptr;
};

} // namespace noteexportstest

using noteexportstest::NoteExports;

TEST_F(NoteExports, OneOrvaneNotePerItemHeadsEachFrameAndCarriesTheStatusOver) {
    note(0, "First");
    note(5, "");
    note(9, "Second");
    std::vector<OrvanePreviewNote> none;
    window->ExportOrvaneNotes1PerMovie(true, none);
    ASSERT_EQ(1U, shown().size());
    // The empty note on frame 5 adds no heading of its own, so the text goes straight from stored
    // frame 0 (printed as 1) to stored frame 9 (printed as 10).
    EXPECT_EQ("-- Frame: 1 --\nFirst\n\n-- Frame: 10 --\nSecond\n\n", shown()[0].content);
    // A note for the whole item belongs to no single frame, which -1 expresses.
    EXPECT_EQ(-1, shown()[0].frameNumber);
    EXPECT_EQ("ov-1", shown()[0].assetVersionId);
    EXPECT_EQ("Mirelo Player", shown()[0].publisherName);
    EXPECT_TRUE(shown()[0].statusName.isEmpty());

    // The status chosen in the dialog survives the next export.
    shown()[0].statusId = "st-7";
    shown()[0].statusName = "Approved";
    // The dialog's own list is handed in as the previous notes, so the statuses have to be picked
    // up before the export replaces that list's content.
    window->ExportOrvaneNotes1PerMovie(true, window->orvanePublishDialog->previewNotes);
    ASSERT_EQ(1U, shown().size());
    EXPECT_EQ("Approved", shown()[0].statusName);
    EXPECT_EQ("st-7", shown()[0].statusId);
    // Still one row after two exports: the table is refilled, not appended to.
    EXPECT_EQ(
        1, window->orvanePublishDialog->findChild<QTableWidget*>("tableWidgetNotes")->rowCount());
}

TEST_F(NoteExports, OneOrvaneNotePerFrameSkipsAnEmptyNoteWithoutImagesAndCarriesTheStatusOnce) {
    note(0, "First");
    note(5, "");
    note(9, "Second");
    // An earlier note that shares just the version id with the new ones. Both new notes have that
    // version, so this checks that the status goes to the first of them and is not repeated on the
    // second.
    std::vector<OrvanePreviewNote> previous(1);
    previous[0].assetVersionId = "ov-1";
    previous[0].statusName = "Approved";
    window->ExportOrvaneNotes1PerFrame(true, previous);
    ASSERT_EQ(2U, shown().size());
    EXPECT_EQ("First", shown()[0].content);
    // The frame number stays zero-based in this style; the text has no frame heading either,
    // because the frame is a field of the note.
    EXPECT_EQ(0, shown()[0].frameNumber);
    EXPECT_EQ("Approved", shown()[0].statusName);
    EXPECT_EQ("Second", shown()[1].content);
    EXPECT_EQ(9, shown()[1].frameNumber);
    // The index counts exported notes, not stored ones: frame 9 holds the third stored note, but
    // the empty one before it was dropped, giving 1 and not 2.
    EXPECT_EQ(1, shown()[1].noteIndex);
    EXPECT_TRUE(shown()[1].statusName.isEmpty()) << "the status travels with one note";

    // An item of another server is left out; an empty result is said only when asked.
    item->orvaneUrl = "https://other.example";
    GetApplicationState()->orvaneUrl = "https://studio.example";
    window->ExportOrvaneNotes1PerFrame(false, previous);
    // The list held two notes from the export before, so being empty shows that an export without
    // results also clears it.
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(boxes.isEmpty());
    window->ExportOrvaneNotes1PerFrame(true, previous);
    EXPECT_EQ(QStringList{"Exporting To orvane / There are no frames or notes to export to "
                          "orvane."},
              boxes);
}

TEST_F(NoteExports, ANoteThatTookItsFramesStrokeCarriesTheFramesSavedImage) {
    // Posted after a stroke on frame 6, the note holds the stroke; the save step wrote the frame.
    note(6, "Too dark");
    DisplayStoreEntryNote* posted = GetDisplayStore()->GetNote(item->id, 6);
    posted->mireloSegmentId = "MIRELO_NOTE_TEMP_ID_abcdef123456";
    DisplayStoreEntryLine stroke(0);
    stroke.points = {{1.0F, 0.1F, 0.5F}, {1.0F, 0.9F, 0.5F}};
    // The stroke is kept inside the note and has no display store entry of its own, so the exports
    // can learn of the drawing on frame 6 through the note's annotations alone.
    posted->annotations.append(stroke.getMireloJsonObject());
    // The path has to match the one the exports work out themselves: the item's name "shot" and
    // frame 6 shifted by the application's first frame number. With another name or number the
    // image would not be found and no attachment made.
    const QString image =
        SaveFrameController::FreeFramePath(GetSaveFrameController()->SetupSaveFrameFolder(), "shot",
                                           6 + GetApplicationState()->GetFrameCountFirstFrame(),
                                           nullptr, -1, SaveFrameController::FrameExtension());
    QImage(8, 8, QImage::Format_RGB888).save(image);
    ASSERT_TRUE(QFile::exists(image));

    std::vector<OrvanePreviewNote> none;
    window->ExportOrvaneNotes1PerFrame(true, none);
    ASSERT_EQ(1U, shown().size());
    EXPECT_EQ("Too dark", shown()[0].content);
    ASSERT_EQ(1U, shown()[0].attachments.size()) << "the note's own frame carries its stroke";
    EXPECT_EQ(image, shown()[0].attachments[0].imagePath);
    window->ExportOrvaneNotes1PerMovie(true, none);
    ASSERT_EQ(1U, shown().size());
    ASSERT_EQ(1U, shown()[0].attachments.size());
    EXPECT_EQ(image, shown()[0].attachments[0].imagePath);

    // A session token together with a project and a version id makes the item eligible for Flow.
    // Neither the item nor the session is given a host here, so the two do not differ.
    ShotgunInstance()->sessionToken = "flow";
    item->shotgunProjectId = 12;
    item->shotgunVersionId = 34;
    bool hostError = false;
    const std::vector<ShotgunPreviewNote> flow = window->GatherShotgunNotes(hostError);
    ASSERT_EQ(1U, flow.size());
    ASSERT_EQ(1U, flow[0].attachments.size());
    EXPECT_EQ(image, flow[0].attachments[0].imageUrl);
    EXPECT_EQ(6, flow[0].attachments[0].frame);
}

TEST_F(NoteExports, AssetServiceRecordsCarryTheNoteTextAndThePublisher) {
    note(3, "Soft focus");
    note(4, "");
    // This movie gets no asset id, so its note must not appear among the records even though it
    // has text.
    Movie* local = GetPlaylistController()->NewMovie("/media/local.mov");
    auto* other = new DisplayStoreEntryNote();
    other->id = "local-note";
    other->movieId = local->id;
    other->frameNumber = 1;
    other->text = "Not an asset";
    GetDisplayStore()->AddNote(other);
    const std::vector<MireloPreviewNote> records = window->GatherMireloNotes();
    ASSERT_EQ(1U, records.size());
    EXPECT_EQ("Soft focus", records[0].text);
    EXPECT_EQ("asset-1", records[0].assetId);
    EXPECT_EQ(3, records[0].frame);
    EXPECT_EQ("Mirelo Player", records[0].publisherName);
    EXPECT_TRUE(records[0].imagePath.isEmpty()) << "no frame was saved";
    EXPECT_EQ(0, records[0].width);
    EXPECT_TRUE(records[0].selected);

    // Not signed in: the export stops with the service's message.
    window->on_actionExport_triggered();
    EXPECT_EQ(QStringList{"Exporting To Mirelo / You are currently not logged into Mirelo"}, boxes);
}

TEST_F(NoteExports, FlowNotesGetTheSubjectWithTheTimeAndSayWhenTheSiteDiffers) {
    // The subject contains the current time, so a fixed clock is needed to compare it exactly: 15
    // December 2026, 03:15 becomes "15.12.26 03:15".
    MainWindow::exportClockForTests = [] { return QDateTime(QDate(2026, 12, 15), QTime(3, 15)); };
    note(9, "Flow note");
    item->shotgunProjectId = 12;
    item->shotgunVersionId = 34;
    bool hostError = false;
    EXPECT_TRUE(window->GatherShotgunNotes(hostError).empty());
    EXPECT_TRUE(hostError) << "no Flow site is signed in";

    ShotgunInstance()->sessionToken = "flow";
    ShotgunInstance()->hostId = "site-a";
    std::vector<ShotgunPreviewNote> notes = window->GatherShotgunNotes(hostError);
    // The variable still held true from the call without a session, so this also shows that the
    // gathering resets the flag itself.
    EXPECT_FALSE(hostError);
    ASSERT_EQ(1U, notes.size());
    EXPECT_EQ("Mirelo Player 15.12.26 03:15", notes[0].subject);
    EXPECT_EQ("-- Frame: 10 --\nFlow note\n\n", notes[0].content);
    EXPECT_EQ(12, notes[0].projectId);
    EXPECT_EQ(34, notes[0].versionId);
    EXPECT_EQ(-1, notes[0].playlistId);
    EXPECT_EQ(-1, notes[0].mergeNoteId);

    // A second item of another site: its notes stay out and the user is told.
    Movie* other = GetPlaylistController()->NewMovie("/media/other.mov");
    other->shotgunHostId = "site-b";
    auto* entry = new DisplayStoreEntryNote();
    entry->id = "other";
    entry->movieId = other->id;
    entry->text = "Elsewhere";
    GetDisplayStore()->AddNote(entry);
    window->on_actionExportShotgun_triggered();
    // The dialog is filled some time after the action returns, hence the wait of up to five
    // seconds.
    ASSERT_TRUE(mirelo::test::waitUntil(
        [&] { return !window->shotgunPublishDialog->workingNotes.empty(); }, 5000));
    EXPECT_EQ(1U, window->shotgunPublishDialog->workingNotes.size());
    EXPECT_EQ(QStringList{"Exporting To Flow / Some notes or annotations could not be exported due "
                          "to a host name error."},
              boxes);
    window->shotgunPublishDialog->close();

    ShotgunInstance()->sessionToken.clear();
    // Without this the earlier message would end the wait below at once, before the new one has
    // come.
    boxes.clear();
    window->on_actionExportShotgun_triggered();
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ(QStringList{"Exporting To Flow / Notes or annotations could not be exported due to a "
                          "host name error."},
              boxes);
}

TEST_F(NoteExports, FlowSequencesExportTheirMembersNotesNumberedAlongTheSequence) {
    ShotgunInstance()->sessionToken = "flow";
    ShotgunInstance()->hostId = "site-a";
    PlaylistController* playlist = GetPlaylistController();
    // Two Flow versions of 48 frames at 24 fps: in a sequence the second starts at frame 48.
    auto version = [&](const char* name, int versionId) {
        const std::string path = std::string("/media/") + name + ".mov";
        Movie* movie = playlist->NewMovie(path);
        movie->name = name;
        movie->filePath = path;
        movie->fps = 24.0F;
        movie->totalNumberFrames = 48;
        movie->shotgunVersionId = versionId;
        return movie;
    };
    Movie* wide = version("wide", 101);
    Movie* close = version("close", 102);
    Movie* sequence = playlist->NewMovie("/media/cut.otio");
    sequence->fps = 24.0F;
    // Two lists describe the sequence. This one holds playlist ids and fixes where each member
    // starts: wide at 0, close at 48. The Flow members set per case further down hold version ids
    // and decide which notes are gathered and in what order.
    sequence->sequenceMembers = {wide->id, close->id};
    sequence->shotgunSequence.id = 77;
    sequence->shotgunProjectId = 12;
    auto noteOn = [](Movie* movie, int frame, const QString& text) {
        auto* entry = new DisplayStoreEntryNote();
        // The id includes the movie, so notes on the same frame of different movies stay distinct.
        entry->id = QString("flow%1-%2").arg(movie->id).arg(frame);
        entry->movieId = movie->id;
        entry->frameNumber = frame;
        entry->text = text;
        GetDisplayStore()->AddNote(entry);
    };
    noteOn(wide, 2, "Wide");
    noteOn(close, 5, "Close");
    // A drawing on frame 5 of the close-up, saved as the export's save step would.
    auto* square = new DisplayStoreEntrySquare();
    square->movieId = close->id;
    square->frameNumber = 5;
    GetDisplayStore()->entries.push_back(square);
    ApplicationState* state = GetApplicationState();
    QDir saved(QString::fromStdString(state->saveFrameFolder));
    ASSERT_TRUE(saved.mkpath("Mirelo Player/" + state->saveFrameFolderDate));
    saved.cd("Mirelo Player/" + state->saveFrameFolderDate);
    const QString image = saved.absoluteFilePath(QString::fromStdString(
        SaveFrameController::FrameFileName(SaveFrameController::FileSafeBaseName(close->name),
                                           5 + state->GetFrameCountFirstFrame(), nullptr, -1,
                                           SaveFrameController::FrameExtension(), 0)));
    // An empty file is enough, since the image is attached by its path and its content plays no
    // part in the checks.
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // What one gathered note should look like. Attachment frames are zero-based in the timeline of
    // the item that the note is for, and a version or sequence id of -1 means the note is not for
    // that kind of item.
    struct Expected {
        unsigned int movieId;
        QString content;
        std::vector<int> attachmentFrames;
        int versionId;
        int sequenceId;
    };
    struct Case {
        const char* what;
        int memberProject;                //!< the versions' own project, -1 for none
        std::vector<int> sequenceMembers; //!< the Flow version ids of the sequence's members
        std::vector<Expected> notes;
    };
    // The close-up's frame 5 lies at 48 + 5 = 53 in the sequence, so its drawing is attached at 53
    // and its heading reads 54. Listing 102 first changes the order of the texts but not these
    // numbers, and the unknown version 999 is skipped without shifting anything.
    const std::vector<Case> cases = {
        {"single items",
         12,
         {},
         {{wide->id, "-- Frame: 3 --\nWide\n\n", {}, 101, -1},
          {close->id, "-- Frame: 6 --\nClose\n\n", {5}, 102, -1}}},
        {"a sequence of two members, in the sequence's order",
         -1,
         {102, 101},
         {{sequence->id, "-- Frame: 54 --\nClose\n\n-- Frame: 3 --\nWide\n\n", {53}, -1, 77}}},
        {"a member missing from the playlist",
         -1,
         {101, 999, 102},
         {{sequence->id, "-- Frame: 3 --\nWide\n\n-- Frame: 54 --\nClose\n\n", {53}, -1, 77}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With -1 the versions yield no notes of their own, leaving the sequence's. In the first
        // case it is the reverse: the sequence has no Flow members and yields none.
        wide->shotgunProjectId = c.memberProject;
        close->shotgunProjectId = c.memberProject;
        sequence->shotgunSequence.members.clear();
        for (const int id : c.sequenceMembers) {
            sequence->shotgunSequence.members.push_back(ShotgunSequenceMember{id});
        }
        // Starts as true so that the check for false proves the call wrote it.
        bool hostError = true;
        const std::vector<ShotgunPreviewNote> notes = window->GatherShotgunNotes(hostError);
        EXPECT_FALSE(hostError);
        // This has to stop the test on a mismatch, because the loop indexes the expected notes by
        // the gathered ones.
        ASSERT_EQ(c.notes.size(), notes.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            const Expected& expected = c.notes[i];
            EXPECT_EQ(static_cast<int>(expected.movieId), notes[i].movieId);
            EXPECT_EQ(expected.content, notes[i].content);
            // In the sequence cases the members have no project, so the 12 comes from the sequence
            // itself.
            EXPECT_EQ(12, notes[i].projectId);
            EXPECT_EQ(expected.versionId, notes[i].versionId);
            EXPECT_EQ(expected.sequenceId, notes[i].sequenceId);
            std::vector<int> frames;
            for (const ShotGunAttachment& attachment : notes[i].attachments) {
                frames.push_back(attachment.frame);
                EXPECT_EQ(image, attachment.url);
                EXPECT_TRUE(attachment.uploadPending);
            }
            EXPECT_EQ(expected.attachmentFrames, frames);
        }
    }

    // The close-up cut with handles of 6 and 2: its frame 5 (note and drawing) is a handle
    // frame, not in the sequence's note, where it would have been frame -1; the wide shot's
    // note moves with the close-up's in handle no more. On the close-up's own note it stays.
    close->inHandle = 6;
    // With 48 frames, handles of 6 and 2 leave frames 6 to 45 in the cut, so a note on frame 30 is
    // inside it.
    close->outHandle = 2;
    noteOn(close, 30, "Inside the cut");
    sequence->shotgunSequence.members = {ShotgunSequenceMember{101}, ShotgunSequenceMember{102}};
    wide->shotgunProjectId = -1;
    close->shotgunProjectId = -1;
    bool hostError = true;
    std::vector<ShotgunPreviewNote> notes = window->GatherShotgunNotes(hostError);
    ASSERT_EQ(1U, notes.size());
    // Frame 30 becomes 48 + 30 - 6 = 72 in the sequence, printed as 73.
    EXPECT_EQ("-- Frame: 3 --\nWide\n\n-- Frame: 73 --\nInside the cut\n\n", notes[0].content)
        << "48 frames of the wide shot, then the close-up's frame 30 - 6";
    // The streamed frame is evaluated only when the expectation fails, so an empty list is not
    // indexed.
    EXPECT_TRUE(notes[0].attachments.empty()) << notes[0].attachments[0].frame;
    // With its project back, the close-up yields its own note beside the sequence's, while the
    // wide shot still has none.
    close->shotgunProjectId = 12;
    notes = window->GatherShotgunNotes(hostError);
    ASSERT_EQ(2U, notes.size());
    // Found by movie id, so the check does not depend on which of the two notes comes first.
    const auto own = std::find_if(notes.begin(), notes.end(), [&](const ShotgunPreviewNote& n) {
        return n.movieId == static_cast<int>(close->id);
    });
    ASSERT_NE(notes.end(), own);
    EXPECT_EQ("-- Frame: 6 --\nClose\n\n-- Frame: 31 --\nInside the cut\n\n", own->content);
    ASSERT_EQ(1U, own->attachments.size());
    // In its own note the close-up keeps its own numbering: handles are not subtracted, so the
    // drawing stays at frame 5.
    EXPECT_EQ(5, own->attachments[0].frame);
}
