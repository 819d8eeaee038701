#pragma once

#include "app/orvane/orvanerecords.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class OrvaneList;
class OrvaneVersionView;
class Ui_OrvaneBrowserDialog;

//! A page to go back to: its kind, the list's search text, the result page and its offsets.
struct OrvaneUILocation {
    int view = 8;
    QString search;
    int page = 0;
    std::map<int, int> pageOffsets;
};

//! The tracking-service browser: one modeless window walking projects, a project's menu, its
//! versions, version lists and review sessions, the versions of a list or a session, and one
//! version in detail. It shows one of its two pages at a time, the paged list (`OrvaneList`) or
//! the version view (`OrvaneVersionView`), keeps the state the client's queries read and write,
//! and a stack of pages to go back to. It sends nothing itself: `fullUpdate` asks the client
//! for the current page's query, whose reply refreshes the window.
class OrvaneBrowserDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneBrowserDialog(QWidget* parent = nullptr);
    ~OrvaneBrowserDialog() override;

    //! The one window; null until its constructor has finished.
    static OrvaneBrowserDialog* instance;

    //! Shows page kind `view`; with `push` the page being left goes on the stack first.
    void SetView(int view, bool push);
    //! Back to the page on top of the stack: kind, result page, offsets and search text.
    void OnBack();
    //! No page shown, paging reset, nothing to go back to.
    void resetView();
    //! First page, offset 0.
    void ResetPages();
    void SetActiveProject(OrvaneProject& project);
    //! Runs the query of the list page shown; nothing on pages 2, 7 and 8.
    void fullUpdate();
    //! Rebuilds the page shown from the client's records; nothing while the window is hidden.
    void updateUserInterface();
    //! The status line of the page shown; an empty text clears it.
    void showMessage(QString text, bool isError);
    //! The thumbnail cache's callback: refreshes the page at most about once a second.
    static void updateThumbnails();
    //! The clock of that limit (seconds since the epoch); tests put their own.
    static std::function<double()>& clock();

    OrvaneList* listPage() const { return list.get(); }
    OrvaneVersionView* versionPage() const { return versionView.get(); }
    QWidget* shownPage() const { return currentWidget; }
    const std::vector<OrvaneUILocation>& backStack() const { return pageStack; }

    std::shared_ptr<OrvaneList> list;
    std::shared_ptr<OrvaneVersionView> versionView;
    qint64 lastThumbnailUpdate = 0;
    bool thumbnailUpdatePending = false;
    //! Version pages: 0 by status, 1 by name, 2 by date.
    int versionSortOrder = 0;
    //! Page 0: 0 active projects, 1 all.
    int projectsShowAll = 0;
    //! Page 5: 0 open lists, 1 all.
    int listsShowAll = 0;
    //! Page 3: 0 active sessions, 1 all.
    int reviewsShowAll = 0;
    //! The result page shown (0 the first) and where each page starts.
    int currentPage = 0;
    std::map<int, int> pageOffsets{{0, 0}};
    //! The version the version view shows.
    OrvaneMovie currentMovie;
    OrvaneProject activeProject;
    OrvaneListItem activeList;
    OrvaneReviewItem activeReview;
    //! The page kind shown: 0 projects, 1 a project's versions, 2 the project menu, 3 review
    //! sessions, 4 a session's versions, 5 version lists, 6 a list's versions, 7 one version,
    //! 8 none.
    int currentView = 8;
    //! How often a refresh was asked (replies are awaited by it).
    int userInterfaceUpdates = 0;

signals:
    //! A status text went to the page shown (or would have, with no page).
    void messageShown(const QString& text, bool isError);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshThumbnailsNow();

    Ui_OrvaneBrowserDialog* ui = nullptr;
    std::vector<OrvaneUILocation> pageStack;
    QWidget* currentWidget = nullptr;
};

//! The browser window; it must exist.
OrvaneBrowserDialog& TheOrvaneBrowserWindow();

//! "Updating..." on the browser's status line, while a query is out (when the window exists).
void showOrvaneBrowserUpdating();
//! The page rebuilt and the status line cleared, after a reply.
void refreshOrvaneBrowser();
