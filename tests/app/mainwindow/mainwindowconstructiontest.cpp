#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/annotations/undoredomanager.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/keyboardshortcut.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/gotodialog.h"
#include "app/dialogs/locationfoldersdialog.h"
#include "app/dialogs/mediainformationdialog.h"
#include "app/dialogs/legaldialog.h"
#include "app/dialogs/licensedialog.h"
#include "app/dialogs/splashscreen.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/medianeighbours.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/preferences/preferencesdialog.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/logindialog.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/colourmeterdialog.h"
#include "app/colour/colourpickerdialog.h"
#include "app/viewing/comparedialog.h"
#include "app/viewing/maskingdialog.h"

#include "tests/fakes/httpstestserver.h"

#include "ui_mainwindow.h"

#include <QScreen>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using mainwindowtest::WindowTest;

//! The saved geometry of a dialog placed at the given rectangle.
QByteArray geometryAt(int x, int y, int width, int height) {
    QDialog sample;
    sample.setGeometry(x, y, width, height);
    return sample.saveGeometry();
}

//! Writes values into the user store's "Main" group, as an earlier run would have left them.
void storeMainSettings(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    store.beginGroup("Main");
    for (const auto& [key, value] : values) {
        store.setValue(key, value);
    }
    store.endGroup();
    store.sync();
}

// The long-lived dialogs in the order the window makes them: those its construction makes, in
// the order of the table of dialogs, then those it makes after the first frame, in the same
// order.
const char* const dialogOrder[] = {"PlayListDialog",
                                   "BusyDialog",
                                   "ScriptDialog",
                                   "ColourGlueDialog",
                                   "ColourMeterDialog",
                                   "LoginDialog",
                                   "BuddyListDialog",
                                   "LegalDialog",
                                   "LicenseDialog",
                                   "WhatIsNewDialog",
                                   "OrvaneDialog",
                                   "TimeCodeDialog",
                                   "ChangeFrameRateDialog",
                                   "LocationFoldersDialog",
                                   "MireloBulkUploaderDialog",
                                   "MireloNotificationsDialog",
                                   "MireloMessageViewerDialog",
                                   "AudioSyncDialog",
                                   "AudioChannelsDialog",
                                   "OrvaneLoginDialog",
                                   "MaskingDialog",
                                   "GotoDialog",
                                   "GhostingDialog",
                                   "FileTransferAccountSelectionDialog",
                                   "OutputDeviceDialog",
                                   "PreferencesDialog",
                                   "Video360Dialog",
                                   "CompareDialog",
                                   "ShotgunBrowserWindow",
                                   "ShotgunOwnershipChangeDialog",
                                   "ShotgunPublishDialog",
                                   "ShotgunPreferencesDialog",
                                   "ShotgunFileServeAttachmentDialog",
                                   "ShotgunEditNoteDialog",
                                   "ShotgunUsersDialog",
                                   "OrvaneBrowserDialog",
                                   "OrvanePublishDialog",
                                   "OrvaneEditNoteDialog",
                                   "MireloBrowserDialog",
                                   "MireloLogingDialog",
                                   "MireloDomainDialog",
                                   "MireloPublishNotesDialog",
                                   "MireloPreferencesDialog",
                                   "MireloCollectionBrowser",
                                   "QColorDialog",
                                   "MovieInspectorDialog",
                                   "CheckForUpdatesDialog",
                                   "SequenceDialog",
                                   "SessionInviteDialog",
                                   "FileTransferBrowseAuthDialog",
                                   "FileTransferUploadAuthDialog",
                                   "FileTransferDownloadAuthDialog",
                                   "FileTransferBrowserDialog",
                                   "ColourPickerDialog"};
const size_t madeWithTheWindow = 2;
const size_t deferredDialogs = 52;

//! Where a dialog comes in the order made.
size_t madeAt(const char* className) {
    return std::find_if(std::begin(dialogOrder), std::end(dialogOrder),
                        [&](const char* name) { return std::string(name) == className; }) -
           std::begin(dialogOrder);
}

// The singletons the construction makes, each asked whether it exists yet.
const std::map<std::string, std::function<bool()>>& singletons() {
    static const std::map<std::string, std::function<bool()>> all = {
        {"ApplicationState", [] { return ApplicationState::instance != nullptr; }},
        {"ViewController", [] { return ViewController::instance != nullptr; }},
        {"ApplicationController", [] { return ApplicationController::instance != nullptr; }},
        {"OcioController", [] { return OcioController::instance != nullptr; }},
        {"MediaController", [] { return MediaController::instance != nullptr; }},
        {"PlaylistController", [] { return PlaylistController::instance != nullptr; }},
        {"CompareController", [] { return CompareController::instance != nullptr; }},
        {"OutputDeviceController", [] { return OutputDeviceController::instance != nullptr; }},
        {"MixPanelController", [] { return MixPanelController::instance != nullptr; }},
    };
    return all;
}

class MainWindowConstruction : public WindowTest {};

TEST_F(MainWindowConstruction, RunsItsStepsAndMakesTheDialogsInTheirFixedOrder) {
    // What ran, step by step, and the step by which each singleton first existed.
    std::vector<std::string> steps;
    std::map<std::string, std::string> madeBy;
    // The fixture's network switches made some already.
    for (const auto& [name, exists] : singletons()) {
        if (exists()) {
            madeBy[name] = "before";
        }
    }
    MainWindow::constructionStepForTests = [&](const char* step) {
        steps.emplace_back(step);
        for (const auto& [name, exists] : singletons()) {
            if (exists() && !madeBy.count(name)) {
                madeBy[name] = step;
            }
        }
    };
    {
        MainWindow window;
        MainWindow::constructionStepForTests = nullptr;

        std::vector<std::string> expected = {"form", "pages"};
        expected.insert(expected.end(), std::begin(dialogOrder),
                        std::end(dialogOrder) - deferredDialogs);
        expected.insert(expected.end(),
                        {"dialogs", "colour and text links", "browsers", "preferences", "strips",
                         "start-up state", "menus", "output device", "note and browser places"});
        EXPECT_EQ(expected, steps);

        // The viewer (with the output device it draws for) exists for the viewer stack, before
        // any dialog.
        EXPECT_EQ("pages", madeBy["ViewController"]);
        EXPECT_EQ("pages", madeBy["OutputDeviceController"]);
        EXPECT_EQ(singletons().size(), madeBy.size()) << "every singleton exists after start";

        // Each dialog is a real dialog under its class's name, with a title, made once; only the
        // busy dialog belongs to the window and the transfer dialogs to the playlist window.
        EXPECT_EQ(nullptr, window.preferencesDialog);
        EXPECT_EQ(nullptr, window.colourMeterDialog);
        EXPECT_EQ(nullptr, window.mireloBrowserDialog.made());
        ASSERT_EQ(madeWithTheWindow, window.dialogs.size());
        // The hidden side panel builds its contents with the dialogs made after the first frame.
        EXPECT_FALSE(window.getSidebar()->isBuilt());
        window.MakeDeferredDialogs();
        EXPECT_TRUE(window.getSidebar()->isBuilt());
        ASSERT_EQ(54U, window.dialogs.size());
        std::set<QWidget*> distinct(window.dialogs.begin(), window.dialogs.end());
        EXPECT_EQ(54U, distinct.size());
        for (size_t i = 0; i < window.dialogs.size(); ++i) {
            QWidget* dialog = window.dialogs[i];
            SCOPED_TRACE(dialogOrder[i]);
            // The playlist window only supplies the side panel's view, and the "Add From Server"
            // window is a top-level widget: plain widgets.
            if (std::string("PlayListDialog") != dialogOrder[i] &&
                std::string("FileTransferAccountSelectionDialog") != dialogOrder[i]) {
                EXPECT_NE(nullptr, qobject_cast<QDialog*>(dialog));
            }
            EXPECT_STREQ(dialogOrder[i], dialog->metaObject()->className());
            EXPECT_EQ(QString(dialogOrder[i]), dialog->objectName());
            EXPECT_FALSE(dialog->windowTitle().isEmpty());
            EXPECT_FALSE(dialog->isVisible());
            const std::string name = dialogOrder[i];
            // The asset service's publish-notes window and bulk uploader too: without a parent
            // they fall behind the main window after any message box.
            if ("BusyDialog" == name || "ColourGlueDialog" == name || "CompareDialog" == name ||
                "MireloPublishNotesDialog" == name || "MireloBulkUploaderDialog" == name) {
                EXPECT_EQ(&window, dialog->parentWidget());
            } else if (name.rfind("FileTransfer", 0) == 0 &&
                       "FileTransferAccountSelectionDialog" != name) {
                EXPECT_EQ(window.dialogs.front(), dialog->parentWidget());
            } else {
                EXPECT_EQ(nullptr, dialog->parentWidget());
            }
        }
        EXPECT_TRUE(window.colourPickerDialog->hideAlphaControls);
    }
}

TEST_F(MainWindowConstruction, LoadsThePreferencesOnlyOnceTheDialogsExist) {
    // A stored dialog geometry can only reach a dialog that exists when the preferences load.
    // The grading dialog has a fixed size, so the stored place is what shows.
    storeMainSettings({{"colourgrading_windowgeometry", geometryAt(120, 140, 350, 787)},
                       {"useProxy", true},
                       {"proxyServer", "proxy.example"},
                       {"proxyPort", 3128}});

    MainWindow window;
    EXPECT_EQ(QPoint(120, 140), window.colourGlueDialog->geometry().topLeft());
    // The proxy comes from the preferences just loaded.
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(QNetworkProxy::HttpProxy, proxy.type());
    EXPECT_EQ("proxy.example", proxy.hostName());
    EXPECT_EQ(3128, proxy.port());
    // The shortcut lists are built from the window's menus.
    EXPECT_FALSE(GetApplicationState()->defaultKeyboardShortCuts.empty());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TEST_F(MainWindowConstruction, MakesThePreferencesAndTheColourMeterAtFirstUseOrAfterStart) {
    // Their stored places reach them when they are made, as the loaded ones reach the others.
    storeMainSettings({{"preferences_windowgeometry", geometryAt(130, 150, 300, 200)},
                       {"colourmeter_windowgeometry", geometryAt(210, 230, 300, 200)}});

    const struct {
        const char* what;
        std::function<QWidget*(MainWindow&)> use;
        const char* made;
    } cases[] = {
        {"the preferences command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionPreferences->trigger();
             return w.preferencesDialog;
         },
         "PreferencesDialog"},
        {"the colour meter command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionColour_Meter->trigger();
             return w.colourMeterDialog;
         },
         "ColourMeterDialog"},
        {"the preferences accessor",
         [](MainWindow& w) -> QWidget* { return w.GetPreferencesDialog(); }, "PreferencesDialog"},
        {"the colour meter accessor",
         [](MainWindow& w) -> QWidget* { return w.GetColourMeterDialog(); }, "ColourMeterDialog"},
        {"reading a window made after the first frame",
         [](MainWindow& w) -> QWidget* {
             EXPECT_FALSE(w.mireloLogingDialog->isVisible());
             return w.preferencesDialog;
         },
         "PreferencesDialog"},
        {"the first key a user presses, before it is delivered",
         [](MainWindow& w) -> QWidget* {
             struct Seen : QObject {
                 bool made = false;
                 MainWindow* window = nullptr;
                 bool eventFilter(QObject*, QEvent* event) override {
                     if (QEvent::KeyPress == event->type()) {
                         made = window->DeferredDialogsMade();
                     }
                     return false;
                 }
             } seen;
             seen.window = &w;
             w.installEventFilter(&seen);
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
             QApplication::sendEvent(&w, &key);
             EXPECT_TRUE(seen.made);
             return w.preferencesDialog;
         },
         "PreferencesDialog"},
        // The dialogs the construction, the start-up shots and the command line's open no
        // longer need, each by the command that shows it.
        {"the colour window command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionColour_Grading->trigger();
             return w.colourGlueDialog.made();
         },
         "ColourGlueDialog"},
        {"the location folders command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionLocation_Folders->trigger();
             return w.locationFoldersDialog.made();
         },
         "LocationFoldersDialog"},
        {"the go-to command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionGo_To->trigger();
             return w.gotoDialog.made();
         },
         "GotoDialog"},
        {"the compare command",
         [](MainWindow& w) -> QWidget* {
             // Its menu entry waits for a current item; the command itself does not.
             w.on_actionCompare_triggered();
             return w.compareDialog.made();
         },
         "CompareDialog"},
        {"the create-or-join command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionCreate_or_Join_Sync_Session->trigger();
             return w.loginDialog.made();
         },
         "LoginDialog"},
        {"the drawing colour command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionDrawing_Colour->trigger();
             return w.colourPickerDialog.made();
         },
         "ColourPickerDialog"},
        {"the movie inspector command",
         [](MainWindow& w) -> QWidget* {
             w.ui->actionMovie_Inspector->trigger();
             return w.movieInspectorDialog.made();
         },
         "MovieInspectorDialog"},
        {"a script the command line or a menu entry hands to the core",
         [](MainWindow& w) -> QWidget* {
             GetApplicationHooks().runScript("pass");
             return w.scriptDialog.made();
         },
         "ScriptDialog"},
        {"the start-up shot without media",
         [](MainWindow& w) -> QWidget* {
             // In turns, a step per turn of the event loop.
             mirelo::test::waitUntil([&] { return w.DeferredDialogsMade(); });
             return w.preferencesDialog;
         },
         "PreferencesDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindow window;
        ASSERT_EQ(nullptr, window.preferencesDialog);
        ASSERT_EQ(nullptr, window.legalDialog);
        ASSERT_EQ(nullptr, window.mireloLogingDialog.made());
        ASSERT_EQ(nullptr, window.colourGlueDialog.made());
        ASSERT_EQ(nullptr, window.scriptDialog.made());
        ASSERT_EQ(nullptr, window.dialogByGeometryName("preferences"))
            << "a dialog not made is not made by the geometry lookup";
        QWidget* dialog = c.use(window);
        ASSERT_NE(nullptr, dialog);
        EXPECT_STREQ(c.made, dialog->metaObject()->className());
        // Both exist now, once, after the others, and are the ones every later caller finds.
        ASSERT_EQ(54U, window.dialogs.size());
        EXPECT_EQ(window.colourMeterDialog, window.dialogs[madeAt("ColourMeterDialog")]);
        EXPECT_EQ(window.legalDialog, window.dialogs[madeAt("LegalDialog")]);
        EXPECT_EQ(window.licenseDialog, window.dialogs[madeAt("LicenseDialog")]);
        EXPECT_EQ(window.preferencesDialog, window.dialogs[madeAt("PreferencesDialog")]);
        EXPECT_EQ(window.preferencesDialog, window.GetPreferencesDialog());
        EXPECT_EQ(window.colourMeterDialog, window.GetColourMeterDialog());
        EXPECT_EQ(window.preferencesDialog, window.dialogByGeometryName("preferences"));
        EXPECT_EQ(window.colourMeterDialog, window.dialogByGeometryName("colourmeter"));
        window.MakeDeferredDialogs();
        EXPECT_EQ(54U, window.dialogs.size());
        // Where it was left, moved up only as far as the screen asks (the test's is 800 by
        // 600, lower than the dialog's stored place leaves room for).
        const QPoint placed = window.preferencesDialog->geometry().topLeft();
        EXPECT_EQ(130, placed.x());
        EXPECT_LE(placed.y(), 150);
        EXPECT_GE(placed.y(), window.preferencesDialog->screen()->availableGeometry().top());
        EXPECT_EQ(QPoint(210, 230), window.colourMeterDialog->geometry().topLeft());
        window.preferencesDialog->hide();
        window.colourMeterDialog->hide();
    }
}

TEST_F(MainWindowConstruction, RunsWhatWaitsForTheDeferredDialogsInOrderATurnEach) {
    // The release notes and the asset service's sign-in each show a window once the deferred
    // dialogs exist: the first is shown and painted before the second is made to show, not in
    // one stretch of the event loop with it.
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "made at once (a user's first input)" : "made in turns");
        MainWindow window;
        std::vector<std::string> ran;
        window.WhenDeferredDialogsMade([&] {
            ran.push_back("first");
            EXPECT_TRUE(window.DeferredDialogsMade());
            // What the first posts runs before the second.
            QTimer::singleShot(0, &window, [&] { ran.push_back("the turn after the first"); });
        });
        window.WhenDeferredDialogsMade([&] { ran.push_back("second"); });
        if (atOnce) {
            window.MakeDeferredDialogs();
        }
        EXPECT_TRUE(ran.empty());
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran.size() >= 3; }, 60000));
        EXPECT_EQ((std::vector<std::string>{"first", "the turn after the first", "second"}), ran);
        // Once they are made, such work runs at once.
        window.WhenDeferredDialogsMade([&] { ran.push_back("later"); });
        EXPECT_EQ("later", ran.back());
    }
}

TEST_F(MainWindowConstruction, AWindowGoneBeforeItsDeferredDialogsLeavesInputAlone) {
    // The first input makes a window's deferred dialogs; once that window is gone, input to
    // any other widget reaches it as before.
    { MainWindow window; }
    QLineEdit line;
    line.show();
    QTest::keyClicks(&line, "ab");
    EXPECT_EQ("ab", line.text());
}

TEST_F(MainWindowConstruction,
       ChecksTheDefaultPresetAtStartAndBuildsThePresetsMenuWithTheColourWindow) {
    // A stored default preset that no longer exists: media opened at start must not take it,
    // though the colour window whose menu used to check it is made only after the first frame.
    storeMainSettings({{"defaultColourProfileForNewMedia", "A Preset Since Deleted"}});
    MainWindow window;
    ASSERT_EQ(nullptr, window.colourGlueDialog.made());
    EXPECT_EQ("Default", GetApplicationState()->defaultColourProfileForNewMedia);

    window.MakeDeferredDialogs();
    ColourGlueDialog* colour = window.colourGlueDialog.made();
    ASSERT_NE(nullptr, colour);
    auto* options = colour->findChild<QPushButton*>("pushButton_profileOptions");
    ASSERT_NE(nullptr, options);
    ASSERT_NE(nullptr, options->menu()) << "the presets menu is built as the window is made";
    QStringList checked;
    for (QAction* entry : options->menu()->actions()) {
        if (QMenu* sub = entry->menu();
            sub && entry->text() == "Set default preset for new media") {
            for (QAction* preset : sub->actions()) {
                if (preset->isChecked()) {
                    checked << preset->text();
                }
            }
        }
    }
    EXPECT_EQ(QStringList{"Default"}, checked);
}

TEST_F(MainWindowConstruction, KeepsTheCustomMasksBeforeTheMaskingDialogIsMade) {
    // A session opened at start names a custom mask; the preferences write the list on close.
    MainWindow window;
    ASSERT_EQ(nullptr, window.maskingDialog.made());
    GetApplicationState()->AddCustomMask("2.76");
    ApplicationHooks& hooks = GetApplicationHooks();
    ASSERT_TRUE(hooks.customMasks);
    EXPECT_EQ(std::vector<std::string>{"2.76"}, *hooks.customMasks());

    window.MakeDeferredDialogs();
    MaskingDialog* masking = window.maskingDialog.made();
    ASSERT_NE(nullptr, masking);
    EXPECT_EQ(std::vector<std::string>{"2.76"}, masking->customMaskNames);
    EXPECT_TRUE(masking->IsCustomMask("2.76"));
    auto* combo = masking->findChild<QComboBox*>("maskComboBox");
    ASSERT_NE(nullptr, combo);
    EXPECT_NE(-1, combo->findText("2.76")) << "the dialog lists it as it is made";
}

TEST_F(MainWindowConstruction, LaysOutTheViewerStackAndTheSidePanel) {
    MainWindow window;
    // The two pages of the viewer area; the viewer stack starts on the start panel.
    ASSERT_NE(nullptr, window.viewerStack);
    EXPECT_EQ(window.timelinePage, window.ui->stackedWidget->widget(0));
    EXPECT_EQ(window.timelineSplitter, window.ui->stackedWidget->widget(1));
    EXPECT_EQ(Qt::Vertical, window.timelineSplitter->orientation());
    EXPECT_EQ(window.splashScreen, window.viewerStack->widget(0));
    EXPECT_EQ(GetViewController()->GetRenderTargetWidget(), window.viewerStack->widget(1));
    EXPECT_EQ(0, window.getRenderTarget());
    EXPECT_FALSE(window.ui->sidebar->isVisibleTo(&window));
    EXPECT_FALSE(window.ui->menukorvala5Menus->menuAction()->isVisible());
    EXPECT_FALSE(window.ui->menuInternalDebug->menuAction()->isVisible());
    QAction* scripting = window.menuAction("actionScripting");
    ASSERT_NE(nullptr, scripting);
    EXPECT_FALSE(scripting->isVisible());
    EXPECT_EQ(QColor(41, 41, 41), window.ui->controlsContainer->palette().color(QPalette::Window));
    EXPECT_EQ(MainWindow::GetDarkStyleSheet(), window.styleSheet());
    EXPECT_EQ(573, MainWindow::GetDarkStyleSheet().size());
    EXPECT_EQ(297, MainWindow::GetLightStyleSheet().size());

    // The page switch, both ways; a switch to the page shown changes nothing.
    window.setRenderTarget(1);
    EXPECT_EQ(1, window.getRenderTarget());
    window.setRenderTarget(1);
    EXPECT_EQ(1, window.getRenderTarget());
    window.setRenderTarget(0);
    EXPECT_EQ(0, window.getRenderTarget());
}

//! The hidden internal menu's commands without a key are in the shown menus too, the same
//! actions, and the Shortcuts page lists each once under the shown menu's title.
TEST_F(MainWindowConstruction, ShowsTheKeylessInternalCommandsAndListsThemForShortcuts) {
    MainWindow window;
    struct Entry {
        QMenu* menu;
        QAction* action;
        const char* listed;
    };
    const Entry entries[] = {
        {window.ui->menuSession, window.ui->actionCreate_or_Join_Sync_Session,
         "Session\\Start or Join Sync Session"},
        {window.ui->menuPlayList, window.ui->actionExport_OTIO_File,
         "Files\\Export Sequence to OTIO"},
        {window.ui->menuPlayList, window.ui->actionAdd_From_Server, "Files\\Add From Server"},
        {window.ui->menuPlayList, window.findChild<QAction*>("actionTransfer_Accounts"),
         "Files\\Transfer Accounts"},
        {window.ui->menuNaviigate, window.ui->actionClear_marker_on_current_frame,
         "Navigate\\Clear Frame Marker on Current Frame"},
        {window.ui->menuNaviigate, window.ui->actionClear_All_Markers_On_Current_Movie,
         "Navigate\\Clear All Frame Markers on Current Movie"},
        {window.ui->menuExport_Notes_To_PDF, window.ui->actionExport_Notes_Annotations_to_PDF,
         "Annotations\\Export To PDF\\Notes and Annotations"},
        {window.ui->menuExport_Notes_To_PDF, window.ui->actionExport_Notes_to_PDF,
         "Annotations\\Export To PDF\\Notes Only"},
    };
    EXPECT_TRUE(window.ui->menuAnnotations->actions().contains(
        window.ui->menuExport_Notes_To_PDF->menuAction()));
    ApplicationState* state = GetApplicationState();
    state->RebuildKeyboardShortCutLists();
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.listed);
        EXPECT_TRUE(entry.menu->actions().contains(entry.action));
        EXPECT_TRUE(state->IsMenuVisible(entry.menu));
        int listed = 0;
        for (const KeyboardShortCut& shortcut : state->currentKeyboardShortCuts) {
            if (shortcut.name == entry.action->objectName()) {
                ++listed;
                EXPECT_EQ(QString(entry.listed), shortcut.description);
            }
        }
        EXPECT_EQ(1, listed);
    }
    // The key of adding from a server is listed with it, and the accounts' entry opens their
    // window.
    bool serverKeyListed = false;
    for (const KeyboardShortCut& shortcut : state->currentKeyboardShortCuts) {
        if (shortcut.name == "actionAdd_From_Server") {
            serverKeyListed = shortcut.sequence == QKeySequence("Alt+Shift+S");
        }
    }
    EXPECT_TRUE(serverKeyListed);
    window.findChild<QAction*>("actionTransfer_Accounts")->trigger();
    QWidget* accountsWindow = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->objectName() == "TransferAccountsWindow") {
            accountsWindow = top;
        }
    }
    EXPECT_TRUE(accountsWindow) << "the accounts' window did not open";
    if (accountsWindow) {
        accountsWindow->close();
    }
    // Still in the hidden menu as well, where their keys and scripts found them.
    EXPECT_TRUE(window.ui->menuPlaylist->actions().contains(window.ui->actionExport_OTIO_File));
    EXPECT_TRUE(window.ui->menuAnnotations_2->actions().contains(
        window.ui->menuExport_Notes_To_PDF->menuAction()));
}

TEST_F(MainWindowConstruction, LendsTheCoreItsMenusAndDialogsWhileItLives) {
    {
        MainWindow window;
        ApplicationHooks& hooks = GetApplicationHooks();
        ASSERT_TRUE(hooks.menuBar && hooks.dialog && hooks.mainWindow);
        EXPECT_EQ(window.ui->menuBar, hooks.menuBar());
        EXPECT_EQ(window.ui->menuDev, hooks.devMenu());
        EXPECT_EQ(&window, hooks.mainWindow());
        // Those made after the first frame once they are made.
        EXPECT_EQ(nullptr, hooks.dialog("colourgrading"));
        EXPECT_EQ(nullptr, hooks.dialog("masking"));
        window.MakeDeferredDialogs();
        EXPECT_EQ(window.colourGlueDialog.made(), hooks.dialog("colourgrading"));
        EXPECT_EQ(window.colourPickerDialog.made(), hooks.dialog("colourpicker"));
        EXPECT_EQ(window.scriptDialog.made(), hooks.dialog("script"));
        EXPECT_EQ(window.maskingDialog.made(), hooks.dialog("masking"));
        EXPECT_EQ(nullptr, hooks.dialog("no such dialog"));
        // The media controller's load pauses the refresh.
        medianeighbours::SetMediaLoading(true);
        EXPECT_TRUE(window.uiRefreshStopped);
        medianeighbours::SetMediaLoading(false);
        EXPECT_FALSE(window.uiRefreshStopped);
    }
    EXPECT_FALSE(GetApplicationHooks().menuBar);
    EXPECT_FALSE(GetApplicationHooks().dialog);
    // Without the window the media controller's calls into it do nothing.
    medianeighbours::SetMediaLoading(true);
    EXPECT_FALSE(medianeighbours::MainWindowClosing());
}

TEST_F(MainWindowConstruction, BusyDialogShowsItsTextAndCloses) {
    MainWindow window;
    QString text = "Exporting";
    window.showBusyDialog(text, false);
    EXPECT_TRUE(window.isBusyDialogVisible());
    EXPECT_EQ("Exporting", window.busyDialog->text());
    EXPECT_EQ(Qt::ApplicationModal, window.busyDialog->windowModality());
    window.hideBusyDialog();
    EXPECT_FALSE(window.isBusyDialogVisible());
    EXPECT_TRUE(window.busyDialog->closed);
}

TEST(MainWindowServices, ProxyFollowsTheSettings) {
    struct Case {
        bool use;
        const char* server;
        QNetworkProxy::ProxyType type;
    };
    const Case cases[] = {{false, "proxy.example", QNetworkProxy::NoProxy},
                          {true, "", QNetworkProxy::NoProxy},
                          {true, "proxy.example", QNetworkProxy::HttpProxy}};
    ApplicationState* state = GetApplicationState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        state->useProxy = c.use;
        state->proxyServer = c.server;
        state->proxyPort = 70000; // wider than a port: taken as 16 bits
        state->proxyUsername = "user";
        state->proxyPassword = "secret";
        MainWindow::SetupProxyServerSupport();
        const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
        EXPECT_EQ(c.type, proxy.type());
        if (QNetworkProxy::HttpProxy == c.type) {
            EXPECT_EQ("proxy.example", proxy.hostName());
            EXPECT_EQ(static_cast<quint16>(70000), proxy.port());
            EXPECT_EQ("user", proxy.user());
            EXPECT_EQ("secret", proxy.password());
        }
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ResetApplicationStateForTests();
}

TEST(MainWindowServices, FileDialogsAreQtsOwnUnlessNativeOnesAreWanted) {
    GetApplicationState()->useNativeFileDialog = false;
    EXPECT_EQ(QFileDialog::Options(QFileDialog::DontUseNativeDialog),
              MainWindow::GetFileDialogOptions());
    GetApplicationState()->useNativeFileDialog = true;
    EXPECT_EQ(QFileDialog::Options(), MainWindow::GetFileDialogOptions());
    ResetApplicationStateForTests();
}

} // namespace
