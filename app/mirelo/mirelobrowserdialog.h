#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class MireloBrowserWidget;
class MireloCollection;
class PlaylistTable;
class QMouseEvent;
class Ui_MireloBrowserDialog;

//! The asset browser's own window, used instead of the side panel's while
//! "preferredMireloBrowserUI" is not 0: one browser panel ("mireloBrowserWidget"), to which
//! every operation passes, plus showing itself, the share button's refresh and a
//! once-a-second throttle of the thumbnail refreshes. The main window makes the one instance.
class MireloBrowserDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloBrowserDialog(QWidget* parent = nullptr);
    ~MireloBrowserDialog() override;

    static MireloBrowserDialog* instance;
    //! Test only: the whole seconds of the clock the throttle reads; empty reads the time.
    static std::function<int64_t()> thumbnailClock;

    MireloBrowserWidget* browser() const;

    //! The panel's refresh, then the main window's share button.
    void UpdateUserInterface();
    void ShowAndUpdate();
    //! The panel's path line, only while the window is shown.
    void UpdateSearchAndPathMirelo();
    //! The thumbnail cache's callback: refreshes the window's cells at most once a whole
    //! second, a burst folded into one refresh a second later.
    static void UpdateThumbnails();

    void UpdateCollectionTree(MireloCollection* node);
    void UpdateAssetThumbnailsInCells();
    void ClearSearch();
    void UpdateView();
    void ShowStatusMessage(QString& text, QColor colour, int seconds);
    void SelectCollectionInTree(QString& collectionId);
    void ClearCollectionTree();
    bool IsPlayListVisible();
    void UpdatePlaylistTable();
    void ShowMireloBrowserContextMenu(QMouseEvent* event);
    PlaylistTable* GetPlaylistTable();
    void ShowCollectionTree(bool show);
    bool IsCollectionTreeVisible();

    int64_t lastThumbnailUpdate = 0;
    bool thumbnailUpdatePending = false;

public slots:
    //! Shows and raises the window on its local-files view; the main window calls it by name.
    void OpenLocalFileBrowser();

private:
    Ui_MireloBrowserDialog* ui = nullptr;
};

//! The one browser window; it must exist.
MireloBrowserDialog* TheMireloBrowserWindow();

//! The local-files view of the browser in use.
void OpenLocalFilesInBrowserInUse();
