// What the window's construction leaves for the event loop (the start-up single shots) and the
// neighbours it calls: release notes, developer menu, the menus of line width and text size, the
// colour dialogs and the hidden editor, the subtitles button, the asset browser's place, the web
// views, the output device and the start panel's click.
#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/mainwindow/windowtestenvironment.h"

#include "app/annotations/displaystoreentry.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/servicehooks.h"
#include "app/core/startup.h"
#include "app/annotations/noteswindow.h"
#include "app/annotations/screennotestextedit.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/splashscreen.h"
#include "app/dialogs/volumewidget.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/playlist/playlistcombobox.h"
#include "app/scripting/scriptdialog.h"
#include "app/scripting/browserform.h"
#include "app/session/logindialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewerlinks.h"
#include "app/colour/colourpickerdialog.h"

#include "tests/app/support/certificatereadhold.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

using mainwindowtest::WindowTest;

//! The settings the window loads at construction; each key written is removed again.
class StoredPreferences {
public:
    StoredPreferences()
        : store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira") {
        store.beginGroup("Main");
    }
    ~StoredPreferences() {
        for (const QString& key : written) {
            store.remove(key);
        }
        store.sync();
    }
    void set(const QString& key, const QVariant& value) {
        store.setValue(key, value);
        written.push_back(key);
        store.sync();
    }

private:
    QSettings store;
    std::vector<QString> written;
};

//! Runs the event loop for a while, so every start-up single shot that is due has fired.
void runEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    mirelo::test::waitUntil([&] { return timer.elapsed() >= milliseconds; }, milliseconds + 1000);
}

class MainWindowStartUp : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The comments window outlives the windows of earlier cases; shown, the construction
        // would move note editing back into the side panel and open it.
        getNotesWindow()->hide();
        MainWindow::constructionStepForTests = [this](const char* step) {
            steps.emplace_back(step);
        };
    }
    void TearDown() override {
        MainWindow::constructionStepForTests = nullptr;
        KVFileDialog::answerForTests = nullptr;
        ResetMireloForTests();
        WindowTest::TearDown();
    }

    long position(const std::string& step) const {
        const auto found = std::find(steps.begin(), steps.end(), step);
        return found == steps.end() ? -1 : std::distance(steps.begin(), found);
    }
    bool ran(const std::string& step) const { return position(step) >= 0; }

    std::vector<std::string> steps;
};

TEST_F(MainWindowStartUp, SingleShotsRunAfterTheConstructionTheOneMillisecondOneFirst) {
    struct Case {
        bool sidebar;
        bool sessionDialog;
    };
    for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "side panel " << c.sidebar << ", session dialog " << c.sessionDialog);
        steps.clear();
        StoredPreferences stored;
        stored.set("showSidebarOnStart", c.sidebar);
        stored.set("showKorvalaLoginOnStartUp", c.sessionDialog);
        stored.set("lastViewedWhatIsNew", "v1.0.5");
        MainWindow window;
        // Nothing of the single shots runs inside the constructor, the window's first requests
        // (the update check and the analytics') included: they wait for the trusted
        // certificates, which the construction does not wait for.
        EXPECT_EQ("note and browser places", steps.back());
        EXPECT_FALSE(window.ui->sidebar->isVisibleTo(&window));

        ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran("start-up shot"); }));
        runEventsFor(50);
        const long first = position("start-up shot");
        EXPECT_LT(position("note and browser places"), position("update check and analytics"));
        EXPECT_LT(position("update check and analytics"), first);
        EXPECT_EQ(c.sidebar, ran("side panel shot"));
        EXPECT_EQ(c.sessionDialog, ran("sync session shot"));
        if (c.sidebar) {
            EXPECT_LT(first, position("side panel shot"));
        }
        if (c.sessionDialog) {
            EXPECT_LT(first, position("sync session shot"));
        }
        EXPECT_EQ(c.sidebar, window.ui->sidebar->isVisibleTo(&window));
        EXPECT_EQ(c.sessionDialog, window.loginDialog->isVisible());
        // The 1 ms shot hides the sync and colour-grading buttons.
        EXPECT_FALSE(window.ui->toolButtonCopyKeyToClipboard->isVisibleTo(&window));
        EXPECT_FALSE(window.ui->colourGradingToolButton->isVisibleTo(&window));
        window.loginDialog->hide();
    }
}

TEST_F(MainWindowStartUp, SidePanelShotTakesThePreferenceAsItIsWhenItFires) {
    StoredPreferences stored;
    stored.set("showSidebarOnStart", true);
    stored.set("lastViewedWhatIsNew", "v1.0.5");
    MainWindow window;
    // Switched off between the construction and the shot: the panel stays hidden.
    GetApplicationState()->showSidebarOnStart = false;
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran("side panel shot"); }));
    EXPECT_FALSE(window.ui->sidebar->isVisibleTo(&window));
}

TEST_F(MainWindowStartUp, AScriptOnTheCommandLineRunsOnceTheStartUpsWorkIsDoneInATurnOfItsOwn) {
    // The script holds the event loop until it ends: it runs once the dialogs made after the
    // window is shown, the interpreter and the side panel are made, one a turn, not in the
    // start-up shot that carries out the command line, which made them all in that one turn.
    StoredPreferences stored;
    stored.set("lastViewedWhatIsNew", "v1.0.5");
    ResetCommandLineContollerForTests();
    ASSERT_TRUE(GetCommandLineContoller()->SetCommandLineArgs({"prog", "-r", "x.py"}));
    MainWindow window;
    struct Seen {
        QString script;
        bool startUpShotDone = false;
        bool dialogsMade = false;
        bool interpreterStarted = false;
        bool sidePanelBuilt = false;
    };
    std::optional<Seen> seen;
    // The script console installs its own run as it is made, the first of the deferred
    // dialogs: that run is replaced by one that tells what the script would find.
    ASSERT_TRUE(
        mirelo::test::waitUntil([&] { return window.scriptDialog.made() != nullptr; }, 60000));
    GetServiceHooks().runScriptFile = [&](const QString& path) {
        seen = Seen{path, ran("start-up shot"), window.DeferredDialogsMade(),
                    window.scriptDialog.made() && window.scriptDialog.made()->pythonStarted(),
                    window.getSidebar()->isBuilt()};
    };
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return seen.has_value(); }, 60000));
    EXPECT_EQ("x.py", seen->script);
    EXPECT_TRUE(seen->startUpShotDone);
    EXPECT_TRUE(seen->dialogsMade);
    EXPECT_TRUE(seen->interpreterStarted);
    EXPECT_TRUE(seen->sidePanelBuilt);
    // Once all that is done, a script (a list a second start forwards) still runs in a turn of
    // its own, not within the turn that asked for it.
    bool ran = false;
    GetServiceHooks().afterStartUp([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(mirelo::test::waitUntil([&] { return ran; }, 60000));
    ResetCommandLineContollerForTests();
}

// The window's first requests (the update check, the analytics') wait for the trusted
// certificates read since the application object was made. A command line that only opens
// local files asks nothing of the network and opens them without waiting for the read; the
// requests, and the dialogs made after the start, follow once the certificates are in. Any
// other command line waits for them first, as before.
TEST_F(MainWindowStartUp, ALocalMovieOnTheCommandLineOpensWithoutWaitingForTheCertificates) {
    mirelo::test::TempDir dir;
    const std::string pem = (dir / "ca.pem").string();
    mirelo::test::run("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=MireloTestCA -days 1 "
                      "-keyout '" +
                      (dir / "key.pem").string() + "' -out '" + pem + "' 2>/dev/null");
    const auto certificates = QSslCertificate::fromPath(QString::fromStdString(pem));
    ASSERT_EQ(1, certificates.size());
    auto trusted = [&] {
        return QSslConfiguration::defaultConfiguration().caCertificates().contains(certificates[0]);
    };
    const std::string movie = (dir / "clip.mov").string();
    std::ofstream(movie) << "not read here";
    StoredPreferences stored;
    stored.set("lastViewedWhatIsNew", "v1.0.5");
    qputenv("CA_BUNDLE", QByteArray::fromStdString(pem));
    const auto addMovie = GetServiceHooks().addMovie;
    struct Restore {
        std::function<void(const std::string&, bool, int)> addMovie;
        ~Restore() {
            GetServiceHooks().addMovie = addMovie;
            qunsetenv("CA_BUNDLE");
            SetDefaultSSLConfig();
            ResetCommandLineContollerForTests();
        }
    } restore{addMovie};
    bool trustedAtUpdateCheck = false;
    MainWindow::constructionStepForTests = [&](const char* step) {
        steps.emplace_back(step);
        if (std::string(step) == "update check and analytics") {
            trustedAtUpdateCheck = trusted();
        }
    };

    // The read is held until the movie has been opened.
    SetDefaultSSLConfig();
    auto hold = std::make_unique<mirelo::apptest::CertificateReadHold>();
    ResetCommandLineContollerForTests();
    ASSERT_TRUE(GetCommandLineContoller()->SetCommandLineArgs({"prog", movie}));
    StartCertificateLoad(true);
    {
        MainWindow window;
        GetServiceHooks().addMovie = [&](const std::string& path, bool, int) {
            steps.push_back("add " + std::filesystem::path(path).filename().string());
        };
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran("start-up shot"); }, 60000));
        runEventsFor(50);
        EXPECT_TRUE(ran("add clip.mov"));
        EXPECT_FALSE(ran("update check and analytics"));
        EXPECT_FALSE(window.DeferredDialogsMade());
        hold->release();
        ASSERT_TRUE(
            mirelo::test::waitUntil([&] { return ran("update check and analytics"); }, 60000));
        EXPECT_TRUE(trustedAtUpdateCheck);
        EXPECT_LT(position("add clip.mov"), position("update check and analytics"));
        EXPECT_TRUE(mirelo::test::waitUntil([&] { return window.DeferredDialogsMade(); }, 60000));
    }

    // A script may reach the network: the requests go first, with the certificates in.
    steps.clear();
    trustedAtUpdateCheck = false;
    hold.reset();
    SetDefaultSSLConfig();
    ResetCommandLineContollerForTests();
    ASSERT_TRUE(GetCommandLineContoller()->SetCommandLineArgs({"prog", "-r", "x.py"}));
    StartCertificateLoad(true);
    {
        MainWindow window;
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran("start-up shot"); }, 60000));
        EXPECT_TRUE(trustedAtUpdateCheck);
        EXPECT_LT(position("update check and analytics"), position("start-up shot"));
    }
}

TEST_F(MainWindowStartUp, ReleaseNotesShowOnceForANewVersion) {
    struct Case {
        const char* lastViewed;
        bool shown;
    };
    for (const Case c : {Case{"", true}, Case{"v1.0.4", true}, Case{"v1.0.5", false}}) {
        SCOPED_TRACE(c.lastViewed);
        steps.clear();
        StoredPreferences stored;
        stored.set("lastViewedWhatIsNew", c.lastViewed);
        MainWindow window;
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran("start-up shot"); }));
        // The check has run by now; the notes make no window ahead of its turn (all at once,
        // they held the window's input for a quarter of a second).
        QApplication::processEvents();
        EXPECT_FALSE(window.DeferredDialogsMade());
        EXPECT_EQ(nullptr, window.whatIsNewDialog.made());
        // The notes are shown once the windows made after the start-up are made, in turns (the
        // side panel's contents the last), after a pause as long as that last turn.
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return window.getSidebar()->isBuilt(); }));
        if (c.shown) {
            ASSERT_TRUE(
                mirelo::test::waitUntil([&] { return window.whatIsNewDialog->isVisible(); }));
        } else {
            runEventsFor(20);
            EXPECT_FALSE(window.whatIsNewDialog->isVisible());
        }
        if (c.shown) {
            // It blocks nothing: the window takes input while the notes are up.
            EXPECT_EQ(Qt::NonModal, window.whatIsNewDialog->windowModality());
            EXPECT_EQ(nullptr, QApplication::activeModalWidget());
        }
        // Closed, the notes count as read, so the next start does not show them again.
        EXPECT_EQ(c.lastViewed, GetApplicationState()->lastViewedWhatIsNew);
        if (c.shown) {
            window.whatIsNewDialog->reject();
        }
        EXPECT_EQ("v1.0.5", GetApplicationState()->lastViewedWhatIsNew);
    }
    EXPECT_EQ("v1.0.5", MainWindow::WhatIsNewVersionText());
}

TEST_F(MainWindowStartUp, DeveloperMenuFollowsItsFlag) {
    StoredPreferences stored;
    stored.set("lastViewedWhatIsNew", "v1.0.5");
    MainWindow window;
    QAction* dev = window.ui->menuDev->menuAction();
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran("start-up shot"); }));
    EXPECT_FALSE(dev->isVisible()) << "hidden unless asked for on the command line";
    GetApplicationState()->showDeveloperMenu = true;
    window.UpdateDevMenu();
    EXPECT_TRUE(dev->isVisible());
    GetApplicationState()->showDeveloperMenu = false;
    window.UpdateDevMenu();
    EXPECT_FALSE(dev->isVisible());
}

TEST_F(MainWindowStartUp, LineWidthAndTextSizeMenusCheckTheirSetting) {
    MainWindow window;
    const char* const widths[] = {"action_line1",  "action_line2",  "action_line4", "action_line8",
                                  "action_line16", "action_line32", "action_line64"};
    auto checkedWidths = [&] {
        std::vector<std::string> checked;
        for (const char* name : widths) {
            if (window.menuAction(name)->isChecked()) {
                checked.emplace_back(name);
            }
        }
        return checked;
    };
    // The default width of 8 is checked by the construction.
    EXPECT_EQ(std::vector<std::string>{"action_line8"}, checkedWidths());
    const std::pair<int, std::vector<std::string>> widthCases[] = {
        {1, {"action_line1"}}, {64, {"action_line64"}}, {16, {"action_line16"}}, {3, {}}};
    for (const auto& [width, expected] : widthCases) {
        SCOPED_TRACE(width);
        GetApplicationState()->lineWidth = width;
        window.UpdateLineWidthMenu();
        EXPECT_EQ(expected, checkedWidths());
    }

    QAction* small = window.menuAction("actionSmall");
    QAction* medium = window.menuAction("actionMedium");
    QAction* large = window.menuAction("actionLarge");
    EXPECT_TRUE(medium->isChecked()) << "the default size 14";
    const std::tuple<int, bool, bool, bool> sizeCases[] = {
        {10, true, false, false}, {20, false, false, true}, {12, false, false, false}};
    for (const auto& [size, isSmall, isMedium, isLarge] : sizeCases) {
        SCOPED_TRACE(size);
        GetApplicationState()->screenNoteFontSize = size;
        window.UpdateScreenNoteTextSizeMenu();
        EXPECT_EQ(isSmall, small->isChecked());
        EXPECT_EQ(isMedium, medium->isChecked());
        EXPECT_EQ(isLarge, large->isChecked());
    }
}

class MainWindowTextAnnotation : public WindowTest {
protected:
    //! A text annotation that the viewer is editing.
    DisplayStoreEntryScreenNote* editedText() {
        auto* note = new DisplayStoreEntryScreenNote;
        note->id = "text-1";
        note->r = 1;
        note->g = 2;
        note->b = 3;
        EXPECT_TRUE(GetDisplayStore()->AddDisplayEntry(note, true));
        GetViewController()->activeEntryId = note->id;
        return note;
    }
};

TEST_F(MainWindowTextAnnotation, BothColourDialogsSetTheDrawingColour) {
    MainWindow window;
    // The drawing colour lives in the settings.
    const ApplicationState* colour = GetApplicationState();
    DisplayStoreEntryScreenNote* note = editedText();

    emit window.colourPickerDialog->currentColorChanged(QColor(10, 20, 30));
    EXPECT_EQ(10, colour->rV2);
    EXPECT_EQ(20, colour->gV2);
    EXPECT_EQ(30, colour->bV2);
    EXPECT_EQ(10, note->r) << "the text being typed takes the colour";
    EXPECT_EQ(30, note->b);

    window.colorDialog->setCurrentColor(QColor(40, 50, 60));
    EXPECT_EQ(40, colour->rV2);
    EXPECT_EQ(60, colour->bV2);
    EXPECT_EQ(50, note->g);

    // An invalid colour changes nothing; the eye dropper's colour takes the same path.
    emit window.colourPickerDialog->currentColorChanged(QColor());
    EXPECT_EQ(40, colour->rV2);
    viewerlinks::ColourPicked(QColor(70, 80, 90));
    EXPECT_EQ(70, colour->rV2);
}

TEST_F(MainWindowTextAnnotation, TheHiddenEditorTypesIntoTheTextBeingEdited) {
    MainWindow window;
    DisplayStoreEntryScreenNote* note = editedText();
    ScreenNotesTextEdit* editor = window.ui->hiddenTextEdit;
    editor->setPlainText("Hello");
    EXPECT_EQ("Hello", note->text);
    editor->moveCursor(QTextCursor::End);
    EXPECT_EQ(5, note->cursorIndex);
    editor->moveCursor(QTextCursor::Start);
    EXPECT_EQ(0, note->cursorIndex);
    EXPECT_TRUE(GetViewController()->DisplayLinkRunning());

    // Without a text being edited the typing goes nowhere.
    GetViewController()->activeEntryId.clear();
    editor->setPlainText("Elsewhere");
    EXPECT_EQ("Hello", note->text);
}

TEST_F(MainWindowStartUp, StartPanelClickLocatesAnItemWhoseFileIsMissing) {
    MainWindow window;
    Movie* movie = GetPlaylistController()->NewMovie("/nowhere/missing.mov");
    GetMediaController()->currentMovieId = movie->id;
    movie->SetHash("1a2b3c");
    std::vector<QString> asked;
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        asked.push_back(caption);
        return QStringList();
    };
    auto click = [&] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.splashScreen, &release);
    };
    click();
    EXPECT_EQ(std::vector<QString>{"Locate Movie"}, asked);
    // A file that is there but cannot be opened is not asked for again.
    GetMediaController()->loadFailed = true;
    click();
    EXPECT_EQ(1U, asked.size());
}

TEST(StartPanelClick, AsksForTheFileOnlyOfAKnownItemThatIsMissing) {
    StartPanelState missing;
    missing.itemsExist = true;
    missing.currentItem = true;
    missing.shortHash = true;
    EXPECT_TRUE(startPanelAsksForTheFile(missing));
    const std::pair<const char*, std::function<void(StartPanelState&)>> cases[] = {
        {"no items", [](StartPanelState& s) { s.itemsExist = false; }},
        {"media open", [](StartPanelState& s) { s.hasMedia = true; }},
        {"no current item", [](StartPanelState& s) { s.currentItem = false; }},
        {"downloading", [](StartPanelState& s) { s.downloading = true; }},
        {"no short hash", [](StartPanelState& s) { s.shortHash = false; }},
        {"failed to load", [](StartPanelState& s) { s.loadFailed = true; }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        StartPanelState state = missing;
        change(state);
        EXPECT_FALSE(startPanelAsksForTheFile(state));
    }
}

TEST_F(MainWindowStartUp, TakesItsStoredVolumeAndOutputDeviceSettings) {
    StoredPreferences stored;
    stored.set("volume", 37);
    stored.set("outputDeviceIndex", 2);
    stored.set("outputDeviceEnabled", true);
    stored.set("outputDeviceVideoLevels", 0);
    MainWindow window;
    EXPECT_EQ(37, window.volumeWidget->getVolume());
    const OutputDeviceSettings& device = GetOutputDeviceController()->settings;
    EXPECT_EQ(2, device.deviceIndex);
    EXPECT_TRUE(device.enabled);
    EXPECT_EQ(0, device.videoLevels);
    EXPECT_LT(position("preferences"), position("output device"));
}

TEST_F(MainWindowStartUp, PlaylistComboBoxOffersTheCurrentItemAndALocalFile) {
    MainWindow window;
    PlaylistComboBox* box = window.ui->playlistComboBox;
    EXPECT_TRUE(box->allowCurrentMovieIconEnabled());
    // The combo box is built at construction: two entries without an item, both for id -1.
    ASSERT_EQ(2, box->count());
    EXPECT_EQ(-1, box->itemData(0).toInt());
}

TEST_F(MainWindowStartUp, SubtitlesButtonListsTheVersionsTracks) {
    MainWindow window;
    QToolButton* button = window.ui->toolButton_subtitles;
    EXPECT_FALSE(button->isEnabled()) << "no tracks at start";
    EXPECT_EQ(nullptr, button->menu());

    Movie* movie = GetPlaylistController()->NewMovie("/nowhere/asset.mov");
    GetMediaController()->currentMovieId = movie->id;
    movie->subtitleTrackId = "t2";
    MireloInstance()->subtitles = {{SubtitleTranscription::Subtitle, "t1", "fr",
                                    "1\n00:00:00,000 --> 00:00:01,000\nBonjour\n"},
                                   {SubtitleTranscription::Transcription, "t2", "mi",
                                    "1\n00:00:00,000 --> 00:00:01,000\nKia ora\n"},
                                   {SubtitleTranscription::ClosedCaptions, "t3", "xx", ""}};
    window.UpdateSubtitleButton();
    ASSERT_TRUE(button->isEnabled());
    ASSERT_NE(nullptr, button->menu());
    const QList<QAction*> actions = button->menu()->actions();
    ASSERT_EQ(4, actions.size());
    EXPECT_EQ("French", actions[0]->text());
    EXPECT_EQ(QStringLiteral("Transcription - Māori"), actions[1]->text());
    EXPECT_EQ("Unknown", actions[2]->text());
    EXPECT_EQ("Subtitles Off", actions[3]->text());
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked()) << "the item's current track";
    EXPECT_FALSE(actions[3]->isCheckable());

    // Choosing a track parses its cues into the item; Subtitles Off empties them.
    actions[0]->trigger();
    EXPECT_EQ("t1", movie->subtitleTrackId);
    EXPECT_FALSE(movie->subtitleCues.isEmpty());
    EXPECT_TRUE(actions[0]->isChecked());
    actions[3]->trigger();
    EXPECT_TRUE(movie->subtitleTrackId.isEmpty());
    EXPECT_TRUE(movie->subtitleCues.isEmpty());
    EXPECT_FALSE(actions[0]->isChecked());

    // Without a current item the button is off again.
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    window.UpdateSubtitleButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(nullptr, button->menu());
}

TEST_F(MainWindowStartUp, AssetBrowserMovesBetweenItsWindowAndTheSidePanel) {
    MainWindow window;
    // Whether the side panel shows the browser depends on the window being on screen.
    window.QMainWindow::show();
    Sidebar* sidebar = window.ui->sidebar;
    MireloInstance()->authToken = "token";

    // Shown in the side panel, then the window is preferred: the window takes it over.
    window.ShowSidebar(true);
    sidebar->SetMireloBrowserVisible(true);
    sidebar->SetSidebarView(0);
    GetApplicationState()->preferredMireloBrowserUI = 1;
    window.SetupPreferredMireloBrowserUI();
    EXPECT_FALSE(sidebar->IsMireloBrowserVisible());
    EXPECT_TRUE(window.mireloBrowserDialog->isVisible());

    // And back: the window closes and the side panel shows the browser.
    window.ShowSidebar(false);
    GetApplicationState()->preferredMireloBrowserUI = 0;
    window.SetupPreferredMireloBrowserUI();
    EXPECT_FALSE(window.mireloBrowserDialog->isVisible());
    EXPECT_TRUE(sidebar->IsMireloBrowserVisible());
    EXPECT_TRUE(window.ui->sidebar->isVisibleTo(&window));
    EXPECT_EQ(0, sidebar->GetSidebarView());

    // Signed out, the side panel has no browser to show.
    MireloInstance()->authToken.clear();
    window.SetupPreferredMireloBrowserUI();
    EXPECT_FALSE(sidebar->IsMireloBrowserVisible());
}

TEST_F(MainWindowStartUp, WebViewsAreMadeOnTheIndexPageAndRenewedAtLogout) {
    MainWindow window;
    const char* const titles[] = {"File Picker", "Info", "Feedback", "Login"};
    std::vector<BrowserForm*> first;
    for (size_t view = 0; view < 4; ++view) {
        BrowserForm* form = window.browserForms[view].get();
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(titles[view], form->windowTitle());
        EXPECT_EQ(nullptr, form->parentWidget());
        EXPECT_TRUE(form->address().endsWith("/orvaneweb/index.html"));
        EXPECT_EQ(nullptr, form->webView()) << "no web engine until a page is loaded";
        first.push_back(form);
    }
    EXPECT_LT(position("dialogs"), position("browsers"));
    EXPECT_LT(position("browsers"), position("preferences"));

    for (size_t view = 0; view < 4; ++view) {
        window.browserForms[view]->show();
    }
    window.closeNotesAndInfoBrowserWindows(false);
    EXPECT_TRUE(window.browserForms[0]->isVisible());
    EXPECT_FALSE(window.browserForms[1]->isVisible());
    EXPECT_FALSE(window.browserForms[2]->isVisible());
    window.closeBrowserWindows(true);
    EXPECT_FALSE(window.browserForms[0]->isVisible());
    EXPECT_TRUE(window.browserForms[3]->isVisible()) << "the login view is not among them";

    window.closeOrvaneWindows();
    for (size_t view = 0; view < 4; ++view) {
        ASSERT_NE(nullptr, window.browserForms[view]);
        EXPECT_FALSE(window.browserForms[view]->isVisible());
    }
    window.DeleteBrowsers();
    EXPECT_EQ(nullptr, window.browserForms[0]);
    std::string script = "f()";
    window.runJavaScriptOnBrowser(0, script); // nothing to run it on, and no crash
    window.runJavaScriptOnBrowser(7, script);
}

TEST(BrowserFormAddress, TheApiKeyIsNeverShown) {
    const std::pair<const char*, const char*> cases[] = {
        {"file:///a/index.html#/browse?serverUrl=s&apiUser=u&apiKey=secret&component=c",
         "file:///a/index.html#/browse?serverUrl=s&apiUser=u&apiKey=******&component=c"},
        {"file:///a/index.html#/info?apiKey=k", "file:///a/index.html#/info?apiKey=*"},
        {"file:///a/index.html#/notes?apiKey=&x=1", "file:///a/index.html#/notes?apiKey=&x=1"},
        {"file:///a/index.html", "file:///a/index.html"},
        {"file:///a/index.html#/x?myapiKey=v", "file:///a/index.html#/x?myapiKey=v"},
    };
    for (const auto& [address, shown] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(shown, BrowserForm::DisplayedAddress(address));
    }
    std::string url = cases[0].first;
    std::string title = "File Picker";
    BrowserForm form(url, title);
    EXPECT_EQ(cases[0].second, form.urlTextEntry->text());
    EXPECT_EQ(cases[0].first, form.address()) << "the form keeps the real address to load";
}

} // namespace
