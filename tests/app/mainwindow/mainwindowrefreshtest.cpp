#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/fakes/httpstestserver.h"

#include "app/dialogs/splashscreen.h"
#include "app/dialogs/timecodedialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistneighbours.h"
#include "app/colour/colourgluedialog.h"
#include "app/viewing/maskingdialog.h"

#include "ui_mainwindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QToolButton>

namespace {

using mainwindowtest::WindowTest;

StartPanelState withItem() {
    StartPanelState state;
    state.itemsExist = true;
    state.currentItem = true;
    state.shortHash = true;
    return state;
}

TEST(StartPanelTexts, FirstRuleThatAppliesChoosesTheText) {
    struct Case {
        const char* what;
        StartPanelState state;
        const char* background;
    };
    std::vector<Case> cases;
    {
        StartPanelState s = withItem();
        s.downloading = true;
        s.transferPercentage = 42;
        s.loadFailed = true; // downloading wins over a failed load
        cases.push_back({"downloading", s, "\nDownloading: 42%"});
    }
    {
        StartPanelState s = withItem();
        s.loadFailed = true;
        s.encrypted = true;
        cases.push_back({"encrypted", s, "Encrypted File"});
    }
    {
        StartPanelState s = withItem();
        s.sequenceItem = true;
        s.sequenceDownloading = true;
        s.loadFailed = true;
        s.allSequenceMembers = false;
        cases.push_back({"sequence downloading", s, "Downloading files for this sequence."});
    }
    {
        StartPanelState s = withItem();
        s.sequenceItem = true;
        s.loadFailed = true;
        s.allSequenceMembers = false;
        cases.push_back({"missing member", s, "Invalid sequence file, missing sequence member."});
    }
    {
        StartPanelState s = withItem();
        s.loadFailed = true;
        cases.push_back({"invalid file", s, "Invalid File"});
    }
    {
        StartPanelState s = withItem();
        s.sequenceItem = true;
        s.loadFailed = true; // every member there: an invalid file, not a missing member
        cases.push_back({"invalid sequence file", s, "Invalid File"});
    }
    cases.push_back({"unlocated", withItem(), "This movie is unlocated, click here to locate"});
    {
        StartPanelState s;
        s.itemsExist = true;
        cases.push_back({"no current item", s, "Add media to start playing"});
    }
    {
        StartPanelState s = withItem();
        s.shortHash = false;
        cases.push_back({"not loaded", s, "Media could not be loaded"});
    }
    {
        StartPanelState s;
        s.inSession = true; // a session with items still shows what the item needs
        s.itemsExist = true;
        s.currentItem = true;
        s.shortHash = true;
        cases.push_back({"items in a session", s, "This movie is unlocated, click here to locate"});
    }
    cases.push_back(
        {"empty", StartPanelState(), "Open a saved session or add media to start playing"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StartPanelTexts texts = startPanelTexts(c.state);
        EXPECT_FALSE(texts.showViewer);
        EXPECT_EQ(QString(c.background), texts.background);
        EXPECT_TRUE(texts.instruction.isEmpty());
    }

    // An empty playlist in a session offers its key; open media shows the viewer.
    StartPanelState session;
    session.inSession = true;
    session.sessionKey = "ab12cd";
    const StartPanelTexts key = startPanelTexts(session);
    EXPECT_EQ("Your session key is AB12CD", key.background);
    EXPECT_EQ("Give this key to whomever you would like to join this sync session.\nIf you "
              "require this key later, it is available at the bottom of this window.",
              key.instruction);
    // A file the back end refused with a reason shows it under "Invalid File".
    StartPanelState refused = withItem();
    refused.loadFailed = true;
    refused.loadFailedReason = "cut.otio: has no rate above zero";
    EXPECT_EQ("Invalid File", startPanelTexts(refused).background);
    EXPECT_EQ("cut.otio: has no rate above zero", startPanelTexts(refused).instruction);
    StartPanelState open = withItem();
    open.hasMedia = true;
    open.loadFailed = true;
    EXPECT_TRUE(startPanelTexts(open).showViewer);
}

TEST(TimelineStripVisibility, FollowsMediaStartPanelFullScreenAndPreferences) {
    struct Case {
        bool pdf, startPanel, fullScreen, show, showFullscreen;
        bool slider, widget;
    };
    const Case cases[] = {
        // PDF media or the start panel: the plain slider, hidden in full screen.
        {true, false, false, true, true, true, false},
        {true, false, true, true, true, false, false},
        {false, true, false, true, false, true, false},
        {false, true, true, true, true, false, false},
        // Full screen: the widget only when wanted there too.
        {false, false, true, true, true, false, true},
        {false, false, true, true, false, false, false},
        {false, false, true, false, true, false, false},
        // Otherwise the preference chooses.
        {false, false, false, true, false, false, true},
        {false, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pdf << c.startPanel << c.fullScreen << c.show << c.showFullscreen);
        const TimelineStripVisibility v =
            timelineStripVisibility(c.pdf, c.startPanel, c.fullScreen, c.show, c.showFullscreen);
        EXPECT_EQ(c.slider, v.containerAndSlider);
        EXPECT_EQ(c.widget, v.timelineWidget);
    }
}

TEST(PlaylistChangeScript, PassesTheIdAsAJsonStringLiteral) {
    const std::pair<std::string, std::string> cases[] = {
        {"v42", R"(playlistChange("v42"))"},
        {"", R"(playlistChange(""))"},
        {R"(a"b)", R"(playlistChange("a\"b"))"},
        {R"(x");alert(1);(")", R"(playlistChange("x\");alert(1);(\""))"},
        {R"(back\slash)", R"(playlistChange("back\\slash"))"},
        {"two\nlines", R"(playlistChange("two\nlines"))"},
        {"</script><b>", R"(playlistChange("\u003c/script\u003e\u003cb\u003e"))"},
    };
    for (const auto& [id, script] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(script, playlistChangeScript(id));
    }
}

class MainWindowRefresh : public WindowTest {
protected:
    //! A playlist item that is current, without open media.
    Movie* currentItem(const std::string& path) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        GetMediaController()->currentMovieId = movie->id;
        return movie;
    }
};

TEST_F(MainWindowRefresh, EmptyPlaylistShowsTheStartPanelAndNoTitle) {
    MainWindow window;
    window.updateUI();
    EXPECT_EQ(0, window.getRenderTarget());
    EXPECT_EQ("Open a saved session or add media to start playing",
              window.splashScreen->backgroundText());
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_FALSE(window.playIconShowsPause);
    EXPECT_FALSE(window.ui->toolButton_versions->isEnabled());
    EXPECT_FALSE(window.ui->toolButtonOrvaneInfo->isVisibleTo(&window));
}

TEST_F(MainWindowRefresh, AViewerShownForTheCommandLinesMovieStaysUntilTheCommandLineHasRun) {
    // Shown before the window for the command line's movie, the viewer outlives refreshes
    // until the start-up shot has run the command line; here it opened nothing, so the next
    // refresh shows the start panel.
    MainWindow window;
    window.showViewerForCommandLine();
    window.updateUI();
    EXPECT_EQ(1, window.getRenderTarget());
    EXPECT_TRUE(window._viewerAwaitsCommandLine);
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !window._viewerAwaitsCommandLine; }, 60000));
    window.updateUI();
    EXPECT_EQ(0, window.getRenderTarget());
    EXPECT_EQ("Open a saved session or add media to start playing",
              window.splashScreen->backgroundText());
}

TEST_F(MainWindowRefresh, TheViewerAskedForWithinAScriptsRunIsShownInATurnAfterIt) {
    // A script's run holds the event loop, and the viewer's show (its window made, mapped and
    // first drawn) would follow it with no wait for input between: the first add of a script
    // of a thousand had the window frozen for both. The start panel asked for before that turn
    // (the item gone again) keeps the viewer hidden.
    struct Case {
        const char* name;
        bool startPanelAskedAfterTheRun;
        int shown;
    };
    for (const Case c :
         {Case{"the viewer asked for", false, 1}, Case{"then the start panel", true, 0}}) {
        SCOPED_TRACE(c.name);
        MainWindow window;
        // The window's own refresh would ask for the start panel of the empty playlist.
        window.stopRefresh();
        {
            const playlistneighbours::GatheredRefreshes run;
            window.setRenderTarget(1);
            EXPECT_EQ(0, window.getRenderTarget()) << "shown within the run";
        }
        EXPECT_EQ(0, window.getRenderTarget()) << "shown in the turn that ended the run";
        if (c.startPanelAskedAfterTheRun) {
            window.setRenderTarget(0);
        }
        QElapsedTimer clock;
        clock.start();
        mirelo::test::waitUntil(
            [&] { return clock.elapsed() > 200 || 1 == window.getRenderTarget(); }, 20000);
        EXPECT_EQ(c.shown, window.getRenderTarget());
    }
    // Outside a run it is shown at once.
    MainWindow window;
    window.setRenderTarget(1);
    EXPECT_EQ(1, window.getRenderTarget());
}

TEST_F(MainWindowRefresh, StartPanelTellsWhatTheCurrentItemLacks) {
    MainWindow window;
    Movie* movie = currentItem("/nowhere/missing.mov");
    movie->SetHash("1a2b3c");
    window.updateUI();
    EXPECT_EQ("This movie is unlocated, click here to locate",
              window.splashScreen->backgroundText());

    GetMediaController()->loadFailed = true;
    window.updateUI();
    EXPECT_EQ("Invalid File", window.splashScreen->backgroundText());

    movie->encryptionStatus = 1;
    window.updateUI();
    EXPECT_EQ("Encrypted File", window.splashScreen->backgroundText());

    // While a load is in progress the refresh leaves everything as it was.
    window.uiRefreshStopped = true;
    movie->encryptionStatus = 0;
    window.updateUI();
    EXPECT_EQ("Encrypted File", window.splashScreen->backgroundText());
    window.uiRefreshStopped = false;

    // The item's tracking-service version shows the tracking-service buttons.
    movie->orvaneAssetVersionId = "4711";
    window.updateUI();
    EXPECT_TRUE(window.ui->toolButtonOrvaneInfo->isVisibleTo(&window));
    EXPECT_TRUE(window.ui->toolButtonOrvaneNotes->isVisibleTo(&window));
}

TEST_F(MainWindowRefresh, TimeDisplayShowsThePlaceholderOfTheTimeStyle) {
    MainWindow window;
    const char* const placeholders[] = {"- / -", "--:--:--", "--:--:--:--", "- + -"};
    for (int style = 0; style < 4; ++style) {
        GetApplicationState()->timeCodeStyle = style;
        window.updateUI();
        EXPECT_EQ(QString(placeholders[style]), window.ui->timeCodeToolButtonText->text());
    }
    // Another style leaves the text.
    GetApplicationState()->timeCodeStyle = 7;
    window.updateUI();
    EXPECT_EQ("- + -", window.ui->timeCodeToolButtonText->text());
}

TEST_F(MainWindowRefresh, GuestWithoutControlLosesTheControlActionsAndEditingDialogs) {
    MainWindow window;
    currentItem("/nowhere/shot.mov");
    window.UpdateMenuItems();
    for (const ActionContext& record : window.actionContextList) {
        if ("actionExport_OTIO_File" != record.actionName) {
            EXPECT_TRUE(window.menuAction(record.actionName)->isEnabled())
                << record.actionName.toStdString();
        }
    }
    window.colourGlueDialog->show();
    window.maskingDialog->show();

    // The permissions come from the host; then this user takes part as a guest.
    ApplicationState* state = GetApplicationState();
    state->SetGuestCanControl(false);
    state->SetGuestCanControlVolume(true);
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    vexa->owner = false;
    window.UpdateMenuItems();
    for (const ActionContext& record : window.actionContextList) {
        SCOPED_TRACE(record.actionName.toStdString());
        // With an item current only the control decides.
        EXPECT_EQ(!record.needsControl, window.menuAction(record.actionName)->isEnabled());
    }
    EXPECT_FALSE(window.ui->loopButton->isEnabled());
    EXPECT_TRUE(window.ui->toolButtonVolume->isEnabled()) << "volume has its own permission";
    EXPECT_FALSE(window.colourGlueDialog->isVisible());
    EXPECT_FALSE(window.maskingDialog->isVisible());
    // A guest may ask to become an owner.
    EXPECT_TRUE(window.menuAction("actionBecomeSessionOwner")->isEnabled());

    // Given control again (the host's permissions as they arrive), the guest gets the actions
    // back.
    state->effectiveGuestPermissions |= 1;
    window.UpdateMenuItems();
    EXPECT_TRUE(window.menuAction("actionAdd_Media")->isEnabled());
    EXPECT_TRUE(window.ui->loopButton->isEnabled());
}

TEST_F(MainWindowRefresh, MediaActionsNeedAnItemAndOtioExportASequence) {
    MainWindow window;
    window.UpdateMenuItems();
    EXPECT_FALSE(window.menuAction("actionFlip")->isEnabled());
    EXPECT_FALSE(window.menuAction("actionFullscreen")->isEnabled());
    EXPECT_TRUE(window.menuAction("actionAdd_Media")->isEnabled());

    Movie* movie = currentItem("/nowhere/single.mov");
    movie->flipped = true;
    movie->premultiplied = true;
    window.UpdateMenuItems();
    EXPECT_TRUE(window.menuAction("actionFlip")->isEnabled());
    EXPECT_TRUE(window.menuAction("actionFlip")->isChecked());
    EXPECT_FALSE(window.menuAction("actionFlop")->isChecked());
    EXPECT_TRUE(window.menuAction("actionPremultiplied")->isChecked());
    EXPECT_FALSE(window.menuAction("actionExport_OTIO_File")->isEnabled()) << "a single movie";

    Movie* member = GetPlaylistController()->NewMovie("/nowhere/member.mov");
    Movie* sequence = currentItem("/nowhere/sequence.otio");
    sequence->sequenceMembers = {member->id};
    window.UpdateMenuItems();
    EXPECT_TRUE(window.menuAction("actionExport_OTIO_File")->isEnabled());
}

TEST_F(MainWindowRefresh, TheMediaControllersDialogRefreshesReachTheShownDialog) {
    MainWindow window;
    Movie* movie = currentItem("/nowhere/offset.mov");
    window.ui->actionTimecode->trigger();
    TimeCodeDialog* dialog = TimeCodeDialog::instance();
    ASSERT_TRUE(dialog && dialog->isVisible());

    movie->timecodeOffset.mins = 30;
    RefreshForMedia("timecodeDialog");
    EXPECT_EQ(30, dialog->minutesBox()->value());

    // A hidden dialog is left as it is; it refreshes when it is opened.
    dialog->close();
    movie->timecodeOffset.mins = 12;
    EXPECT_TRUE(window.refreshStripAndMenus("timecodeDialog"));
    EXPECT_EQ(30, dialog->minutesBox()->value());
    EXPECT_FALSE(window.refreshStripAndMenus("noSuchRefresh"));

    // The window's own refreshes by name: the subtitle button follows the asset's tracks.
    EXPECT_FALSE(window.ui->toolButton_subtitles->isEnabled());
    MireloInstance()->subtitles = {{SubtitleTranscription::Subtitle, "t1", "fr", ""}};
    RefreshForMedia("subtitleButton");
    EXPECT_TRUE(window.ui->toolButton_subtitles->isEnabled());
    MireloInstance()->subtitles.clear();
}

} // namespace
