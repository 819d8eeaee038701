#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelopreferencesdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/shotgun/shotgunpreferencesdialog.h"
#include "app/sidepanel/sidebar.h"

#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>

#include <set>

namespace {

using mainwindowtest::WindowTest;

//! The controls a dialog shows besides its buttons: visible widgets that are neither push
//! buttons, nor button boxes, nor bare containers.
int controlsBesidesButtons(QWidget* dialog) {
    int count = 0;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(dialog) || qobject_cast<QPushButton*>(child) ||
            qobject_cast<QDialogButtonBox*>(child) ||
            child->metaObject() == &QWidget::staticMetaObject) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(child);
            label && label->text().isEmpty() && label->pixmap().isNull()) {
            continue;
        }
        ++count;
    }
    return count;
}

std::set<QWidget*> shownWindows() {
    std::set<QWidget*> out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QDialog*>(widget)) {
            out.insert(widget);
        }
    }
    return out;
}

TEST_F(WindowTest, EveryDialogOfTheHelpToolsAndViewMenusHasItsControls) {
    MainWindow window;
    window.show();
    auto* ui = window.ui.get();
    struct Case {
        const char* menu;
        QAction* action;
        const char* dialog;
        //! The entry is enabled only with a current item.
        bool needsItem = false;
    };
    const Case cases[] = {
        {"Help", ui->actionMovie_Inspector, "MovieInspectorDialog"},
        {"Help", ui->actionCheck_For_Updates, "CheckForUpdatesDialog"},
        {"Help", ui->actionAbout, "AboutBox"},
        {"Tools", ui->actionTimecode, "TimeCodeDialog"},
        {"Tools", ui->actionModify_Frame_Rate, "ChangeFrameRateDialog"},
        {"View", ui->actionGo_To, "GotoDialog"},
        {"View", ui->actionLocation_Folders, "LocationFoldersDialog"},
        {"View", ui->actionOutput_Device, "OutputDeviceDialog"},
        {"Tools", ui->actionAudio_Channels, "AudioChannelsDialog"},
        {"Tools", ui->actionAudio_Sync, "AudioSyncDialog"},
        {"File", ui->actionAdd_Media_plus_Audio, "MediaPlusAudioDialog"},
        {"Tools", ui->actionColour_Grading, "ColourGlueDialog"},
        {"Tools", ui->actionColour_Meter, "ColourMeterDialog"},
        {"Tools", ui->actionDrawing_Colour, "ColourPickerDialog"},
        {"Tools", ui->actionMasking, "MaskingDialog"},
        {"Tools", ui->actionGhosting, "GhostingDialog"},
        {"Edit", ui->actionPreferences, "PreferencesDialog"},
        {"Dev", ui->actionLog_Viewer, "LogDialog"},
        {"View", ui->actionCompare, "CompareDialog", true},
        {"View", ui->action360_Video, "Video360Dialog", true},
    };
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        if (c.needsItem && !c.action->isEnabled()) {
            Movie* item = GetPlaylistController()->NewMovie("/nowhere/shot_010.mov", "shot_010");
            GetMediaController()->currentMovieId = item->id;
            window.UpdateMenuItems();
        }
        ASSERT_TRUE(c.action->isEnabled()) << c.menu;
        const std::set<QWidget*> before = shownWindows();
        // The dialog while it is open (a modal one is gone once it is closed).
        QPointer<QWidget> found;
        bool seen = false;
        int controls = -1;
        auto look = [&] {
            for (QWidget* widget : shownWindows()) {
                if (!before.count(widget) && widget->objectName() == c.dialog) {
                    found = widget;
                    seen = true;
                    controls = controlsBesidesButtons(widget);
                    widget->grab().save(QString(MIRELO_TEST_OUTPUT) + "/menu_" + c.dialog + ".png");
                }
            }
        };
        // A modal dialog is looked at from its own event loop, then closed. The timer ends
        // with the case, so it never fires into the next one.
        QTimer modalCheck;
        modalCheck.setSingleShot(true);
        QObject::connect(&modalCheck, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                look();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        modalCheck.start(0);
        c.action->trigger();
        QApplication::processEvents();
        if (!seen) {
            look();
        }
        ASSERT_TRUE(seen) << c.menu;
        EXPECT_GT(controls, 0) << c.menu;
        if (found && found->isVisible()) {
            found->close();
        }
    }
}

// "Pause Main Thread" of the hidden debug menu has a key of the window: it asks for the seconds
// in the number entry dialog; cancelled, the thread is not paused.
TEST_F(WindowTest, ThePauseKeyAsksForTheSecondsInTheNumberEntryDialog) {
    MainWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QString seen;
    QTimer modalCheck;
    modalCheck.setInterval(20);
    QObject::connect(&modalCheck, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = modal->objectName();
            modal->reject();
        }
    });
    modalCheck.start();
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    modalCheck.stop();
    EXPECT_EQ("NumberEntryDialog", seen.toStdString());
}

// The tracking service's sign-in stays a window of the main window, kept above it, also after
// the "Protocol Error" box (modal over the main window) for an address without a scheme.
TEST_F(WindowTest, TheTrackingSignInStaysOverTheMainWindowAfterAProtocolError) {
    MainWindow window;
    window.show();
    QStringList boxes;
    GetApplicationHooks().showMessage = [&](const QString& title, const QString&) {
        boxes << title;
    };
    OrvaneLoginDialog* dialog = window.orvaneLoginDialog;
    ASSERT_TRUE(dialog);
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(&window, dialog->parentWidget());
    EXPECT_TRUE(dialog->isWindow());
    ASSERT_TRUE(dialog->windowHandle());
    EXPECT_EQ(window.windowHandle(), dialog->windowHandle()->transientParent());
    dialog->findChild<QLineEdit*>("lineEditServerURL")->setText("tracking.example.com");
    dialog->findChild<QPushButton*>("pushButtonSignIn")->click();
    QApplication::processEvents();
    EXPECT_EQ(QStringList{"Protocol Error"}, boxes);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(window.windowHandle(), dialog->windowHandle()->transientParent());
    dialog->hide();
}

// Each service's settings with an edit: Escape, the close box and Cancel (where it has one) all
// ask "Unsaved Settings"; "No" keeps the dialog with the edit, "Yes" drops it; Save asks
// nothing and keeps the value.
TEST_F(WindowTest, EveryServicesSettingsAskBeforeAnEditIsDropped) {
    ApplicationState* state = GetApplicationState();
    // The tracking service's settings open at once only with its sign-in values.
    state->orvaneUrl = "https://orvane.example.com";
    state->orvaneApiKey = "key";
    state->orvaneUser = "ann";
    MainWindow window;
    window.show();
    QApplication::processEvents();
    QStringList questions;
    bool answer = false;
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString&, const QString&,
                                            const QString&) {
        questions << title;
        return answer;
    };
    struct Service {
        const char* name;
        QAction* open;
        std::function<QDialog*()> dialog;
        //! Makes one edit; reads whether the state holds it.
        std::function<void(QDialog*)> edit;
        std::function<bool()> saved;
        const char* saveButton;
        bool hasCancel;
    };
    auto* ui = window.ui.get();
    const Service services[] = {
        {"Flow", ui->actionShotgridPreferences,
         [&] { return static_cast<QDialog*>(window.shotgunPreferencesDialog.made()); },
         [&](QDialog*) {
             window.shotgunPreferencesDialog.made()->lineEdit_CustomSeachField->setText(
                 "sg_edited");
         },
         [&] { return "sg_edited" == state->shotgunCustomSearchField; }, nullptr, false},
        {"tracking service", ui->actionOrvanePreferences,
         [&] { return static_cast<QDialog*>(window.orvaneDialog.made()); },
         [](QDialog* d) { d->findChild<QCheckBox*>("checkBox_EnableLogging")->toggle(); },
         [&] { return state->orvaneEnableLogging; }, nullptr, true},
        {"asset service", ui->actionMireloPreferences,
         [&] { return static_cast<QDialog*>(window.mireloPreferencesDialog.made()); },
         [](QDialog* d) { d->findChild<QLineEdit*>("lineEdit_Username")->setText("edited"); },
         [&] { return "edited" == state->mireloUsername; }, "pushButton", false},
    };
    state->orvaneEnableLogging = false;
    for (const Service& service : services) {
        SCOPED_TRACE(service.name);
        service.open->trigger();
        QApplication::processEvents();
        QDialog* dialog = service.dialog();
        ASSERT_TRUE(dialog && dialog->isVisible());
        // Unedited, every way out closes at once.
        questions.clear();
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(questions.isEmpty());

        service.open->trigger();
        QApplication::processEvents();
        service.edit(dialog);
        std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"Escape", [&] { QTest::keyClick(dialog, Qt::Key_Escape); }},
            {"close box", [&] { dialog->close(); }}};
        if (service.hasCancel) {
            ways.emplace_back("Cancel", [&] {
                auto* box = dialog->findChild<QDialogButtonBox*>();
                ASSERT_TRUE(box);
                box->button(QDialogButtonBox::Cancel)->click();
            });
        }
        answer = false;
        for (const auto& [way, leave] : ways) {
            SCOPED_TRACE(way);
            questions.clear();
            leave();
            QApplication::processEvents();
            EXPECT_EQ(QStringList{"Unsaved Settings"}, questions);
            EXPECT_TRUE(dialog->isVisible()) << "\"No\" keeps the dialog";
        }
        EXPECT_FALSE(service.saved());
        answer = true;
        questions.clear();
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_EQ(QStringList{"Unsaved Settings"}, questions);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(service.saved());

        // Saved, the edit stays and nothing is asked.
        service.open->trigger();
        QApplication::processEvents();
        service.edit(dialog);
        questions.clear();
        if (dialog == window.shotgunPreferencesDialog.made()) {
            window.shotgunPreferencesDialog.made()->pushButton->click();
        } else if (service.saveButton) {
            dialog->findChild<QPushButton*>(service.saveButton)->click();
        } else {
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }
        QApplication::processEvents();
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(service.saved());
    }
}

//! What a window shows: its title, its texts and whether it has a way to close it.
struct WindowLook {
    QString name;
    QString title;
    int controls = 0;
    bool closable = false;
};

WindowLook lookAt(QWidget* window) {
    WindowLook look;
    look.name =
        window->objectName().isEmpty() ? window->metaObject()->className() : window->objectName();
    look.title = window->windowTitle();
    look.controls = controlsBesidesButtons(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = button->text().remove('&');
        if (button->isVisibleTo(window) &&
            QStringList({"Close", "OK", "Cancel", "Yes", "No", "Done"}).contains(text)) {
            look.closable = true;
        }
    }
    return look;
}

//! The shown top-level windows other than the main window.
std::set<QWidget*> shownTopLevels(QWidget* main) {
    std::set<QWidget*> out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != main && widget->isVisible() && widget->isWindow() &&
            !qobject_cast<QMenu*>(widget)) {
            out.insert(widget);
        }
    }
    return out;
}

//! The entries of the shown menus, each before the entries of its shown submenus; the path of
//! each shown submenu that holds no entry to choose goes to `empty`.
void shownEntries(QMenu* menu, std::vector<QAction*>& out, QStringList& empty,
                  const QString& path = QString()) {
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator()) {
            continue;
        }
        if (QMenu* sub = action->menu()) {
            const QString subPath = path + " > " + action->text();
            // A menu made as it opens (the audio outputs) is made now.
            emit sub->aboutToShow();
            const auto& items = sub->actions();
            if (std::none_of(items.begin(), items.end(),
                             [](QAction* a) { return a->isVisible() && !a->isSeparator(); })) {
                empty << subPath;
            }
            shownEntries(sub, out, empty, subPath);
        } else {
            out.push_back(action);
        }
    }
}

// A new user's walk: every entry of the shown menus and every button of the window, and every
// button of the windows they open, one level down. Each window any of them opens shows what it
// will hold and a way to close it; a stand-in window its one line and a Close button.
TEST_F(WindowTest, EveryWindowAShownMenuEntryOrButtonOpensShowsItsContentAndCloses) {
    // The addresses the program hands to the desktop (a browser, the mail program) go to a
    // page no one shows, so the walk starts no other program.
    QTextBrowser urlCatcher;
    for (const char* scheme : {"http", "https", "mailto", "file"}) {
        QDesktopServices::setUrlHandler(scheme, &urlCatcher, "setSource");
    }
    MainWindow window;
    window.show();
    QApplication::processEvents();
    auto* ui = window.ui.get();
    // The entries that need an item find one, which is not loaded.
    Movie* item = GetPlaylistController()->NewMovie("/nowhere/shot_010.mov", "shot_010");
    GetMediaController()->currentMovieId = item->id;
    window.UpdateMenuItems();

    // The Integrations menu is on the bar, after "Mirelo".
    QStringList titles;
    for (QAction* top : ui->menuBar->actions()) {
        if (top->isVisible()) {
            titles << top->text();
        }
    }
    EXPECT_EQ(QStringList({"Session", "Files", "Edit", "Annotations", "Navigate", "View", "Tools",
                           "Mirelo", "Integrations", "Help"}),
              titles);

    // What leaves the walk's window or the program: the walk does not press these.
    const std::set<QString> notPressed = {
        "actionQuit", "actionFullscreen", "fullscreenButton", "actionAdd_Demo_Files",
        // They reach the network at once.
        "pushButton_testWebConnection", "pushButton_testSyncConnection"};

    std::map<QString, WindowLook> opened;
    QStringList openedBy;
    // The windows a new user meets at start (the release notes, the asset-service sign-in) are
    // looked at too, then closed, so that the walk sees each window it opens come up. They come
    // once the windows made after the start are made, in turns, the side panel's contents last.
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return window.getSidebar()->isBuilt(); }, 20000));
    QElapsedTimer startUp;
    startUp.start();
    while (startUp.elapsed() < 300) {
        QApplication::processEvents();
    }
    for (QWidget* widget : shownTopLevels(&window)) {
        const WindowLook look = lookAt(widget);
        opened[look.name] = look;
        openedBy << "start -> " + look.name;
        widget->close();
    }
    const auto press = [&](const QString& what, const std::function<void()>& run,
                           std::vector<QWidget*>* newWindows) {
        const std::set<QWidget*> before = shownTopLevels(&window);
        // A modal window is looked at from its own event loop, then closed.
        QTimer modalCheck;
        modalCheck.setInterval(20);
        QObject::connect(&modalCheck, &QTimer::timeout, [&] {
            // A menu a button pops up is no window: it goes.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !before.count(modal)) {
                const WindowLook look = lookAt(modal);
                opened[look.name] = look;
                openedBy << what + " -> " + look.name;
                modal->grab().save(QString(MIRELO_TEST_OUTPUT) + "/walk_" + look.name + ".png");
                modal->close();
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->reject();
                }
            }
        });
        modalCheck.start();
        run();
        QApplication::processEvents();
        modalCheck.stop();
        for (QWidget* widget : shownTopLevels(&window)) {
            if (!before.count(widget)) {
                const WindowLook look = lookAt(widget);
                opened[look.name] = look;
                openedBy << what + " -> " + look.name;
                widget->grab().save(QString(MIRELO_TEST_OUTPUT) + "/walk_" + look.name + ".png");
                if (newWindows) {
                    newWindows->push_back(widget);
                } else {
                    widget->close();
                }
            }
        }
    };

    QDir().mkpath(MIRELO_TEST_OUTPUT);
    std::vector<QAction*> entries;
    QStringList opensNothing;
    for (QAction* top : ui->menuBar->actions()) {
        if (top->isVisible() && top->menu()) {
            shownEntries(top->menu(), entries, opensNothing, top->text());
        }
    }
    ASSERT_GT(entries.size(), 80U);
    // No shown entry opens an empty menu (as the designer's "Type Here" placeholders did).
    EXPECT_EQ(QStringList(), opensNothing);
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        auto* tool = qobject_cast<QToolButton*>(button);
        // A button with a menu opens the menu, not a window.
        if (button->isVisible() && button->isEnabled() && !(tool && tool->menu()) &&
            !notPressed.count(button->objectName())) {
            buttons.push_back(button);
        }
    }
    std::vector<QWidget*> firstLevel;
    for (QAction* action : entries) {
        if (!action->isEnabled() || notPressed.count(action->objectName())) {
            continue;
        }
        press(
            action->objectName(), [action] { action->trigger(); }, &firstLevel);
        // Windows opened stay until their buttons were walked; a later entry may reuse one.
        for (QWidget* widget : firstLevel) {
            widget->hide();
        }
    }
    for (QAbstractButton* button : buttons) {
        press(
            button->objectName(), [button] { button->click(); }, &firstLevel);
        for (QWidget* widget : firstLevel) {
            widget->hide();
        }
    }
    // One level down: the buttons of each window opened, but those that close it.
    std::set<QWidget*> walked;
    for (QWidget* widget : std::vector<QWidget*>(firstLevel)) {
        if (!walked.insert(widget).second) {
            continue;
        }
        widget->show();
        // Every page of its tabs in turn, as a user goes through them.
        std::vector<std::pair<QTabWidget*, int>> pages{{nullptr, 0}};
        for (QTabWidget* tabs : widget->findChildren<QTabWidget*>()) {
            for (int page = 0; page < tabs->count(); ++page) {
                if (tabs->isTabVisible(page)) {
                    pages.emplace_back(tabs, page);
                }
            }
        }
        std::set<QPushButton*> clicked;
        for (const auto& [tabs, page] : pages) {
            if (tabs) {
                tabs->setCurrentIndex(page);
            }
            for (QPushButton* button : widget->findChildren<QPushButton*>()) {
                if (!button->isVisibleTo(widget) || !button->isEnabled() ||
                    qobject_cast<QDialogButtonBox*>(button->parentWidget()) ||
                    notPressed.count(button->objectName()) || !clicked.insert(button).second) {
                    continue;
                }
                widget->show();
                press(
                    widget->objectName() + "." + button->objectName(),
                    [button] { button->click(); }, nullptr);
            }
        }
        widget->hide();
    }
    for (QWidget* widget : shownTopLevels(&window)) {
        widget->close();
    }
    for (const char* scheme : {"http", "https", "mailto", "file"}) {
        QDesktopServices::unsetUrlHandler(scheme);
    }

    // The windows a user meets first; the dialogs only the hidden menus used to offer are
    // reached from the shown ones.
    for (const char* name :
         {"MireloLogingDialog", "MireloPreferencesDialog", "MireloMessageViewerDialog",
          "PreferencesDialog", "OrvaneLoginDialog", "ShotgunBrowserWindow",
          "ShotgunPreferencesDialog", "LocationFoldersDialog", "ChangeFrameRateDialog",
          "ShotgunFileServeAttachmentDialog"}) {
        EXPECT_TRUE(opened.count(name)) << name << " was not opened; opened:\n"
                                        << openedBy.join("\n").toStdString();
    }
    for (const auto& [name, look] : opened) {
        SCOPED_TRACE(name.toStdString() + " \"" + look.title.toStdString() + "\"");
        EXPECT_GT(look.controls, 0) << "an empty box";
    }
    EXPECT_EQ("Mirelo", opened["MireloLogingDialog"].title);
    EXPECT_EQ("Mirelo Log Viewer", opened["MireloMessageViewerDialog"].title);
}

} // namespace
