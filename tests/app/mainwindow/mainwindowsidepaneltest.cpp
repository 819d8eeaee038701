#include "app/mainwindow/mainwindow.h"

#include "app/annotations/noteswindow.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/servicehooks.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/playlist/playlistneighbours.h"
#include "app/sidepanel/sidebar.h"

#include "tests/fakes/httpstestserver.h"

#include "ui_mainwindow.h"
#include "ui_sidebar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

#include <functional>

namespace {

class MainWindowSidePanel : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
        GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
        GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
        window = std::make_unique<MainWindow>();
        window->ui->sidebar->hide();
        window->resize(1800, 1000);
        window->show();
        QApplication::processEvents();
        // A start with nothing to open makes the windows the first frame does not need in turns,
        // the side panel's contents last: the panel is used once they are made.
        ASSERT_TRUE(mirelo::test::waitUntil([this] { return window->getSidebar()->isBuilt(); }));
    }
    void TearDown() override {
        window.reset();
        GetServiceHooks().assetServiceSignedIn = nullptr;
    }

    static QWidget* assetBrowserWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "MireloBrowserDialog") {
                return widget;
            }
        }
        return nullptr;
    }

    int panelWidth() const { return window->ui->sidebarSplitter->sizes().at(1); }

    void saveScreenshot(const QString& name) {
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        QApplication::processEvents();
        window->grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + name);
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowSidePanel, ThePanelComesBackAtTheWidthItLastHad) {
    GetApplicationState()->sidebarRestoreSize = 700;
    window->ShowSidebar(true);
    EXPECT_EQ(panelWidth(), 700);
    EXPECT_EQ(window->ui->actionToggle_Sidebar->text(), "Hide Side Panel");

    // Hiding keeps the width the panel had, not the 0 a hidden widget reports.
    window->ShowSidebar(false);
    EXPECT_TRUE(window->ui->sidebar->isHidden());
    EXPECT_EQ(GetApplicationState()->sidebarRestoreSize, 700);
    EXPECT_EQ(window->ui->actionToggle_Sidebar->text(), "Show Side Panel");

    // A moved splitter is remembered, and showing the panel again gives it that width.
    window->ShowSidebar(true);
    QSplitter* splitter = window->ui->sidebarSplitter;
    splitter->setSizes({splitter->width() - 820, 820});
    window->on_sidebarSplitter_splitterMoved(0, 1);
    EXPECT_EQ(GetApplicationState()->sidebarRestoreSize, 820);
    window->ui->actionToggle_Sidebar->trigger();
    EXPECT_TRUE(window->ui->sidebar->isHidden());
    window->ui->actionToggle_Sidebar->trigger();
    EXPECT_FALSE(window->ui->sidebar->isHidden());
    EXPECT_EQ(panelWidth(), 820);
    saveScreenshot("sidepanel.png");
}

TEST_F(MainWindowSidePanel, ThePanelBuiltAfterTheFirstFrameOpensAsOneBuiltAtOnce) {
    // Built with the dialogs made after the first frame, while hidden, it opens on the view
    // the window's start chose (signed out: the inspector) with the tabs of a signed-out user.
    window->MakeDeferredDialogs();
    Sidebar* panel = window->getSidebar();
    ASSERT_TRUE(panel->isBuilt());
    EXPECT_TRUE(panel->isHidden());
    GetApplicationState()->sidebarRestoreSize = 700;
    window->ShowSidebar(true);
    EXPECT_EQ(panel->GetSidebarView(), 4);
    QString tabs;
    for (int i = 0; i < panel->ui->tabWidgets->count(); ++i) {
        if (panel->ui->tabWidgets->isTabVisible(i)) {
            tabs += QString::number(i);
        }
    }
    EXPECT_EQ(tabs, "1246");
    EXPECT_EQ(panel->minimumWidth(), 615);
    EXPECT_EQ(panelWidth(), 700);
    EXPECT_TRUE(panel->ui->treeViewInspector->isVisible());
    saveScreenshot("sidepanel_built_late.png");
}

TEST_F(MainWindowSidePanel, NotesOpenWhereThePreferenceSays) {
    GetApplicationState()->preferredNoteUI = 0;
    window->ui->actionNotes_2->trigger();
    EXPECT_FALSE(window->ui->sidebar->isHidden());
    EXPECT_EQ(window->ui->sidebar->GetSidebarView(), 2);
    EXPECT_FALSE(getNotesWindow()->isVisible());

    // With the comments window preferred the tool button toggles it; the action only opens it.
    GetApplicationState()->preferredNoteUI = 1;
    window->SetupPreferredNoteUI();
    EXPECT_NE(window->ui->sidebar->GetSidebarView(), 2);
    EXPECT_TRUE(getNotesWindow()->isVisible());
    window->ui->noteToolButton->click();
    EXPECT_FALSE(getNotesWindow()->isVisible());
    window->ui->noteToolButton->click();
    EXPECT_TRUE(getNotesWindow()->isVisible());
    window->ui->actionNotes_2->trigger();
    EXPECT_TRUE(getNotesWindow()->isVisible());

    // Back to the side panel: the window closes and the panel opens on the comments.
    GetApplicationState()->preferredNoteUI = 0;
    window->ui->sidebar->hide();
    window->SetupPreferredNoteUI();
    EXPECT_FALSE(getNotesWindow()->isVisible());
    EXPECT_FALSE(window->ui->sidebar->isHidden());
    EXPECT_EQ(window->ui->sidebar->GetSidebarView(), 2);
}

TEST_F(MainWindowSidePanel, AnAddedItemMakesNoCommentsWindowWhichFillsItselfWhenShown) {
    // An open's refresh of a comments window that does not exist makes none (a start with a
    // movie would build it, hidden, before its first frame).
    ResetNotesWindowForTests();
    playlistneighbours::refreshNotesWindow();
    EXPECT_FALSE(notesWindowExists());
    GetApplicationState()->preferredNoteUI = 1;
    window->ui->actionNotes_2->trigger();
    ASSERT_TRUE(notesWindowExists());
    EXPECT_TRUE(getNotesWindow()->isVisible());
    EXPECT_EQ(1, getNotesWindow()->refreshCount);
}

TEST_F(MainWindowSidePanel, FullScreenDropsTheFrameAndLeavingItRestoresIt) {
    GetApplicationState()->preferredNoteUI = 1;
    getNotesWindow()->show();
    QLayout* layout = window->ui->movieContainerWidget->layout();

    window->setWindowState(Qt::WindowFullScreen);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(window->ui->menuBar->isHidden());
    EXPECT_TRUE(window->ui->bannerWidget->isHidden());
    EXPECT_TRUE(window->ui->controlsContainer->isHidden());
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_FALSE(getNotesWindow()->isVisible());
    // The side panel stays hidden: neither its comments nor its asset browser show.
    EXPECT_FALSE(window->ui->sidebar->IsNotesVisible());
    EXPECT_FALSE(window->ui->sidebar->IsMireloBrowserVisible());
    saveScreenshot("fullscreen.png");

    window->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_FALSE(window->ui->menuBar->isHidden());
    EXPECT_FALSE(window->ui->bannerWidget->isHidden());
    EXPECT_FALSE(window->ui->controlsContainer->isHidden());
    EXPECT_EQ(layout->contentsMargins(), QMargins(12, 12, 0, 12));
    // Notes go back to the comments window, where the preference puts them.
    EXPECT_FALSE(window->ui->sidebar->IsNotesVisible());
    saveScreenshot("windowed.png");
}

TEST_F(MainWindowSidePanel, TheAssetBrowserMovesWhereThePreferenceSaysAndStaysOpen) {
    QWidget* browser = assetBrowserWindow();
    ASSERT_NE(browser, nullptr);
    Sidebar* sidebar = window->ui->sidebar;
    MireloInstance()->authToken = "token";

    // The window preferred: the playlist command opens it; the panel's browser goes there.
    GetApplicationState()->preferredMireloBrowserUI = 1;
    window->ui->actionPlaylist->trigger();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(sidebar->isHidden());
    browser->hide();
    window->ShowSidebar(true);
    sidebar->SetSidebarView(0);
    sidebar->SetMireloBrowserVisible(true);
    window->SetupPreferredMireloBrowserUI();
    EXPECT_FALSE(sidebar->IsMireloBrowserVisible());
    EXPECT_TRUE(browser->isVisible()) << "it was open in the panel, so it opens as a window";

    // The side panel preferred: leaving full screen puts the open browser into the panel.
    GetApplicationState()->preferredMireloBrowserUI = 0;
    window->ShowSidebar(false);
    window->setWindowState(Qt::WindowFullScreen);
    EXPECT_FALSE(sidebar->IsMireloBrowserVisible()) << "the panel is hidden";
    browser->show();
    window->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_TRUE(sidebar->IsMireloBrowserVisible());
    EXPECT_FALSE(sidebar->isHidden());
    EXPECT_EQ(sidebar->GetSidebarView(), 0);

    // And the playlist command opens the panel on the browser's local files.
    window->ShowSidebar(false);
    sidebar->SetSidebarView(2);
    window->ui->actionPlaylist->trigger();
    EXPECT_FALSE(sidebar->isHidden());
    EXPECT_EQ(sidebar->GetSidebarView(), 0);
    EXPECT_TRUE(sidebar->GetMireloBrowserWidget()->LocalFilesViewShown());
    EXPECT_FALSE(browser->isVisible());
}

// Signed out, the asset browser's tab is not there: the playlist commands open the panel on
// its own playlist tab, "Local Files", whichever tab it showed before.
TEST_F(MainWindowSidePanel, ThePlaylistCommandsOpenTheLocalFilesTab) {
    Sidebar* sidebar = window->ui->sidebar;
    auto* tabs = sidebar->findChild<QTabWidget*>("tabWidgets");
    ASSERT_NE(tabs, nullptr);
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Files > Show Local Files", [&] { window->ui->actionShow_Playlist->trigger(); }},
        {"Show Playlist", [&] { window->ui->actionPlaylist->trigger(); }},
        {"the playlist button", [&] { window->ui->playlistToolButton->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int before : {2, 4}) {
            window->ShowSidebar(true);
            sidebar->SetSidebarView(before);
            window->ShowSidebar(false);
            c.run();
            QApplication::processEvents();
            EXPECT_FALSE(sidebar->isHidden());
            EXPECT_EQ(1, sidebar->GetSidebarView());
            EXPECT_EQ("Local Files", tabs->tabText(tabs->currentIndex()).toStdString());
        }
    }
    saveScreenshot("local_files_tab.png");
    // Notes keep their own tab.
    window->ui->actionNotes_2->trigger();
    EXPECT_EQ("Comments", tabs->tabText(tabs->currentIndex()).toStdString());
}

} // namespace
