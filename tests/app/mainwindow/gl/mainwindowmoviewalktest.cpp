// A new user's walk through the real window with a movie loaded: the View menu, the zoom keys,
// panning on the viewer, in and out points, output channels and the keys two actions share.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/gotodialog.h"
#include "app/dialogs/splashscreen.h"
#include "app/media/mediabase.h"
#include "app/media/mediavlrsavedframe.h"
#include "app/media/vlrtimeunitsmodel.h"
#include "app/session/vexa.h"
#include "app/viewing/maskingdialog.h"
#include "app/viewing/saveframecontroller.h"
#include "app/viewer/zoommodifier.h"

#include <engine/timeline/DisplayOptions.h>
#include <engine/timeline/ImageOptions.h>

#include "tests/app/media/pdffixtures.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

TEST_F(MovieLoadedWindow, TheViewMenuIsEnabledForTheMovieAndItsZoomKeysWork) {
    // The View menu's size, fit, zoom, flip, flop, full-screen and layer entries are on while
    // the movie plays.
    GetMediaController()->TogglePlay();
    settle(300);
    ASSERT_TRUE(GetMediaController()->IsMediaPlaying());
    const char* const enabled[] = {
        "actionView_Half_Size", "actionView_Actual_Size", "actionDouble_Size",
        "actionFit_To_Screen",  "actionFullscreen",       "actionView_Zoom_In",
        "actionView_Zoom_Out",  "actionView_Zoom_Reset",  "actionFlip",
        "actionFlop",           "actionNext_Layer",       "actionPrevious_Layer"};
    for (const char* name : enabled) {
        QAction* action = window->menuAction(name);
        ASSERT_NE(nullptr, action) << name;
        EXPECT_TRUE(action->isEnabled()) << name;
    }
    GetMediaController()->TogglePlay();

    // "=" zooms in, "-" out again, Backspace back to the whole picture.
    ASSERT_EQ(1.0F, zoomFactor());
    for (int step = 0; step < 6; ++step) {
        press(QKeyCombination(Qt::Key_Equal));
    }
    const float zoomedIn = zoomFactor();
    EXPECT_LT(zoomedIn, 1.0F);
    screenshot("mainwindow_walk_zoomed.png");
    press(QKeyCombination(Qt::Key_Minus));
    EXPECT_GT(zoomFactor(), zoomedIn);
    press(QKeyCombination(Qt::Key_Backspace));
    EXPECT_EQ(1.0F, zoomFactor());
}

// A PDF whose page tree names itself, added beside the movie: the window goes on answering
// while the document is tried, then shows "Invalid File" with the reason.
TEST_F(MovieLoadedWindow, APdfTheLibraryLoopsOnShowsInvalidFileWithItsReason) {
    const QString path = QDir(mirelo::apptest::testHome()).filePath("loop.pdf");
    ASSERT_TRUE(writeLoopingPdf(path));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(100);
    PlaylistController::AddMovieArgs args(path.toStdString());
    args.makeCurrent = true;
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    MediaController* media = GetMediaController();
    ASSERT_TRUE(waitFor([&] { return media->loadFailed; }, 20000));
    EXPECT_GT(ticks, 5);
    window->updateUI();
    EXPECT_EQ("Invalid File", window->splashScreen->backgroundText());
    EXPECT_EQ("The PDF file loop.pdf did not open within 4 s.",
              window->splashScreen->instructionText());
    screenshot("mainwindow_pdf_page_tree_loop.png");
}

TEST_F(MovieLoadedWindow, EveryEntryOfTheRefreshTableFollowsTheItemAndThePermission) {
    // The user's states: the movie current and in control; a guest of a sync session whose
    // host keeps control; the movie gone.
    struct Case {
        const char* name;
        bool guestWithoutControl;
        bool item;
    };
    const Case cases[] = {{"with the movie", false, true},
                          {"as a guest without control", true, true},
                          {"without an item", false, false}};
    for (const Case& state : cases) {
        SCOPED_TRACE(state.name);
        Vexa* vexa = GetVexa();
        vexa->inSession = state.guestWithoutControl;
        vexa->owner = false;
        if (state.guestWithoutControl) {
            // The host's permissions arrive: volume only; the session then refreshes the menus.
            GetApplicationState()->effectiveGuestPermissions = 2;
            window->UpdateMenuItems();
        }
        if (!state.item) {
            GetPlaylistController()->ClearPlaylist();
            ASSERT_TRUE(waitFor([&] { return 0 == window->getRenderTarget(); }));
        }
        ASSERT_FALSE(window->actionContextList.empty());
        for (const ActionContext& record : window->actionContextList) {
            QAction* action = window->menuAction(record.actionName);
            if (!action) {
                continue;
            }
            const bool sequenceOnly = "actionExport_OTIO_File" == record.actionName;
            const bool expected = (!record.needsControl || !state.guestWithoutControl) &&
                                  (!record.needsMedia || state.item) && !sequenceOnly;
            EXPECT_EQ(expected, action->isEnabled()) << record.actionName.toStdString();
        }
        vexa->inSession = false;
        GetApplicationState()->effectiveGuestPermissions = 3;
        window->UpdateMenuItems();
    }
}

//! The zoom centre of the current item.
QPointF zoomCentre(MovieLoadedWindow& test) {
    (void)test;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    const ZoomModifier& zoom =
        playlist->GetMovie(GetMediaController()->currentMovieId)->GetZoomModifier();
    return QPointF(zoom.centerX(), zoom.centerY());
}

TEST_F(MovieLoadedWindow, AZoomedPictureIsPannedByDraggingOnTheViewer) {
    for (int step = 0; step < 8; ++step) {
        press(QKeyCombination(Qt::Key_Equal));
    }
    ASSERT_LT(zoomFactor(), 1.0F);
    const QPoint from(viewer->width() / 2, viewer->height() / 2);
    const QPoint to = from + QPoint(200, 100);
    struct Drag {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
    };
    const Drag drags[] = {{"middle button", Qt::MiddleButton, Qt::NoModifier},
                          {"left button with Shift", Qt::LeftButton, Qt::ShiftModifier}};
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        press(QKeyCombination(Qt::Key_Backspace));
        for (int step = 0; step < 8; ++step) {
            press(QKeyCombination(Qt::Key_Equal));
        }
        const QPointF before = zoomCentre(*this);
        QTest::mousePress(viewer, drag.button, drag.keys, from);
        for (int step = 1; step <= 10; ++step) {
            // A user holds the key through the drag.
            QTest::mouseEvent(QTest::MouseMove, viewer, Qt::NoButton, drag.keys,
                              from + (to - from) * step / 10);
        }
        QTest::mouseRelease(viewer, drag.button, drag.keys, to);
        const QPointF after = zoomCentre(*this);
        // The picture follows the pointer: the centre moves the other way, to the left and up.
        EXPECT_LT(after.x(), before.x());
        EXPECT_LT(after.y(), before.y());
        // No stroke is drawn by a pan.
        EXPECT_TRUE(
            GetDisplayStore()
                ->GetAnnotatedFramesOnMovie(GetMediaController()->currentMovieId, false, true)
                .empty());
    }
    screenshot("mainwindow_walk_panned.png");
}

TEST_F(MovieLoadedWindow, InAndOutPointsKeepPlaybackInsideTheirRange) {
    MediaController* media = GetMediaController();
    struct Way {
        const char* name;
        std::function<void()> setIn;
        std::function<void()> setOut;
    };
    const Way ways[] = {{"keys I and O", [&] { press(QKeyCombination(Qt::Key_I)); },
                         [&] { press(QKeyCombination(Qt::Key_O)); }},
                        {"the Navigate menu",
                         [&] { window->menuAction("actionSet_In_Point")->trigger(); },
                         [&] { window->menuAction("actionSet_Out_Point")->trigger(); }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        window->menuAction("actionClear_In_Out_Points")->trigger();
        window->menuAction("actionLoop")->trigger();
        media->SendSetPlayState(0.0, 10, true);
        ASSERT_TRUE(waitFor([&] { return 10 == media->GetCurrentFrame(); }));
        way.setIn();
        media->SendSetPlayState(0.0, 20, true);
        ASSERT_TRUE(waitFor([&] { return 20 == media->GetCurrentFrame(); }));
        way.setOut();
        EXPECT_EQ(10, media->GetInPoint());
        EXPECT_EQ(20, media->GetOutPoint());

        // Space plays on from the out point, where the user set it.
        press(QKeyCombination(Qt::Key_Space));
        // Looping, playback wraps from the out point to the in point and never leaves the range:
        // watched until it has come round to the end again after a wrap (a loaded machine plays
        // slower), at least 1.5 s.
        int lowest = 1000;
        int highest = -1;
        int last = -1;
        bool wrapped = false;
        bool endAfterWrap = false;
        QElapsedTimer clock;
        clock.start();
        waitFor([&] {
            const int frame = media->GetCurrentFrame();
            lowest = std::min(lowest, frame);
            highest = std::max(highest, frame);
            wrapped = wrapped || (last >= 0 && frame < last);
            endAfterWrap = endAfterWrap || (wrapped && frame >= 18);
            last = frame;
            return clock.elapsed() > 1500 && endAfterWrap;
        });
        if (media->IsMediaPlaying()) {
            media->TogglePlay();
        }
        EXPECT_GE(lowest, 10);
        EXPECT_LE(highest, 20);
        EXPECT_GE(highest, 18) << "playback did not run";
    }

    // Set while the movie plays: the range holds from the frames shown at the key presses.
    window->menuAction("actionClear_In_Out_Points")->trigger();
    media->SendSetPlayState(0.0, 0, true);
    press(QKeyCombination(Qt::Key_Space));
    ASSERT_TRUE(waitFor([&] { return media->GetCurrentFrame() >= 10; }));
    press(QKeyCombination(Qt::Key_I));
    const int in = media->GetInPoint();
    ASSERT_TRUE(waitFor([&] { return media->GetCurrentFrame() >= in + 12; }));
    press(QKeyCombination(Qt::Key_O));
    const int out = media->GetOutPoint();
    EXPECT_GE(in, 10);
    EXPECT_GT(out, in);
    int outside = 0;
    QElapsedTimer clock;
    clock.start();
    waitFor([&] {
        const int frame = media->GetCurrentFrame();
        outside += frame < in || frame > out ? 1 : 0;
        return clock.elapsed() > 1500;
    });
    EXPECT_TRUE(media->IsMediaPlaying());
    EXPECT_EQ(0, outside) << "frames shown outside " << in << " to " << out;
    press(QKeyCombination(Qt::Key_Space));

    window->menuAction("actionClear_In_Out_Points")->trigger();
    EXPECT_EQ(-1, media->GetInPoint());
    EXPECT_EQ(-1, media->GetOutPoint());
}

TEST_F(MovieLoadedWindow, OutputChannelsChangeWhatTheViewerIsGivenToShow) {
    const unsigned int id = GetMediaController()->currentMovieId;
    // The channel view the viewer renders the current item with.
    auto shownChannels = [&] {
        vl::timeline::ImageOptions image;
        vl::timeline::DisplayOptions display;
        GetMediaController()->currentMedia->Media_SetupOptions(id, image, display);
        return display.channels;
    };
    // A new item's grading is applied from the start, and the action shows it.
    ASSERT_TRUE(readItem([](Movie& m) { return m.colour.apply; }));
    EXPECT_TRUE(window->menuAction("actionEnable_ColourSettings")->isChecked());

    struct Choice {
        const char* action;
        int activeChannels;
        vl::timeline::Channels shown;
    };
    const Choice choices[] = {{"actionRedChannel", 1, vl::timeline::Channels::Red},
                              {"actionBlueChannel", 3, vl::timeline::Channels::Blue},
                              {"actionAlphaChannel", 4, vl::timeline::Channels::Alpha}};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.action);
        window->menuAction(choice.action)->trigger();
        EXPECT_EQ(choice.activeChannels,
                  readItem([](Movie& m) { return m.colour.activeChannels; }));
        EXPECT_EQ(choice.shown, shownChannels());
        // One channel at a time: the menu's check marks follow the item.
        for (const Choice& other : choices) {
            EXPECT_EQ(other.action == choice.action, window->menuAction(other.action)->isChecked())
                << other.action;
        }
    }
    // Unchecking the checked channel shows colour again; invert is a flag of its own.
    window->menuAction("actionAlphaChannel")->trigger();
    EXPECT_EQ(0, readItem([](Movie& m) { return m.colour.activeChannels; }));
    EXPECT_EQ(vl::timeline::Channels::Color, shownChannels());
    window->menuAction("actionInvertChannel")->trigger();
    EXPECT_TRUE(readItem([](Movie& m) { return m.colour.invert; }));
    EXPECT_TRUE(window->menuAction("actionInvertChannel")->isChecked());
}

TEST_F(MovieLoadedWindow, AKeyTwoActionsShareReachesTheOneAUserCanSee) {
    struct Shared {
        QKeyCombination key;
        //! The action the key reaches in the window and in full screen (which also reaches the
        //! hidden menus); null for none.
        const char* reached;
        const char* reachedInFullScreen;
        const char* givesWay;
    };
    // B first: once the text tool is chosen (Alt+7), letters type into the text annotation.
    // Show B sits in the hidden internal menu only; the window holds it for its key.
    const Shared keys[] = {
        {QKeyCombination(Qt::Key_B), "actionCompare_Show_B", "actionCompare_Show_B",
         "actionToggle_Banner"},
        {Qt::CTRL | Qt::Key_B, "actionCheckerboard", "actionCheckerboard",
         "actionRaise_Selected_To_Top"},
        {Qt::ALT | Qt::Key_3, "actionEllipse", "actionEllipse", "actionCircle"},
        {Qt::ALT | Qt::Key_5, "actionLine", "actionLine", "actionEraser"},
        {Qt::ALT | Qt::Key_7, "actionText", "actionText", "actionZoom"},
        {Qt::ALT | Qt::Key_8, "actionLaser", "actionLaser", "actionColor_Picker"},
        // In full screen the window's own keys come first: L with any modifier is the shuttle.
        {Qt::CTRL | Qt::SHIFT | Qt::Key_L, "actionShow_Playlist", nullptr, "actionPlaylist"}};
    for (const bool fullScreen : {false, true}) {
        if (fullScreen) {
            window->showFullScreen();
            ASSERT_TRUE(waitFor([&] { return window->isFullScreen(); }, 5000));
        }
        for (const Shared& shared : keys) {
            SCOPED_TRACE(QKeySequence(shared.key).toString().toStdString() +
                         (fullScreen ? " in full screen" : ""));
            const char* reachedName = fullScreen ? shared.reachedInFullScreen : shared.reached;
            auto* reached = reachedName ? window->findChild<QAction*>(reachedName) : nullptr;
            auto* givesWay = window->findChild<QAction*>(shared.givesWay);
            ASSERT_TRUE(givesWay && (reached || !reachedName));
            // The form's assignment stays on both.
            EXPECT_EQ(QKeySequence(shared.key), givesWay->shortcut());
            QSignalSpy givesWaySpy(givesWay, &QAction::triggered);
            std::unique_ptr<QSignalSpy> reachedSpy;
            if (reached) {
                EXPECT_EQ(QKeySequence(shared.key), reached->shortcut());
                reachedSpy = std::make_unique<QSignalSpy>(reached, &QAction::triggered);
            }
            press(shared.key);
            if (reachedSpy) {
                EXPECT_EQ(1, reachedSpy->count());
            }
            EXPECT_EQ(0, givesWaySpy.count());
            // A window the key opened goes again, so the next key reaches the main window.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != window.get() && top->isVisible()) {
                    top->close();
                }
            }
            window->activateWindow();
            ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }, 5000));
        }
        if (!fullScreen) {
            EXPECT_TRUE(GetApplicationState()->renderBackgroundCheckerBoard);
            screenshot("mainwindow_walk_shared_keys.png");
        }
    }
    EXPECT_FALSE(GetApplicationState()->renderBackgroundCheckerBoard);
    window->showNormal();
    ASSERT_TRUE(waitFor([&] { return !window->isFullScreen(); }, 5000));

    // With an annotation selected, Ctrl+B brings it to the front instead.
    GetViewController()->selectEntry = new DisplayStoreEntrySelect;
    QSignalSpy toFront(window->findChild<QAction*>("actionRaise_Selected_To_Top"),
                       &QAction::triggered);
    press(Qt::CTRL | Qt::Key_B);
    EXPECT_EQ(1, toFront.count());
    EXPECT_FALSE(GetApplicationState()->renderBackgroundCheckerBoard);
    GetViewController()->ClearSelectDisplayStoreEntry();
}

//! The actions of the two hidden internal menus that have a key, menu order.
std::vector<QAction*> hiddenMenuKeys(MainWindow& window) {
    std::vector<QAction*> keyed;
    std::vector<QMenu*> menus{window.ui->menuInternalDebug, window.ui->menukorvala5Menus};
    for (size_t i = 0; i < menus.size(); ++i) {
        for (QAction* action : menus[i]->actions()) {
            if (QMenu* sub = action->menu()) {
                menus.push_back(sub);
            } else if (!action->shortcut().isEmpty() && action->isVisible()) {
                keyed.push_back(action);
            }
        }
    }
    return keyed;
}

//! Closes the windows a key opened (modal ones from their own loop, by `closer`), so the next
//! key reaches the main window.
void closeOtherWindows(MainWindow& window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &window && top->isVisible()) {
            top->close();
        }
    }
}

// Each key of the hidden menus' tables works once in the normal window and once in full screen;
// without a movie, or without control, the action list keeps those that need them disabled.
TEST_F(MovieLoadedWindow, TheHiddenMenusKeysWorkOnceInTheWindowAndInFullScreen) {
    QTemporaryDir folder;
    GetApplicationState()->saveFrameFolder = folder.path().toStdString();
    const unsigned int id = GetMediaController()->currentMovieId;
    auto* line = new DisplayStoreEntryLine(0);
    line->id = "hidden-keys-line";
    line->movieId = id;
    line->frameNumber = 5;
    line->lineWidth = 12;
    line->points = {{1.0F, 0.1F, 0.5F}, {1.0F, 0.9F, 0.5F}};
    GetDisplayStore()->AddDisplayEntry(line, false);
    // Boxes a key shows (a question, "Saved Frames") are answered by closing them.
    QTimer closer;
    int savedBoxes = 0;
    QObject::connect(&closer, &QTimer::timeout, [&savedBoxes] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            savedBoxes += modal->inherits("SaveFrameDoneDialog") ? 1 : 0;
            modal->close();
        }
    });
    closer.start(30);

    const std::vector<QAction*> keyed = hiddenMenuKeys(*window);
    ASSERT_GE(keyed.size(), 20U);
    // Alt+3 and Alt+5 also belong to "Circle" and "Line" of the shown Tools menu, which they
    // reach instead (the walk of the shared keys above).
    const std::set<QString> givesWay{"actionCircle", "actionEraser"};
    // Keys whose work is looked at besides their action's firing.
    const QString marker = "actionAdd_Marker";
    const QString masking = "actionMasking";
    const QString saveAll = "actionSave_All_Annotated_Frames_On_Movie";
    // Keys that end in the "Saved Frames" box once their frames are written, which is waited
    // for: a box shown late would take the next key.
    const std::set<QString> endInABox{saveAll, "actionSave_All_Annotated_Frames_in_Playlist"};
    QStringList seen;
    for (const bool fullScreen : {false, true}) {
        if (fullScreen) {
            window->showFullScreen();
            ASSERT_TRUE(waitFor([&] { return window->isFullScreen(); }, 5000));
        }
        for (QAction* action : keyed) {
            const QString name = action->objectName();
            SCOPED_TRACE(name.toStdString() + " " + action->shortcut().toString().toStdString() +
                         (fullScreen ? " in full screen" : ""));
            GetMediaController()->SendSetPlayState(0.0, fullScreen ? 40 : 20, true);
            waitFor(
                [&] { return (fullScreen ? 40 : 20) == GetMediaController()->GetCurrentFrame(); },
                3000);
            window->UpdateMenuItems();
            ASSERT_TRUE(action->isEnabled());
            const auto written = [] {
                return static_cast<int>(
                    GetSaveFrameController()->SetupSaveFrameFolder().entryList(QDir::Files).size());
            };
            const int files = written();
            QSignalSpy fired(action, &QAction::triggered);
            const int boxes = savedBoxes;
            press(action->shortcut()[0]);
            // What a key does is waited for, not timed: a loaded machine may take a while.
            if (!givesWay.count(name)) {
                waitFor([&] { return fired.count() > 0; }, 5000);
            }
            if (endInABox.count(name)) {
                waitFor([&] { return savedBoxes > boxes; }, 10000);
            }
            // What it opens shows before it is closed.
            settle(100);
            EXPECT_EQ(givesWay.count(name) ? 0 : 1, fired.count());
            if (name == marker) {
                EXPECT_TRUE(GetDisplayStore()->HasMarker(id, fullScreen ? 40 : 20));
            } else if (name == masking) {
                EXPECT_TRUE(waitFor([&] { return window->maskingDialog->isVisible(); }, 5000));
            } else if (name == saveAll) {
                // The one annotated frame, written once.
                EXPECT_EQ(files + 1, written());
            }
            if (!fullScreen && fired.count() == 1) {
                seen << name;
            }
            if (!fullScreen && name == masking) {
                screenshot("mainwindow_hidden_key_masking.png");
            }
            closeOtherWindows(*window);
            window->activateWindow();
            ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }, 5000));
        }
    }
    window->showNormal();
    ASSERT_TRUE(waitFor([&] { return !window->isFullScreen(); }, 5000));
    for (const QString& name : {marker, masking, saveAll, QString("actionClear_all_frams_on_movie"),
                                QString("actionAdd_From_Server"), QString("actionEnable_Mask"),
                                QString("actionGhosting")}) {
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
    }

    // Without a movie "Add Frame Marker" is disabled, and its key does nothing.
    QAction* addMarker = window->findChild<QAction*>(marker);
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    window->UpdateMenuItems();
    EXPECT_FALSE(addMarker->isEnabled());
    QSignalSpy noMarker(addMarker, &QAction::triggered);
    press(addMarker->shortcut()[0]);
    settle(100);
    EXPECT_EQ(0, noMarker.count());
    GetMediaController()->currentMovieId = id;
    // A guest without control: "Masking" is disabled.
    const bool guestsControlled = GetApplicationState()->GuestCanControl();
    GetApplicationState()->SetGuestCanControl(false);
    GetVexa()->inSession = true;
    GetVexa()->owner = false;
    window->UpdateMenuItems();
    QAction* maskingAction = window->findChild<QAction*>(masking);
    EXPECT_FALSE(maskingAction->isEnabled());
    QSignalSpy noMasking(maskingAction, &QAction::triggered);
    press(maskingAction->shortcut()[0]);
    settle(100);
    EXPECT_EQ(0, noMasking.count());
    GetVexa()->inSession = false;
    GetApplicationState()->SetGuestCanControl(guestsControlled);
    window->UpdateMenuItems();
}

// The integrations' menu is on the bar after "Mirelo": the internal submenu itself, entries
// unchanged; the rest of the internal menus stays hidden.
TEST_F(MovieLoadedWindow, TheIntegrationsMenuOpensFromTheMenuBar) {
    QMenuBar* bar = window->ui->menuBar;
    QStringList shown;
    for (QAction* top : bar->actions()) {
        if (top->isVisible()) {
            shown << top->text();
        }
    }
    EXPECT_EQ(shown.indexOf("Mirelo") + 1, shown.indexOf("Integrations"));
    EXPECT_FALSE(shown.contains("Korvala5 Menus (internal)"));
    EXPECT_FALSE(shown.contains(" Debug (Internal)"));
    QMenu* integrations = window->ui->menuIntegrations_2;
    EXPECT_TRUE(window->ui->menukorvala5Menus->actions().contains(integrations->menuAction()));
    QStringList entries;
    for (QAction* action : integrations->actions()) {
        if (!action->isSeparator()) {
            entries << action->text();
        }
    }
    EXPECT_EQ(QStringList({"Orvane", "Flow", "Mirelo"}), entries);

    bar->setActiveAction(integrations->menuAction());
    ASSERT_TRUE(waitFor([&] { return integrations->isVisible(); }, 5000));
    // And the Flow submenu beside it, as a user points at it.
    integrations->setActiveAction(window->ui->menuFlow->menuAction());
    waitFor([&] { return window->ui->menuFlow->isVisible(); }, 3000);
    settle(300);
    QImage shot = window->screen()->grabWindow(0).toImage();
    const QRect frame = window->frameGeometry();
    shot = shot.copy(frame.x(), frame.y(), frame.width(), std::min(frame.height(), 400));
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/mainwindow_integrations_menu.png"));
    window->ui->menuFlow->close();
    integrations->close();
}

// Saving the annotated frames into a folder no one may create files in, also not root (the
// kernel's process table): the viewer comes back to the item and frame it showed, and one box
// names the file and why it failed.
TEST_F(MovieLoadedWindow, AFailedSaveOfTheAnnotatedFramesGoesBackAndSaysWhichFileAndWhy) {
    GetApplicationState()->saveFrameFolder = "/proc";
    const unsigned int id = GetMediaController()->currentMovieId;
    auto* line = new DisplayStoreEntryLine(0);
    line->id = "failing-save-line";
    line->movieId = id;
    line->frameNumber = 11;
    line->lineWidth = 12;
    line->points = {{1.0F, 0.1F, 0.5F}, {1.0F, 0.9F, 0.5F}};
    GetDisplayStore()->AddDisplayEntry(line, false);
    GetMediaController()->SendSetPlayState(0.0, 30, true);
    ASSERT_TRUE(waitFor([] { return 30 == GetMediaController()->GetCurrentFrame(); }));
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        // The busy box of the save stays until the save ends.
        QWidget* box = QApplication::activeModalWidget();
        if (box && box->objectName() != "BusyDialog") {
            QStringList texts;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    texts << label->text();
                }
            }
            boxes << texts.join(" | ");
            box->close();
        }
    });
    closer.start(20);
    window->ui->actionSave_All_Annotated_Frames_On_Movie->trigger();
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 10000));
    settle(500);
    ASSERT_EQ(1, boxes.size()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(boxes[0].startsWith("Error Saving Frame")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("/proc/loaded-quarters.mov_12.jpg:")) << boxes[0].toStdString();
    EXPECT_EQ(id, GetMediaController()->currentMovieId);
    EXPECT_EQ(nullptr, dynamic_cast<MediaVlrSavedFrame*>(GetMediaController()->currentMedia))
        << "left in the exporting back end";
    EXPECT_TRUE(waitFor([] { return 30 == GetMediaController()->GetCurrentFrame(); }));
}

// I at 48 and O at 96 as Go To and the clock count them; Home then goes to the in point and
// the range stays, End to the out point. Go To then offers the range and refuses what lies
// outside it.
TEST_F(MovieLoadedWindow, HomeAndEndKeepTheInOutRange) {
    MediaController* media = GetMediaController();
    window->ui->actionGo_To->trigger();
    GotoDialog* dialog = window->gotoDialog;
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }, 5000));
    // The clock in frames, as the user reads it.
    const auto clock = [media] {
        return media->GetFrameTimeStringFromFrame(media->GetCurrentFrame(), media->currentMovieId,
                                                  media->GetTargetFramesPerSecond(), 5);
    };
    const auto goTo = [&](const char* typed) {
        dialog->positionEdit()->setText(typed);
        QTest::keyClick(dialog->positionEdit(), Qt::Key_Return);
    };
    goTo("48");
    ASSERT_TRUE(waitFor([&] { return 47 == media->GetCurrentFrame(); }));
    dialog->close();
    press(QKeyCombination(Qt::Key_I));
    window->ui->actionGo_To->trigger();
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }, 5000));
    goTo("96");
    ASSERT_TRUE(waitFor([&] { return 95 == media->GetCurrentFrame(); }));
    dialog->close();
    press(QKeyCombination(Qt::Key_O));
    ASSERT_EQ(47, media->GetInPoint());
    ASSERT_EQ(95, media->GetOutPoint());
    EXPECT_EQ("96", clock()) << "the clock reads what was typed";

    press(QKeyCombination(Qt::Key_Home));
    ASSERT_TRUE(waitFor([&] { return 47 == media->GetCurrentFrame(); }));
    EXPECT_EQ(47, media->GetInPoint()) << "Home keeps the range";
    EXPECT_EQ(95, media->GetOutPoint());
    EXPECT_EQ("48", clock());
    press(QKeyCombination(Qt::Key_End));
    ASSERT_TRUE(waitFor([&] { return 95 == media->GetCurrentFrame(); }));
    EXPECT_EQ(47, media->GetInPoint());
    EXPECT_EQ(95, media->GetOutPoint());
    press(QKeyCombination(Qt::Key_Home));
    ASSERT_TRUE(waitFor([&] { return 47 == media->GetCurrentFrame(); }));
    screenshot("mainwindow_home_keeps_range.png");
    EXPECT_EQ(47, media->GetInPoint());
    EXPECT_EQ(95, media->GetOutPoint());

    // Go To names the range it goes in, and refuses a frame outside it with the reason; the
    // frame stays where it was.
    window->ui->actionGo_To->trigger();
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }, 5000));
    const auto labels = [dialog] {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts.join(" | ");
    };
    EXPECT_TRUE(labels().contains("In/out range: frames 48 to 96")) << labels().toStdString();
    for (const char* outside : {"20", "47"}) {
        goTo(outside);
        EXPECT_TRUE(labels().contains(
            QString("%1 is outside the in/out range: frames 48 to 96").arg(outside)))
            << labels().toStdString();
        EXPECT_EQ(47, media->GetCurrentFrame());
    }
    EXPECT_TRUE(dialog->grab().save(outputFile("mainwindow_goto_outside_range.png")));
    goTo("60");
    ASSERT_TRUE(waitFor([&] { return 59 == media->GetCurrentFrame(); }));
    EXPECT_TRUE(labels().contains("In/out range: frames 48 to 96")) << labels().toStdString();
    dialog->close();
}

// Go To, opened with the movie on screen, offers the movie's frames (it was filled at start,
// before any movie).
TEST_F(MovieLoadedWindow, GoToOffersTheFramesOfTheMovieShown) {
    window->ui->actionGo_To->trigger();
    GotoDialog* dialog = window->gotoDialog;
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }, 5000));
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains("Frames 1 to 96")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("No media loaded"));
    dialog->positionEdit()->setText("49");
    QTest::keyClick(dialog->positionEdit(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([] { return 48 == GetMediaController()->GetCurrentFrame(); }));
    // A frame the movie lacks is refused, and the dialog says why.
    dialog->positionEdit()->setText("97");
    QTest::keyClick(dialog->positionEdit(), Qt::Key_Return);
    texts.clear();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains("97 is not in this media: frames 1 to 96"))
        << texts.join(" | ").toStdString();
    EXPECT_EQ(48, GetMediaController()->GetCurrentFrame());
    dialog->close();
}

} // namespace

namespace {

//! 48 frames of an image sequence numbered from 1001, the first file loaded.
class SequenceLoadedWindow : public MovieLoadedWindow {
protected:
    QString makeMovie() override {
        const QString folder = QDir(mirelo::apptest::testHome()).filePath("plates");
        const QString first = QDir(folder).filePath("plate.1001.png");
        if (QFile::exists(first)) {
            return first;
        }
        QDir().mkpath(folder);
        if (!mirelo::test::makeFiles(folder.toStdString(),
                                     {"ffmpeg -y -v error -f lavfi -i "
                                      "testsrc2=size=320x180:rate=24:duration=2 -start_number 1001 "
                                      "'{dir}/plate.%04d.png'"})) {
            return QString();
        }
        return QFile::exists(first) ? first : QString();
    }
};

} // namespace

// One numbering for what the reviewer types and reads on an image sequence numbered from
// 1001: Go To offers and takes the files' numbers (and says why it refuses one), the clock and
// the ruler show them, and the saved frame is named by the same number.
TEST_F(SequenceLoadedWindow, GoToTheClockTheRulerAndTheSavedNameCountAlike) {
    MediaController* media = GetMediaController();
    ASSERT_EQ(48, media->GetNumberOfFrames());
    QTemporaryDir saved;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = saved.path().toStdString();
    state->saveFrameFormat = 1;

    window->ui->actionGo_To->trigger();
    GotoDialog* dialog = window->gotoDialog;
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }, 5000));
    const auto labels = [dialog] {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts;
    };
    EXPECT_TRUE(labels().contains("Frames 1001 to 1048")) << labels().join(" | ").toStdString();
    const auto goTo = [dialog](const char* typed) {
        dialog->positionEdit()->setText(typed);
        QTest::keyClick(dialog->positionEdit(), Qt::Key_Return);
    };
    goTo("1010");
    ASSERT_TRUE(waitFor([&] { return 9 == media->GetCurrentFrame(); }));
    // A number outside the files' is refused with the reason, and the frame stays.
    for (const char* outside : {"10", "1049"}) {
        goTo(outside);
        EXPECT_TRUE(
            labels().contains(QString("%1 is not in this media: frames 1001 to 1048").arg(outside)))
            << labels().join(" | ").toStdString();
        EXPECT_EQ(9, media->GetCurrentFrame());
    }
    dialog->close();

    const double fps = media->GetTargetFramesPerSecond();
    EXPECT_EQ("1010", media->GetFrameTimeStringFromFrame(9, media->currentMovieId, fps, 5));
    EXPECT_TRUE(
        media->GetFrameTimeStringFromFrame(9, media->currentMovieId, fps, 0).startsWith("1010 / "));
    // The ruler in frames, as the user picks them for the time display.
    state->timeCodeStyle = 0;
    if (std::shared_ptr<VlrTimeUnitsModel> units = GetVlrController()->GetTimeUnitsModel()) {
        const int start = media->GetGlobalStartFrame(true);
        EXPECT_EQ("1010", units->getLabel(opentime::RationalTime(start + 9, fps))) << "the ruler";
    }
    const QString file =
        QFileInfo(QString::fromStdString(window->SaveCurrentFrame(false))).fileName();
    EXPECT_TRUE(file.endsWith("_1010.jpg")) << file.toStdString();
    screenshot("mainwindow_sequence_goto.png");
}

namespace {

//! The same 48 frames with the file of frame 1010 gone.
class GappedSequenceWindow : public MovieLoadedWindow {
protected:
    QString makeMovie() override {
        const QString folder = QDir(mirelo::apptest::testHome()).filePath("gapped");
        const QString first = QDir(folder).filePath("plate.1001.png");
        if (QFile::exists(first)) {
            return first;
        }
        QDir().mkpath(folder);
        if (!mirelo::test::makeFiles(folder.toStdString(),
                                     {"ffmpeg -y -v error -f lavfi -i "
                                      "testsrc2=size=320x180:rate=24:duration=2 -start_number 1001 "
                                      "'{dir}/plate.%04d.png'",
                                      "rm '{dir}/plate.1010.png'"})) {
            return QString();
        }
        return QFile::exists(first) ? first : QString();
    }
};

} // namespace

// The frame whose file is gone shows "Invalid File": Save Current Frame there saves nothing and
// says the frame is missing, and saving the annotated frames leaves it out and says so.
TEST_F(GappedSequenceWindow, AMissingFrameIsNeverSavedWithAnotherFramesPicture) {
    QTemporaryDir saved;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = saved.path().toStdString();
    const QDir folder = GetSaveFrameController()->SetupSaveFrameFolder();
    QStringList boxes;
    GetApplicationHooks().showMessage = [&boxes](const QString& title, const QString& text) {
        boxes << title + " / " + text;
    };
    MediaController* media = GetMediaController();
    ASSERT_EQ(48, media->GetNumberOfFrames());
    media->SendSetPlayState(0.0, 9, true);
    ASSERT_TRUE(waitFor([&] {
        viewer->RenderFrame();
        return 9 == media->GetCurrentFrame() && media->currentMedia->Media_CurrentFrameUnreadable();
    }));
    screenshot("mainwindow_sequence_missing_frame.png");
    EXPECT_EQ("", window->SaveCurrentFrame(false));
    EXPECT_EQ(QStringList{"Error Saving Frame / Frame 1010 is missing from the media: it could "
                          "not be read, and nothing was saved."},
              boxes);
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty()) << "a picture went under 1010";

    // Drawn on 1009 and on the missing 1010: 1009 is saved, 1010 left out and named.
    boxes.clear();
    for (const int frame : {8, 9}) {
        auto* stroke = new DisplayStoreEntryLine(0);
        stroke->id = "stroke-" + std::to_string(frame);
        stroke->movieId = media->currentMovieId;
        stroke->frameNumber = frame;
        stroke->lineWidth = 12;
        stroke->r = 255;
        for (const float t : {0.1F, 0.9F}) {
            stroke->points.push_back({1.0F, t, 0.5F});
        }
        GetDisplayStore()->AddDisplayEntry(stroke, false);
    }
    window->on_actionSave_All_Annotated_Frames_On_Movie_triggered();
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 60000));
    EXPECT_EQ(QStringList{"plate.1001.png_1009.jpg"}, folder.entryList(QDir::Files));
    EXPECT_EQ(QStringList{"Saving Frame / 1 frame(s) could not be read from the media and were "
                          "not saved:\nplate.1001.png, frame 1010\n\n1 frame(s) were saved."},
              boxes);
}

namespace {

//! A timeline of two clips of a second each: a movie, then a file that is not there.
class MissingClipWindow : public MovieLoadedWindow {
protected:
    QString makeMovie() override {
        const QString folder = QDir(mirelo::apptest::testHome()).filePath("cut");
        const QString timeline = QDir(folder).filePath("cut.otio");
        if (QFile::exists(timeline)) {
            return timeline;
        }
        QDir().mkpath(folder);
        if (!mirelo::test::makeFiles(folder.toStdString(),
                                     {"ffmpeg -y -v error -f lavfi -i "
                                      "testsrc2=size=320x180:rate=24 -frames:v 24 -c:v mjpeg "
                                      "'{dir}/a.mov'"})) {
            return QString();
        }
        const auto clip = [](const char* name, const char* file) {
            const auto time = [](int value) {
                return QJsonObject{
                    {"OTIO_SCHEMA", "RationalTime.1"}, {"rate", 24}, {"value", value}};
            };
            return QJsonObject{
                {"OTIO_SCHEMA", "Clip.1"},
                {"name", name},
                {"source_range", QJsonObject{{"OTIO_SCHEMA", "TimeRange.1"},
                                             {"start_time", time(0)},
                                             {"duration", time(24)}}},
                {"media_reference",
                 QJsonObject{{"OTIO_SCHEMA", "ExternalReference.1"}, {"target_url", file}}}};
        };
        const QJsonObject track{{"OTIO_SCHEMA", "Track.1"},
                                {"kind", "Video"},
                                {"children", QJsonArray{clip("a", "a.mov"), clip("b", "b.mov")}}};
        const QJsonObject document{
            {"OTIO_SCHEMA", "Timeline.1"},
            {"name", "cut"},
            {"tracks", QJsonObject{{"OTIO_SCHEMA", "Stack.1"}, {"children", QJsonArray{track}}}}};
        QFile file(timeline);
        if (!file.open(QIODevice::WriteOnly)) {
            return QString();
        }
        file.write(QJsonDocument(document).toJson());
        return timeline;
    }
};

} // namespace

// The second clip's file is not there: its frames say which file is missing, the first
// clip's frames show no such line.
TEST_F(MissingClipWindow, TheViewerNamesTheMissingFileOfAClip) {
    MediaController* media = GetMediaController();
    ASSERT_EQ(48, media->GetNumberOfFrames());
    EXPECT_EQ("Invalid File", viewer->UnreadableFrameText().toStdString());
    media->SendSetPlayState(0.0, 30, true);
    ASSERT_TRUE(waitFor([&] {
        viewer->RenderFrame();
        return 30 == media->GetCurrentFrame() &&
               media->currentMedia->Media_CurrentFrameUnreadable();
    }));
    const QString missing = QDir(mirelo::apptest::testHome()).filePath("cut/b.mov");
    EXPECT_EQ(("Invalid File\nThe file " + missing + " is missing").toStdString(),
              viewer->UnreadableFrameText().toStdString());
    screenshot("mainwindow_timeline_missing_clip.png");
}

// Notes and Annotations to PDF on the image sequence: the frame drawn on at 1020 on the clock is
// saved as "_1020", found there by the PDF, which embeds it under "Frame: 1020".
TEST_F(SequenceLoadedWindow, TheNotesPdfNamesAndHeadsTheFrameAsTheClockShowsIt) {
    for (const char* tool : {"pdftotext", "pdfimages"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << "poppler-utils missing";
        }
    }
    QTemporaryDir saved;
    ApplicationState* state = GetApplicationState();
    state->saveFrameFolder = saved.path().toStdString();
    const QDir folder = GetSaveFrameController()->SetupSaveFrameFolder();
    MediaController* media = GetMediaController();
    auto* stroke = new DisplayStoreEntryLine(0);
    stroke->id = "pdf-stroke";
    stroke->movieId = media->currentMovieId;
    stroke->frameNumber = 19;
    stroke->lineWidth = 12;
    stroke->r = 255;
    for (const float t : {0.1F, 0.9F}) {
        stroke->points.push_back({1.0F, t, 0.5F});
    }
    GetDisplayStore()->AddDisplayEntry(stroke, false);

    QString box;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The box that ends the export, past the busy one that shows while it runs.
        auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (shown && !window->isBusyDialogVisible()) {
            box = shown->windowTitle();
            shown->reject();
        }
    });
    watch.start();
    window->on_actionExport_Notes_Annotations_to_PDF_triggered();
    ASSERT_TRUE(waitFor([&] { return !box.isEmpty(); }, 60000));
    watch.stop();
    EXPECT_EQ("Export PDF", box.toStdString());

    const QStringList files = folder.entryList(QDir::Files);

    EXPECT_EQ(QStringList{"plate.1001.png_1020.jpg"}, files.filter(".jpg"))
        << files.join(" ").toStdString();
    ASSERT_TRUE(files.contains("notes.pdf")) << files.join(" ").toStdString();
    const QString pdf = folder.filePath("notes.pdf");
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains("plate.1001.png")) << words.toStdString();
    EXPECT_TRUE(words.contains("Frame: 1020")) << words.toStdString();
    QProcess images;
    images.start("pdfimages", {"-list", pdf});
    ASSERT_TRUE(images.waitForFinished(30000));
    // The list's two header lines, then one line per embedded image.
    EXPECT_EQ(
        3, QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size())
        << "the saved frame is not in the PDF";
}
