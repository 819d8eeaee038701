// The notes PDF from the menu bar to the file: comments typed into the comments window on two
// movies, "Annotations" > "Export To PDF" > "Notes Only" (then "Notes and Annotations" with a
// drawing), read back with poppler's tools; and every comment drawing of a frame shown.

#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/noteswindow.h"
#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/saveframedonedialog.h"
#include "app/mirelo/mirelo.h"
#include "app/reviewsync/reviziz.h"
#include "app/viewing/saveframecontroller.h"
#include "tests/app/support/logrecorder.h"

#include "ui_noteswindow.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

namespace exportpdf {

using movieloaded::settle;

//! 2 s of a moving test pattern, the second item of the playlist.
QString secondMovie() {
    const QString file = QDir(mirelo::apptest::testHome()).filePath("second-pattern.mp4");
    // The movie is made once and kept in the test home, so later tests get the same file back
    // without running ffmpeg. An empty result means ffmpeg did not start, failed or ran over a
    // minute; callers check for it before they add the item.
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    // 48 frames at 24 a second make the 2 s. The size of 320x180 is relied on further down, where
    // comment drawings given in pixels are checked as fractions of it.
    ffmpeg.start("ffmpeg",
                 {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=24",
                  "-frames:v", "48", "-c:v", "libx264", "-pix_fmt", "yuv420p", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

// Gives back what the program printed to standard output. The exit code is not looked at: a tool
// that cannot start or prints nothing gives an empty string, and the caller's search for a text in
// it then fails.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Fixture with two movies in the playlist, the first one open, exports going to a temporary
// folder, and the application's question and message hooks answered by the test. Its helpers type
// comments, walk the menu bar and run an export up to its closing box.
class ExportPdf : public movieloaded::MovieLoadedWindow {
protected:
    void SetUp() override {
        // The tools are looked for before the base class builds its window, so a machine without
        // poppler does not open one for nothing.
        for (const char* tool : {"pdftotext", "pdfinfo", "pdfimages"}) {
            if (!mirelo::test::haveProgram(tool)) {
                MIRELO_SKIP_MISSING() << "poppler-utils missing";
            }
        }
        MovieLoadedWindow::SetUp();
        // A skip or a fatal assertion in the base SetUp only returns from that function, so it has
        // to be asked for here; the lines below need the window and its loaded movie.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ApplicationState* state = GetApplicationState();
        state->saveFrameFolder = folder.path().toStdString();
        state->preferredNoteUI = 1;
        // Frames are counted from 1 for the user: the frame with index 4 is written as "Frame: 5".
        state->frameCountFirstFrame = 1;
        state->showTimecodeInPDF = true;
        // Questions are answered yes and messages are only recorded, so neither opens a box that
        // would wait for a user.
        GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                               const QString&) { return true; };
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title << text;
        };
        first = GetMediaController()->currentMovieId;
        const QString file = secondMovie();
        ASSERT_FALSE(file.isEmpty());
        PlaylistController::AddMovieArgs args(file.toStdString());
        // The new item is added without being opened, so the movie loaded by the base class stays
        // current and the id taken above remains that of the open one.
        args.makeCurrent = false;
        ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
        // Playlist positions count from 0, so position 1 is the item just added.
        second = GetPlaylistController()->GetMoviePlaylistPosition(1)->id;
        ASSERT_NE(first, second);
    }
    void TearDown() override {
        ResetNotesWindowForTests();
        ResetSaveFrameControllerForTests();
        MovieLoadedWindow::TearDown();
    }

    QString name(unsigned int id) {
        PlaylistController* playlist = GetPlaylistController();
        // The playlist's lock is held while the movie is looked up and its name is copied into the
        // returned string, so nothing that points into the playlist leaves this function.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        return QString::fromStdString(playlist->GetMovie(id)->name);
    }

    //! Shows the item at the frame and types the comment into the comments window with Return.
    void comment(unsigned int id, int frame, const QString& text) {
        MediaController* media = GetMediaController();
        // Only a change of item needs a load. The seek below is sent in both cases, and the wait
        // after it makes sure the frame is current before the comment is typed. A failed assertion
        // leaves only this helper, not the test, so the test counts the notes afterwards.
        if (media->currentMovieId != id) {
            ASSERT_TRUE(media->LoadMedia(id, frame));
        }
        media->SendSetPlayState(0.0, frame, true);
        ASSERT_TRUE(waitFor([&] { return media->GetCurrentFrame() == frame; }, 10000));
        NotesWindow* notes = getNotesWindow();
        notes->show();
        // The timer is invalidated before each direct update, so the time of an earlier refresh
        // does not count for it. This is done once before typing and again after the comment is
        // posted.
        notes->refreshTimer.invalidate();
        notes->updateUserInterface();
        QTest::keyClicks(notes->ui->textEdit_addFrameComment, text);
        QTest::keyClick(notes->ui->textEdit_addFrameComment, Qt::Key_Return);
        notes->refreshTimer.invalidate();
        notes->updateUserInterface();
    }

    //! The action found by its texts from the menu bar down, as a user finds it.
    QAction* menuPath(const QStringList& texts) {
        // A missing entry is recorded as a failure and returned as null, so callers must test the
        // result before they trigger it.
        QAction* found = findIn(window->getMenuBar()->actions(), texts);
        if (!found) {
            ADD_FAILURE() << "no menu entry " << texts.join(" > ").toStdString();
        }
        return found;
    }
    //! The path may start in any menu of the bar (the form keeps "Annotations" with its
    //! exports inside the internal menu).
    static QAction* findIn(const QList<QAction*>& actions, const QStringList& texts) {
        // First pass: an action at this level that bears the first text, with the rest of the path
        // searched below it. A namesake without a menu, or whose menu lacks the rest, does not end
        // the search. The list of texts must not be empty.
        for (QAction* action : actions) {
            // The ampersand marks the shortcut letter in a menu text and is taken out before
            // comparing. text() returns a copy, so the menu itself is not changed.
            if (action->text().remove('&') == texts.first()) {
                if (1 == texts.size()) {
                    return action;
                }
                if (action->menu()) {
                    if (QAction* found = findIn(action->menu()->actions(), texts.mid(1))) {
                        return found;
                    }
                }
            }
        }
        // Second pass: the whole path is looked for again inside each submenu. As the first pass
        // calls this function too, menus may also lie between two texts of the path: "Notes Only"
        // need not be a direct child of "Export To PDF".
        for (QAction* action : actions) {
            if (action->menu()) {
                if (QAction* found = findIn(action->menu()->actions(), texts)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    //! Triggers the export and waits for the "Export PDF" box; the path the box found written
    //! when it appeared, and a picture of the box.
    struct Done {
        bool shown = false;
        bool fileThere = false;
        QString title;
    };
    Done exportFromMenu(const QString& entry, const QString& expectedFile, const QString& shot) {
        // Declared before the timer whose slot writes to it, so it outlives the timer on every way
        // out of the function.
        Done done;
        QTimer watch;
        watch.setInterval(20);
        // The box is modal and may run its own event loop inside trigger(), which then does not
        // return until the box closes. A timer still fires in that loop, so the slot can examine
        // the box and close it.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<SaveFrameDoneDialog*>(QApplication::activeModalWidget());
            if (!box || done.shown) {
                return;
            }
            // Set before settle() runs the event loop, so a later tick that finds the same box
            // still open leaves the first reading alone.
            done.shown = true;
            // The size of a missing file is 0, so this one test covers both a file not yet there
            // and an empty one. It is taken before anything else is waited for, to catch a box
            // that comes ahead of its file.
            done.fileThere = QFileInfo(expectedFile).size() > 0;
            done.title = box->windowTitle();
            if (!shot.isEmpty()) {
                settle(200);
                QDir().mkpath(MIRELO_TEST_OUTPUT);
                box->grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + shot);
            }
            // Closing the box ends its modal loop and lets the export return.
            box->reject();
        });
        watch.start();
        QAction* action = menuPath({"Annotations", "Export To PDF", entry});
        if (!action) {
            return done;
        }
        action->trigger();
        // Covers an export that shows its box only after trigger() has returned. It is an EXPECT
        // because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return done.shown; }, 60000));
        return done;
    }

    // Removed with its contents when the fixture goes, so each test starts with no PDF and the
    // first free name is "notes.pdf" again.
    QTemporaryDir folder;
    //! The boxes shown: title, then text.
    QStringList boxes;
    unsigned int first = 0;
    unsigned int second = 0;
};

} // namespace exportpdf

using exportpdf::ExportPdf;
using ShowAllComments = movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

TEST_F(ExportPdf, NotesOnlyFromTheMenuBarWritesEveryCommentInPlaylistOrder) {
    // The folder is asked of the controller that sets it up, rather than taken from the setting,
    // so that the test looks where the frames and PDFs are written.
    const QString pdfFolder = GetSaveFrameController()->SetupSaveFrameFolder().absolutePath();
    // Without a note the export refuses and writes nothing.
    QAction* notesOnly = menuPath({"Annotations", "Export To PDF", "Notes Only"});
    ASSERT_NE(nullptr, notesOnly);
    notesOnly->trigger();
    settle(300);
    EXPECT_TRUE(boxes.contains("There are no notes to export to a PDF."))
        << boxes.join("|").toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(pdfFolder).filePath("notes.pdf")));

    // Two comments on the first movie and one on the second, at indexes 4, 20 and 0. With counting
    // from 1 they are looked for below as frames 5, 21 and 1.
    comment(first, 4, "Fourth frame looks soft");
    comment(first, 20, "Colour shifts here");
    comment(second, 0, "<b>&");
    ASSERT_EQ(3, GetDisplayStore()->NumberOfNotes());

    const QString pdf = QDir(pdfFolder).filePath("notes.pdf");
    const exportpdf::ExportPdf::Done done =
        exportFromMenu("Notes Only", pdf, "export-pdf-done.png");
    ASSERT_TRUE(done.shown);
    EXPECT_TRUE(done.fileThere) << "the box came before the file";
    EXPECT_EQ("Export PDF", done.title.toStdString());

    const QString text = exportpdf::run("pdftotext", {"-layout", pdf, "-"});
    const qsizetype firstName = text.indexOf(name(first));
    // indexOf gives -1 for a text that is not there, so comparing positions checks both that a
    // name is present and that the movies come in playlist order.
    const qsizetype secondName = text.indexOf(name(second));
    EXPECT_GE(firstName, 0) << text.toStdString();
    EXPECT_GT(secondName, firstName) << text.toStdString();
    const qsizetype frame5 = text.indexOf("Frame: 5");
    const qsizetype frame21 = text.indexOf("Frame: 21");
    // The search starts at the second movie's name, so a hit belongs to that movie's comment and
    // not to a frame of the first.
    const qsizetype frame1 = text.indexOf("Frame: 1", secondName);
    EXPECT_GT(frame5, firstName);
    EXPECT_GT(frame21, frame5);
    EXPECT_GT(frame1, secondName);
    EXPECT_TRUE(text.contains("Timecode: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Fourth frame looks soft"));
    EXPECT_TRUE(text.contains("Colour shifts here"));
    EXPECT_TRUE(text.contains("<b>&")) << "markup in a comment is text";
    const QString info = exportpdf::run("pdfinfo", {pdf});
    // pdfinfo adds the name of a known paper format in brackets after the page size.
    EXPECT_TRUE(info.contains("(A2)")) << info.toStdString();

    // The next export takes the next free name.
    const QString next = QDir(pdfFolder).filePath("notes(1).pdf");
    // "notes.pdf" exists by now, so the file to wait for is "notes(1).pdf". The empty last
    // argument means no picture of the box is taken.
    EXPECT_TRUE(exportFromMenu("Notes Only", next, QString()).fileThere);

    // With a drawing, the notes-and-annotations document holds the saved frame.
    auto* stroke = new DisplayStoreEntryLine(0);
    stroke->id = "pdf-stroke";
    stroke->movieId = first;
    // The same frame as the first comment, so the document has both a note and a drawing for it.
    stroke->frameNumber = 4;
    stroke->lineWidth = 12;
    stroke->r = 255;
    for (const float t : {0.1F, 0.9F}) {
        stroke->points.push_back({1.0F, t, 0.5F});
    }
    GetDisplayStore()->AddDisplayEntry(stroke, false);
    const QString withImages = QDir(pdfFolder).filePath("notes(2).pdf");
    ASSERT_TRUE(exportFromMenu("Notes and Annotations", withImages, QString()).fileThere);
    const QString images = exportpdf::run("pdfimages", {"-list", withImages});
    // The list starts with two lines of heading, the column names and a rule, so three non-empty
    // lines mean at least one image in the PDF.
    EXPECT_GE(images.split('\n', Qt::SkipEmptyParts).size(), 3) << images.toStdString();
}

//! The web engine prints in a program of its own: run as root without the sandbox switch of the
//! test command, it still prints (the printer turns the sandbox off as root); with a web engine
//! that cannot start (its helper process is missing: the engine aborts its process), the PDF is
//! written without it, the log says so, and the player goes on.
TEST_F(ExportPdf, AsRootAndWithAWebEngineThatCannotStartThePdfIsWrittenAndThePlayerLives) {
    ASSERT_TRUE(GetApplicationState()->exportPDFViaWebEngine) << "on by default";
    const QString pdfFolder = GetSaveFrameController()->SetupSaveFrameFolder().absolutePath();
    comment(first, 4, "Printed as root");
    // A variable that is not set reads as a null array and one set to nothing as an empty array.
    // The distinction decides below between unsetting it and putting the value back.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray process = qgetenv("QTWEBENGINEPROCESS_PATH");
    struct Restore {
        QByteArray sandbox;
        QByteArray process;
        // Done in a destructor because a failed ASSERT returns from the middle of the test; later
        // tests in the process must not inherit the changed environment.
        ~Restore() {
            sandbox.isNull() ? qunsetenv("QTWEBENGINE_DISABLE_SANDBOX")
                             : qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
            process.isNull() ? qunsetenv("QTWEBENGINEPROCESS_PATH")
                             : qputenv("QTWEBENGINEPROCESS_PATH", process);
        }
    } restore{sandbox, process};
    mirelo::test::LogRecorder log;
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");

    const QString byWeb = QDir(pdfFolder).filePath("notes.pdf");
    ASSERT_TRUE(exportFromMenu("Notes Only", byWeb, "export-pdf-root.png").fileThere);
    // This has to be checked before the second export, which is expected to write that very line
    // to the same recorder.
    EXPECT_FALSE(log.engineHas("without the web engine")) << "the web engine printed it";
    EXPECT_TRUE(exportpdf::run("pdftotext", {byWeb, "-"}).contains("Printed as root"));
    EXPECT_TRUE(exportpdf::run("pdfinfo", {byWeb}).contains("(A2)"));

    // The path points into the test's own temporary folder, where no such file is made, so the
    // helper cannot be found on any machine.
    qputenv("QTWEBENGINEPROCESS_PATH", QDir(folder.path()).filePath("no-such-helper").toUtf8());
    const QString byWriter = QDir(pdfFolder).filePath("notes(1).pdf");
    ASSERT_TRUE(exportFromMenu("Notes Only", byWriter, "export-pdf-no-web-engine.png").fileThere);
    // The web engine prints to a temporary file beside the name ("notes(1).pdf.XXXXXX").
    EXPECT_TRUE(log.engineHas("Could not print the PDF " + byWriter.toStdString() + "."));
    EXPECT_TRUE(log.engineHas(" through the web engine"));
    EXPECT_TRUE(log.engineHas("printed without the web engine"));
    EXPECT_TRUE(exportpdf::run("pdftotext", {byWriter, "-"}).contains("Printed as root"));
    EXPECT_TRUE(exportpdf::run("pdfinfo", {byWriter}).contains("(A2)"));
    // contains() on a list compares whole entries, so this asks for a message titled exactly "PDF
    // Export". The closing box, titled "Export PDF", does not come through the message hook and is
    // not in the list.
    EXPECT_FALSE(boxes.contains("PDF Export")) << boxes.join("|").toStdString();
    EXPECT_TRUE(window->isVisible()) << "the player lives";
}

TEST_F(ShowAllComments, ShowAllDrawsTheShownCommentsAndKeepsTheUsersOwnDrawings) {
    const unsigned int id = GetMediaController()->currentMovieId;
    const int frame = 10;
    // Show All takes the frame current when it runs: the seek must have settled there (a late
    // report of the movie's first frame may still come on a loaded machine).
    auto settledAt = [&] {
        // True only if the frame was reached and is still current 300 ms later. The assertion
        // below calls this up to twice: a late report that moves the frame during the first try is
        // made good by the second seek.
        GetMediaController()->SendSetPlayState(0.0, frame, true);
        if (!waitFor([&] { return GetMediaController()->GetCurrentFrame() == frame; })) {
            return false;
        }
        settle(300);
        return GetMediaController()->GetCurrentFrame() == frame;
    };
    ASSERT_TRUE(settledAt() || settledAt()) << GetMediaController()->GetCurrentFrame();
    DisplayStore* store = GetDisplayStore();
    // The user's own stroke on another frame, not yet posted.
    auto* own = new DisplayStoreEntryLine(0);
    own->id = "own-stroke";
    own->movieId = id;
    // Frame 7 is not the frame shown, so this stroke is not among the entries counted on frame 10
    // and is looked up by its id instead.
    own->frameNumber = 7;
    own->points.push_back({1.0F, 0.2F, 0.2F});
    store->AddDisplayEntry(own, false);

    // One stroke of two points, from (x, 0.5) to (x + 0.1, 0.6), given as fractions of the
    // picture, with colour and width inside "options". The drawing in the next test has pixel
    // positions and keeps both at the top level.
    auto pencil = [](double x) {
        return QJsonObject{{"type", "PENCIL"},
                           {"points", QJsonArray{QJsonObject{{"x", x}, {"y", 0.5}},
                                                 QJsonObject{{"x", x + 0.1}, {"y", 0.6}}}},
                           {"options", QJsonObject{{"color", "#00ff00"}, {"width", 0.002}}}};
    };
    struct Comment {
        const char* segment;
        int visibility;
        int duration;
        QJsonArray records;
    };
    // Visibility 0 and 1 are drawn and 2 is hidden. The first comment also carries a shape of
    // unknown type, and the hidden one has the longest duration, so wrongly counting it would show
    // in the out point.
    const Comment comments[] = {
        {"seg-0", 0, 4, QJsonArray{pencil(0.1), QJsonObject{{"type", "HOLOGRAM"}}}},
        {"seg-1", 1, 12, QJsonArray{pencil(0.3)}},
        {"seg-2", 2, 40, QJsonArray{pencil(0.5)}},
    };
    for (const Comment& c : comments) {
        auto* note = new DisplayStoreEntryNote();
        note->id = QString("note-") + c.segment;
        note->mireloSegmentId = c.segment;
        note->movieId = id;
        note->frameNumber = frame;
        note->frameDuration = c.duration;
        note->drawingsVisibility = c.visibility;
        note->annotations = c.records;
        note->text = c.segment;
        store->AddNote(note);
    }
    window->SetupShowAllMireloAnnotations();

    std::vector<std::string> segments;
    for (DisplayStoreEntryBase* entry : store->AnnotationsOnMovieAndFrame(id, frame)) {
        segments.push_back(entry->mireloSegmentId);
    }
    // Sorted because the order in which the store returns the entries is not what is tested. One
    // entry each is expected, although "seg-0" has two records.
    std::sort(segments.begin(), segments.end());
    EXPECT_EQ((std::vector<std::string>{"seg-0", "seg-1"}), segments)
        << "hidden comments are skipped whole, unknown shapes alone; at frame "
        << GetMediaController()->GetCurrentFrame();
    EXPECT_NE(nullptr, store->GetDisplayEntry("own-stroke")) << "the user's stroke stays";
    EXPECT_TRUE(store->showAll);
    // Frame 10 plus the 12 frames of "seg-1" gives 22. The 4 of "seg-0" is shorter, and the 40 of
    // the hidden comment would give 50.
    EXPECT_EQ(frame + 12, GetMediaController()->GetOutPoint()) << "the longest shown comment";
}

// Comment drawings come in the picture's pixels: a movie opened a moment ago, whose thumbnail
// (which brings the item's details) still waits for its first frame, places them by the size of
// the open media. An item of no size skipped them, so a "Show All" or an import right after the
// open drew nothing.
TEST_F(ShowAllComments, AMovieJustOpenedPlacesCommentDrawingsBeforeItsThumbnailIsMade) {
    const QString file = exportpdf::secondMovie();
    ASSERT_FALSE(file.isEmpty());
    PlaylistController::AddMovieArgs args(file.toStdString());
    args.makeCurrent = false;
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    const unsigned int id = GetPlaylistController()->GetMoviePlaylistPosition(1)->id;
    // Opened with no turn of the event loop since the add: no thumbnail is made yet.
    ASSERT_TRUE(GetMediaController()->LoadMedia(id, 0));
    // Makes sure the test still meets its case: if a thumbnail were already made, the size checked
    // next could have come from it instead of from the open media.
    EXPECT_TRUE(readItem([](Movie& m) { return m.thumbnail.isNull(); }));
    EXPECT_EQ(320, readItem([](Movie& m) { return m.width; }));
    EXPECT_EQ(180, readItem([](Movie& m) { return m.height; }));

    const auto point = [](double x, double y) { return QJsonObject{{"x", x}, {"y", y}}; };
    const QJsonArray records{QJsonObject{{"type", "PENCIL"},
                                         {"color", "#00ff00"},
                                         {"width", 0.004},
                                         {"points", QJsonArray{point(80, 45), point(240, 135)}}}};
    DisplayStore* store = GetDisplayStore();
    store->AddCommentDrawings(records, id, 0, 1, "seg-new", false);
    const std::vector<DisplayStoreEntryBase*> shown = store->AnnotationsOnMovieAndFrame(id, 0);
    ASSERT_EQ(1U, shown.size()) << "the drawing was skipped";
    const auto* line = dynamic_cast<const DisplayStoreEntryLine*>(shown[0]);
    ASSERT_NE(nullptr, line);
    ASSERT_EQ(2U, line->points.size());
    // Pixels become fractions of the picture: 80 / 320 and 45 / 180 are both 0.25, 240 / 320 and
    // 135 / 180 both 0.75.
    EXPECT_FLOAT_EQ(0.25F, line->points[0].x);
    EXPECT_FLOAT_EQ(0.25F, line->points[0].y);
    EXPECT_FLOAT_EQ(0.75F, line->points[1].x);
    EXPECT_FLOAT_EQ(0.75F, line->points[1].y);
}

// Does not use the fixture of the other tests, because that one has a movie loaded already and
// this test begins with nothing open. It therefore sets up and takes down the singletons and the
// graphics context itself.
TEST(BannerOfAddedMedia, AMovieOpenedWithAddMediaReadsLocalFileAndItsName) {
    if (QGuiApplication::platformName() == "offscreen") {
        MIRELO_SKIP_MISSING() << "No display to open the window on";
    }
    const QString movie = movieloaded::quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    mainwindowtest::resetSingletons();
    // Called before the window is built, as are the context's creation and its handover to the
    // controller.
    mainwindowtest::keepTheWindowOffTheNetwork();
    auto context = vl::system::Context::create();
    vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    GetVlrController()->SetContext(context);
    {
        // Lives in a block of its own, so the window is destroyed before the singletons are reset
        // at the end of the test.
        MainWindow window;
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
        settle(200);
        // topLevelWidgets() returns a list of its own, so closing dialogs while going through it
        // does not disturb the loop.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The asset-service sign-in a new user meets stays: closing it signed out asks
            // whether to quit.
            if (top != &window && top->isVisible() && qobject_cast<QDialog*>(top) &&
                top->objectName() != "MireloLogingDialog") {
                top->close();
            }
        }
        auto* type = window.findChild<QLabel*>("label_bannerType");
        auto* name = window.findChild<QLabel*>("label_bannerName");
        ASSERT_NE(nullptr, type);
        ASSERT_NE(nullptr, name);
        EXPECT_FALSE(type->isVisible()) << "nothing open, no banner";
        EXPECT_NE("Speed", type->text().toStdString());

        KVFileDialog::answerForTests = [&](const QString&, const QString&) {
            return QStringList{movie};
        };
        QAction* add = window.findChild<QAction*>("actionAdd_Media");
        ASSERT_NE(nullptr, add);
        add->trigger();
        // Taken back as soon as the action has run: the answer refers to a local variable of this
        // test and must not be left for a later one.
        KVFileDialog::answerForTests = nullptr;
        ASSERT_TRUE(waitFor([&] { return 1 == window.getRenderTarget(); }));
        ASSERT_TRUE(waitFor([&] { return type->isVisible(); }, 10000));
        EXPECT_EQ("Local File:", type->text().toStdString());
        // The label may shorten what it shows to fit its width, so the full text is compared.
        EXPECT_EQ(QFileInfo(movie).fileName().toStdString(),
                  window.findChild<ElidedLabel*>("label_bannerName")->fullText().toStdString());
        // The picture is grabbed from the screen, where another window lying on top would appear
        // in it.
        window.raise();
        settle(500);
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        EXPECT_TRUE(window.screen()
                        ->grabWindow(window.winId())
                        .toImage()
                        .save(QString(MIRELO_TEST_OUTPUT) + "/banner-local-file.png"));
    }
    mainwindowtest::resetSingletons();
    ResetVlrControllerForTests();
}

using SaveCurrentFrame = movieloaded::MovieLoadedWindow;

TEST_F(SaveCurrentFrame, NamesTheFileAfterTheItemAndCountsWhenTaken) {
    QTemporaryDir folder;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = folder.path().toStdString();
    // With counting from 1, the frame at index 0 puts "_1" at the end of the file name.
    state->frameCountFirstFrame = 1;
    state->saveFrameFormat = 0;
    GetMediaController()->SendSetPlayState(0.0, 0, true);
    ASSERT_TRUE(waitFor([&] { return GetMediaController()->GetCurrentFrame() == 0; }));
    // The item is changed through the reading helper, which hands over the movie by reference; the
    // 0 is returned only because the helper passes a value back.
    readItem([](Movie& m) {
        m.name = "shot 010: take #2?";
        return 0;
    });
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << QFileInfo(QString::fromStdString(window->SaveCurrentFrame(false))).fileName();
    }
    // Format 0 writes PNG and 1 writes JPEG. The count goes by the whole file name with its
    // ending, so the first JPEG gets no number although three PNGs of the same frame exist. The
    // colon, "#" and "?" each become an underscore, while spaces stay.
    state->saveFrameFormat = 1;
    names << QFileInfo(QString::fromStdString(window->SaveCurrentFrame(false))).fileName();
    EXPECT_EQ((QStringList{"shot 010_ take _2__1.png", "shot 010_ take _2__1(1).png",
                           "shot 010_ take _2__1(2).png", "shot 010_ take _2__1.jpg"}),
              names);

    // A name far longer than a file name may be still gives distinct files.
    readItem([](Movie& m) {
        // 300 characters are more than the 255 bytes common file systems allow for a name. It has
        // to be shortened so that the frame number, the count and the ending still fit, or the
        // second save would get the first one's name.
        m.name = std::string(300, 'n');
        return 0;
    });
    const std::string first = window->SaveCurrentFrame(false);
    const std::string second = window->SaveCurrentFrame(false);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // Measured in UTF-8 bytes, as the limit counts bytes and not characters.
    EXPECT_LE(QFileInfo(QString::fromStdString(second)).fileName().toUtf8().size(), 255);
}

using SavePlaylistFrames = movieloaded::MovieLoadedWindow;

TEST_F(SavePlaylistFrames, FlatThen360DrawingsAreSavedAndTheFlagAndSocketComeBack) {
    QTemporaryDir folder;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = folder.path().toStdString();
    const unsigned int id = GetMediaController()->currentMovieId;
    // Adds a stroke to the open movie. With sphere set, the entry also carries the two rotations
    // and the field of view it was drawn at, which later appear in the file's name.
    auto stroke = [&](const char* name, int frame, bool sphere) {
        auto* entry = new DisplayStoreEntryLine(0);
        entry->id = name;
        entry->movieId = id;
        entry->frameNumber = frame;
        entry->lineWidth = 12;
        entry->points = {{1.0F, 0.1F, 0.5F}, {1.0F, 0.9F, 0.5F}};
        if (sphere) {
            entry->xRotation = 12.5F;
            entry->yRotation = -3.25F;
            entry->fieldOfView = 70;
        }
        GetDisplayStore()->AddDisplayEntry(entry, false);
    };
    stroke("flat", 3, false);
    stroke("sphere", 6, true);
    // A sequence of the same movie is skipped whole.
    PlaylistController* playlist = GetPlaylistController();
    Movie* sequence = playlist->NewMovie("/media/cut.otio");
    // Having members makes the item a sequence. Its file is called "cut", so a frame saved from it
    // would be recognised by the start of its name.
    sequence->sequenceMembers = {id};
    auto* onSequence = new DisplayStoreEntryLine(0);
    onSequence->id = "on-sequence";
    onSequence->movieId = sequence->id;
    onSequence->frameNumber = 1;
    onSequence->points = {{1.0F, 0.2F, 0.2F}};
    GetDisplayStore()->AddDisplayEntry(onSequence, false);

    VexaController* session = GetVexaController();
    GetReviziz()->connected = true; // the transport counts as connected
    // Starts as false, so that finding it false after the save shows it was put back even though a
    // 360 drawing was among those saved.
    state->video360Enabled = false;
    bool saved = false;
    {
        // The save is called with both locks held, the store's taken first and the playlist's
        // second, and released in the reverse order.
        GetDisplayStore()->Lock();
        playlist->Lock();
        saved = window->PerformSaveAllAnnotatedFramesInPlaylist(false);
        playlist->UnLock();
        GetDisplayStore()->UnLock();
    }
    GetReviziz()->connected = false;
    EXPECT_TRUE(saved);
    EXPECT_FALSE(state->video360Enabled) << "the flag has its earlier value";
    EXPECT_FALSE(session->socketPaused) << "the socket is resumed";
    const std::string base =
        readItem([](Movie& m) { return SaveFrameController::FileSafeBaseName(m.name); });
    QStringList files =
        GetSaveFrameController()->SetupSaveFrameFolder().entryList(QDir::Files, QDir::Name);
    EXPECT_TRUE(files.contains(QString::fromStdString(base + "_4.jpg")))
        << files.join(" ").toStdString();
    // Frame 6 counts as 7, followed by the two rotations with two decimals and the field of view
    // as a whole number. The flat stroke's file above ends at its frame number.
    EXPECT_TRUE(files.contains(QString::fromStdString(base + "_7_12.50_-3.25_70.jpg")))
        << files.join(" ").toStdString();
    for (const QString& file : files) {
        EXPECT_FALSE(file.startsWith("cut")) << "the sequence is skipped";
    }
    // Saving goes through the annotated frames of the playlist, and the item that was open before
    // must be open afterwards.
    EXPECT_EQ(id, GetMediaController()->currentMovieId);
}
