#pragma once

// The Flow browser window: the sign-in panel, the paged list of projects, playlists, sequences,
// shots and versions, and the version view, one shown at a time, with the browsing state and
// the history that Back walks.

#include "app/shotgun/shotgunpreviewnote.h"
#include "app/shotgun/shotgunsequence.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;
class ShotgunList;
class ShotgunLogin;
class ShotgunVersionView;

//! A view left, with the ids that were active then (the low 32 bits of a record's id).
struct ShotGunUILocation {
    int view = 0;
    int playlistId = -1;
    int projectId = -1;
    int sequenceId = -1;
    int shotId = -1;
};

//! Views: 0 projects, 1 versions, 2 the choice of versions, playlists or sequences, 3
//! sequences, 4 shots, 5 playlists, 6 one version, 7 sign-in.
class ShotgunBrowserWindow : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunBrowserWindow(QWidget* parent = nullptr);
    ~ShotgunBrowserWindow() override;

    //! The window, or null before it is made and after it is gone.
    static ShotgunBrowserWindow* instance;

    void SetView(int newView, bool addToHistory);
    void SetTitleForView(int forView);
    //! Back one step: the view left last, its list read again from page 1 without a search.
    void OnBack();
    //! Back to the signed-out start.
    void Reset();
    //! The outcome of a sign-in.
    void LoginSuccess(bool ok);
    //! The site is older than major.minor.
    void versionFailed(int major, int minor);
    //! The shown panel's status line: red for an error.
    void showMessage(const QString& text, bool isError);
    //! Refreshes the shown panel while the window is visible.
    void updateUserInterface();
    //! The thumbnail cache's callback: re-reads the shown panel's thumbnails at most once in a
    //! clock second, plus once more a second later.
    static void updateThumbnails();
    void SetActiveProject(ShotgunProject& project);
    void ResetActiveVersion();

    std::shared_ptr<ShotgunLogin> login;
    std::shared_ptr<ShotgunList> list;
    std::shared_ptr<ShotgunVersionView> versionView;
    std::int64_t lastThumbnailRefresh = 0;
    bool thumbnailRefreshScheduled = false;
    QVBoxLayout* rootVerticalLayout = nullptr;
    QWidget* currentWidget = nullptr;
    ShotgunVersion activeVersion;
    ShotgunProject activeProject;
    ShotgunPlayList activePlaylist;
    ShotgunSequence activeSequence;
    ShotgunShot activeShot;
    std::vector<ShotGunUILocation> history;
    int page = 1;
    int view = -1;

    //! What the Flow client asked of the window, oldest first ("LoginSuccess true", "Reset",
    //! "showMessage TEXT", "showMessage! TEXT" for an error, "updateUserInterface", ...): the
    //! tests' and the peer program's view of the client's calls.
    QStringList calls;

    //! The clock of the thumbnail throttle, seconds since the epoch (replaceable in tests).
    static std::function<double()> clock;

private:
    void refreshThumbnailsNow();
};

//! The main window's browser window (or the one a test made); null without either.
ShotgunBrowserWindow* TheShotgunBrowserWindow();
