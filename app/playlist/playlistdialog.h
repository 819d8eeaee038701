#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class FileTransferAccount;
class GroupTable;
class Movie;
class QMenu;
class PlaylistTable;
class QTableWidget;
class Ui_PlayListDialog;

//! The playlist panel. Its own window is never shown: it does the shared work behind every
//! playlist view (rebuilding the side panel's playlist table, refreshing all views at once or
//! at a limited rate, transfer progress, default thumbnails, double clicks) and keeps the tables
//! of its own form current. The main window makes one; that one installs itself as the
//! playlist's panel.
class PlayListDialog : public QWidget {
    Q_OBJECT

public:
    explicit PlayListDialog(QWidget* parent = nullptr);
    ~PlayListDialog() override;

    //! The panel the main window made (the first one alive), or null.
    static PlayListDialog* Instance();

    //! One full refresh 100 ms from now unless one is scheduled.
    void updateUIRateLimited();
    //! One contents refresh of every playlist table 100 ms from now unless one is scheduled or
    //! the main window is closing.
    void updatePlaylistContents();
    //! Refreshes the thumbnails, rows and status cells of the table in place, in slices of a
    //! few milliseconds over turns of the event loop; `tableRefreshed` tells the end. A refresh
    //! of a table whose pass has not ended starts that pass again from its first row.
    void updatePlaylistTableContents(PlaylistTable* table);
    void updateSidebarPlaylistTable();
    void updatePlaylistTable();
    void updateGroupTable();
    //! Refreshes the item's row in every visible playlist table and tells the bulk uploader
    //! and compare dialogs.
    void updateLoadingProgress(unsigned int id);
    //! Redraws the default thumbnail into `image` when its size is not width x height.
    static void checkDefaultImage(QImage& image, int width, int height);
    //! True when the current item is a sequence item with `id` among its members.
    bool isMovieInActiveSequenceFile(unsigned int id);
    void clearSelection();
    //! Empties the search field without a refresh.
    void clearSearch();
    PlaylistTable* getPlayListTable();
    GroupTable* getGroupTable();

    //! The "Add From Server" entries: the remote file browser on a fresh copy of the account.
    void browseSelectedAccount(std::shared_ptr<FileTransferAccount> account);
    //! Fills the transfer menus: "Add From Server" with the browseable stored accounts, the
    //! upload menu with all of them (each entry's data is the account's index in the list).
    void setupTransferMenu(QMenu* addFromServer, QMenu* upload, QMenu* unused);

    //! The search terms of a text by the preference "playlistFilterType": 0 the words, 1 the
    //! whole text.
    static QList<QString> SearchTerms(const QString& text);

    //! Row r of the side panel's playlist table shows item sidebarPlaylistIds[r].
    std::vector<unsigned int> sidebarPlaylistIds;

signals:
    void updateUINow();
    //! A full or contents refresh of one of the tables this panel fills has ended.
    void tableRefreshed(QTableWidget* table);

public slots:
    //! Full refresh; dropped while a rate-limited one is scheduled.
    void updateUI();
    //! Makes the row's item current on a double click on its thumbnail.
    void tableItemClicked(int row, int column);
    //! Sets up the side panel's playlist table (rows, drags, double clicks): here for a panel
    //! already built, else by the panel when it builds its form.
    void configureSidebarTable(PlaylistTable* table);

protected:
    //! Makes the row widgets of the panel's own table, which it leaves out while hidden.
    void showEvent(QShowEvent* event) override;

private:
    //! The rows of one table this panel fills, with the row widgets still to be made.
    struct RowFill {
        QPointer<PlaylistTable> table;
        //! The panel's own table: a `PlayListItem` and a status cell per row; else a
        //! `SidebarPlayListItem`.
        bool mainTable = false;
        //! The items of the rows, in row order.
        std::vector<unsigned int> ids;
        //! The rows before it have their row widgets; those from it on have none yet.
        int nextRow = 0;
        //! The next slice of row widgets is scheduled.
        bool scheduled = false;
    };
    //! A contents refresh of one table under way: the next row to refresh.
    struct ContentsPass {
        QPointer<PlaylistTable> table;
        int nextRow = 0;
    };
    //! The default image as a pixmap, made once for every row that shows it.
    struct DefaultPixmap {
        qint64 cacheKey = 0;
        QPixmap pixmap;
    };

    //! Puts the thumbnail (or the default image) into column 0 of the row, unless it shows it,
    //! with the row's item id (`PlaylistTable::ItemIdRole`).
    void setThumbnail(QTableWidget* table, int row, Movie& movie, QImage& defaultImage);
    //! Gives the table one row per item of `list` (under the playlist lock): every row names its
    //! item in its thumbnail cell and, when among `selected`, is selected at once; rows that
    //! have row widgets are pointed at their item and refreshed; the missing row widgets are
    //! made by `makeRows`. Rows that kept their item and have no widgets yet are left as they
    //! are, so the work follows the rows that changed and the rows made, not the playlist.
    void fillRows(RowFill& fill, const std::vector<unsigned int>& list, QImage& defaultImage,
                  const std::vector<unsigned int>* selected);
    //! Makes missing row widgets (and brings their thumbnail cells up to date) in slices of
    //! about 10 ms, one per turn of the event loop, and tells `tableRefreshed` when the table
    //! has them all.
    void makeRows(RowFill& fill);
    //! Refreshes the rows of the contents passes for a slice of time, oldest pass first, and
    //! schedules the next slice while rows are left.
    void refreshContentsSlice();

    std::unique_ptr<Ui_PlayListDialog> ui;
    bool contentsRefreshPending = false;
    bool uiRefreshPending = false;
    std::vector<unsigned int> playlistIds;
    QImage defaultThumbnail;
    QImage sidebarDefaultThumbnail;
    std::map<const QImage*, DefaultPixmap> defaultPixmaps;
    RowFill mainRows;
    RowFill sidebarRows;
    std::vector<ContentsPass> contentsPasses;
    bool contentsSliceScheduled = false;
};
