#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <map>

//! The tracking-service browser. Until its subsystem is built: a stand-in dialog (its one line and
//! a Close button) titled "Orvane Browser" with the state and members the client uses.
class OrvaneBrowserDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneBrowserDialog(QWidget* parent = nullptr);
    ~OrvaneBrowserDialog() override;

    //! The one window; null until its constructor has finished.
    static OrvaneBrowserDialog* instance;

    //! Refreshes the page shown from the client's records; counted until the pages are built.
    void updateUserInterface() { ++userInterfaceUpdates; }
    //! The status line's text; recorded until the pages are built.
    void showMessage(QString text, bool isError) {
        Q_UNUSED(isError);
        messages << text;
    }
    //! Reloads the page shown; counted until the pages are built.
    void fullUpdate() { ++fullUpdates; }
    //! The thumbnail cache's callback once a requested picture arrived; nothing until the
    //! pages are built.
    static void updateThumbnails() {}
    //! First page, offset 0.
    void ResetPages();
    //! No page shown, paging reset, nothing to go back to.
    void resetView();

    //! The page kind shown: 0 projects, 1 a project's versions, 2 the project menu, 3 review
    //! sessions, 4 a session's versions, 5 version lists, 6 a list's versions, 7 one version,
    //! 8 none.
    int currentView = 8;
    //! The result page shown (0 the first) and where each page starts.
    int currentPage = 0;
    std::map<int, int> pageOffsets{{0, 0}};

    int userInterfaceUpdates = 0;
    int fullUpdates = 0;
    QStringList messages;
};

//! The browser window; it must exist.
OrvaneBrowserDialog& TheOrvaneBrowserWindow();

//! "Updating..." on the browser's status line, while a query is out (when the window exists).
void showOrvaneBrowserUpdating();
//! The page rebuilt and the status line cleared, after a reply.
void refreshOrvaneBrowser();
