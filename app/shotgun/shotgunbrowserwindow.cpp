/*
 * Swaps the sign-in, list and version panels inside one dialog and passes the Flow client's calls
 * on to the panel on show. SetView makes each swap and records it in currentWidget, which
 * showMessage, updateUserInterface and refreshThumbnailsNow compare with the panels to pick a
 * receiver. The lists are not read here: LoginSuccess and OnBack ask the Shotgun client for them,
 * and its replies find the window through the static instance pointer. That pointer is set at the
 * end of construction and cleared on destruction, so callers must allow for null.
 */
#include "app/shotgun/shotgunbrowserwindow.h"

#include "app/core/platform.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunlist.h"
#include "app/shotgun/shotgunlogin.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/shotgun/shotgunversionview.h"

#include "app/shotgun/shotguncell.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

ShotgunBrowserWindow* ShotgunBrowserWindow::instance = nullptr;
std::function<double()> ShotgunBrowserWindow::clock = [] { return timeOfDayInSeconds(); };

namespace {

constexpr int fixedLoginWidth = 610;
constexpr int fixedLoginHeight = 410;
// Qt's largest widget size: as a maximum it lifts the limit that the sign-in panel sets.
constexpr int unlimited = 16777215;

// Without a main window the answer is false, so a browser window made on its own still refreshes.
bool mainWindowClosing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

// Dropping the fraction makes calls within one clock second compare equal: 12.1 and 12.9 both give
// 12.
std::int64_t wholeSeconds() {
    return static_cast<std::int64_t>(std::floor(ShotgunBrowserWindow::clock()));
}

// Ids that fit in an int pass unchanged, -1 included; a larger one loses its upper half, so
// 4294967301 becomes 5.
int low32(std::int64_t id) {
    return static_cast<int>(static_cast<std::uint32_t>(id));
}

void refreshOwnershipDialog() {
    MainWindow* window = getMainWindow();
    if (window && window->shotgunOwnershipChangeDialog &&
        window->shotgunOwnershipChangeDialog->isVisible()) {
        window->shotgunOwnershipChangeDialog->UpdateUserInterface();
    }
}

//! The menu entries that follow the sign-in (the Flow logout).
void updateMenus() {
    if (MainWindow* window = getMainWindow()) {
        window->UpdateMenuItems();
    }
}

} // namespace

ShotgunBrowserWindow::ShotgunBrowserWindow(QWidget* parent)
    : QDialog(parent) {
    flowcell::useResources();
    if (objectName().isEmpty()) {
        setObjectName("ShotgunBrowserWindow");
    }
    resize(640, 480);
    rootVerticalLayout = new QVBoxLayout(this);
    rootVerticalLayout->setObjectName("rootVerticalLayout");
    const QMargins margins = rootVerticalLayout->contentsMargins();
    rootVerticalLayout->setContentsMargins(0, 12, 0, margins.bottom());
    setWindowTitle(tr("Flow"));
    login = std::make_shared<ShotgunLogin>();
    list = std::make_shared<ShotgunList>();
    versionView = std::make_shared<ShotgunVersionView>();
    setMinimumSize(fixedLoginWidth, fixedLoginHeight);
    // The layout and all three panels must exist by now, because SetView puts one of them into the
    // layout.
    SetView(7, false);
    lastThumbnailRefresh = 0;
    thumbnailRefreshScheduled = false;
    instance = this;
}

ShotgunBrowserWindow::~ShotgunBrowserWindow() {
    // Replies and thumbnails that come later find no window.
    if (instance == this) {
        instance = nullptr;
    }
    if (currentWidget) {
        // addWidget made the panel a child of this window although a shared_ptr owns it. Clearing
        // the parent leaves the shared_ptr as its only owner.
        rootVerticalLayout->removeWidget(currentWidget);
        currentWidget->setParent(nullptr);
    }
}

void ShotgunBrowserWindow::SetTitleForView(int forView) {
    static const char* const suffixes[] = {QT_TR_NOOP(" - Projects"),
                                           QT_TR_NOOP(" - Versions"),
                                           QT_TR_NOOP(" - Versions, Playlists, or Sequences"),
                                           QT_TR_NOOP(" - Sequences"),
                                           QT_TR_NOOP(" - Shots"),
                                           QT_TR_NOOP(" - Playlists"),
                                           QT_TR_NOOP(" - Version")};
    QString title = QStringLiteral("Flow");
    // The range check keeps the index inside the seven suffixes; the sign-in, view 7, is titled
    // plain "Flow".
    if (forView >= 0 && forView <= 6) {
        title += tr(suffixes[forView]);
    }
    setWindowTitle(title);
}

void ShotgunBrowserWindow::SetView(int newView, bool addToHistory) {
    TheThumbnailCache()->clearPendingTasks();
    SetTitleForView(newView);
    // Leaving the choice view drops the selections below the project, so a playlist, sequence or
    // shot has to be made active after this call, not before it. It also runs before the history
    // entry is written, which then holds cleared ids next to the project's.
    if (2 == view) {
        ResetActiveVersion();
        activePlaylist = ShotgunPlayList();
        activeShot = ShotgunShot();
        activeSequence = ShotgunSequence();
    }
    if (addToHistory) {
        // This records the view being left, so it must come before view changes: going from 3 to 4
        // stores 3.
        history.push_back({view, low32(activePlaylist.id), low32(activeProject.id),
                           activeSequence.id, activeShot.id});
    }
    view = newView;
    if (currentWidget) {
        // removeWidget only takes the panel out of the layout; it stays a child of the window and
        // would remain visible unless hidden.
        currentWidget->hide();
        rootVerticalLayout->removeWidget(currentWidget);
    }
    QWidget* panel = nullptr;
    if (7 == view) {
        panel = login.get();
        // The constructor set the same size as the minimum, so the window cannot be resized while
        // signing in.
        setMaximumSize(fixedLoginWidth, fixedLoginHeight);
    } else if (6 == view) {
        panel = versionView.get();
        setMaximumSize(unlimited, unlimited);
    } else {
        list->clearSearch();
        panel = list.get();
        setMaximumSize(unlimited, unlimited);
    }
    rootVerticalLayout->addWidget(panel);
    panel->show();
    currentWidget = panel;
    if (7 == view) {
        // Typing starts at the site.
        login->shotgunServer->setFocus();
    }
}

// The entry is popped and SetView is told not to add one, so going back never records a step of
// its own. The stored ids go straight into the client's request; views 2, 6 and 7 ask for no list.
void ShotgunBrowserWindow::OnBack() {
    if (history.empty()) {
        return;
    }
    const ShotGunUILocation back = history.back();
    history.pop_back();
    SetView(back.view, false);
    page = 1;
    Shotgun* client = ShotgunInstance();
    // SetupVersionList takes its owner by non-const reference, so a named object is needed even
    // when there is none.
    ShotgunEntity noOwner;
    switch (back.view) {
        case 0:
            client->SetupProjectList(QString(), 1);
            break;
        case 1:
            client->SetupVersionList(back.projectId, back.playlistId, back.shotId, QString(),
                                     noOwner, -1, 1);
            break;
        case 3:
            client->SetUpSequences(back.projectId, QString(), 1);
            break;
        case 4:
            client->SetupShotList(back.projectId, back.sequenceId, QString(), 1);
            break;
        case 5:
            client->SetupPlayLists(back.projectId, QString(), 1);
            break;
        default:
            break;
    }
    updateUserInterface();
}

void ShotgunBrowserWindow::Reset() {
    calls << QStringLiteral("Reset");
    page = 1;
    SetView(7, false);
    history.clear();
    activeProject = ShotgunProject();
    ResetActiveVersion();
    activePlaylist = ShotgunPlayList();
    activeShot = ShotgunShot();
    activeSequence = ShotgunSequence();
    updateUserInterface();
    updateMenus();
}

void ShotgunBrowserWindow::LoginSuccess(bool ok) {
    calls << (ok ? QStringLiteral("LoginSuccess true") : QStringLiteral("LoginSuccess false"));
    if (ok) {
        page = 1;
        Shotgun* client = ShotgunInstance();
        client->SetupStatusList();
        client->SetupProjectList(QString(), 1);
        SetView(0, false);
        login->reset();
        refreshOwnershipDialog();
        // The projects come in front of the person, however the sign-in ended (a code's box
        // closing over the main window among them).
        if (isVisible()) {
            raise();
            activateWindow();
        }
    } else {
        // On failure the view is left as it is. The message goes directly to the sign-in panel
        // after its reset, so the reset cannot wipe it and another panel on show does not receive
        // it.
        login->reset();
        login->showMessage(TranslationStrings::GetShotgunConnectionErrorString(), true);
    }
    if (getMainWindow()) {
        GetPlaylistController()->UpdateIntegrationFiles(false);
    }
    updateMenus();
}

void ShotgunBrowserWindow::versionFailed(int major, int minor) {
    calls << QStringLiteral("versionFailed %1.%2").arg(major).arg(minor);
    login->reset();
    login->showMessage(TranslationStrings::GetShotgunVersionErrorString(), true);
}

void ShotgunBrowserWindow::showMessage(const QString& text, bool isError) {
    // The call is logged even if the window is hidden, and unlike updateUserInterface the text is
    // still handed to the panel.
    calls << (isError ? QStringLiteral("showMessage! ") : QStringLiteral("showMessage ")) + text;
    if (currentWidget == list.get()) {
        list->showMessage(text, isError);
    } else if (currentWidget == login.get()) {
        login->showMessage(text, isError);
    } else if (currentWidget == versionView.get()) {
        versionView->showMessage(text, isError);
    }
}

void ShotgunBrowserWindow::updateUserInterface() {
    // Logged before the visibility test, so calls also lists requests that redraw nothing.
    calls << QStringLiteral("updateUserInterface");
    if (!isVisible()) {
        return;
    }
    if (currentWidget == list.get()) {
        list->updateUserInterface();
    } else if (currentWidget == login.get()) {
        login->updateUserInterface();
    } else if (currentWidget == versionView.get()) {
        versionView->updateUserInterface();
    }
}

// The sign-in panel is left out and simply ignores the request.
void ShotgunBrowserWindow::refreshThumbnailsNow() {
    if (currentWidget == list.get()) {
        list->updateThumbnails();
    } else if (currentWidget == versionView.get()) {
        versionView->updateThumbnails();
    }
}

// With the last refresh in second 100, a call at 100.4 is too early and starts a timer; further
// calls return at once until it fires at about 101.4 and refreshes for all of them. A call in
// second 101 with no timer pending refreshes immediately.
void ShotgunBrowserWindow::updateThumbnails() {
    ShotgunBrowserWindow* window = instance;
    if (!window || mainWindowClosing() || window->thumbnailRefreshScheduled) {
        return;
    }
    if (wholeSeconds() > window->lastThumbnailRefresh) {
        window->refreshThumbnailsNow();
        window->lastThumbnailRefresh = wholeSeconds();
        return;
    }
    window->thumbnailRefreshScheduled = true;
    QTimer::singleShot(1000, qApp, [] {
        // The instance is read again instead of being captured, because the window may have been
        // destroyed during the wait.
        ShotgunBrowserWindow* later = instance;
        if (!later) {
            return;
        }
        // Cleared even when the main window is closing; left set, it would block every later
        // request.
        later->thumbnailRefreshScheduled = false;
        if (!mainWindowClosing()) {
            later->refreshThumbnailsNow();
            later->lastThumbnailRefresh = wholeSeconds();
        }
    });
}

void ShotgunBrowserWindow::SetActiveProject(ShotgunProject& project) {
    activeProject = project;
    ShotgunInstance()->SetupSchemaForProject(static_cast<int>(project.id));
}

void ShotgunBrowserWindow::ResetActiveVersion() {
    activeVersion = ShotgunVersion();
}

ShotgunBrowserWindow* TheShotgunBrowserWindow() {
    return ShotgunBrowserWindow::instance;
}
