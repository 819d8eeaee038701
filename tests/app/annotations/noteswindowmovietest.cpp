// The comments window on a movie made by ffmpeg and loaded through the media controller: a
// comment typed with Return, a reply, more comments, and a screenshot with an open inline
// editor for a person to look at.

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/framenotescell.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/viewer/viewcontroller.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/support/TestSupport.h"

#include "ui_framenotescell.h"
#include "ui_noteswindow.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace {

//! 4 s of testsrc2 at 24 frames per second.
QString generatedMovie() {
    const QString file = QDir(mirelo::apptest::testHome()).filePath("comments-movie.mp4");
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=24",
                  "-frames:v", "96", "-c:v", "libx264", "-pix_fmt", "yuv420p", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

//! A movie of testsrc2 at a rate and length of its own, for sequences of mixed rates.
QString generatedMovie(const QString& name, int rate, int frames) {
    const QString file = QDir(mirelo::apptest::testHome()).filePath(name);
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-y", "-v", "error", "-f", "lavfi", "-i",
                  QString("testsrc2=size=320x180:rate=%1").arg(rate), "-frames:v",
                  QString::number(frames), "-c:v", "libx264", "-pix_fmt", "yuv420p", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

class NotesWindowMovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        movieFile = generatedMovie();
        if (movieFile.isEmpty()) {
            MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
        }
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
        GetApplicationState()->updatePlaylistThumbnails = false;
        GetApplicationState()->preferredNoteUI = 1;
        GetApplicationState()->timeCodeStyle = 0;
        GetApplicationState()->frameCountFirstFrame = 1;
        GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                               const QString&) { return true; };
        movie = GetPlaylistController()->NewMovie(movieFile.toStdString());
        movie->filePath = movieFile.toStdString();
        movie->isMovieFile = true;
        ASSERT_TRUE(GetMediaController()->LoadMedia(movie->id, 0));
        movie->totalNumberFrames = GetMediaController()->GetNumberOfFrames();
    }
    void TearDown() override {
        if (MediaController::instance) {
            GetMediaController()->UnloadMedia(0);
        }
        reset();
        context.reset();
    }
    static void reset() {
        ResetNotesWindowForTests();
        ResetMediaControllerHooksForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetVlrControllerForTests();
        ResetDisplayStoreForTests();
        ResetMireloForTests();
        ResetVexaForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }

    //! Goes to the frame and types the comment into the window's entry box with Return.
    void postAt(int frame, const QString& text) {
        GetMediaController()->SendSetPlayState(0.0, frame, true);
        QElapsedTimer timer;
        timer.start();
        while (GetMediaController()->GetCurrentFrame() != frame && timer.elapsed() < 10000) {
            QTest::qWait(10);
        }
        ASSERT_EQ(frame, GetMediaController()->GetCurrentFrame());
        // Lines are broken with Alt+Return, as a user does.
        const QStringList lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(window->ui->textEdit_addFrameComment, Qt::Key_Return,
                                Qt::AltModifier);
            }
            QTest::keyClicks(window->ui->textEdit_addFrameComment, lines[i]);
        }
        QTest::keyClick(window->ui->textEdit_addFrameComment, Qt::Key_Return);
        allowRefresh();
    }
    //! Waits for the media controller to stand on the item and frame.
    static bool standsOn(unsigned int item, int frame) {
        QElapsedTimer timer;
        timer.start();
        MediaController* media = GetMediaController();
        while ((media->currentMovieId != item || media->GetCurrentFrame() != frame) &&
               timer.elapsed() < 10000) {
            QTest::qWait(10);
        }
        return media->currentMovieId == item && media->GetCurrentFrame() == frame;
    }
    void allowRefresh() {
        window->refreshTimer.invalidate();
        window->updateUserInterface();
    }
    std::vector<DisplayStoreEntryNote*> listed() {
        QString all;
        return GetDisplayStore()->GetMireloNotes(movie->id, all);
    }

    QString movieFile;
    std::shared_ptr<vl::system::Context> context;
    Movie* movie = nullptr;
    NotesWindow* window = nullptr;
};

} // namespace

TEST_F(NotesWindowMovieTest, CommentsTypedRepliedAndShownWithAnOpenEditor) {
    window = getNotesWindow();
    window->resize(640, 1040);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    allowRefresh();

    postAt(10, "First note");
    std::vector<DisplayStoreEntryNote*> notes = listed();
    ASSERT_EQ(1U, notes.size());
    EXPECT_TRUE(notes[0]->mireloSegmentId.startsWith("MIRELO_NOTE_TEMP_ID_"));
    ASSERT_EQ(1U, window->cells().size());
    EXPECT_EQ("Frame: 11", window->cells()[0]->ui->frameNumber->text());
    EXPECT_EQ("First note", notes[0]->text);

    QString parent = notes[0]->id;
    window->SetupFrameNoteReply(parent);
    FrameNotesCell* replyCell = window->InlineEditInProgressCell();
    ASSERT_NE(nullptr, replyCell);
    QTest::keyClicks(replyCell->ui->textEdit_addFrameComment, "Agreed, @Ann Lee[user_id:7]");
    QTest::keyClick(replyCell->ui->textEdit_addFrameComment, Qt::Key_Return);
    allowRefresh();

    postAt(30, "Second note: the sky is too blue");
    postAt(60, "Third note\nover two lines");
    notes = listed();
    ASSERT_EQ(4U, notes.size());
    EXPECT_EQ("Agreed, @Ann Lee[user_id:7]", notes[1]->text);
    EXPECT_EQ("Third note\nover two lines", notes[3]->text);

    // The third comment is edited in its cell, the editor left open for the picture.
    QString third = notes[3]->id;
    window->SetupFrameNoteForEdit(third, 2);
    ASSERT_NE(nullptr, window->InlineEditInProgressCell());
    QTest::qWait(300);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/noteswindow_comments.png"));
    EXPECT_EQ(4U, window->cells().size());
    window->CancelNoteEdit();
    window->hide();
}

//! A sequence of three movies at 24 and 25 fps with handles: a comment with a drawing posted on
//! the sequence is the member's, at the member's own frame; it shows at the sequence's frame in
//! the sequence and at its own in the member, and a click goes there in each.
TEST_F(NotesWindowMovieTest, ACommentOnASequenceIsTheMembersAtItsOwnFrame) {
    PlaylistController* playlist = GetPlaylistController();
    struct Member {
        const char* file;
        int rate, frames, in, out;
    };
    const Member members[] = {
        {"seq-a.mp4", 24, 30, 2, 3}, {"seq-b.mp4", 25, 40, 4, 2}, {"seq-c.mp4", 24, 30, 1, 1}};
    std::vector<unsigned int> ids;
    for (const Member& member : members) {
        const QString file = generatedMovie(member.file, member.rate, member.frames);
        ASSERT_FALSE(file.isEmpty()) << member.file;
        Movie* item = playlist->NewMovie(file.toStdString());
        item->filePath = file.toStdString();
        item->isMovieFile = true;
        item->type = 1;
        item->fps = static_cast<float>(member.rate);
        item->totalNumberFrames = member.frames;
        item->inHandle = member.in;
        item->outHandle = member.out;
        ids.push_back(item->id);
    }
    std::string name = "Cut";
    playlist->AddSeqeuenceFile(ids, name, false, nullptr);
    const unsigned int sequence =
        playlist->GetMoviePlaylistPosition(static_cast<int>(playlist->GetNumberOfMovies()) - 1)->id;
    ASSERT_EQ(ids, playlist->GetMovie(sequence)->sequenceMembers);
    ASSERT_TRUE(GetMediaController()->LoadMedia(sequence, 0));
    // The program's view controller, which gives a new comment its frame and range.
    GetViewController();
    window = getNotesWindow();
    window->resize(640, 1040);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    allowRefresh();

    // The sequence's first frame is the first member's in handle frame.
    postAt(0, "Head of the cut");
    DisplayStore* store = GetDisplayStore();
    DisplayStoreEntryNote* head = store->GetNote(ids[0], members[0].in);
    ASSERT_NE(nullptr, head) << "not at the first member's frame " << members[0].in;
    EXPECT_EQ("Head of the cut", head->text);

    // The second member's frame 19, drawn on and commented.
    const unsigned int b = ids[1];
    const int shown = GetMediaController()->SourceMovieAndFrameToSeqeunceFrame(sequence, b, 19);
    ASSERT_GT(shown, 0);
    unsigned int atItem = 0;
    int atFrame = -1;
    GetMediaController()->SeqeunceFrameToSourceMovieAndFrame(shown, atItem, atFrame);
    ASSERT_EQ(b, atItem);
    ASSERT_EQ(19, atFrame);
    auto* stroke = new DisplayStoreEntryLine(0);
    stroke->movieId = b;
    stroke->frameNumber = 19;
    stroke->points = {{1.0F, 0.1F, 0.5F}, {1.0F, 0.9F, 0.5F}};
    ASSERT_TRUE(store->AddDisplayEntry(stroke, false));
    postAt(shown, "Too dark on B");
    DisplayStoreEntryNote* note = store->GetNote(b, 19);
    ASSERT_NE(nullptr, note) << "the comment is not on the member at its frame 19";
    EXPECT_EQ("Too dark on B", note->text);
    EXPECT_EQ(0, note->frameDuration);
    EXPECT_FALSE(note->annotations.isEmpty()) << "the drawing of the frame went with it";

    const auto cellOf = [&](const DisplayStoreEntryNote* wanted) -> FrameNotesCell* {
        allowRefresh();
        for (FrameNotesCell* cell : window->cells()) {
            if (cell->noteId == wanted->id) {
                return cell;
            }
        }
        return nullptr;
    };
    // In the sequence, with the playhead elsewhere on the member: at the sequence's frame
    // (counted from 1), and a click goes there.
    GetMediaController()->SendSetPlayState(0.0, shown + 3, true);
    ASSERT_TRUE(standsOn(sequence, shown + 3));
    FrameNotesCell* cell = cellOf(note);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(QString("Frame: %1").arg(shown + 1), cell->ui->frameNumber->text());
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(standsOn(sequence, shown)) << GetMediaController()->currentMovieId << " at "
                                           << GetMediaController()->GetCurrentFrame();
    EXPECT_NE(nullptr, cellOf(note)) << "the note left the list at its own frame";
    QTest::qWait(100);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(window->grab().toImage().save(QString(MIRELO_TEST_OUTPUT) +
                                              "/noteswindow_sequence_comments.png"));

    // In the member: at its own frame, and a click goes there.
    ASSERT_TRUE(GetMediaController()->LoadMedia(b, 0));
    ASSERT_TRUE(standsOn(b, 0));
    cell = cellOf(note);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ("Frame: 20", cell->ui->frameNumber->text());
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(standsOn(b, 19)) << GetMediaController()->GetCurrentFrame();
    window->hide();
}
