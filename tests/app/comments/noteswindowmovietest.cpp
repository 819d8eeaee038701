// The comments window on a movie made by ffmpeg and loaded through the media controller: a
// comment typed with Return, a reply, more comments, and a screenshot with an open inline
// editor for a person to look at.

#include "app/annotations/displaystore.h"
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
    // A movie already in the test home is used again, so a second call does not encode it once
    // more.
    const QString file = QDir(mirelo::apptest::testHome()).filePath("comments-movie.mp4");
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=24",
                  "-frames:v", "96", "-c:v", "libx264", "-pix_fmt", "yuv420p", file});
    // Waiting also fails when ffmpeg cannot be started or needs more than 60 seconds. The empty
    // name tells SetUp() to skip the test instead of failing it.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

// Loads one generated movie through the media controller before each test. The controllers are
// shared by the whole process, so they are reset both before and after, and no test sees the state
// of another.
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
        // Handed over before LoadMedia(), so that the context is in place when the movie is
        // opened.
        GetVlrController()->SetContext(context);
        GetApplicationState()->updatePlaylistThumbnails = false;
        GetApplicationState()->preferredNoteUI = 1;
        GetApplicationState()->timeCodeStyle = 0;
        // Frames are counted from 0 inside and shown from 1, so the comment made at frame 10 is
        // labelled "Frame: 11".
        GetApplicationState()->frameCountFirstFrame = 1;
        // Answers yes to every question, so no dialog can stop the run and wait for a person.
        GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                               const QString&) { return true; };
        movie = GetPlaylistController()->NewMovie(movieFile.toStdString());
        movie->filePath = movieFile.toStdString();
        movie->isMovieFile = true;
        ASSERT_TRUE(GetMediaController()->LoadMedia(movie->id, 0));
        // The count comes from the loaded media, so it can only be asked for after LoadMedia() has
        // succeeded.
        movie->totalNumberFrames = GetMediaController()->GetNumberOfFrames();
    }
    void TearDown() override {
        // TearDown() also runs when SetUp() skipped the test, and there may be no controller then.
        // Otherwise the media is unloaded while the controllers and the context still exist; the
        // context is released last.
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
        // The jump to the frame does not finish at once. The loop below runs the event loop in
        // steps of 10 ms for up to 10 seconds, and the check after it stops the typing if the
        // frame was not reached, since the comment would land on another one.
        GetMediaController()->SendSetPlayState(0.0, frame, true);
        QElapsedTimer timer;
        timer.start();
        while (GetMediaController()->GetCurrentFrame() != frame && timer.elapsed() < 10000) {
            QTest::qWait(10);
        }
        ASSERT_EQ(frame, GetMediaController()->GetCurrentFrame());
        // Lines are broken with Alt+Return, as a user does.
        const QStringList lines = text.split('\n');
        // Return alone posts the comment, so a line break inside it has to be typed with Alt.
        // "Third note\nover two lines" gives two parts with one Alt+Return between them, and the
        // plain Return after the loop sends it.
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
    void allowRefresh() {
        // The timer is invalidated first, so the time of the last refresh does not hold back the
        // update called next.
        window->refreshTimer.invalidate();
        window->updateUserInterface();
    }
    // Asks the store for the movie's notes as they are now. The second argument has to be given,
    // but its text is not used here.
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
    // A note just posted still carries a temporary segment id.
    EXPECT_TRUE(notes[0]->mireloSegmentId.startsWith("MIRELO_NOTE_TEMP_ID_"));
    ASSERT_EQ(1U, window->cells().size());
    EXPECT_EQ("Frame: 11", window->cells()[0]->ui->frameNumber->text());
    EXPECT_EQ("First note", notes[0]->text);

    QString parent = notes[0]->id;
    // A reply is typed into an editor inside a cell and not into the window's entry box, so the
    // cell being edited has to be found first.
    window->SetupFrameNoteReply(parent);
    FrameNotesCell* replyCell = window->InlineEditInProgressCell();
    ASSERT_NE(nullptr, replyCell);
    QTest::keyClicks(replyCell->ui->textEdit_addFrameComment, "Agreed, @Ann Lee[user_id:7]");
    QTest::keyClick(replyCell->ui->textEdit_addFrameComment, Qt::Key_Return);
    allowRefresh();

    postAt(30, "Second note: the sky is too blue");
    postAt(60, "Third note\nover two lines");
    // The earlier vector is only a snapshot, so the list is fetched again. It now holds the first
    // note, its reply, the second and the third, in that order, which puts the third note at index
    // 3.
    notes = listed();
    ASSERT_EQ(4U, notes.size());
    EXPECT_EQ("Agreed, @Ann Lee[user_id:7]", notes[1]->text);
    EXPECT_EQ("Third note\nover two lines", notes[3]->text);

    // The third comment is edited in its cell, the editor left open for the picture.
    QString third = notes[3]->id;
    window->SetupFrameNoteForEdit(third, 2);
    ASSERT_NE(nullptr, window->InlineEditInProgressCell());
    // Gives the event loop time to lay out and paint the open editor before the picture is taken.
    QTest::qWait(300);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/noteswindow_comments.png"));
    // Editing happens in the existing cell, so the number of cells stays at four.
    EXPECT_EQ(4U, window->cells().size());
    // Ends the open edit without posting it, so no editor is left active when the window is
    // hidden.
    window->CancelNoteEdit();
    window->hide();
}
