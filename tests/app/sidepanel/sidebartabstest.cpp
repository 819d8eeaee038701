/*
 * Tests which tabs the side panel shows, which one is in front, and what a hidden panel still
 * does, along with the tab widths, the form and the resources. Sign-in, the opened share and
 * preferredNoteUI are plain shared values; they take effect on the tabs when UpdateUserInterface
 * runs on a visible panel. Views are numbered by tab index, from 0 for the assets to 6 for the
 * audio channels. The last test also covers the panel's lifetime, since other modules reach it
 * through a static pointer.
 */
#include "tests/app/sidepanel/sidebartestsupport.h"

#include "app/core/applicationcontroller.h"
#include "app/media/medianeighbours.h"
#include "app/playlist/playlistneighbours.h"
#include "app/sidepanel/fixedtabwidget.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>

//! The indices of the visible tabs, as digits.
static QString visibleTabs(Sidebar* panel) {
    QString tabs;
    // Tab indices here are single digits, so the string is unambiguous: "046" means tabs 0, 4 and
    // 6.
    for (int i = 0; i < panel->ui->tabWidgets->count(); ++i) {
        if (panel->ui->tabWidgets->isTabVisible(i)) {
            tabs += QString::number(i);
        }
    }
    return tabs;
}

TEST_F(SidebarTest, TabsFollowSignInShareAndWhereCommentsAreWritten) {
    // One combination of sign-in, share and comment setting, with the tabs and the front view
    // expected after a single update.
    struct Case {
        bool signedIn;
        const char* share; // "" none, else the shared object type
        int preferredNoteUI;
        int startView;
        const char* tabs;
        int view;
    };
    // Three patterns run through the table: tab 2 is missing wherever preferredNoteUI is 1, tab 3
    // appears only for a signed-in user without a share, and tab 5 never appears. Where the start
    // view is hidden, another takes over: with a shared asset and no comments page, starting from
    // 0 ends at 4.
    const Case cases[] = {
        // No share: the playlist shows; assets and shares only for a signed-in user. Hiding
        // the current assets tab leaves the tab widget on the next one.
        {false, "", 0, 0, "1246", 1},
        {false, "", 1, 0, "146", 1},
        {false, "", 0, 1, "1246", 1},
        {true, "", 0, 0, "012346", 0},
        {true, "", 1, 1, "01346", 1},
        // A shared collection: the asset browser instead of the playlist and the shares.
        {false, "collections", 0, 0, "0246", 0},
        {false, "collections", 0, 1, "0246", 0},
        {true, "collections", 1, 1, "046", 0},
        // A shared asset: nothing to browse; the comments, or the inspector without them.
        {false, "assets", 0, 0, "246", 2},
        {false, "assets", 1, 1, "46", 4},
        {true, "assets", 0, 1, "246", 2},
        {true, "assets", 1, 0, "46", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("signed in %1, share '%2', preferredNoteUI %3, from view %4")
                         .arg(c.signedIn)
                         .arg(c.share)
                         .arg(c.preferredNoteUI)
                         .arg(c.startView)
                         .toStdString());
        // Sign-in and share from the previous case are dropped before the new panel is built, so
        // that each case starts from the same state.
        ResetMireloForTests();
        GetApplicationState()->preferredNoteUI = 0;
        panel = std::make_unique<Sidebar>();
        panel->show();
        // Every tab can be chosen before the rules apply.
        for (int i = 0; i < 7; ++i) {
            panel->ui->tabWidgets->setTabVisible(i, true);
        }
        panel->ui->tabWidgets->setCurrentIndex(c.startView);
        Mirelo* mirelo = MireloInstance();
        mirelo->authToken = c.signedIn ? "token" : "";
        // Looks at the first character: for "" that is the terminating zero, so no share is set
        // up.
        if (*c.share) {
            mirelo->shareAuthToken = "share-token";
            mirelo->sharedObjectType = c.share;
        }
        // Set only now, after the panel was built with 0, so that the update below has to react to
        // the change.
        GetApplicationState()->preferredNoteUI = c.preferredNoteUI;
        panel->UpdateUserInterface();
        EXPECT_EQ(visibleTabs(panel.get()), c.tabs);
        EXPECT_EQ(panel->GetSidebarView(), c.view);
    }
}

TEST_F(SidebarTest, AHiddenPanelRefreshesNothingButStillAsksForSharesOnTheirTab) {
    panel->SetSidebarView(2);
    // Taken while the comments page is in front, to compare with after the panel is hidden.
    const int rebuilds = panel->notesRebuilds;
    const QString tabs = visibleTabs(panel.get());
    panel->hide();
    // On a visible panel signing in would add tabs 0 and 3, as the table above shows, so unchanged
    // tabs prove that the update was skipped.
    MireloInstance()->authToken = "token";
    panel->UpdateUserInterface();
    EXPECT_EQ(visibleTabs(panel.get()), tabs) << "not even the tabs change";
    EXPECT_EQ(panel->notesRebuilds, rebuilds);

    // Asking for the first page starts a new list, gathered apart from the one shown, which
    // stays until the last page is in; the request goes nowhere that answers.
    Mirelo* mirelo = MireloInstance();
    mirelo->userRoles.insert("can_read_shares");
    mirelo->sessionBaseUrl = "http://127.0.0.1:1";
    mirelo->shares.resize(1);
    // A single entry put in as a marker: a new request for the first page empties this list, while
    // the displayed list keeps its own entry.
    mirelo->sharesArriving.resize(1);
    panel->SetSidebarView(3);
    EXPECT_EQ(panel->GetSidebarView(), 3);
    EXPECT_EQ(visibleTabs(panel.get()), tabs);
    EXPECT_TRUE(mirelo->sharesArriving.empty());
    EXPECT_EQ(mirelo->shares.size(), 1U);
    // Every switch to the shares asks for the first page again.
    mirelo->sharesArriving.resize(1);
    panel->SetSidebarView(4);
    // The marker is still there, so switching to the inspector asked for nothing; only the switch
    // back to the shares clears it.
    EXPECT_EQ(mirelo->sharesArriving.size(), 1U);
    panel->SetSidebarView(3);
    EXPECT_TRUE(mirelo->sharesArriving.empty());
}

TEST_F(SidebarTest, LeavingTheAssetsOrTheCommentsMovesToTheInspector) {
    MireloInstance()->authToken = "token";
    panel->SetSidebarView(3);
    // Asking for the browser does not move the user away from the shares. Closing it does, even
    // though the shares and not the assets were in front.
    panel->SetMireloBrowserVisible(true);
    EXPECT_EQ(panel->GetSidebarView(), 3);
    panel->SetMireloBrowserVisible(false);
    EXPECT_EQ(panel->GetSidebarView(), 4);
    panel->SetSidebarView(2);
    EXPECT_TRUE(panel->IsNotesVisible());
    panel->SetSidebarNotesVisible(false);
    EXPECT_EQ(panel->GetSidebarView(), 4);
    EXPECT_TRUE(panel->IsInspectorVisible());
    panel->SetSidebarView(1);
    panel->SetSidebarNotesVisible(false);
    EXPECT_EQ(panel->GetSidebarView(), 1) << "only the comments page is left";
}

TEST_F(SidebarTest, BackspaceInThePlaylistDeletesOnlyWhenTheUserMayControl) {
    Movie* first = item("/media/a.mov");
    item("/media/b.mov");
    panel->SetSidebarView(1);
    fillTable();
    selectRows({0});
    auto press = [this] {
        // The event is sent directly to the panel and handled before sendEvent returns, so it can
        // live on the stack and its effects can be checked at once.
        QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_Backspace, Qt::NoModifier);
        return QApplication::sendEvent(panel.get(), &key);
    };

    // A guest of a sync session who may not control it.
    GetApplicationState()->SetGuestCanControl(false);
    GetApplicationHooks().inSession = [] { return true; };
    GetApplicationHooks().isSessionHost = [] { return false; };
    GetServiceHooks().messageBoxWithCheckBox = [](const QString&, const QString&, const QString&,
                                                  bool) { return false; };
    const bool refusedResult = press();
    EXPECT_TRUE(GetPlaylistController()->MovieIndexIsValid(first->id));

    // Only the session ends here; guest control is still off. Outside a session that setting must
    // not stop the user from deleting.
    GetApplicationHooks().inSession = [] { return false; };
    // Kept because the movie is gone once the key has been handled.
    const unsigned int firstId = first->id;
    const bool allowedResult = press();
    EXPECT_FALSE(GetPlaylistController()->MovieIndexIsValid(firstId));
    EXPECT_EQ(GetPlaylistController()->GetPlaylistOrder().size(), 1U);
    // Both go on to the widget's own handling, which answers the same.
    EXPECT_EQ(refusedResult, allowedResult);
    GetServiceHooks().messageBoxWithCheckBox = nullptr;

    // Outside the playlist nothing is deleted.
    panel->SetSidebarView(4);
    fillTable();
    selectRows({0});
    press();
    EXPECT_EQ(GetPlaylistController()->GetPlaylistOrder().size(), 1U);
}

TEST(SidebarTabs, ATabIsItsTextPlusFortyAndTwentyMoreWithAnIcon) {
    FixedTabWidget tabs;
    tabs.addTab(new QWidget, "Comments");
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    tabs.addTab(new QWidget, QIcon(pixmap), "Comments");
    tabs.resize(600, 200);
    tabs.show();
    // Lets the shown widget finish its layout before the tab rectangles are measured.
    QApplication::processEvents();
    // Measured in the tab bar's own font, so the test does not depend on the system's font. If the
    // text were 70 wide, the tabs would be 110 and, with the icon, 130.
    const int advance = QFontMetrics(tabs.tabBar()->font()).horizontalAdvance("Comments");
    EXPECT_EQ(tabs.tabBar()->tabRect(0).width(), advance + 40);
    EXPECT_EQ(tabs.tabBar()->tabRect(1).width(), advance + 60);
    EXPECT_FALSE(tabs.tabBar()->expanding());
    EXPECT_EQ(tabs.tabBar()->elideMode(), Qt::ElideNone);
}

TEST(SidebarResources, EveryPictureThePanelNamesLoads) {
    for (const char* path : {":/Resources/search.svg", ":/Resources/send.svg",
                             ":/Resources/copy.svg", ":/Resources/GenericNetworkIcon.png"}) {
        SCOPED_TRACE(path);
        // Both ways of loading are tried because Qt draws SVG files through one plugin for images
        // and another for icons, and either can be absent on its own.
        EXPECT_FALSE(QImage(path).isNull());
        EXPECT_FALSE(QIcon(path).pixmap(24, 24).isNull());
    }
}

TEST_F(SidebarTest, TheFormIsAsTheViewsNeedIt) {
    Ui_Sidebar* ui = form();
    const QStringList texts = {"Assets",    "Local Files", "Comments",      "My Shares",
                               "Inspector", "Annotations", "Audio Channels"};
    // The order matters beyond the labels: SetSidebarView and the tests use these positions as
    // view numbers, for example 4 for the inspector.
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(ui->tabWidgets->tabText(i), texts[i]);
    }
    EXPECT_FALSE(ui->tabWidgets->isTabVisible(5)) << "the annotations tab stays hidden";
    EXPECT_TRUE(ui->comboBoxGroups->isHidden());
    // The share list therefore opens showing active shares only; index 0 would show all of them.
    EXPECT_EQ(ui->comboBox_shareFilter->currentIndex(), 1);
    EXPECT_EQ(ui->tableWidgetAnnotations->columnCount(), 5);
    EXPECT_EQ(ui->tableWidgetAnnotations->horizontalHeaderItem(2)->text(), "Frame");
    EXPECT_TRUE(panel->GetPlaylistTable()->sidebarTable);
    const QList<QAction*> copy = ui->pushButton_inspectorCopyValues->menu()->actions();
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy[0]->text(), "Copy values only");
    EXPECT_EQ(copy[1]->text(), "Copy name and values");
    EXPECT_EQ(panel->annotationTableMenu->title(), "DisplayStore Context Menu");
    // The playlist, media and annotation code reach the panel while it lives.
    EXPECT_EQ(Sidebar::current(), panel.get());
    EXPECT_EQ(playlistneighbours::sidebarPlaylistTable(), panel->GetPlaylistTable());
    // A value other than 0, so that the answer from the panel differs from the one given without a
    // panel.
    panel->annotationTableFilter = 2;
    EXPECT_EQ(2, medianeighbours::SidebarAnnotationsFilter());
    // Destroying the panel must also clear the static pointer. The other modules then get null or
    // 0 instead of reaching a deleted panel.
    panel.reset();
    EXPECT_EQ(nullptr, Sidebar::current());
    EXPECT_EQ(nullptr, playlistneighbours::sidebarPlaylistTable());
    EXPECT_EQ(0, medianeighbours::SidebarAnnotationsFilter());
}
