#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "tests/app/mainwindow/windowtestenvironment.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/surfaceformat.h"
#include "app/mainwindow/deferreddialog.h"
#include "app/preferences/preferencesdialog.h"
#include "app/dialogs/splashscreen.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/media/vlrcontroller.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/undoredomanager.h"
#include "app/viewer/glwidget.h"
#include "app/media/movie.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/scriptdialog.h"
#include "app/viewer/zoommodifier.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourmeterdialog.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>

#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QSurfaceFormat>

#include <optional>

namespace {

bool waitFor(const std::function<bool()>& condition) {
    return mirelo::test::waitUntil(condition, 20000);
}

//! A 2 s movie of four coloured quarters: red, green, blue and white.
QString quartersMovie() {
    const QString home = mirelo::apptest::testHome();
    if (!mirelo::test::makeFiles(
            home.toStdString(),
            {"ffmpeg -y -v error -f lavfi -i color=c=white:s=640x360:r=24:d=2 -vf "
             "drawbox=x=0:y=0:w=320:h=180:c=red:t=fill,"
             "drawbox=x=320:y=0:w=320:h=180:c=lime:t=fill,"
             "drawbox=x=0:y=180:w=320:h=180:c=blue:t=fill -c:v mjpeg -q:v 2 "
             "'{dir}/window-quarters.mov'"})) {
        return QString();
    }
    const QString file = QDir(home).filePath("window-quarters.mov");
    return file;
}

class MainWindowOnScreen : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() == "offscreen") {
            MIRELO_SKIP_MISSING() << "No display to open the window on";
        }
        QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));
        WindowTest::SetUp();
        // The release notes of this version count as read: no dialog over the screenshots.
        settings().setValue("Main/lastViewedWhatIsNew", "v1.0.5");
        settings().sync();
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
    }
    void TearDown() override {
        settings().remove("Main");
        settings().sync();
        WindowTest::TearDown();
        ResetVlrControllerForTests();
        context.reset();
    }

    static QSettings& settings() {
        static QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo",
                               "DuruvaDezira");
        return store;
    }

    std::shared_ptr<vl::system::Context> context;
};

//! Whether some pixel inside the box is near the colour.
bool shows(const QImage& image, const QRect& box, const QColor& colour) {
    for (int y = box.top(); y <= box.bottom(); y += 4) {
        for (int x = box.left(); x <= box.right(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 24 &&
                std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24) {
                return true;
            }
        }
    }
    return false;
}

//! Makes the movie current and waits until the viewer shows its frame and the screen settled.
::testing::AssertionResult showMovie(MainWindow& window, const QString& movie) {
    PlaylistController::AddMovieArgs args(movie.toStdString());
    args.makeCurrent = true;
    if (GetPlaylistController()->AddMovie(args) < 0) {
        return ::testing::AssertionFailure() << "the movie was not added";
    }
    // The refresh switches to the viewer, which then shows the frame.
    if (!waitFor([&] { return 1 == window.getRenderTarget(); })) {
        return ::testing::AssertionFailure() << "the viewer page was not shown";
    }
    GLWidget* viewer = GetViewController()->GetRenderTarget();
    if (!waitFor([&] {
            viewer->RenderFrame();
            return viewer->frameShown;
        })) {
        return ::testing::AssertionFailure() << "no frame was shown";
    }
    // A few more refreshes and repaints, so the screen holds the settled picture.
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 700; });
    return ::testing::AssertionSuccess();
}

//! The window as the screen shows it, saved for a person to look at; `viewer` is the viewer's
//! part of it. The screen is shared with other test programs, whose windows may cover this one
//! for a moment: the window is raised and grabbed again until the viewer shows the red quarter
//! of the test movie (or a few seconds have passed).
QImage screenshot(MainWindow& window, const QString& name, QRect& viewer) {
    QWidget* area = window.viewerStack;
    QImage shot;
    for (int attempt = 0; attempt < 30; ++attempt) {
        window.raise();
        window.activateWindow();
        QElapsedTimer settle;
        settle.start();
        waitFor([&] { return settle.elapsed() > 100; });
        shot = window.screen()->grabWindow(window.winId()).toImage();
        const qreal ratio = shot.devicePixelRatio();
        viewer = QRect(area->mapTo(&window, QPoint(0, 0)) * ratio, area->size() * ratio);
        if (shows(shot, viewer, QColor(255, 0, 0))) {
            break;
        }
    }
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/" + name));
    return shot;
}

//! The widgets on screen that show a text the form editor gives a new widget, as "name: text".
std::vector<std::string> placeholderTexts(QWidget& window) {
    static const QRegularExpression placeholder(
        "^(pushButton|PushButton|TextLabel|toolButton|checkBox|CheckBox|radioButton|RadioButton|"
        "lineEdit)(_?[0-9]+)?$");
    std::vector<std::string> out;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        QStringList texts;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->text() << edit->placeholderText();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts << group->title();
        }
        for (const QString& text : texts) {
            if (placeholder.match(text.trimmed()).hasMatch()) {
                out.push_back((widget->objectName() + ": " + text).toStdString());
            }
        }
    }
    return out;
}

TEST_F(MainWindowOnScreen, NoWidgetOnScreenShowsAFormPlaceholderText) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    MainWindow window;
    window.resize(1440, 900);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_EQ(std::vector<std::string>(), placeholderTexts(window)) << "with the start panel";
    ASSERT_TRUE(showMovie(window, movie));
    EXPECT_EQ(std::vector<std::string>(), placeholderTexts(window)) << "with a movie";
    window.ui->sideBarToolButton->click();
    ASSERT_TRUE(waitFor([&] { return window.ui->sidebar->isVisible(); }));
    EXPECT_EQ(std::vector<std::string>(), placeholderTexts(window)) << "with the side panel";
}

TEST_F(MainWindowOnScreen, TheViewersColourPickerCursorIsThePipetteWithItsTipAsHotSpot) {
    MainWindow window;
    const QCursor& cursor = GetViewController()->GetRenderTarget()->colourPickerCursor;
    EXPECT_EQ(Qt::BitmapCursor, cursor.shape());
    EXPECT_EQ(QSize(32, 32), cursor.pixmap().size());
    EXPECT_EQ(QPoint(16, 16), cursor.hotSpot());
}

TEST_F(MainWindowOnScreen, InAFullHdWindowTheBannerShowsTheShareBarWhole) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    MainWindow window;
    window.setGeometry(0, 0, 1920, 1050);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(showMovie(window, movie));
    ASSERT_EQ(1920, window.width());
    QRect box;
    const QImage shot = screenshot(window, "mainwindow_1920.png", box);
    EXPECT_EQ(1920, shot.width() / shot.devicePixelRatio());
    // Every button of the banner and the control strip lies inside the window, clear of its
    // edge, and shows its text whole.
    const QRect inside = window.rect().adjusted(4, 0, -4, 0);
    for (QWidget* strip : {window.ui->bannerWidget, window.ui->controlsContainer}) {
        for (QAbstractButton* button : strip->findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) {
                continue;
            }
            const std::string name = button->objectName().toStdString();
            const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(inside.contains(place)) << name;
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << name << ": " << button->text().toStdString();
        }
    }
    EXPECT_TRUE(window.ui->shareBorderWidget->isVisible());
}

TEST_F(MainWindowOnScreen, OpenedOnAMovieTheViewerShowsItsFrame) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_EQ(0, window.getRenderTarget()) << "the start panel until media is open";

    ASSERT_TRUE(showMovie(window, movie));
    EXPECT_EQ("window-quarters.mov", window.windowTitle());
    QRect box;
    const QImage shot = screenshot(window, "mainwindow_movie.png", box);

    // The viewer's part of the window shows the four quarters.
    ASSERT_TRUE(shot.rect().contains(box.center()));
    EXPECT_TRUE(shows(shot, box, QColor(255, 0, 0)));
    EXPECT_TRUE(shows(shot, box, QColor(0, 255, 0)));
    EXPECT_TRUE(shows(shot, box, QColor(0, 0, 255)));
    EXPECT_TRUE(shows(shot, box, QColor(255, 255, 255)));
}

TEST_F(MainWindowOnScreen, ACommandLineScriptsFirstAddShowsTheViewerAfterTheScriptsTurn) {
    // A script holds the event loop while it runs. The viewer's OpenGL is set up before it, the
    // start panel still shown, and the viewer its first add asks for is shown after the script,
    // not in the turn that runs it nor in the one right after: with software OpenGL that show
    // was as long as the script of a thousand adds, and followed it with no wait for input.
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    const QString script = QDir(mirelo::apptest::testHome()).filePath("first-add.py");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("vadidozAvarlist.AddItemToPlaylist(r'" + movie + "', 'quarters')\n" +
                "korvalaApp.PrintConsoleMessage('added')\n")
                   .toUtf8());
    file.close();
    ResetCommandLineContollerForTests();
    ASSERT_TRUE(
        GetCommandLineContoller()->SetCommandLineArgs({"prog", "-r", script.toStdString()}));
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    GLWidget* viewer = GetViewController()->GetRenderTarget();
    struct Seen {
        bool setUp = false;
        bool startPanel = false;
        bool exposed = false;
    };
    const auto now = [&] {
        return Seen{nullptr != viewer->context(), 0 == window.getRenderTarget(),
                    viewer->isExposed()};
    };
    std::optional<Seen> inScript;
    std::optional<Seen> nextTurn;
    ASSERT_TRUE(waitFor([&] { return window.scriptDialog.made() != nullptr; }));
    // The script's message reaches the console's pane while the script runs.
    CodeOutput* pane = window.scriptDialog.made()->debugWindow;
    QObject::connect(pane, &QPlainTextEdit::textChanged, &window, [&] {
        if (!inScript && pane->toPlainText().contains("added")) {
            inScript = now();
            QMetaObject::invokeMethod(
                &window, [&] { nextTurn = now(); }, Qt::QueuedConnection);
        }
    });
    ASSERT_TRUE(waitFor([&] { return nextTurn.has_value(); }));
    EXPECT_TRUE(inScript->setUp) << "the viewer's OpenGL is set up before the script";
    EXPECT_TRUE(inScript->startPanel);
    EXPECT_FALSE(inScript->exposed);
    EXPECT_TRUE(nextTurn->startPanel) << "shown in the turn right after the script";
    EXPECT_FALSE(nextTurn->exposed);

    ASSERT_TRUE(waitFor([&] { return 1 == window.getRenderTarget(); }));
    ASSERT_TRUE(waitFor([&] {
        viewer->RenderFrame();
        return viewer->frameShown;
    }));
    QRect box;
    const QImage shot = screenshot(window, "mainwindow_script_first_add.png", box);
    EXPECT_TRUE(shows(shot, box, QColor(255, 0, 0)));
    EXPECT_TRUE(shows(shot, box, QColor(0, 0, 255)));
    ResetCommandLineContollerForTests();
}

TEST_F(MainWindowOnScreen, TheColourMeterIsRefreshedByTheViewerOnlyWhileItIsShown) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(showMovie(window, movie));
    ViewController* view = GetViewController();
    GLWidget* viewer = view->GetRenderTarget();
    view->SetCurrentDrawingTool(0);
    view->previousPointerPosition = QPoint(60, 40);
    ColourMeterDialog* meter = window.GetColourMeterDialog();
    ASSERT_NE(nullptr, meter);
    int refreshCount = 0;
    QObject::connect(meter, &ColourMeterDialog::updateUINow, [&refreshCount] { ++refreshCount; });
    const auto repaintFor = [&](int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        waitFor([&] {
            viewer->RenderFrame();
            return timer.elapsed() > milliseconds;
        });
    };
    repaintFor(200);
    EXPECT_EQ(0, refreshCount);

    meter->show();
    ASSERT_TRUE(waitFor([&] { return meter->isVisible(); }));
    ASSERT_TRUE(waitFor([&] {
        viewer->RenderFrame();
        return refreshCount > 0;
    }));
    QRect box;
    screenshot(window, "mainwindow_colour_meter.png", box);
    meter->hide();
    ASSERT_TRUE(waitFor([&] { return !meter->isVisible(); }));
    const int refreshes = refreshCount;
    repaintFor(200);
    EXPECT_EQ(refreshes, refreshCount);
}

TEST_F(MainWindowOnScreen, AfterConstructionTheStartUpShotsLeaveTheWindowReadyForAMovie) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    // The side panel opens from its start-up shot.
    settings().setValue("Main/showSidebarOnStart", true);
    settings().sync();
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return window.ui->sidebar->isVisible(); }));
    EXPECT_FALSE(window.whatIsNewDialog->isVisible());
    EXPECT_FALSE(window.ui->toolButtonCopyKeyToClipboard->isVisible());

    ASSERT_TRUE(showMovie(window, movie));
    QRect box;
    const QImage shot = screenshot(window, "mainwindow_constructed.png", box);
    EXPECT_TRUE(shows(shot, box, QColor(255, 0, 0)));
    // The side panel takes its part beside the viewer.
    EXPECT_GT(window.ui->sidebar->width(), 0);
    EXPECT_LT(box.width(), shot.width());
}

//! A press, moves and a release of the left button on the viewer, in its own pixels.
void dragOnViewer(GLWidget* viewer, const std::vector<QPointF>& points) {
    auto send = [viewer](QEvent::Type type, QPointF p, Qt::MouseButton button,
                         Qt::MouseButtons buttons) {
        QMouseEvent event(type, p, viewer->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer, &event);
    };
    send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
}

TEST_F(MainWindowOnScreen, DeleteAndZoomResetRemoveTheSelectedAnnotationUndoably) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(showMovie(window, movie));
    ViewController* view = GetViewController();
    GLWidget* viewer = view->GetRenderTarget();
    const double w = viewer->width();
    const double h = viewer->height();
    DisplayStore* store = GetDisplayStore();

    // Two strokes across the middle of the picture, one above the other.
    view->SetCurrentDrawingTool(DrawingToolPencil);
    for (const double y : {0.4 * h, 0.6 * h}) {
        dragOnViewer(viewer, {QPointF(0.3 * w, y), QPointF(0.4 * w, y), QPointF(0.5 * w, y),
                              QPointF(0.6 * w, y), QPointF(0.7 * w, y)});
    }
    ASSERT_EQ(2U, store->entries.size());
    const std::string upper = store->entries[0]->id;
    const std::string lower = store->entries[1]->id;

    // The select tool picks the upper stroke; the key goes to the viewer, as it has the focus.
    view->SetCurrentDrawingTool(DrawingToolSelect);
    dragOnViewer(viewer, {QPointF(0.5 * w, 0.4 * h), QPointF(0.5 * w, 0.4 * h)});
    ASSERT_NE(nullptr, view->selectEntry);
    EXPECT_EQ(upper, view->selectEntry->selectedId);
    QRect box;
    screenshot(window, "mainwindow_annotation_selected.png", box);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer, &press);
    ASSERT_EQ(1U, store->entries.size());
    EXPECT_EQ(lower, store->entries[0]->id);
    EXPECT_EQ(nullptr, view->selectEntry);
    screenshot(window, "mainwindow_annotation_deleted.png", box);

    GetUndoRedoManager()->undo();
    ASSERT_EQ(2U, store->entries.size());
    EXPECT_TRUE(store->GetDisplayEntry(upper));
    EXPECT_TRUE(store->GetDisplayEntry(lower));

    // Zoom Reset with a selection removes it and keeps the zoom.
    dragOnViewer(viewer, {QPointF(0.5 * w, 0.6 * h), QPointF(0.5 * w, 0.6 * h)});
    ASSERT_NE(nullptr, view->selectEntry);
    PlaylistController* playlist = GetPlaylistController();
    playlist->GetMovie(GetMediaController()->currentMovieId)->GetZoomModifier().setZoomFactor(0.5F);
    window.on_actionView_Zoom_Reset_triggered();
    ASSERT_EQ(1U, store->entries.size());
    EXPECT_EQ(upper, store->entries[0]->id);
    EXPECT_EQ(
        0.5F,
        playlist->GetMovie(GetMediaController()->currentMovieId)->GetZoomModifier().zoomFactor());
    // Without a selection it resets the zoom.
    window.on_actionView_Zoom_Reset_triggered();
    EXPECT_EQ(1U, store->entries.size());
    EXPECT_EQ(
        1.0F,
        playlist->GetMovie(GetMediaController()->currentMovieId)->GetZoomModifier().zoomFactor());

    // Another tool drops the selection; Delete then removes nothing.
    dragOnViewer(viewer, {QPointF(0.5 * w, 0.4 * h), QPointF(0.5 * w, 0.4 * h)});
    ASSERT_NE(nullptr, view->selectEntry);
    view->SetCurrentDrawingTool(DrawingToolSelect);
    EXPECT_NE(nullptr, view->selectEntry) << "choosing the select tool again keeps it";
    view->SetCurrentDrawingTool(DrawingToolArrow);
    EXPECT_EQ(nullptr, view->selectEntry);
    QCoreApplication::sendEvent(viewer, &press);
    EXPECT_EQ(1U, store->entries.size());
}

} // namespace

TEST_F(MainWindowOnScreen, LeavingFullScreenGivesBackTheGeometryTheWindowHad) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    const QRect placed(60, 50, 1300, 760);
    window.setGeometry(placed);
    ASSERT_TRUE(waitFor([&] { return placed == window.geometry(); }));
    // By the control strip's button, then by Escape.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        window.ui->fullscreenButton->click();
        ASSERT_TRUE(waitFor([&] { return window.isFullScreen(); }));
        if (0 == way) {
            window.on_fullscreenButton_clicked();
        } else {
            window.slotShortcutEsc();
        }
        EXPECT_TRUE(waitFor([&] { return !window.isFullScreen() && placed == window.geometry(); }))
            << window.geometry().x() << "," << window.geometry().y() << " "
            << window.geometry().width() << "x" << window.geometry().height();
    }
    // The control strip is back, whole, inside the window.
    QWidget* strip = window.ui->controlsContainer;
    EXPECT_TRUE(waitFor([&] {
        return strip->isVisible() &&
               strip->mapTo(&window, QPoint(0, strip->height())).y() <= window.height() &&
               strip->mapTo(&window, QPoint(strip->width(), 0)).x() <= window.width();
    })) << strip->mapTo(&window, QPoint(0, strip->height())).y()
        << " of " << window.height();
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 500; });
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    window.screen()
        ->grabWindow(window.winId())
        .save(QString(MIRELO_TEST_OUTPUT) + "/fullscreen-left.png");
}

// On a 1920x1080 screen every top-level window the menus open lies inside the screen's
// available area: the transfer accounts' window from its menu entry, and every window the main
// window makes for its menus, opened as its menu entries open them.
TEST_F(MainWindowOnScreen, EveryWindowTheMenusOpenLiesInsideTheScreen) {
    MainWindow window;
    // Where a person may keep it: at the screen's bottom right, the windows it opens reaching
    // past the screen's edges unless they are kept inside.
    window.setGeometry(1100, 600, 800, 460);
    window.show();
    makeDeferredDialogs(&window);
    QScreen* screen = window.screen();
    ASSERT_EQ(QSize(1920, 1080), screen->size());
    // The preferences window where the person last left it, low on the screen: the accounts'
    // window opens over it.
    window.GetPreferencesDialog()->move(1300, 800);
    const QRect area = screen->availableGeometry();
    auto* accounts = window.findChild<QAction*>("actionTransfer_Accounts");
    ASSERT_NE(nullptr, accounts);
    accounts->trigger();
    QStringList outside;
    int looked = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        if (top == &window || qobject_cast<QMenu*>(top) ||
            (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)) {
            continue;
        }
        if (!top->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(top)) {
                window.OpenDialog(dialog);
            } else {
                top->show();
            }
        }
        QApplication::processEvents();
        ++looked;
        if (top->objectName() == "TransferAccountsWindow") {
            QDir().mkpath(MIRELO_TEST_OUTPUT);
            top->grab().save(QString(MIRELO_TEST_OUTPUT) + "/transfer-accounts-window.png");
        }
        const QRect frame = top->frameGeometry();
        if (!area.contains(frame)) {
            outside << QString("%1 \"%2\" at %3,%4 %5x%6")
                           .arg(top->metaObject()->className(), top->windowTitle())
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height());
        }
        top->hide();
    }
    EXPECT_GT(looked, 10);
    EXPECT_TRUE(outside.isEmpty()) << outside.join("; ").toStdString();
}

TEST_F(MainWindowOnScreen, TheSignInWindowComesUpWithoutTakingTheKeyboardFromABoxInUse) {
    MainWindow window;
    window.show();
    makeDeferredDialogs(&window);
    MireloLogingDialog* login = window.mireloLogingDialog;
    ASSERT_NE(nullptr, login);
    // A box the person is typing in (the release notes, a question) keeps the keyboard.
    QDialog box(&window);
    box.setWindowTitle("In use");
    box.resize(300, 200);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &box; }));
    login->showAndUpdate(false);
    ASSERT_TRUE(waitFor([&] { return login->isVisible(); }));
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 300; });
    EXPECT_EQ(&box, QApplication::activeWindow());
    box.close();
    login->hide();
    // With no box in use, it takes the keyboard as it comes up.
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    login->showAndUpdate(false);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == login; }));
    login->hide();
}
