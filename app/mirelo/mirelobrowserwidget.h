#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class MireloCollection;
class PlaylistTable;
class QMenu;
class QMouseEvent;
class QTimer;
class QTreeWidgetItem;
class Ui_MireloBrowserWidget;

//! The asset-service browser panel: the collection tree on the left; on the right the listed
//! page of assets with paging, or the playlist's local files with their manage-media menu; the
//! search field and path line on top, a status line at the bottom. It lives twice, on the side
//! panel's assets view and in the browser window; both are browser 0 of the client.
class MireloBrowserWidget : public QWidget {
    Q_OBJECT

public:
    explicit MireloBrowserWidget(QWidget* parent = nullptr);
    ~MireloBrowserWidget() override;

    //! The id and text of the tree's local-files item; no service id can take this form.
    static const QString localFilesId;

    // The collection tree.
    void ClearCollectionTree();
    //! Merges a collection's children into its item (found by title and id).
    void UpdateCollectionTree(MireloCollection* collection);
    //! Makes the item carrying the id current; the last match wins.
    void SelectCollectionInTree(QString& collectionId);
    //! After a navigation to `failed` failed: that folder closed, the one shown (`shown`, the
    //! root when empty) selected again.
    void RestoreCollectionTree(const QString& failed, const QString& shown);
    bool IsCollectionTreeVisible();
    void ShowCollectionTree(bool show);
    static bool CollectionExistsInTreeItem(QTreeWidgetItem* item, const QString& collectionId);

    // Search, paging and the asset view.
    //! Empties the search field without starting a search.
    void ClearSearch();
    void UpdateSearchAndPath();
    void UpdateView();
    void PerformSearch(int page);
    //! Rebuilds the panel from the client's state; nothing while the panel is hidden.
    void UpdateUserInterface();
    void ShowAndUpdate();
    void ShowStatusMessage(QString& text, QColor colour, int seconds);
    void UpdateAssetThumbnailsInCells();
    bool EnableAddCollectionButton();

    // The local-files view.
    void OpenLocalFileBrowser();
    bool IsPlayListVisible();
    //! The panel is on its local-files view, shown on screen or not.
    bool LocalFilesViewShown() const;
    PlaylistTable* GetPlaylistTable();
    void UpdatePlaylistTable();
    void ShowMireloBrowserContextMenu(QMouseEvent* event);
    void SetupMireloBrowserManageMediaMenu(QMenu* menu);
    void FreeMireloBrowserMenuActions(QMenu* menu);
    void FreeMireloBrowserPopupMenu();
    //! The search text split into the local-files filter terms ("playlistFilterType").
    static QList<QString> LocalFilesSearchTerms(const QString& text);
    //! The items of the selected local-files rows, in selection order.
    std::vector<unsigned int> SelectedLocalItems();

    Ui_MireloBrowserWidget* ui = nullptr;
    QTimer* statusMessageTimer = nullptr;
    QTimer* searchTextTimer = nullptr;
    QMenu* popupMenu = nullptr;
    std::vector<unsigned int> playlistIds;

public slots:
    void on_lineEdit_search_textChanged(const QString& text);
    void onSearchTextUpdateTimer();
    void onStatusMessageTimerCallback();
    void itemDoubleClicked(QTreeWidgetItem* item, int column);
    void itemExpanded(QTreeWidgetItem* item);
    void assetHeaderClicked(int section);
    void on_pushButton_NextPage_clicked();
    void on_pushButton_PrevPage_clicked();
    void on_pushButton_addCollection_clicked();
    void on_toolButton_Upload_clicked();

    void AddMovie();
    void PublishFilesToMirelo();
    void ClearSelectedTransferStatus();
    void Rename();
    void OpenFolder();
    void DeleteMedia();

protected:
    bool event(QEvent* event) override;

private:
    void openTreeItem(QTreeWidgetItem* item);
    void changePage(int page);
    int savedHandleWidth = 0;
    QList<int> savedSplitterSizes;
    QImage defaultThumbnail;
};
