#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class MireloCollection;
class PlaylistTable;
class QMouseEvent;

//! The asset-service browser panel inside the side panel. Until the browser is built: an empty
//! panel with exactly the members the side panel passes on to; it lists nothing, has no
//! playlist table and no collection tree, and remembers only what it was asked to show.
class MireloBrowserWidget : public QWidget {
    Q_OBJECT

public:
    explicit MireloBrowserWidget(QWidget* parent = nullptr);

    void UpdateUserInterface() {}
    void UpdateCollectionTree(MireloCollection*) {}
    void SelectCollectionInTree(QString&) {}
    void ClearCollectionTree() {}
    void UpdateView() {}
    void ClearSearch() {}
    void ShowStatusMessage(QString& text, QColor, int) { statusMessage = text; }
    //! Switches to the local files.
    void OpenLocalFileBrowser() { localFilesShown = true; }
    void UpdatePlaylistTable() {}
    void ShowMireloBrowserContextMenu(QMouseEvent*) {}
    bool IsPlayListVisible() { return false; }
    PlaylistTable* GetPlaylistTable() { return nullptr; }
    void ShowCollectionTree(bool show) { collectionTreeShown = show; }
    bool IsCollectionTreeVisible() { return false; }
    void UpdateAssetThumbnailsInCells() { ++thumbnailRefreshes; }
    void UpdateSearchAndPath() {}

    bool localFilesShown = false;
    bool collectionTreeShown = false;
    QString statusMessage;
    int thumbnailRefreshes = 0;
};
