// The annotation module's saves and notes PDF, rendered by the real viewer.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/scriptdialog.h"
#include "app/viewing/saveframecontroller.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

namespace {

// Sends saved images to a temporary folder and gives the scripts the loaded movie's id as the
// Python name ITEM.
class ScriptSaves : public MovieLoadedWindow {
protected:
    void SetUp() override {
        MovieLoadedWindow::SetUp();
        // Returning from the base SetUp() does not stop this one, so a skipped or failed window
        // must be caught before it is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(saved.isValid());
        GetApplicationState()->saveFrameFolder = saved.path().toStdString();
        id = GetMediaController()->currentMovieId;
        window->scriptDialog->execScript("ITEM = " + QString::number(id));
    }

    //! The printed value of a Python expression.
    std::string value(const QString& expression) {
        ScriptDialog* console = window->scriptDialog;
        // The pane is cleared first so that it holds this expression's output and nothing from an
        // earlier script.
        console->onClearConsoleAction();
        console->execScript("print(" + expression + ")");
        QString pane = console->debugWindow->toPlainText();
        // The pane ends with print's own newline and one the console adds, so "42\n\n" becomes
        // "42".
        pane.chop(2);
        return pane.toStdString();
    }

    // Adds a magenta line to the loaded movie. Frames count from 0 here, so a stroke on frame 1 is
    // saved under a name ending in _2. With view360 the entry also carries a camera, and its 10, 5
    // and 70 come back in the file name as _10.00_5.00_70.
    void stroke(int frame, bool view360) {
        auto* entry = new DisplayStoreEntryLine(0);
        // The counter lives on when the fixture is rebuilt for the next test, so ids do not repeat
        // within the process.
        static int next = 0;
        entry->id = "script-stroke" + std::to_string(++next);
        entry->movieId = id;
        entry->frameNumber = frame;
        entry->lineWidth = 20;
        entry->r = 255;
        entry->b = 255;
        if (view360) {
            entry->xRotation = 10.0F;
            entry->yRotation = 5.0F;
            entry->fieldOfView = 70;
        }
        for (const float t : {0.1F, 0.9F}) {
            entry->points.push_back({1.0F, t, 0.5F});
        }
        GetDisplayStore()->AddDisplayEntry(entry, false);
    }

    QTemporaryDir saved;
    unsigned int id = 0;
};

TEST_F(ScriptSaves, SavingAnItemsFramesListsTheOrdinaryImagesFirstAndPutsTheViewBack) {
    stroke(1, false);
    stroke(4, false);
    stroke(6, true);
    // The player is parked on frame 10, which has no stroke. Saving must move it away, so finding
    // it there afterwards shows that it was put back.
    GetMediaController()->SetPlayState(0.0, 10);
    ASSERT_TRUE(waitFor([] { return GetMediaController()->GetCurrentFrame() == 10; }));
    // Starting with the flag off lets the check below notice a save that turned it on for the 360
    // image and left it so.
    GetApplicationState()->video360Enabled = false;

    // Python prints the list with quotes round each name, so the closing quote in the searches
    // below ties a match to the end of a name.
    const std::string names = value("[__import__('os').path.basename(p) for p in "
                                    "korvalaAnnotation.SaveAllAnnotatedFramesOnMedia(ITEM)]");
    SCOPED_TRACE(names);
    // Frame numbers as the display counts them (from 1); the 360 image names its camera.
    const size_t second = names.find("_2.jpg'");
    const size_t fifth = names.find("_5.jpg'");
    const size_t camera = names.find("_10.00_5.00_70.jpg'");
    EXPECT_NE(std::string::npos, second);
    EXPECT_NE(std::string::npos, fifth);
    // This one is an ASSERT because npos is the largest size_t: with the camera name absent, both
    // order checks below would pass without meaning anything.
    ASSERT_NE(std::string::npos, camera);
    EXPECT_LT(second, camera);
    EXPECT_LT(fifth, camera);
    EXPECT_FALSE(GetApplicationState()->video360Enabled) << "the 360 flag is put back";
    EXPECT_EQ(id, GetMediaController()->currentMovieId);
    // A seek may finish after the call returns, so the frame is waited for and not read once.
    EXPECT_TRUE(waitFor([] { return GetMediaController()->GetCurrentFrame() == 10; }))
        << "the item is at its frame again";
    for (const QString& file : QDir(saved.path()).entryList(QDir::Files)) {
        EXPECT_TRUE(file.endsWith(".jpg")) << file.toStdString();
    }
}

TEST_F(ScriptSaves, TwoNotesPdfsTakeTheNextFreeName) {
    stroke(2, false);
    window->scriptDialog->execScript("korvalaAnnotation.SetFrameNote(ITEM, 2, 'check the edge')");
    const std::string first = value("korvalaAnnotation.ExportAllAnnotationsAndNotesToPDF()");
    // The first PDF is still in place, so the same call has to choose another name and leave that
    // file alone.
    const std::string second = value("korvalaAnnotation.ExportAllAnnotationsAndNotesToPDF()");
    EXPECT_EQ("notes.pdf", QFileInfo(QString::fromStdString(first)).fileName().toStdString());
    EXPECT_EQ("notes(1).pdf", QFileInfo(QString::fromStdString(second)).fileName().toStdString());
    for (const std::string& path : {first, second}) {
        QFile pdf(QString::fromStdString(path));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path;
        EXPECT_TRUE(QFileInfo(pdf).isAbsolute());
        // A PDF begins with these five bytes; the size check then rules out a file that holds
        // little more than its header.
        EXPECT_TRUE(pdf.read(5) == "%PDF-") << path;
        EXPECT_GT(pdf.size(), 500) << path;
    }
}

using ScriptMenusOnScreen = MovieLoadedWindow;

TEST_F(ScriptMenusOnScreen, AScriptsMenuStandsAtTheEndOfTheMenuBar) {
    // Three calls name the same menu. They must build one menu with three entries in call order,
    // not three menus.
    window->scriptDialog->execScript("korvalaApp.AddMenuScript('Review Tools', 'Check Edges', "
                                     "'check.py')\n"
                                     "korvalaApp.AddMenuSeparator('Review Tools')\n"
                                     "korvalaApp.AddMenuScript('Review Tools', 'Publish', "
                                     "'publish.py')");
    QMenuBar* bar = window->menuBar();
    const QList<QAction*> menus = bar->actions();
    ASSERT_FALSE(menus.isEmpty());
    QAction* last = menus.back();
    ASSERT_NE(nullptr, last->menu());
    EXPECT_EQ("Review Tools", last->menu()->title());
    EXPECT_TRUE(last->isVisible());
    // The rectangle is in the bar's own coordinates, so its right edge can be compared with the
    // bar's width.
    const QRect place = bar->actionGeometry(last);
    EXPECT_FALSE(place.isEmpty());
    EXPECT_LE(place.right(), bar->width()) << "the title is on the bar, not folded away";
    const QList<QAction*> items = last->menu()->actions();
    ASSERT_EQ(3, items.size());
    EXPECT_EQ("Check Edges", items[0]->text());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ("Publish", items[2]->text());
    const QImage shot = screenshot("script-menu-bar.png");
    EXPECT_FALSE(shot.isNull());
}

} // namespace
