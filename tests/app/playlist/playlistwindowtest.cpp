/*
 * Runs the playlist panel, its table and the playlist combo box inside a real `MainWindow`, with
 * keys and drops sent as Qt events. The fixture builds an engine context, hands it to the VLR
 * controller and then creates the window, from which the tests reach the views. Tests change the
 * playlist through the shared playlist controller or through events, then compare the controllers'
 * state or the combo box with the movie ids that `add` returned.
 */
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

//! The playlist views inside the real main window, made as `main` makes it.
class PlaylistInWindow : public mainwindowtest::WindowTest {
protected:
    // The context is initialised and given to the controller before the window is built, and the
    // panel is fetched once the window exists. A failed assertion here skips the test body, but
    // `TearDown` still runs.
    void SetUp() override {
        WindowTest::SetUp();
        MessageBoxes::SetRecordingForTests(true);
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
        window = std::make_unique<MainWindow>();
        panel = PlayListDialog::Instance();
        ASSERT_NE(nullptr, panel);
    }
    // Undoes `SetUp` backwards: the window goes first, while the controller and context it was
    // built on still exist. `panel` is not owned here and must not be used after this.
    void TearDown() override {
        window.reset();
        ResetVlrControllerForTests();
        context.reset();
        MessageBoxes::SetRecordingForTests(false);
        WindowTest::TearDown();
    }

    // A nested event loop keeps timers and queued events running during the wait; a plain sleep
    // would hold them up.
    static void wait(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    unsigned int add(const std::string& path) {
        PlaylistController::AddMovieArgs args(path);
        return static_cast<unsigned int>(GetPlaylistController()->AddMovie(args));
    }

    // `sendEvent` returns after the widget has handled the key, so the event can live on the stack
    // and the result can be checked on the next line.
    static void press(QWidget* widget, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &down);
    }

    std::shared_ptr<vl::system::Context> context;
    std::unique_ptr<MainWindow> window;
    PlayListDialog* panel = nullptr;
    QTemporaryDir folder;
};

TEST_F(PlaylistInWindow, HotKeysOnAPlaylistTableReachTheWindowExceptInTheSidePanel) {
    const unsigned int a = add("/nowhere/a.mov");
    const unsigned int b = add("/nowhere/b.mov");
    // The first movie added becomes current by itself, which gives the key press below a known
    // start.
    ASSERT_EQ(a, GetMediaController()->currentMovieId);
    PlaylistTable* table = panel->getPlayListTable();

    press(table, Qt::Key_PageDown);
    EXPECT_EQ(b, GetMediaController()->currentMovieId) << "the window moved to the next item";

    table->sidebarTable = true;
    press(table, Qt::Key_PageDown);
    EXPECT_EQ(b, GetMediaController()->currentMovieId) << "the side panel keeps its keys";
}

TEST_F(PlaylistInWindow, FilesDroppedOnAPlaylistTableAreAdded) {
    const QString path = folder.filePath("dropped.mov");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // A drag from the desktop enters the table's viewport, then drops there.
    QWidget* viewport = panel->getPlayListTable()->viewport();
    // Both events only point to `data`, so it has to outlive them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);

    const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
    ASSERT_EQ(1u, order.size());
    EXPECT_EQ(path.toStdString(), GetPlaylistController()->GetMovie(order[0])->sourceFilePath);
}

TEST_F(PlaylistInWindow, TheComboBoxFollowsThePlaylist) {
    auto* box = window->findChild<QComboBox*>("playlistComboBox");
    ASSERT_NE(nullptr, box);
    // The box holds two entries besides the movies, so one movie means a count of 3. Polls in 20
    // ms steps, stops as soon as the count fits, and gives false after about two seconds.
    const auto shows = [box](int items) {
        // The playlist refreshes its views at most every 100 ms.
        for (int waited = 0; box->count() != items + 2 && waited < 2000; waited += 20) {
            wait(20);
        }
        return box->count() == items + 2;
    };
    const unsigned int a = add("/nowhere/a.mov");
    EXPECT_TRUE(shows(1));
    const unsigned int b = add("/nowhere/b.mov");
    EXPECT_TRUE(shows(2));
    // The movies come before the two extra entries, in playlist order: `b` is at index 1 behind
    // `a`, and moves to 0 once `a` is removed.
    EXPECT_EQ(static_cast<qlonglong>(b), box->itemData(1).toLongLong());
    GetPlaylistController()->RemoveMovie(a, true);
    EXPECT_TRUE(shows(1));
    EXPECT_EQ(static_cast<qlonglong>(b), box->itemData(0).toLongLong());
    GetPlaylistController()->ClearPlaylist();
    EXPECT_TRUE(shows(0));
}

} // namespace
