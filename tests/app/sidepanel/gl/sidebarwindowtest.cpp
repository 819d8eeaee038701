// The side panel of the real main window on the display: local files added through its menu,
// one renamed, the current one deleted, and a screenshot of every view for a person to look at.

#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/textentrydialog.h"
#include "app/media/mediavlrsavedframe.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "app/preferences/preferencesdialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/sidepanel/timelineslider.h"
#include "app/viewing/saveframecontroller.h"

#include "ui_mainwindow.h"
#include "ui_sidebar.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTimer>

using movieloaded::settle;
using movieloaded::waitFor;

namespace {

//! A 2 s movie of ffmpeg's test picture with a title tag that looks like markup.
QString titledMovie(const QString& name, const QString& colour) {
    // The file name alone decides whether a movie is made again: a second call with the same name
    // returns the first movie, whatever colour it asks for. Each colour therefore needs a name of
    // its own.
    const QString file = QDir(mirelo::apptest::testHome()).filePath(name);
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    // The picture is one flat colour, so anything drawn over it stands out. 24 frames a second for
    // 2 s gives 48 frames, numbered 0 to 47. The title is passed without a shell, so the tag holds
    // the angle brackets literally.
    ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                            QString("color=c=%1:s=640x360:r=24:d=2").arg(colour), "-metadata",
                            "title=<b>x</b>", "-c:v", "mjpeg", "-q:v", "2", file});
    // waitForFinished is also false when ffmpeg could not be started or runs longer than 60 s. All
    // of these end in an empty name, which the cases assert on.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

// Compares the whole text and looks at the menu's own entries, not inside submenus. Null means
// there is no such entry.
QAction* menuEntry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// Drives the side panel through its own menu on top of a window that already has one movie loaded.
// Rows are looked up in the id list kept beside the panel's table, so a case calls
// updateSidebarPlaylistTable after changing the playlist and before using rowOf or selectRow.
class SidebarWindow : public movieloaded::MovieLoadedWindow {
protected:
    Sidebar* panel() { return window->getSidebar(); }

    //! The side panel's row of the item, or -1.
    int rowOf(unsigned int id) {
        const std::vector<unsigned int>& rows = PlayListDialog::Instance()->sidebarPlaylistIds;
        const auto at = std::find(rows.begin(), rows.end(), id);
        return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    }

    // The old selection is cleared first, so a menu entry acts on this row alone. Selecting the
    // cell in column 0 is widened to the full row by the Rows flag. A row of -1 gives an invalid
    // index and leaves nothing selected.
    void selectRow(int row) {
        PlaylistTable* table = panel()->GetPlaylistTable();
        table->selectionModel()->clearSelection();
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The menu is filled anew for each call, so an entry reflects the panel as it is now; choose
    // the row before calling. The action runs inside this call: if it opens a modal dialog, the
    // call returns after that dialog has closed, so whatever answers the dialog must be set up
    // beforehand. A failed ASSERT here leaves this helper, not the calling case.
    void trigger(const QString& entry) {
        QMenu menu;
        panel()->SetupManageMediaMenu(&menu);
        QAction* action = menuEntry(menu, entry);
        ASSERT_NE(action, nullptr) << entry.toStdString();
        ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
        action->trigger();
    }

    // Returns a copy, so positions read by a case stay put when the playlist changes afterwards.
    std::vector<unsigned int> order() { return GetPlaylistController()->GetPlaylistOrder(); }

    // The name is copied while the playlist's lock is held, so the Movie pointer is not used after
    // the lock is released. An id without a movie gives an empty string.
    std::string nameOf(unsigned int id) {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(id);
        return movie ? movie->name : std::string();
    }
};

// One chain of steps on the same playlist, which goes from one item to three and back to two. The
// ids and the current item left by one step are what the next one starts from.
TEST_F(SidebarWindow, LocalFilesAreAddedRenamedAndDeletedFromThePanel) {
    const QString red = titledMovie("panel-red.mov", "red");
    const QString blue = titledMovie("panel-blue.mov", "blue");
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty()) << "ffmpeg could not make the movies";
    window->ShowSidebar(true);
    panel()->SetSidebarView(1);
    settle(200);
    EXPECT_EQ(panel()->GetSidebarView(), 1);
    screenshot("sidebar-local-files.png");

    // "Add Local File" with two movies chosen in the file dialog.
    GetApplicationState()->makeNewMediaActive = true;
    // Answers in place of the file dialog, which would otherwise wait for a user. The lambda
    // refers to locals of this case, so it must be taken out again before the case ends.
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        EXPECT_EQ(caption, "Add Movies");
        return QStringList{red, blue};
    };
    trigger("Add Local File");
    KVFileDialog::answerForTests = nullptr;
    // The movie loaded by the fixture is at position 0, so the two chosen files follow as red at 1
    // and blue at 2.
    ASSERT_TRUE(waitFor([&] { return 3 == order().size(); }));
    const unsigned int redId = order()[1];
    const unsigned int blueId = order()[2];
    // With makeNewMediaActive set, the last file added becomes current. The deletion below relies
    // on blue being the current movie.
    ASSERT_TRUE(waitFor([&] { return blueId == GetMediaController()->currentMovieId; }));
    PlayListDialog::Instance()->updateSidebarPlaylistTable();
    EXPECT_EQ(panel()->GetPlaylistTable()->rowCount(), 3);

    // The inspector shows the title tag as it is written.
    panel()->SetSidebarView(4);
    settle(300);
    QSortFilterProxyModel* proxy = panel()->infoProxy;
    // The search narrows the proxy to matching rows, so its row 0 can be read below without
    // knowing where the title stands in the full list.
    panel()->ui->lineEdit_inspectorSearch->setText("<b>x</b>");
    ASSERT_GE(proxy->rowCount(), 1) << "the movie's title is among its rows";
    const QString tip = proxy->data(proxy->index(0, 1), Qt::ToolTipRole).toString();
    // The tooltip is rich text, so it is turned back into plain text as a reader would see it. If
    // the title were put in unescaped, its tags would be taken as bold and the text would end in
    // ": x" instead of ": <b>x</b>".
    EXPECT_TRUE(QTextDocumentFragment::fromHtml(tip).toPlainText().endsWith(": <b>x</b>"));
    panel()->ui->lineEdit_inspectorSearch->clear();
    screenshot("sidebar-inspector.png");

    // Rename the red movie.
    panel()->SetSidebarView(1);
    PlayListDialog::Instance()->updateSidebarPlaylistTable();
    selectRow(rowOf(redId));
    // Must be set before the trigger, which blocks while the rename dialog is open. The timer then
    // fires within the dialog's own event loop.
    QTimer::singleShot(200, [] {
        auto* dialog = qobject_cast<TextEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->text(), "panel-red.mov");
        dialog->findChild<QLineEdit*>()->setText("Red take");
        // Emitting the button box's signal accepts the dialog without having to find its OK
        // button, and lets the blocked trigger return.
        emit dialog->findChild<QDialogButtonBox*>()->accepted();
    });
    trigger("Rename Media");
    EXPECT_EQ(nameOf(redId), "Red take");
    settle(300);
    screenshot("sidebar-renamed.png");

    // Delete the current (blue) movie: the first item of the playlist becomes current.
    PlayListDialog::Instance()->updateSidebarPlaylistTable();
    selectRow(rowOf(blueId));
    // Read before the deletion, so that the wait below compares with the item that stood first
    // beforehand.
    const unsigned int firstId = order()[0];
    trigger("Delete Media");
    EXPECT_FALSE(GetPlaylistController()->MovieIndexIsValid(blueId));
    ASSERT_TRUE(waitFor([&] { return firstId == GetMediaController()->currentMovieId; }));
    PlayListDialog::Instance()->updateSidebarPlaylistTable();
    EXPECT_EQ(panel()->GetPlaylistTable()->rowCount(), 2);
    EXPECT_EQ(rowOf(blueId), -1);
    // A frame is rendered on each poll until one is shown, so the screenshot is not taken before
    // the newly current movie has a picture.
    ASSERT_TRUE(waitFor([&] {
        viewer->RenderFrame();
        return viewer->frameShown;
    }));
    settle(300);
    screenshot("sidebar-deleted.png");

    // Every other view with a tab, as a signed-in user sees them.
    MireloInstance()->authToken = "token";
    // The token was written straight into its field, which notifies nobody, so the panel is
    // refreshed by hand.
    panel()->UpdateUserInterface();
    // Views 1 and 4 already had their screenshots above.
    const std::pair<int, const char*> views[] = {{0, "sidebar-assets.png"},
                                                 {2, "sidebar-comments.png"},
                                                 {3, "sidebar-shares.png"},
                                                 {6, "sidebar-audio.png"}};
    for (const auto& [view, file] : views) {
        panel()->SetSidebarView(view);
        settle(200);
        EXPECT_EQ(panel()->GetSidebarView(), view);
        screenshot(file);
    }
}

//! A line across the middle of the frame in the colour.
static void strokeOn(unsigned int item, int frame, const QColor& colour, const char* id) {
    auto* entry = new DisplayStoreEntryLine(0);
    entry->id = id;
    entry->movieId = item;
    entry->frameNumber = frame;
    entry->lineWidth = 24;
    entry->r = colour.red();
    entry->g = colour.green();
    entry->b = colour.blue();
    // Positions are fractions of the picture: in one of 640 by 360 the line runs from x 32 to x
    // 608 at y 180. The export case reads its pixel on that line.
    for (const float t : {0.05F, 0.95F}) {
        entry->points.push_back({1.0F, t, 0.5F});
    }
    GetDisplayStore()->AddDisplayEntry(entry, false);
}

// The wide tolerance leaves room for lossy image compression. Magenta (255, 0, 255) read back as
// (230, 20, 240) passes, while a blue background (0, 0, 255) is 255 away from cyan in green and
// fails.
static bool near(const QColor& expected, const QColor& c) {
    return std::abs(expected.red() - c.red()) <= 40 &&
           std::abs(expected.green() - c.green()) <= 40 &&
           std::abs(expected.blue() - c.blue()) <= 40;
}

TEST_F(SidebarWindow, PlayStateChangesReachThePanelsComments) {
    // A new user writes comments in the side panel: a comment's range shown there holds the
    // playhead (a step or Home past its end stays at that end), and ends, with the panel's
    // highlights, when a click on the timeline takes the playhead out of it.
    ASSERT_EQ(0, GetApplicationState()->preferredNoteUI);
    window->ShowSidebar(true);
    panel()->SetSidebarView(2);
    MediaController* media = GetMediaController();
    Sidebar* comments = panel();
    // Start 10 and duration 5 give the in point 10 and the out point 15, both checked below. Edit
    // mode 3 is the panel's state while such a range is shown, and 0 the state after it.
    media->SetFrameAndDuration(media->currentMovieId, 10, 5);
    EXPECT_EQ(3, comments->editMode);
    settle(200);
    screenshot("sidebar-comment-range.png");
    comments->highlightedNoteIds = {"c1"};
    // Frame 60 lies past the range, so the playhead is expected to stop at 15 with the range and
    // highlight kept. The new state is not there at once, hence the wait.
    media->SendSetPlayState(0.0, 60, true);
    ASSERT_TRUE(waitFor([media] { return 15 == media->GetCurrentFrame(); }));
    EXPECT_EQ(3, comments->editMode);
    EXPECT_EQ(std::vector<QString>{"c1"}, comments->highlightedNoteIds);
    EXPECT_EQ(10, media->GetInPoint());
    EXPECT_EQ(15, media->GetOutPoint());

    TimelineSlider* slider = window->ui->timelineSlider;
    // Three quarters along the slider is well past frame 15, so the click leaves the range. In and
    // out points of -1 mean that no range is set.
    const QPoint late(slider->width() * 3 / 4, slider->height() / 2);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, late);
    ASSERT_TRUE(waitFor([media] { return media->GetCurrentFrame() > 40; }));
    EXPECT_EQ(0, comments->editMode);
    EXPECT_TRUE(comments->highlightedNoteIds.empty());
    EXPECT_EQ(-1, media->GetInPoint());
    EXPECT_EQ(-1, media->GetOutPoint());
}

TEST_F(SidebarWindow, ExportingChosenAnnotationsWritesEachItemsFramesThenGoesBack) {
    const QString other = titledMovie("panel-export.mov", "blue");
    ASSERT_FALSE(other.isEmpty()) << "ffmpeg could not make the movie";
    QTemporaryDir folder;
    GetApplicationState()->saveFrameFolder = folder.path().toStdString();
    const unsigned int first = GetMediaController()->currentMovieId;
    PlaylistController::AddMovieArgs args(other.toStdString());
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    ASSERT_TRUE(waitFor([&] { return 2 == order().size(); }));
    const unsigned int second = order()[1];
    // The file order checked below depends on the first item having the smaller id.
    ASSERT_LT(first, second);
    const QColor magenta(255, 0, 255);
    const QColor cyan(0, 255, 255);
    // The strokes are added in the opposite order to the ids, so images written in id order cannot
    // come from the order of drawing.
    strokeOn(second, 3, cyan, "on-second");
    strokeOn(first, 7, magenta, "on-first");
    // Frame 20 carries no stroke, so finding it again after the export shows that the position was
    // restored and not left at 3 or 7.
    GetMediaController()->SendSetPlayState(0.0, 20, true);
    ASSERT_TRUE(waitFor([] { return 20 == GetMediaController()->GetCurrentFrame(); }));

    // The saving-done box is modal: it is noted and closed when it shows.
    QStringList done;
    // A modal box runs its own event loop, in which this timer still fires. It has to be running
    // before the export starts, or the box would hold the case up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&done] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            done << box->findChild<QLabel*>("label_title")->text();
            box->close();
        }
    });
    closer.start(20);

    window->ShowSidebar(true);
    Sidebar* side = panel();
    // Fills the annotation table from the store. Without it the strokes just added would not be
    // there to select.
    side->UpdateUserInterfaceDisplayStoreInspector();
    ASSERT_EQ(side->ui->tableWidgetAnnotations->rowCount(), 2);
    side->ui->tableWidgetAnnotations->selectAll();
    side->ExportSelectedAnnotationsAction();
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }, 10000));
    EXPECT_EQ(done, QStringList{"Saved Frames"});
    EXPECT_EQ(GetMediaController()->currentMovieId, first) << "the item shown before comes back";
    EXPECT_TRUE(waitFor([] { return 20 == GetMediaController()->GetCurrentFrame(); }));

    // One image per item, the smaller id written first, each with its own stroke.
    const QDir stamp = GetSaveFrameController()->SetupSaveFrameFolder();
    // Sorting by time puts the newest first, and Reversed turns that round, so written[0] is the
    // file written first.
    const QFileInfoList written = stamp.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].fileName().startsWith("loaded-quarters"))
        << written[0].fileName().toStdString();
    EXPECT_TRUE(written[1].fileName().startsWith("panel-export"))
        << written[1].fileName().toStdString();
    // The point (160, 180) is a quarter of the way across a picture 640 wide and at half its
    // height, so it lies on the stroke.
    EXPECT_TRUE(near(magenta, QImage(written[0].filePath()).pixelColor(160, 180)));
    EXPECT_TRUE(near(cyan, QImage(written[1].filePath()).pixelColor(160, 180)));

    // An encrypted item that may not be exported writes nothing and says nothing.
    for (const QFileInfo& file : written) {
        // The folder is emptied so that a file found at the end can only come from the second
        // export.
        QFile::remove(file.filePath());
    }
    done.clear();
    {
        std::lock_guard<std::recursive_mutex> lock(GetPlaylistController()->GetMutex());
        Movie* locked = GetPlaylistController()->GetMovie(second);
        locked->encryptionStatus = 1;
        locked->addedLocally = false;
        locked->guestCanExportEncrypted = false;
    }
    side->annotationTableFilter = 0;
    side->UpdateUserInterfaceDisplayStoreInspector();
    // Rows and annotationTableEntries share their index, so the locked item's row is found by its
    // movie id and not by an assumed position.
    for (int row = 0; row < side->ui->tableWidgetAnnotations->rowCount(); ++row) {
        if (side->annotationTableEntries[static_cast<size_t>(row)]->movieId == second) {
            side->ui->tableWidgetAnnotations->selectRow(row);
        }
    }
    side->ExportSelectedAnnotationsAction();
    // Nothing happening cannot be waited for, so the export gets 300 ms in which a box or a file
    // could appear.
    settle(300);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(stamp.entryList(QDir::Files).isEmpty());
}

// A folder no one may create files in, also not root: the kernel's process table.
TEST_F(SidebarWindow, AFailedExportGoesBackToTheItemShownAndSaysWhichFileAndWhy) {
    const QString other = titledMovie("panel-fails.mov", "blue");
    ASSERT_FALSE(other.isEmpty()) << "ffmpeg could not make the movie";
    GetApplicationState()->saveFrameFolder = "/proc";
    const unsigned int first = GetMediaController()->currentMovieId;
    PlaylistController::AddMovieArgs args(other.toStdString());
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    ASSERT_TRUE(waitFor([&] { return 2 == order().size(); }));
    const unsigned int second = order()[1];
    // The one stroke is on the item that is not shown, so the export has to leave the current item
    // and come back even though saving fails.
    strokeOn(second, 3, QColor(0, 255, 255), "fails-on-second");
    GetMediaController()->SendSetPlayState(0.0, 20, true);
    ASSERT_TRUE(waitFor([] { return 20 == GetMediaController()->GetCurrentFrame(); }));

    // Every box that shows is noted by its title and text, then closed.
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QStringList texts;
            // The labels are joined in the order they are found, and the title is expected first,
            // as the startsWith check below needs.
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    texts << label->text();
                }
            }
            boxes << texts.join(" | ");
            QDir().mkpath(MIRELO_TEST_OUTPUT);
            box->grab().save(QString(MIRELO_TEST_OUTPUT) + "/sidebar-export-failed.png");
            box->close();
        }
    });
    closer.start(20);

    window->ShowSidebar(true);
    Sidebar* side = panel();
    side->UpdateUserInterfaceDisplayStoreInspector();
    ASSERT_EQ(side->ui->tableWidgetAnnotations->rowCount(), 1);
    side->ui->tableWidgetAnnotations->selectAll();
    side->ExportSelectedAnnotationsAction();
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 10000));
    // Gives a second box time to appear after the first was closed; the count below would then be
    // 2.
    settle(300);
    ASSERT_EQ(1, boxes.size()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(boxes[0].startsWith("Error Saving Frame")) << boxes[0].toStdString();
    // The number in the file name counts from 1, so the stroke on frame 3 is saved under _4.
    EXPECT_TRUE(boxes[0].contains("/proc/panel-fails.mov_4.jpg")) << boxes[0].toStdString();
    // The reason follows the file's name.
    EXPECT_GT(boxes[0].size(), boxes[0].indexOf("/proc/panel-fails.mov_4.jpg") +
                                   QString("/proc/panel-fails.mov_4.jpg:").size() + 2)
        << boxes[0].toStdString();
    EXPECT_EQ(first, GetMediaController()->currentMovieId) << "the item shown before comes back";
    // The cast gives null for a back end of another type, which is what should be current again
    // once the export has ended.
    EXPECT_EQ(nullptr, dynamic_cast<MediaVlrSavedFrame*>(GetMediaController()->currentMedia))
        << "not left in the exporting back end";
    EXPECT_TRUE(waitFor([] { return 20 == GetMediaController()->GetCurrentFrame(); }));
}

TEST_F(SidebarWindow, ConfiguringTransferAccountsOpensTheAccountEditors) {
    panel()->ConfigureTransferAccounts();
    QWidget* editors = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "TransferAccountsWindow") {
            editors = widget;
        }
    }
    ASSERT_NE(editors, nullptr);
    EXPECT_TRUE(editors->isVisible());
    EXPECT_NE(editors->findChild<QTableWidget*>("accountTable"), nullptr);
    // A second time raises the same window.
    panel()->ConfigureTransferAccounts();
    // topLevelWidgets lists hidden windows too, so a second editor window would be counted even if
    // it were not visible.
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        windows += widget->objectName() == "TransferAccountsWindow" ? 1 : 0;
    }
    EXPECT_EQ(1, windows);
    // The window is not a child of this case and would otherwise stay open after it.
    editors->hide();
}
