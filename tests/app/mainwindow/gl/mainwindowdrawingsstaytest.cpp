// Drawings stay on their frame: a stroke on a movie frame and one on a PDF page are read back
// from the screen after stepping away and back, after switching items, and after the session is
// saved and opened again.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/framenotescell.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/sidepanel/sidebar.h"

#include "ui_framenotescell.h"
#include "ui_mainwindow.h"
#include "tests/app/session/boxrecorder.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTest>

namespace mainwindowdrawingsstaytest {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

//! Strongly red pixels of the shot inside the area.
int redIn(const QImage& shot, const QRect& area) {
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    return count;
}

//! Three white pages of 400 x 300 points.
bool writeWhitePages(const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(400, 300), QPageSize::Point));
    QPainter painter(&writer);
    for (int page = 0; page < 3; ++page) {
        if (page > 0) {
            writer.newPage();
        }
        painter.fillRect(QRectF(0, 0, 400, 300), Qt::white);
    }
    return painter.end();
}

class DrawingsStay : public MovieLoadedWindow {
protected:
    //! The current item and frame after a step of the control strip's buttons.
    void step(QAbstractButton* button, int frame) {
        button->click();
        ASSERT_TRUE(waitFor([frame] { return frame == GetMediaController()->GetCurrentFrame(); }));
    }

    //! Red pixels of the stroke's area on the screen, with a screenshot for a person.
    int strokeShown(const QString& shot) {
        settle(300);
        viewer->RenderFrame();
        const QPoint origin = viewer->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        return redIn(screenshot(shot), QRect(origin + from, origin + to));
    }

    void drawStroke() {
        window->ui->actionPencil->trigger();
        window->currentColorHasChanged(QColor(255, 0, 0));
        QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 10; ++i) {
            QTest::mouseMove(viewer, from + (to - from) * i / 10);
        }
        QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, to);
    }

    void switchTo(unsigned int item, int frame) {
        GetPlaylistController()->ChangeToMovie(item);
        ASSERT_TRUE(waitFor([item, frame] {
            return item == GetMediaController()->currentMovieId &&
                   GetMediaController()->HasMedia() &&
                   frame == GetMediaController()->GetCurrentFrame();
        }));
    }

    // Over the bottom-right (white) quarter of the movie and the middle of the white page.
    QPoint from;
    QPoint to;
};

TEST_F(DrawingsStay, AStrokeOnAMovieFrameAndOnAPdfPageIsShownWheneverItsFrameIs) {
    BoxRecorder boxes;
    const QString pdf = QDir(QDir::homePath()).filePath("pages.pdf");
    ASSERT_TRUE(writeWhitePages(pdf));
    PlaylistController::AddMovieArgs args(pdf.toStdString());
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    const unsigned int movieItem = GetMediaController()->currentMovieId;
    const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
    ASSERT_EQ(order.size(), 2U);
    const unsigned int pdfItem = order[1];
    // The comments are on the side panel, as a new user's are: drawing opens a new comment
    // there, and moving on leaves the drawing on its frame.
    window->ShowSidebar(true);
    settle(300);
    from = QPoint(viewer->width() * 58 / 100, viewer->height() * 60 / 100);
    to = QPoint(viewer->width() * 70 / 100, viewer->height() * 68 / 100);

    // The movie: a stroke on frame 5, then one frame on and back.
    GetMediaController()->SendSetPlayState(0.0, 5, true);
    ASSERT_TRUE(waitFor([] { return 5 == GetMediaController()->GetCurrentFrame(); }));
    settle(300);
    drawStroke();
    ASSERT_EQ(GetDisplayStore()->entries.size(), 1U);
    EXPECT_TRUE(window->getSidebar()->IsEditInProgress()) << "drawing opens a new comment";
    EXPECT_GT(strokeShown("drawings-movie-drawn.png"), 50);
    step(window->ui->stepForwardButton, 6);
    EXPECT_EQ(strokeShown("drawings-movie-next-frame.png"), 0) << "frame 6 has no drawing";
    step(window->ui->stepBackButton, 5);
    EXPECT_GT(strokeShown("drawings-movie-back.png"), 50) << "the stroke is back on frame 5";
    EXPECT_TRUE(GetDisplayStore()->GetNotes(movieItem).empty()) << "no comment of nothing";

    // The PDF document: a stroke on its first page, then the next page and back.
    switchTo(pdfItem, 0);
    ASSERT_TRUE(waitFor([this] {
        viewer->RenderFrame();
        return viewer->frameShown;
    }));
    settle(300);
    drawStroke();
    ASSERT_EQ(GetDisplayStore()->entries.size(), 2U);
    EXPECT_GT(strokeShown("drawings-pdf-drawn.png"), 50);
    step(window->ui->stepForwardButton, 1);
    EXPECT_EQ(strokeShown("drawings-pdf-next-page.png"), 0) << "page 2 has no drawing";
    step(window->ui->stepBackButton, 0);
    EXPECT_GT(strokeShown("drawings-pdf-back.png"), 50) << "the stroke is back on page 1";

    // Switching items shows each one's stroke on its frame.
    switchTo(movieItem, 5);
    EXPECT_GT(strokeShown("drawings-movie-switched.png"), 50);
    switchTo(pdfItem, 0);
    EXPECT_GT(strokeShown("drawings-pdf-switched.png"), 50);

    // Saved, cleared and opened again: both strokes are on their frames.
    const QString file = QDir(QDir::homePath()).filePath("strokes.mvs");
    KVFileDialog::answerForTests = [&file](const QString&, const QString&) {
        return QStringList{file};
    };
    window->ui->actionSave_Session->trigger();
    ASSERT_TRUE(QFile::exists(file));
    boxes.answers = {true};
    window->ui->actionClear_Session->trigger();
    ASSERT_TRUE(GetDisplayStore()->entries.empty());
    window->ui->actionOpen_session->trigger();
    KVFileDialog::answerForTests = nullptr;
    const std::vector<unsigned int> opened = GetPlaylistController()->GetPlaylistOrder();
    ASSERT_EQ(opened.size(), 2U);
    // The session opens where it was saved: the document on its first page.
    ASSERT_TRUE(waitFor([&opened] {
        return opened[1] == GetMediaController()->currentMovieId &&
               0 == GetMediaController()->GetCurrentFrame();
    }));
    ASSERT_TRUE(waitFor([this] {
        viewer->RenderFrame();
        return viewer->frameShown;
    }));
    settle(300);
    EXPECT_GT(strokeShown("drawings-pdf-reopened.png"), 50);
    switchTo(opened[0], 5);
    EXPECT_GT(strokeShown("drawings-movie-reopened.png"), 50);
}

} // namespace mainwindowdrawingsstaytest

namespace mainwindowdrawingsstaytest {

//! A stroke, then a comment typed into the side panel and posted with Return, then a reply to
//! it: the stroke stays on screen after each post, one frame on is clean, and back on its frame
//! it is there again.
TEST_F(DrawingsStay, AStrokeStaysOnScreenWhenItsCommentIsPosted) {
    window->ShowSidebar(true);
    // The panel's comments, as "Show Comments" opens them.
    window->getSidebar()->SetSidebarView(2);
    settle(300);
    from = QPoint(viewer->width() * 58 / 100, viewer->height() * 60 / 100);
    to = QPoint(viewer->width() * 70 / 100, viewer->height() * 68 / 100);
    const unsigned int item = GetMediaController()->currentMovieId;
    GetMediaController()->SendSetPlayState(0.0, 5, true);
    ASSERT_TRUE(waitFor([] { return 5 == GetMediaController()->GetCurrentFrame(); }));
    settle(300);
    drawStroke();
    ASSERT_TRUE(window->getSidebar()->IsEditInProgress()) << "drawing opens a new comment";
    EXPECT_GT(strokeShown("drawings-comment-drawn.png"), 50);

    auto* entry = window->getSidebar()->findChild<QWidget*>("textEdit_addFrameComment");
    ASSERT_NE(entry, nullptr);
    entry->setFocus();
    QTest::keyClicks(entry, "Keep the stroke");
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(waitFor([item] { return 1U == GetDisplayStore()->GetNotes(item).size(); }));
    EXPECT_FALSE(window->getSidebar()->IsEditInProgress()) << "the comment is posted";
    EXPECT_GT(strokeShown("drawings-comment-posted.png"), 50) << "the stroke stays on screen";

    // A reply to it, typed into its cell and posted: the stroke stays as well.
    Sidebar* panel = window->getSidebar();
    QString parent = GetDisplayStore()->GetNotes(item)[0]->id;
    panel->SetupFrameNoteReply(parent);
    FrameNotesCell* reply = panel->InlineEditInProgressCell();
    ASSERT_NE(nullptr, reply);
    QTest::keyClicks(reply->ui->textEdit_addFrameComment, "Agreed");
    QTest::keyClick(reply->ui->textEdit_addFrameComment, Qt::Key_Return);
    ASSERT_TRUE(waitFor([panel] { return !panel->IsEditInProgress(); }));
    ASSERT_EQ(2U, GetDisplayStore()->GetNotes(item).size());
    EXPECT_GT(strokeShown("drawings-reply-posted.png"), 50) << "the reply hid the stroke";
    step(window->ui->stepForwardButton, 6);
    EXPECT_EQ(strokeShown("drawings-comment-next-frame.png"), 0) << "frame 6 has no drawing";
    step(window->ui->stepBackButton, 5);
    EXPECT_GT(strokeShown("drawings-comment-back.png"), 50) << "the stroke is back on frame 5";
}

} // namespace mainwindowdrawingsstaytest
