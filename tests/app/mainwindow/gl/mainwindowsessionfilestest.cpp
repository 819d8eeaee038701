// The Session menu on a window showing a movie with drawings made through the viewer: save asks
// a name, Clear Session empties everything, Open Session brings the file back into the recent
// list.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/playlist/group.h"

#include "ui_mainwindow.h"
#include "tests/app/session/boxrecorder.h"

#include <QMenu>
#include <QTest>

namespace mainwindowsessionfilestest {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

//! Pixels of the shot inside the area that are near the colour.
int pixelsNear(const QImage& shot, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) < 60 &&
                             std::abs(c.green() - colour.green()) < 60 &&
                             std::abs(c.blue() - colour.blue()) < 60
                         ? 1
                         : 0;
        }
    }
    return count;
}

template <typename Target>
void drag(Target* viewer, QPoint from, QPoint to) {
    QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(viewer, from + (to - from) * step / 10);
    }
    QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, to);
}

bool ownGroups() {
    const std::vector<Group>& groups = *GetPlaylistController()->GetGroups();
    return std::any_of(groups.begin(), groups.end(), [](const Group& g) { return !g.builtIn; });
}

TEST_F(MovieLoadedWindow, SessionMenuSavesClearsAndOpensTheDrawnSession) {
    BoxRecorder boxes;
    const QString home = QDir::homePath();
    QStringList answer;
    int dialogs = 0;
    KVFileDialog::answerForTests = [&](const QString&, const QString&) {
        ++dialogs;
        return answer;
    };
    // A second movie and a group.
    const QString second = QDir(home).filePath("second-quarters.mov");
    QFile::copy(movie, second);
    PlaylistController::AddMovieArgs args(second.toStdString());
    args.allowDuplicate = true;
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    ASSERT_TRUE(GetPlaylistController()->AddGroup("Review Group"));

    // A red pen stroke and an arrow over the white quarter, drawn as a user does.
    window->ui->actionPencil->trigger();
    window->currentColorHasChanged(QColor(255, 0, 0));
    const QPoint from(viewer->width() * 58 / 100, viewer->height() * 60 / 100);
    const QPoint to(viewer->width() * 80 / 100, viewer->height() * 70 / 100);
    drag(viewer, from, to);
    window->ui->actionArrow->trigger();
    drag(viewer, QPoint(viewer->width() * 60 / 100, viewer->height() * 85 / 100),
         QPoint(viewer->width() * 80 / 100, viewer->height() * 80 / 100));
    EXPECT_EQ(2U, GetDisplayStore()->entries.size());
    settle(300);
    viewer->RenderFrame();
    const QImage shot = screenshot("session-stroke.png");
    const QPoint origin = viewer->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    const QRect strokeArea(origin + from, origin + to);
    EXPECT_GT(pixelsNear(shot, strokeArea, QColor(255, 0, 0)), 20);

    // "Save Session" without a file asks a name; "review" becomes "review.mvs".
    answer = {QDir(home).filePath("review")};
    window->ui->actionSave_Session->trigger();
    EXPECT_EQ(dialogs, 1);
    const QString file = QDir(home).filePath("review.mvs");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(boxes.shown,
              std::vector<std::string>{"Saving Session / Your session has been saved"});

    // "Clear Session", answered "Yes", empties the playlist, the drawings and the groups; the
    // next save asks again.
    boxes.answers = {true};
    window->ui->actionClear_Session->trigger();
    EXPECT_TRUE(GetPlaylistController()->GetPlaylistOrder().empty());
    EXPECT_TRUE(GetDisplayStore()->entries.empty());
    EXPECT_FALSE(ownGroups());
    answer = {};
    window->ui->actionSave_Session->trigger();
    EXPECT_EQ(dialogs, 2);

    // "Open Session" of the file: it is the one saved to next and is listed as recent.
    answer = {file};
    window->ui->actionOpen_session->trigger();
    EXPECT_EQ(GetApplicationState()->lastUsedSessionFilePath, file.toStdString());
    QStringList recent;
    for (QAction* action : window->ui->menuRecent_Sessions->actions()) {
        recent << action->text();
    }
    EXPECT_EQ(recent.value(0), "~/review.mvs");
    KVFileDialog::answerForTests = nullptr;
}

} // namespace mainwindowsessionfilestest
