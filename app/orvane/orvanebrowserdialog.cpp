/*
 * Runs the browser window: it swaps a list page and a version page in one layout, keeps the paging
 * state and a stack for going back, and asks the client for data. SetView changes the page,
 * fullUpdate picks the query that fits currentView, and the reply ends in refreshOrvaneBrowser,
 * which redraws the page from the client's records. The query code reads currentPage and
 * pageOffsets through instance, so both must be right before fullUpdate is called. Thumbnail
 * updates come in on their own path and are limited by a clock and a timer.
 */
#include "app/orvane/orvanebrowserdialog.h"

#include "app/core/platform.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanelist.h"
#include "app/orvane/orvaneversionview.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_orvanebrowserdialog.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

OrvaneBrowserDialog* OrvaneBrowserDialog::instance = nullptr;

namespace {

// Having no main window counts as not closing.
bool mainWindowClosing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

// Rounded down, so two times are compared by the second they fall in and not by the exact span
// between them.
qint64 wholeSeconds() {
    return static_cast<qint64>(std::floor(OrvaneBrowserDialog::clock()()));
}

} // namespace

std::function<double()>& OrvaneBrowserDialog::clock() {
    static std::function<double()> now = [] { return timeOfDayInSeconds(); };
    return now;
}

OrvaneBrowserDialog::OrvaneBrowserDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_OrvaneBrowserDialog) {
    ui->setupUi(this);
    list = std::make_shared<OrvaneList>();
    versionView = std::make_shared<OrvaneVersionView>();
    list->hide();
    versionView->hide();
    setMinimumSize(610, 410);
    SetView(8, false);
    // Set only once both pages exist, because code that reaches the window through instance uses
    // them.
    instance = this;
    ResetPages();
}

OrvaneBrowserDialog::~OrvaneBrowserDialog() {
    // The pages leave the layout before the form goes, so neither is deleted twice.
    if (currentWidget) {
        ui->verticalLayout->removeWidget(currentWidget);
        currentWidget->setParent(nullptr);
    }
    delete ui;
    versionView.reset();
    list.reset();
    if (this == instance) {
        instance = nullptr;
    }
}

// With push, the page being left is saved with its paging before currentView changes, and paging
// starts afresh. Without push the paging is left for the caller to set. View 8 takes the old page
// out and puts none in, 7 shows the version page, and all other kinds share the list.
void OrvaneBrowserDialog::SetView(int view, bool push) {
    TheThumbnailCache()->clearPendingTasks();
    if (push) {
        OrvaneUILocation location;
        location.view = currentView;
        location.page = currentPage;
        location.pageOffsets = pageOffsets;
        if (currentWidget && currentWidget == list.get()) {
            location.search = list->getSearch();
        }
        pageStack.push_back(location);
        ResetPages();
    }
    currentView = view;
    if (currentWidget) {
        currentWidget->hide();
        ui->verticalLayout->removeWidget(currentWidget);
        currentWidget->setParent(nullptr);
    }
    if (8 == view) {
        return;
    }
    QWidget* page = nullptr;
    if (7 == view) {
        page = versionView.get();
    } else {
        // The list serves several kinds of page, so text typed on one must not filter the next.
        list->clearSearch();
        page = list.get();
    }
    page->setParent(this);
    ui->verticalLayout->addWidget(page);
    currentWidget = page;
    page->show();
    showMessage("", false);
    setMaximumSize(16777215, 16777215);
}

// Paging and search text are restored after SetView, which clears the list's text, and before
// fullUpdate, which builds its query from them. Going back to a page with offset 100 asks from 100
// again. On a page without a query the last call alone redraws it.
void OrvaneBrowserDialog::OnBack() {
    if (pageStack.empty()) {
        return;
    }
    const OrvaneUILocation location = pageStack.back();
    pageStack.pop_back();
    SetView(location.view, false);
    currentPage = location.page;
    pageOffsets = location.pageOffsets;
    if (currentWidget && currentWidget == list.get()) {
        QString search = location.search;
        list->setSearch(search);
    }
    fullUpdate();
    updateUserInterface();
}

void OrvaneBrowserDialog::ResetPages() {
    currentPage = 0;
    pageOffsets.clear();
    pageOffsets[0] = 0;
}

// The next showEvent finds view 8 and starts again with the projects.
void OrvaneBrowserDialog::resetView() {
    SetView(8, false);
    ResetPages();
    pageStack.clear();
}

void OrvaneBrowserDialog::SetActiveProject(OrvaneProject& project) {
    activeProject = project;
}

// The project query wants a yes or no, so 0 becomes "active only", while sessions and lists pass
// their number on unchanged. Search type 0 looks in names, any other type in status names.
void OrvaneBrowserDialog::fullUpdate() {
    if (!currentWidget || currentWidget != list.get()) {
        return;
    }
    QString search = list->getSearch();
    const bool byName = 0 == list->getSearchType();
    Orvane* client = OrvaneInstance();
    switch (currentView) {
        case 0:
            client->setupProjectList(0 == projectsShowAll, search);
            break;
        case 1:
            client->setupMoviesForProject(activeProject.id, search, byName, versionSortOrder);
            break;
        case 3:
            client->setupReviewList(activeProject.id, search, reviewsShowAll);
            break;
        case 4:
            client->setupMoviesForReview(activeReview.id);
            break;
        case 5:
            client->setupLists(activeProject.id, search, listsShowAll);
            break;
        case 6:
            client->setupMoviesForList(activeList.id, search, byName, versionSortOrder);
            break;
        default:
            break;
    }
}

void OrvaneBrowserDialog::updateUserInterface() {
    // Counted before the checks, so requests made while the window is hidden count too.
    ++userInterfaceUpdates;
    if (!isVisible() || !currentWidget) {
        return;
    }
    if (currentWidget == list.get()) {
        list->updateUserInterface();
    } else if (currentWidget == versionView.get()) {
        versionView->updateUserInterface();
    }
}

void OrvaneBrowserDialog::refreshThumbnailsNow() {
    if (currentWidget && currentWidget == list.get()) {
        list->updateThumbnails();
    } else if (currentWidget && currentWidget == versionView.get()) {
        versionView->updateUserInterface();
    }
}

// Redraws at once if the clock has reached a later second than that of the last redraw; otherwise
// one redraw is set for a second from now, and calls until then are covered by it. After a redraw
// at 10.9 a call at 11.1 redraws at once, but after one at 10.1 a call at 10.9 waits.
void OrvaneBrowserDialog::updateThumbnails() {
    OrvaneBrowserDialog* window = instance;
    if (!window || mainWindowClosing() || window->thumbnailUpdatePending) {
        return;
    }
    if (wholeSeconds() - window->lastThumbnailUpdate > 0) {
        window->refreshThumbnailsNow();
        window->lastThumbnailUpdate = wholeSeconds();
        return;
    }
    window->thumbnailUpdatePending = true;
    QTimer::singleShot(1000, QCoreApplication::instance(), [] {
        // Looked up again, because the window may be gone when the timer fires.
        OrvaneBrowserDialog* later = instance;
        if (!later || mainWindowClosing()) {
            return;
        }
        later->refreshThumbnailsNow();
        later->lastThumbnailUpdate = wholeSeconds();
        later->thumbnailUpdatePending = false;
    });
}

void OrvaneBrowserDialog::showMessage(QString text, bool isError) {
    if (currentWidget && currentWidget == list.get()) {
        list->showMessage(text, isError);
    } else if (currentWidget && currentWidget == versionView.get()) {
        versionView->showMessage(text, isError);
    }
    emit messageShown(text, isError);
}

void OrvaneBrowserDialog::showEvent(QShowEvent* event) {
    // A window that is hidden and shown again keeps its page; only one without a page starts over.
    if (8 == currentView) {
        SetView(0, false);
        Orvane* client = OrvaneInstance();
        client->setupUserId(false);
        // The filter combo shows the stored choice; the first list follows it.
        QString none;
        client->setupProjectList(0 == projectsShowAll, none);
        GetPlaylistController()->UpdateIntegrationFiles(false);
    }
    QDialog::showEvent(event);
}

OrvaneBrowserDialog& TheOrvaneBrowserWindow() {
    // Checked in debug builds only, so a caller that is not sure must test instance first.
    Q_ASSERT(OrvaneBrowserDialog::instance);
    return *OrvaneBrowserDialog::instance;
}

void showOrvaneBrowserUpdating() {
    if (OrvaneBrowserDialog* window = OrvaneBrowserDialog::instance) {
        window->showMessage(TranslationStrings::GetIntegrationsUpdateString(), false);
    }
}

// Response handlers call this once their records are complete; the cleared text takes away the
// message from showOrvaneBrowserUpdating.
void refreshOrvaneBrowser() {
    if (OrvaneBrowserDialog* window = OrvaneBrowserDialog::instance) {
        window->updateUserInterface();
        window->showMessage(QString(), false);
    }
}
