// Frames saved and exported through the real main window and viewer, compare on screen, and the
// viewing dialogs as a user sees them.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/dialogs/saveframedonedialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewing/comparedialog.h"
#include "app/viewing/ghostingdialog.h"
#include "app/viewing/maskingdialog.h"
#include "app/viewing/saveframecontroller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "ui_sidebar.h"

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

namespace {

//! Records the URLs the desktop would open.
//! The desktop's opener as the program finds it on the path: a stand-in that writes down the
//! addresses it is given, one a line. The path is put back when it goes.
class DesktopOpener {
public:
    // Writes an executable xdg-open script into a folder of the test home and puts that folder at
    // the front of PATH. A process started later by name finds the script first, while sh and the
    // other tools are still found further along. It has to exist before the code under test opens
    // anything.
    DesktopOpener()
        : _path(qgetenv("PATH")) {
        const QString bin = QDir(mirelo::apptest::testHome()).filePath("opener-bin");
        QDir().mkpath(bin);
        _record = bin + "/opened.txt";
        // The record may be left from an earlier run in the same home, and the script appends, so
        // old addresses would be counted as new.
        QFile::remove(_record);
        QFile script(bin + "/xdg-open");
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + _record + "'\n").toUtf8());
        // Closing flushes the script to disk. Linux also refuses to execute a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8() + ":" + _path);
    }
    ~DesktopOpener() { qputenv("PATH", _path); }

    QStringList opened() const {
        // Each address ends in a newline, so a plain split would give an empty last entry.
        return mirelo::apptest::readTextFile(_record).split('\n', Qt::SkipEmptyParts);
    }

private:
    QByteArray _path;
    QString _record;
};

//! A one-second 640x360 movie of one colour; empty when ffmpeg could not make it.
QString solidMovie(const QString& colour) {
    const QString file = QDir(mirelo::apptest::testHome()).filePath("solid-" + colour + ".mov");
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-y", "-v", "error", "-f", "lavfi", "-i",
                  "color=c=" + colour + ":s=640x360:r=24:d=1", "-c:v", "mjpeg", "-q:v", "2", file});
    // waitForFinished also returns false when ffmpeg could not be started, so a missing program
    // and a failed run both end in the empty string that callers assert on.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

// Compares channel by channel, limits included, and ignores alpha. With the default of 40, a red
// of 215 still passes for 255 and 214 does not. The slack is for JPEG and MJPEG, which do not keep
// colours exactly.
bool near(const QColor& expected, const QColor& c, int tolerance = 40) {
    return std::abs(expected.red() - c.red()) <= tolerance &&
           std::abs(expected.green() - c.green()) <= tolerance &&
           std::abs(expected.blue() - c.blue()) <= tolerance;
}

// Gives "255,0,0" for red, as a std::string that can be streamed into a failure message.
std::string describe(const QColor& c) {
    return QString("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

// Fixture for the export tests, on top of a window with a movie loaded. It keeps the id of the
// loaded item, the base of the file names its frames are saved under, and the titles of message
// boxes that the program tried to show.
class Saving : public MovieLoadedWindow {
protected:
    void SetUp() override {
        MovieLoadedWindow::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the loaded item is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Takes the place of the real message box, which would wait for a click. The tests check
        // the collected titles to show that an export stayed silent.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString&) {
            boxes << title;
        };
        id = GetMediaController()->currentMovieId;
        // Built with the controller's own function, so expected names follow the same rules for
        // characters that a file name cannot hold.
        base = readItem([](Movie& m) { return SaveFrameController::FileSafeBaseName(m.name); });
    }
    // GoogleTest calls this even after a skipped or failed SetUp, so it must not count on the item
    // or the base name being set. The controller is reset before the base takes the window down.
    void TearDown() override {
        ResetSaveFrameControllerForTests();
        MovieLoadedWindow::TearDown();
    }

    //! A stroke across the image on a frame and layer: horizontal through the middle, or
    //! vertical through the middle.
    void stroke(int frame, int layer, bool horizontal, QColor colour) {
        auto* entry = new DisplayStoreEntryLine(0);
        // Being static, the counter runs on across tests, so no two strokes get the same id.
        static int next = 0;
        entry->id = "stroke" + std::to_string(++next);
        entry->movieId = id;
        entry->frameNumber = frame;
        entry->layer = layer;
        entry->lineWidth = 24;
        entry->r = colour.red();
        entry->g = colour.green();
        entry->b = colour.blue();
        for (const float t : {0.05F, 0.95F}) {
            // The last two values are x and y as fractions of the image. On 640x360 a horizontal
            // stroke runs from (32, 180) to (608, 180) and a vertical one from (320, 18) to (320,
            // 342).
            entry->points.push_back({1.0F, horizontal ? t : 0.5F, horizontal ? 0.5F : t});
        }
        GetDisplayStore()->AddDisplayEntry(entry, false);
    }
    std::string name(const char* suffix) const { return base + suffix; }
    // Drops the folders, since the frames land in a subfolder whose name the tests do not fix.
    static std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
        std::vector<std::string> names;
        for (const std::string& path : paths) {
            names.push_back(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
        }
        return names;
    }

    unsigned int id = 0;
    std::string base;
    QStringList boxes;
};

// Each of the two differs by 255 in some channel from the other and from pure red, green and blue,
// so near() cannot take a stroke for the movie's own colours.
const QColor magenta(255, 0, 255);
const QColor cyan(0, 255, 255);

} // namespace

// Frame 7 has strokes on one layer and gets a plain name. Frame 40 has them on layers 0 and 3, so
// it gives one file per layer with the layer number at the end, and each file shows the strokes of
// its own layer alone.
TEST_F(Saving, ExportWritesEveryAnnotatedFrameAndLayerUnderItsName) {
    QTemporaryDir folder;
    GetApplicationState()->saveFrameFolder = folder.path().toStdString();
    stroke(7, 0, true, magenta);
    stroke(40, 0, true, magenta);
    stroke(40, 3, false, cyan);
    SaveFrameController* saving = GetSaveFrameController();
    std::vector<std::string> paths;
    ASSERT_TRUE(saving->SaveAllAnnotatedFramesOnMovie(id, paths, false));
    EXPECT_EQ((std::vector<std::string>{name("_8.jpg"), name("_41_0.jpg"), name("_41_3.jpg")}),
              fileNames(paths));
    // Has to stop the test on a mismatch, because the loop below uses the index of a path to read
    // the three expected rows.
    ASSERT_EQ(3U, paths.size());
    // Each point lies on one stroke and well away from the other: y = 180 is the middle of the
    // height and x = 320 the middle of the width.
    const QPoint onHorizontal(160, 180);
    const QPoint onVertical(320, 90);
    const struct {
        bool horizontal;
        bool vertical;
    } expected[] = {{true, false}, {true, false}, {false, true}};
    for (size_t i = 0; i < paths.size(); ++i) {
        const QImage image(QString::fromStdString(paths[i]));
        ASSERT_FALSE(image.isNull()) << paths[i];
        EXPECT_EQ(QSize(640, 360), image.size());
        const QColor h = image.pixelColor(onHorizontal);
        const QColor v = image.pixelColor(onVertical);
        EXPECT_EQ(expected[i].horizontal, near(magenta, h)) << paths[i] << " " << describe(h);
        EXPECT_EQ(expected[i].vertical, near(cyan, v)) << paths[i] << " " << describe(v);
        // Away from the strokes the frame itself: the red quarter.
        EXPECT_TRUE(near(QColor(255, 0, 0), image.pixelColor(40, 40)))
            << describe(image.pixelColor(40, 40));
    }
    // A second export writes counted names and lists only them.
    ASSERT_TRUE(saving->SaveAllAnnotatedFramesOnMovie(id, paths, false));
    EXPECT_EQ(
        (std::vector<std::string>{name("_8(1).jpg"), name("_41_0(1).jpg"), name("_41_3(1).jpg")}),
        fileNames(paths));
    EXPECT_EQ(0, readItem([](Movie& m) { return m.layer; })) << "the shown layer is put back";
    EXPECT_TRUE(boxes.isEmpty());
}

// The strokes are added with the later frame first, and two share frame 7, so the files must come
// from the frame numbers and not from the order or count of entries.
TEST_F(Saving, ChosenAnnotationsAreWrittenByFrameWithNothingElse) {
    QTemporaryDir folder;
    GetApplicationState()->saveFrameFolder = folder.path().toStdString();
    stroke(40, 0, true, magenta);
    stroke(7, 0, true, magenta);
    stroke(7, 0, false, cyan);
    std::vector<DisplayStoreEntryBase*> all = GetDisplayStore()->AnnotationsOnMovie(id);
    ASSERT_EQ(3U, all.size());
    // The entries of frames 40 and 7 and one more of frame 7 are left out.
    std::vector<DisplayStoreEntryBase*> chosen;
    for (DisplayStoreEntryBase* entry : all) {
        // Magenta has a red of 255 and cyan a red of 0, so this keeps the magenta strokes of
        // frames 40 and 7 and leaves out the cyan one on frame 7.
        if (entry->r == 255) {
            chosen.push_back(entry);
        }
    }
    ASSERT_EQ(2U, chosen.size());
    ASSERT_TRUE(GetSaveFrameController()->SaveAnnotationListOnMovie(id, chosen));
    // The call hands back no paths, so the files are looked for in the folder the controller gives
    // for saved frames. That folder must be the same one it has just written to.
    const QDir stamp = GetSaveFrameController()->SetupSaveFrameFolder();
    for (const char* suffix : {"_8.jpg", "_41.jpg"}) {
        const QImage image(stamp.filePath(QString::fromStdString(name(suffix))));
        ASSERT_FALSE(image.isNull()) << suffix;
        EXPECT_TRUE(near(magenta, image.pixelColor(160, 180))) << suffix;
        EXPECT_FALSE(near(cyan, image.pixelColor(320, 90))) << suffix << " not chosen";
    }
}

// The last argument of the export decides whether a note alone makes a frame count. The second
// export finds "_8.jpg" taken and writes "_8(1).jpg", while the frame of the note is new and gets
// its name without a count.
TEST_F(Saving, ANoteOnlyFrameIsExportedOnlyWhenNotesCount) {
    QTemporaryDir folder;
    GetApplicationState()->saveFrameFolder = folder.path().toStdString();
    stroke(7, 0, true, magenta);
    auto* note = new DisplayStoreEntryNote;
    note->movieId = id;
    note->frameNumber = 20;
    note->text = "look here";
    ASSERT_TRUE(GetDisplayStore()->AddNote(note));
    std::vector<std::string> paths;
    ASSERT_TRUE(GetSaveFrameController()->SaveAllAnnotatedFramesOnMovie(id, paths, false));
    EXPECT_EQ(std::vector<std::string>{name("_8.jpg")}, fileNames(paths));
    ASSERT_TRUE(GetSaveFrameController()->SaveAllAnnotatedFramesOnMovie(id, paths, true));
    EXPECT_EQ((std::vector<std::string>{name("_8(1).jpg"), name("_21.jpg")}), fileNames(paths));
}

// Exports the same frame three times: with the loose stroke, after a note has taken the stroke,
// and after the note's cell was clicked. The first image is checked by sample points and then
// serves as the reference that the other two must match pixel for pixel.
TEST_F(Saving, AStrokeThatANoteTookIsExportedOnItsFrameOnceAndWhereItWasDrawn) {
    QTemporaryDir folder;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = folder.path().toStdString();
    // PNG, so the pixels compare exactly.
    state->saveFrameFormat = 0;
    const int frame = 12;
    GetMediaController()->SendSetPlayState(0.0, frame, true);
    ASSERT_TRUE(waitFor([&] { return frame == GetMediaController()->GetCurrentFrame(); }));
    // A diagonal stroke as the pencil leaves it, from (64, 72) to (576, 288) of the image.
    auto* line = new DisplayStoreEntryLine(0);
    line->id = "diagonal";
    line->movieId = id;
    line->frameNumber = frame;
    line->lineWidth = 24;
    line->r = magenta.red();
    line->g = magenta.green();
    line->b = magenta.blue();
    line->points = {{1.0F, 0.1F, 0.2F}, {1.0F, 0.5F, 0.5F}, {1.0F, 0.9F, 0.8F}};
    GetDisplayStore()->AddDisplayEntry(line, false);
    SaveFrameController* saving = GetSaveFrameController();
    std::vector<std::string> paths;
    ASSERT_TRUE(saving->SaveAllAnnotatedFramesOnMovie(id, paths, false));
    ASSERT_EQ(std::vector<std::string>{name("_13.png")}, fileNames(paths));
    const QImage drawn(QString::fromStdString(paths[0]));
    ASSERT_FALSE(drawn.isNull());
    // Both halves of the stroke rise 108 pixels in y over 256 in x. At x = 140 that gives 72 + 76
    // * 108 / 256 = 104, and at x = 500 it gives 180 + 180 * 108 / 256 = 256. The last two points
    // lie off the stroke and show the movie's blue and green.
    const struct {
        QPoint at;
        QColor colour;
    } looks[] = {{{320, 180}, magenta},
                 {{140, 104}, magenta},
                 {{500, 256}, magenta},
                 {{60, 300}, QColor(0, 0, 255)},
                 {{500, 60}, QColor(0, 255, 0)}};
    for (const auto& look : looks) {
        EXPECT_TRUE(near(look.colour, drawn.pixelColor(look.at)))
            << look.at.x() << "," << look.at.y() << ": " << describe(drawn.pixelColor(look.at));
    }

    // Back on the viewer as the callers leave it. The stroke opened a comment in the side
    // panel, as drawing does; the note typed there and posted takes the stroke, which the frame
    // keeps showing as the note's drawing.
    GetMediaController()->LoadMedia(id, frame);
    // The frame number alone is not enough to wait for: the steps below need the media loaded as
    // well as the viewer on the frame.
    ASSERT_TRUE(waitFor([&] {
        return GetMediaController()->HasMedia() && frame == GetMediaController()->GetCurrentFrame();
    }));
    window->ShowSidebar(true);
    Sidebar* panel = window->getSidebar();
    panel->SetSidebarView(2);
    GetViewController()->UpdateNoteAndThumbnailForFrame(id, frame);
    // Without an open comment the text and click below would post nothing, so the test stops here
    // instead of failing later on the missing note.
    ASSERT_TRUE(panel->IsEditInProgress());
    panel->ui->textEdit_addFrameComment->setPlainText("Too dark along here");
    panel->ui->pushbutton_addFrameComment->click();
    const std::vector<DisplayStoreEntryNote*> notes = GetDisplayStore()->GetNotes(id);
    ASSERT_EQ(1U, notes.size());
    EXPECT_EQ(frame, notes[0]->frameNumber);
    QString noteId = notes[0]->id;
    const std::vector<DisplayStoreEntryBase*> onScreen = GetDisplayStore()->AnnotationsOnMovie(id);
    ASSERT_EQ(1U, onScreen.size()) << "the note's stroke, shown once";
    // The segment id ties the entry on the frame to the note. Together with the missing "diagonal"
    // entry it shows that the stroke was taken over and not doubled.
    EXPECT_EQ(notes[0]->mireloSegmentId.toStdString(), onScreen[0]->mireloSegmentId);
    EXPECT_FALSE(GetDisplayStore()->DisplayStoreEntryExists("diagonal")) << "the note took it";

    // The note exports save every annotated frame of the playlist, then look the frame's image
    // up: it holds the stroke as drawn, once.
    const auto exported = [&](const char* shot) {
        window->PerformSaveAllAnnotatedFramesInPlaylist(false);
        const QString path = readItem(
            [&](Movie& m) { return saving->LastUsedPathForSavedFrame(m, frame, nullptr, -1); });
        const QImage image(path);
        image.save(QString(MIRELO_TEST_OUTPUT) + "/" + shot);
        return std::make_pair(QFileInfo(path).fileName().toStdString(), image);
    };
    // Counts the pixels that are not identical. Images of different size give -1 and skip the
    // loops, so a wrong size fails the comparison with 0 just as a wrong pixel does.
    const auto differing = [&drawn](const QImage& image) {
        int count = image.size() == drawn.size() ? 0 : -1;
        for (int y = 0; count >= 0 && y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
            }
        }
        return count;
    };
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    // The reference export has taken "_13.png", so this one is counted (1) and the next (2). The
    // names also prove that each image is freshly written and not the reference read again.
    const auto [heldName, held] = exported("note-held-stroke.png");
    EXPECT_EQ(name("_13(1).png"), heldName);
    EXPECT_EQ(0, differing(held)) << "pixels unlike the stroke drawn on the frame";

    // Picked in the comments, the note's cell puts its stroke on the frame again: the export
    // still draws it once.
    QWidget* cell = nullptr;
    // The cell may not exist yet right after posting, so it is asked for until it appears.
    ASSERT_TRUE(waitFor([&] { return nullptr != (cell = panel->GetWidgetForFrameNote(noteId)); }));
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // A second entry here would draw the stroke twice, which could thicken its soft edges and
    // change the pixels.
    ASSERT_EQ(1U, GetDisplayStore()->AnnotationsOnMovie(id).size()) << "the cell shows the stroke";
    const auto [shownName, shown] = exported("note-shown-stroke.png");
    EXPECT_EQ(name("_13(2).png"), shownName);
    EXPECT_EQ(0, differing(shown)) << "pixels unlike the stroke drawn on the frame";
    EXPECT_TRUE(boxes.isEmpty());
}

// The item's camera, the view's field of view and the stroke's own values all differ, so the file
// name shows whose were used. Rotations of 12.5 and -3.25 with a field of view of 70 become
// "_12.50_-3.25_70", and afterwards the view must be back at 1.5, 2.5 and 90.
TEST_F(Saving, A360ExportNamesTheCameraAndPutsTheViewBack) {
    QTemporaryDir folder;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = folder.path().toStdString();
    readItem([](Movie& m) {
        m.camera360X = 1.5F;
        m.camera360Y = 2.5F;
        return 0;
    });
    stroke(7, 0, true, magenta);
    DisplayStoreEntryBase* entry = GetDisplayStore()->AnnotationsOnMovie(id).front();
    entry->xRotation = 12.5F;
    entry->yRotation = -3.25F;
    entry->fieldOfView = 70;
    state->video360FOV = 90;
    state->video360Enabled = true;
    std::vector<std::string> paths;
    const bool written = GetSaveFrameController()->SaveAllAnnotatedFramesOnMovie(id, paths, false);
    // Switched off straight after the export, before the checks, so the mode does not stay on in
    // the shared state.
    state->video360Enabled = false;
    EXPECT_TRUE(written);
    EXPECT_EQ(std::vector<std::string>{name("_8_12.50_-3.25_70.jpg")}, fileNames(paths));
    EXPECT_EQ(90, state->video360FOV);
    EXPECT_FLOAT_EQ(1.5F, readItem([](Movie& m) { return m.camera360X; }));
    EXPECT_FLOAT_EQ(2.5F, readItem([](Movie& m) { return m.camera360Y; }));
}

// The export is asked for the sequence, but each file carries the name and picture of the member
// that holds the stroke, in the order of the members.
TEST_F(Saving, ASequenceExportsEachMemberUnderItsOwnNameAndKeepsTheirViews) {
    QTemporaryDir folder;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = folder.path().toStdString();
    const QString blue = solidMovie("blue");
    ASSERT_FALSE(blue.isEmpty());
    PlaylistController::AddMovieArgs args(blue.toStdString());
    const int member = GetPlaylistController()->AddMovie(args);
    // AddMovie answers with a signed number, so a negative one has to be caught before the cast
    // would turn it into a huge id.
    ASSERT_GE(member, 0);
    const unsigned int other = static_cast<unsigned int>(member);
    PlaylistController* playlist = GetPlaylistController();
    Movie* sequence = playlist->NewMovie("/media/sequence.otio", "sequence");
    sequence->sequenceMembers = {id, other};
    const unsigned int sequenceId = sequence->id;
    const std::string otherBase =
        SaveFrameController::FileSafeBaseName(playlist->GetMovie(other)->name);
    stroke(7, 0, true, magenta);
    const unsigned int quarters = id;
    // Points stroke() at the second movie for one call. The loaded item's id is put back right
    // after.
    id = other;
    stroke(3, 0, true, magenta);
    id = quarters;

    std::vector<std::string> paths;
    ASSERT_TRUE(GetSaveFrameController()->SaveAllAnnotatedFramesOnMovie(sequenceId, paths, false));
    EXPECT_EQ((std::vector<std::string>{name("_8.jpg"), otherBase + "_4.jpg"}), fileNames(paths));
    ASSERT_EQ(2U, paths.size());
    const QImage memberImage(QString::fromStdString(paths[1]));
    memberImage.save(QString(MIRELO_TEST_OUTPUT) + "/sequence-member.png");
    // The second movie is blue all over, while the loaded one is red at this point, so the colour
    // tells which movie was rendered.
    EXPECT_TRUE(near(QColor(0, 0, 255), memberImage.pixelColor(40, 40)))
        << describe(memberImage.pixelColor(40, 40));

    // In the 360-degree view every member's rotation is put back, not only the sequence's.
    for (DisplayStoreEntryBase* entry : GetDisplayStore()->Annotations()) {
        entry->xRotation = 10.0F;
        entry->yRotation = 20.0F;
    }
    // The stored views differ from the strokes' 10 and 20, so a member left at the export's
    // rotation would be noticed.
    for (const unsigned int m : {quarters, other}) {
        playlist->GetMovie(m)->camera360X = 0.25F;
        playlist->GetMovie(m)->camera360Y = 0.75F;
    }
    state->video360Enabled = true;
    const bool written =
        GetSaveFrameController()->SaveAllAnnotatedFramesOnMovie(sequenceId, paths, false);
    state->video360Enabled = false;
    EXPECT_TRUE(written);
    // No counts in brackets here: the camera values make these names different from those of the
    // first export.
    EXPECT_EQ((std::vector<std::string>{name("_8_10.00_20.00_90.jpg"),
                                        otherBase + "_4_10.00_20.00_90.jpg"}),
              fileNames(paths));
    for (const unsigned int m : {quarters, other}) {
        EXPECT_FLOAT_EQ(0.25F, playlist->GetMovie(m)->camera360X) << m;
        EXPECT_FLOAT_EQ(0.75F, playlist->GetMovie(m)->camera360Y) << m;
    }
}

TEST_F(Saving, AFolderThatTakesNoFileAnswersFalseAndListsNothing) {
    // Files cannot be made under /proc, not even by root.
    GetApplicationState()->saveFrameFolder = "/proc";
    stroke(7, 0, true, magenta);
    // Starts with an entry in the list, so the check below proves that a failed export clears it.
    std::vector<std::string> paths{"left over"};
    EXPECT_FALSE(GetSaveFrameController()->SaveAllAnnotatedFramesOnMovie(id, paths, false));
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(boxes.isEmpty()) << "the export shows no box";
}

// A zero timer fires once the event loop runs, and it is the export that runs it while it works.
// The request must be held until the last frame is written, or the remaining files would show the
// blue movie.
TEST_F(Saving, AChangeOfItemAskedMidExportRunsAfterIt) {
    QTemporaryDir folder;
    GetApplicationState()->saveFrameFolder = folder.path().toStdString();
    const QString other = solidMovie("blue");
    ASSERT_FALSE(other.isEmpty());
    PlaylistController::AddMovieArgs args(other.toStdString());
    const int otherId = GetPlaylistController()->AddMovie(args);
    ASSERT_GE(otherId, 0);
    stroke(7, 0, true, magenta);
    stroke(40, 0, true, magenta);
    stroke(60, 0, true, magenta);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        asked = true;
        GetPlaylistController()->ChangeToMovie(static_cast<unsigned int>(otherId));
    });
    std::vector<std::string> paths;
    ASSERT_TRUE(GetSaveFrameController()->SaveAllAnnotatedFramesOnMovie(id, paths, false));
    EXPECT_TRUE(asked) << "the timer ran during the export";
    ASSERT_EQ(3U, paths.size());
    // At (40, 40) the exported item is red and the other movie blue, so one look at each file
    // tells whether the item changed too early.
    for (const std::string& path : paths) {
        const QImage image(QString::fromStdString(path));
        EXPECT_TRUE(near(QColor(255, 0, 0), image.pixelColor(40, 40)))
            << path << " is of the exported item: " << describe(image.pixelColor(40, 40));
    }
    EXPECT_EQ(static_cast<unsigned int>(otherId), GetMediaController()->currentMovieId)
        << "the change ran once the export had ended";
}

// Goes through the menu action and the dialog that follows it, then checks the file, the folder
// shown in the dialog and the address handed to the desktop.
TEST_F(Saving, SaveCurrentFrameWritesIntoTheDocumentsFolderAndShowsIt) {
    const QString documents = QDir(mirelo::apptest::testHome()).filePath("Documents");
    QDir(documents).removeRecursively();
    QDir().mkpath(documents);
    ASSERT_EQ(documents.toStdString(), GetApplicationState()->saveFrameFolder)
        << "a new user's frames go to the documents folder";
    // In place before the action runs, because the open button is clicked while the action is
    // still being handled.
    DesktopOpener opener;
    QString shownFolder;
    QTimer poll;
    // The dialog is answered from a timer, since nothing after trigger() waits for it: the shown
    // folder is compared right away. The timer looks through the top-level windows until the
    // dialog is visible.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* done = qobject_cast<SaveFrameDoneDialog*>(top);
            if (done && done->isVisible()) {
                // Stopped first, because settle() lets events run and another timeout would enter
                // this function again.
                poll.stop();
                shownFolder = done->findChild<QLabel*>("label_path")->text();
                settle(200);
                QDir().mkpath(MIRELO_TEST_OUTPUT);
                done->grab().save(QString(MIRELO_TEST_OUTPUT) + "/saved-frame-dialog.png");
                done->findChild<QPushButton*>("pushButton_openFolder")->click();
                done->findChild<QPushButton*>("pushButton_ok")->click();
            }
        }
    });
    poll.start(50);
    // Read before saving, so the expected name rests on the frame that was on screen when the
    // action ran.
    const int frame = GetMediaController()->GetCurrentFrame();
    QAction* save = window->findChild<QAction*>("actionSave_current_frame");
    ASSERT_NE(nullptr, save);
    save->trigger();

    const QDir stamp(
        QDir(documents).filePath("Mirelo Player/" + GetApplicationState()->saveFrameFolderDate));
    const QString file =
        stamp.filePath(QString::fromStdString(base + "_" + std::to_string(frame + 1) + ".jpg"));
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(stamp.absolutePath(), shownFolder);
    // The folder goes to the desktop's opener, which runs beside the player.
    QElapsedTimer waited;
    waited.start();
    // The opener is a separate process, so its record can appear some time after the click. Events
    // are handled in short turns for up to 20 seconds, and the comparison below reports a record
    // that never came.
    while (opener.opened().isEmpty() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The address is compared fully encoded: the space in the folder name, for one, is written as
    // %20.
    EXPECT_EQ(QStringList{QUrl::fromLocalFile(stamp.absolutePath()).toString(QUrl::FullyEncoded)},
              opener.opened());
    const QImage image(file);
    EXPECT_TRUE(near(QColor(255, 0, 0), image.pixelColor(40, 40)));
}

// Loads a red movie as A and a blue one as B, sets up the compare dialog for the wipe, and samples
// the viewer a quarter and three quarters of the way across, well clear of the dividing line in
// the middle.
TEST_F(Saving, CompareWipeShowsAOnOneSideAndBOnTheOther) {
    const QString red = solidMovie("red");
    const QString blue = solidMovie("blue");
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    PlaylistController::AddMovieArgs first(red.toStdString());
    first.makeCurrent = true;
    const int a = GetPlaylistController()->AddMovie(first);
    PlaylistController::AddMovieArgs second(blue.toStdString());
    const int b = GetPlaylistController()->AddMovie(second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(waitFor([&] {
        return static_cast<unsigned int>(a) == GetMediaController()->currentMovieId &&
               GetMediaController()->HasMedia();
    }));
    CompareDialog* compare = window->compareDialog;
    ASSERT_NE(nullptr, compare);
    window->findChild<QAction*>("actionCompare")->trigger();
    ASSERT_TRUE(waitFor([&] { return compare->isVisible(); }));
    auto* bList = compare->findChild<QComboBox*>("comboBox_bMedia");
    // Finds the entry by the movie id stored with it, so the test does not depend on the position
    // or label of the entry.
    const int entry = bList->findData(QVariant(static_cast<unsigned int>(b)), Qt::UserRole);
    ASSERT_GE(entry, 0);
    bList->setCurrentIndex(entry);
    // setCurrentIndex changes the selection without emitting activated, which Qt keeps for choices
    // made by a user. The signal is sent by hand here, and again for the mode below.
    emit bList->activated(entry);
    auto* modes = compare->findChild<QComboBox*>("comboBox_mode");
    modes->setCurrentIndex(0);
    emit modes->activated(0);
    auto* enable = compare->findChild<QCheckBox*>("checkBox_enabled");
    if (!enable->isChecked()) {
        enable->click();
    } else {
        // Compare starts switched on: the B item opens with the wipe mode.
        enable->click();
        enable->click();
    }
    ASSERT_TRUE(GetCompareController()->compareEnabled->get());
    ASSERT_TRUE(waitFor([&] { return nullptr != GetCompareController()->compareMedia; }));
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    compare->grab().save(QString(MIRELO_TEST_OUTPUT) + "/compare-dialog.png");
    QImage shot;
    // Renders and grabs again on each try, since the B media may be open before its first picture
    // is ready. The last grab stays in shot, so the saved file and the failure message show what
    // the check saw.
    const bool bothSides = waitFor([&] {
        viewer->RenderFrame();
        settle(100);
        shot = viewer->grabFramebuffer();
        const int y = shot.height() / 2;
        return near(QColor(255, 0, 0), shot.pixelColor(shot.width() / 4, y)) &&
               near(QColor(0, 0, 255), shot.pixelColor(3 * shot.width() / 4, y));
    });
    shot.save(QString(MIRELO_TEST_OUTPUT) + "/compare-wipe.png");
    EXPECT_TRUE(bothSides) << "left "
                           << describe(shot.pixelColor(shot.width() / 4, shot.height() / 2))
                           << " right "
                           << describe(shot.pixelColor(3 * shot.width() / 4, shot.height() / 2));
}

// Opens both dialogs from the menu, fixes their sizes and keeps pictures of them. It then checks
// that the mask set in the dialog also reaches the frame the viewer saves.
TEST_F(Saving, TheMaskAndGhostingDialogsAsShown) {
    window->findChild<QAction*>("actionMasking")->trigger();
    window->findChild<QAction*>("actionGhosting")->trigger();
    MaskingDialog* masking = window->maskingDialog;
    GhostingDialog* ghosting = window->ghostingDialog;
    ASSERT_TRUE(waitFor([&] { return masking->isVisible() && ghosting->isVisible(); }));
    EXPECT_EQ(QSize(439, 180), masking->size());
    EXPECT_EQ(QSize(341, 141), ghosting->size());
    QString text("2.40");
    masking->SetUpMask(text);
    settle(300);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    masking->grab().save(QString(MIRELO_TEST_OUTPUT) + "/masking-dialog.png");
    ghosting->grab().save(QString(MIRELO_TEST_OUTPUT) + "/ghosting-dialog.png");
    // The 2.40 mask on the 16:9 movie: bars top and bottom, in the frame the viewer saves.
    const QImage saved = GetViewController()->SaveCurrentFrame(
        GetMediaController()->currentMovieId, GetMediaController()->GetCurrentFrame());
    ASSERT_EQ(QSize(640, 360), saved.size());
    saved.save(QString(MIRELO_TEST_OUTPUT) + "/mask-2.40.png");
    // The opening is 640 / 2.4 = 267 high, leaving about 47 rows above and below, so rows 4 and
    // 355 lie in the bars. Row 120 further down lies inside the opening, in the red quarter.
    for (const QPoint p : {QPoint(160, 4), QPoint(480, 355)}) {
        EXPECT_TRUE(near(Qt::black, saved.pixelColor(p), 20)) << describe(saved.pixelColor(p));
    }
    EXPECT_TRUE(near(QColor(255, 0, 0), saved.pixelColor(160, 120)))
        << describe(saved.pixelColor(160, 120));
}
