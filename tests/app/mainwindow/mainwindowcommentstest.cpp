// The side panel's comments on a sequence in the main window: the list holds the comments of
// every member at their frames in the sequence, and a comment's range edited in its cell stays
// on its member, with the member's own frames and its drawing.

#include "tests/app/annotations/commenttestsupport.h"
#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/annotations/framenotescell.h"
#include "app/mainwindow/mainwindow.h"
#include "app/sidepanel/sidebar.h"

#include "tests/fakes/httpstestserver.h"

#include "ui_framenotescell.h"
#include "ui_sidebar.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

//! A window with the side panel's comments shown, on a sequence of two 24 fps members with
//! handles (A 30 frames, 2 and 3 handle frames; B 40 frames, 4 and 2): sequence frames 0-24
//! are A 2-26, frames 25-58 are B 4-37.
class SequenceComments : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        GetApplicationState()->preferredNoteUI = 0;
        GetApplicationState()->timeCodeStyle = 0;
        GetApplicationState()->frameCountFirstFrame = 1;
        window = std::make_unique<MainWindow>();
        window->resize(1800, 1000);
        window->show();
        QApplication::processEvents();
        ASSERT_TRUE(mirelo::test::waitUntil([this] { return window->getSidebar()->isBuilt(); }));
        a = member("/media/a.mov", 30, 2, 3);
        b = member("/media/b.mov", 40, 4, 2);
        Movie* sequence = GetPlaylistController()->NewMovie("/media/cut");
        sequence->sequenceMembers = {a->id, b->id};
        media = new CommentMedia(59);
        media->movieId = sequence->id;
        MediaController* controller = GetMediaController();
        controller->currentMedia = media;
        controller->currentMovieId = sequence->id;
        window->ShowSidebar(true);
        panel()->SetSidebarView(2);
    }
    void TearDown() override {
        window.reset();
        WindowTest::TearDown();
    }

    static Movie* member(const std::string& path, int frames, int in, int out) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        movie->filePath = path;
        movie->fps = 24.0F;
        movie->totalNumberFrames = frames;
        movie->inHandle = in;
        movie->outHandle = out;
        return movie;
    }

    //! A comment on the member's frame with one rectangle drawn, held by the store.
    static DisplayStoreEntryNote* comment(const Movie* movie, int frame, const QString& segment,
                                          int minute) {
        auto* note = new DisplayStoreEntryNote;
        note->movieId = movie->id;
        note->frameNumber = frame;
        note->mireloSegmentId = segment;
        note->text = "text of " + segment;
        note->creationTime = QDateTime(QDate(2026, 6, 1), QTime(10, minute), Qt::UTC);
        note->annotations =
            QJsonArray{QJsonObject{{"type", "RECTANGLE"},
                                   {"version", 2},
                                   {"color", "#ff0000"},
                                   {"width", 0.005},
                                   {"points", QJsonArray{QJsonObject{{"x", 0.1}, {"y", 0.1}},
                                                         QJsonObject{{"x", 0.3}, {"y", 0.2}}}}}};
        GetDisplayStore()->AddNote(note);
        return note;
    }

    Sidebar* panel() const { return window->getSidebar(); }

    FrameNotesCell* cellOf(const DisplayStoreEntryNote* note) {
        panel()->UpdateUserInterfaceNotesImpl();
        for (FrameNotesCell* cell : panel()->cells()) {
            if (cell->noteId == note->id) {
                return cell;
            }
        }
        return nullptr;
    }

    std::unique_ptr<MainWindow> window;
    Movie* a = nullptr;
    Movie* b = nullptr;
    CommentMedia* media = nullptr;
};

} // namespace

TEST_F(SequenceComments, EveryMembersCommentIsListedAtItsSequenceFrame) {
    DisplayStoreEntryNote* onA = comment(a, 10, "seg-a", 1);
    DisplayStoreEntryNote* onB = comment(b, 19, "seg-b", 2);
    // The playhead on A: B's comment is listed too, each at its frame in the sequence.
    media->frame = 3;
    for (const int sortOrder : {0, 1}) {
        SCOPED_TRACE(sortOrder);
        GetApplicationState()->mireloNotesSortOrder = sortOrder;
        panel()->UpdateUserInterfaceNotesImpl();
        const std::vector<FrameNotesCell*> cells = panel()->cells();
        ASSERT_EQ(2U, cells.size());
        EXPECT_EQ(onA->id, cells[0]->noteId);
        EXPECT_EQ(onB->id, cells[1]->noteId);
        EXPECT_EQ("Frame: 9", cells[0]->ui->frameNumber->text());
        EXPECT_EQ("Frame: 41", cells[1]->ui->frameNumber->text());
    }
    // The list paints again a turn after its refresh (the window's GL viewer, which the
    // offscreen platform cannot start, is left out of the turn).
    panel()->ui->sidebarScrollArea->setUpdatesEnabled(true);
    QCoreApplication::sendPostedEvents();
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(panel()->grab().save(QString(MIRELO_TEST_OUTPUT) + "/sequence_comments.png"));
}

TEST_F(SequenceComments, ARangeEditInTheCellKeepsTheMembersFramesAndTheDrawing) {
    DisplayStoreEntryNote* onB = comment(b, 19, "seg-b", 2);
    // The user sets the sequence's frames 40-45 (B 19-24), then clicks the comment's edit icon.
    media->frame = 40;
    media->in = 40;
    media->out = 45;
    FrameNotesCell* cell = cellOf(onB);
    ASSERT_NE(nullptr, cell);
    cell->on_pushButton_editNote_clicked();
    EXPECT_EQ(40, media->in) << "the edit icon cleared the range";
    EXPECT_EQ(45, media->out);
    ASSERT_TRUE(cell->editInProgress());
    cell->ui->textEdit_addFrameComment->setPlainText("Over the whole move");
    cell->on_pushbutton_addFrameComment_clicked();

    EXPECT_EQ("Over the whole move", onB->text);
    EXPECT_EQ(b->id, onB->movieId);
    EXPECT_EQ(19, onB->frameNumber) << "not the member's own frame";
    EXPECT_EQ(5, onB->frameDuration);
    EXPECT_EQ(1, onB->annotations.size()) << "the drawing went";
}
