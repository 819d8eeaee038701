/*
 * Shows the playlist and its groups in tables, here and in the side panel, and keeps them current
 * without blocking the event loop. A full refresh works out the ids to show, fillRows reuses rows
 * whose item is unchanged, and makeRows builds missing row widgets in short slices chained by
 * timers. A lighter contents refresh walks existing row widgets the same way. Bursts of refresh
 * requests are merged by pending flags and 100 ms timers. The playlist controller is locked while
 * rows read its items, and the id lists kept per table turn a double-clicked row back into an
 * item.
 */
#include "app/playlist/playlistdialog.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/groupitem.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"
#include "app/playlist/playlistitem.h"
#include "app/playlist/playlistitemstatus.h"
#include "app/playlist/playlisttable.h"
#include "app/playlist/sidebarplaylistitem.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/uploadcontroller.h"

#include "ui_playlistdialog.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

namespace {

// The first dialog constructed registers itself here; later ones leave it alone, and only the
// registered one clears it on destruction. It is null before and after that dialog's life.
PlayListDialog* mainPanel = nullptr;

//! The longest stretch of row work in one turn of the event loop, and the pause between two
//! stretches (a pause, not a zero timer, so the loop comes to wait for input between them).
constexpr qint64 rowSliceMs = 10;
constexpr int slicePauseMs = 5;

bool mainWindowClosing() {
    const MainWindow* window = getMainWindow();
    return window && window->closing;
}

//! The settings every playlist table of rows shares: whole-row extended selection, drags in
//! both directions without overwriting, 90 pixel rows that may be moved.
void configureRowTable(QTableWidget* table) {
    table->verticalHeader()->setSectionsMovable(true);
    table->setDragEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDragDropOverwriteMode(false);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(90);
    table->horizontalHeader()->setStretchLastSection(true);
}

//! The items a table shows for a search text: the active group's members in the playlist,
//! else the playlist, without asset-service items when asked.
std::vector<unsigned int> shownItems(const QString& search, bool hideServiceAssets) {
    PlaylistController* playlist = GetPlaylistController();
    QList<QString> terms = PlayListDialog::SearchTerms(search);
    QString group = playlist->GetActiveGroup();
    if (!group.isEmpty()) {
        // With a group active, the group alone decides what is listed and hideServiceAssets is not
        // consulted.
        return playlist->GetPlayListForGroup(group, terms, true);
    }
    playlist->ValidatePlaylist();
    return playlist->GetPlaylist(terms, hideServiceAssets);
}

} // namespace

PlayListDialog::PlayListDialog(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui_PlayListDialog>()) {
    ui->setupUi(this);
    // Emitting the signal runs the refresh, so other code can ask for one without calling updateUI
    // directly.
    connect(this, &PlayListDialog::updateUINow, this, &PlayListDialog::updateUI);

    PlaylistTable* table = ui->playlistTableWidget;
    mainRows.table = table;
    mainRows.mainTable = true;
    configureRowTable(table);
    table->horizontalHeader()->show();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setAutoScrollMargin(40);

    GroupTable* groups = ui->groupTable;
    groups->horizontalHeader()->show();
    groups->horizontalHeader()->setStretchLastSection(true);
    groups->verticalHeader()->hide();
    groups->verticalHeader()->setDefaultSectionSize(66);
    groups->setSelectionBehavior(QAbstractItemView::SelectRows);
    groups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    groups->setDragEnabled(true);
    groups->setDragDropMode(QAbstractItemView::DragDrop);
    groups->verticalHeader()->setSectionsMovable(true);
    groups->setDragDropOverwriteMode(false);
    ui->playlistSplitter->setSizes({175, 16777215});

    ui->lineEditSearch->addAction(QIcon(PlaylistViewGraphic(":/Resources/arrow_down.svg")),
                                  QLineEdit::LeadingPosition);
    ui->lineEditSearch->setPlaceholderText(tr("Search..."));
    table->setFocus();
    connect(table, &QTableWidget::cellDoubleClicked, this, &PlayListDialog::tableItemClicked);

    // The side panel may not have been built yet, in which case the table is null and
    // configureSidebarTable does nothing.
    configureSidebarTable(playlistneighbours::builtSidebarPlaylistTable());
    GetPlaylistController()->AddGroup(TranslationStrings::GetAllFilesString());
    // The transfer menu: shown once there is an account to upload to or browse.
    auto* transfers = new QMenu(ui->pushButton_FileTransfers);
    QMenu* upload = transfers->addMenu(tr("Upload To Server"));
    QMenu* addFromServer = transfers->addMenu(tr("Add From Server"));
    ui->pushButton_FileTransfers->setMenu(transfers);
    // The menus are rebuilt each time they open, so they follow the current account list, and
    // upload entries are enabled only while rows are selected.
    connect(transfers, &QMenu::aboutToShow, this, [this, upload, addFromServer] {
        setupTransferMenu(addFromServer, upload, nullptr);
        const bool selection = !getPlayListTable()->SelectedMovies().empty();
        for (QAction* action : upload->actions()) {
            action->setEnabled(selection);
        }
    });
    // Connected once to the menu and not to its actions, so it keeps working after the entries are
    // rebuilt. The index is checked again because the account list may have shrunk since the menu
    // was filled.
    connect(upload, &QMenu::triggered, this, [this](QAction* action) {
        const auto& accounts = GetApplicationState()->fileTransferAccounts;
        const int index = action->data().toInt();
        if (index >= 0 && index < static_cast<int>(accounts.size())) {
            GetUploadController()->uploadItemsToAccount(getPlayListTable()->SelectedMovies(),
                                                        accounts[static_cast<size_t>(index)]);
        }
    });
    ui->pushButton_FileTransfers->setVisible(!GetApplicationState()->fileTransferAccounts.empty());

    if (!mainPanel) {
        mainPanel = this;
    }
}

void PlayListDialog::browseSelectedAccount(std::shared_ptr<FileTransferAccount> account) {
    FileTransferBrowserDialog::openOnAccount(account);
}

// Refills whichever of the two menus is given; either may be null. An entry carries its account's
// index in the full list, so skipped null accounts leave gaps: with accounts A, null, B the
// entries hold 0 and 2, which is what the handlers index with.
void PlayListDialog::setupTransferMenu(QMenu* addFromServer, QMenu* upload, QMenu*) {
    const auto& accounts = GetApplicationState()->fileTransferAccounts;
    for (QMenu* menu : {addFromServer, upload}) {
        if (menu) {
            menu->clear();
        }
    }
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const auto& account = accounts[i];
        if (!account) {
            continue;
        }
        const QIcon icon(account->getIconPath());
        if (upload) {
            upload->addAction(icon, account->accountName)->setData(static_cast<int>(i));
        }
        if (addFromServer && account->browseable) {
            QAction* entry = addFromServer->addAction(icon, account->accountName);
            entry->setData(static_cast<int>(i));
            // Captures the index rather than the account and looks it up at click time, with a
            // bounds check in case the list has become shorter.
            connect(entry, &QAction::triggered, this, [this, i] {
                const auto& list = GetApplicationState()->fileTransferAccounts;
                if (i < list.size()) {
                    browseSelectedAccount(list[i]);
                }
            });
        }
    }
}

PlayListDialog::~PlayListDialog() {
    if (mainPanel == this) {
        mainPanel = nullptr;
    }
}

PlayListDialog* PlayListDialog::Instance() {
    return mainPanel;
}

void PlayListDialog::configureSidebarTable(PlaylistTable* table) {
    if (!table) {
        return;
    }
    configureRowTable(table);
    table->horizontalHeader()->hide();
    connect(table, &QTableWidget::cellDoubleClicked, this, &PlayListDialog::tableItemClicked);
}

// With filter type 1 the text is one term, blanks included, and an empty text gives one empty
// term. Otherwise it is split at white space: "shot  010" gives "shot" and "010", and a blank text
// gives no terms.
QList<QString> PlayListDialog::SearchTerms(const QString& text) {
    if (1 == GetApplicationState()->playlistFilterType) {
        return {text};
    }
    static const QRegularExpression blanks("\\s+");
    return text.split(blanks, Qt::SkipEmptyParts);
}

// Makes the default picture again only when the cell size has changed. A size of zero or less
// yields a null image, which setThumbnail handles as having no picture to show.
void PlayListDialog::checkDefaultImage(QImage& image, int width, int height) {
    if (image.width() == width && image.height() == height) {
        return;
    }
    image = QImage(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return;
    }
    image.fill(0);
    // The mark is drawn on a picture of its own size and put in place: the whole cell's picture
    // is large enough for Qt to fill it on its worker threads, which the GUI thread would wait
    // for.
    QImage mark(40, 40, QImage::Format_ARGB32_Premultiplied);
    mark.fill(0);
    {
        QSvgRenderer graphic(QString(":/Resources/mireloversion.svg"));
        graphic.setAspectRatioMode(Qt::KeepAspectRatio);
        QPainter painter(&mark);
        graphic.render(&painter, QRectF(0, 0, 40, 40));
    }
    QPainter painter(&image);
    // Centres the 40 pixel mark: in a picture of 120 by 90 it starts at (40, 25). In a smaller
    // picture the offset turns negative and the mark is cropped at the edges.
    painter.drawImage(QPoint((width - 40) / 2, (height - 40) / 2), mark);
}

void PlayListDialog::setThumbnail(QTableWidget* table, int row, Movie& movie,
                                  QImage& defaultImage) {
    const int width = table->columnWidth(0) - 10;
    const int height = table->rowHeight(row);
    checkDefaultImage(defaultImage, width, height);
    // The item keeps its scaled copies per size; a cell that shows the same picture of the same
    // item already is left alone, so a refresh of a long playlist costs what changed.
    const QImage& image = movie.thumbnail.isNull() || width <= 0 || height <= 0
                              ? defaultImage
                              : movie.GetThumbnail(width, height);
    // Holds the cache key of the image a cell was made from. QImage gives changed contents a new
    // key, so comparing keys detects a new thumbnail without comparing pixels.
    constexpr int shownImageRole = Qt::UserRole + 1;
    QTableWidgetItem* shown = table->item(row, 0);
    if (image.isNull()) {
        // No picture to show: the cell keeps what it has, but knows its item.
        if (shown) {
            // Drags and the selection read the item id from this cell, so it must follow the row
            // even when the picture cannot be replaced.
            shown->setData(PlaylistTable::ItemIdRole, movie.id);
        }
        return;
    }
    if (shown && shown->data(shownImageRole).toLongLong() == image.cacheKey() &&
        shown->data(PlaylistTable::ItemIdRole).toUInt() == movie.id) {
        return;
    }
    // Every row without its own picture shares one pixmap of the default image.
    if (&image == &defaultImage) {
        // Cached per default image, keyed by its address, so the main and side tables each keep
        // their own pixmap. A new cache key means the image was redrawn for another cell size and
        // the pixmap has to be converted again.
        if (defaultPixmaps[&defaultImage].cacheKey != image.cacheKey()) {
            defaultPixmaps[&defaultImage] = {image.cacheKey(), QPixmap::fromImage(image)};
        }
    }
    auto* item = new QTableWidgetItem();
    item->setData(Qt::DecorationRole, &image == &defaultImage ? defaultPixmaps[&defaultImage].pixmap
                                                              : QPixmap::fromImage(image));
    item->setData(shownImageRole, image.cacheKey());
    item->setData(PlaylistTable::ItemIdRole, movie.id);
    // The table takes ownership of the new cell item and deletes the one it replaces.
    table->setItem(row, 0, item);
}

// Points the rows of a table at a new id list while reusing what is there, then lets makeRows add
// missing widgets. fill.ids is the list shown so far, and fill.nextRow the row from which widgets
// may still be missing. Example: 100 rows with widgets made up to row 40, and one item appended.
// Then same is 100 and made is 40, so rows 0 to 39 are refreshed, 40 to 99 are touched only if
// they lack a thumbnail cell, and row 100 is filled as new.
void PlayListDialog::fillRows(RowFill& fill, const std::vector<unsigned int>& list,
                              QImage& defaultImage, const std::vector<unsigned int>* selected) {
    PlaylistTable* table = fill.table;
    PlaylistController* playlist = GetPlaylistController();
    const int rows = static_cast<int>(list.size());
    // The rows before the first that shows another item keep their item. Those without their
    // widgets yet have nothing to refresh (their widgets, made later, take their thumbnail),
    // so a refresh after adds to a long playlist costs the new rows and the made ones.
    int same = 0;
    // The old ids describe the table only while their count matches its row count; otherwise same
    // stays 0 and each row is treated as changed.
    if (table->rowCount() == static_cast<int>(fill.ids.size())) {
        const size_t common = std::min(fill.ids.size(), list.size());
        const auto differ = std::mismatch(
            fill.ids.begin(), fill.ids.begin() + static_cast<std::ptrdiff_t>(common), list.begin());
        same = static_cast<int>(differ.first - fill.ids.begin());
    }
    // Limited by all three: widgets must exist, the item must be the same, and the row must still
    // be in a list that may have become shorter.
    const int made = std::min({fill.nextRow, same, rows});
    fill.ids = list;
    table->setRowCount(rows);
    fill.nextRow = made;
    // Updates whatever the row already has and returns whether its widgets are complete. Widgets
    // stay with their row and are pointed at the new item, so reordering the playlist creates
    // none.
    const auto refresh = [&](int row) {
        Movie* movie = playlist->GetMovie(list[static_cast<size_t>(row)]);
        setThumbnail(table, row, *movie, defaultImage);
        auto* cell = qobject_cast<PlayListItem*>(table->cellWidget(row, 1));
        auto* status =
            fill.mainTable ? qobject_cast<PlayListItemStatus*>(table->cellWidget(row, 2)) : nullptr;
        if (cell) {
            cell->updateCellForNewMovie(*movie, fill.mainTable);
        }
        if (status) {
            status->updateCellForNewMovie(*movie);
        }
        return cell && (!fill.mainTable || status);
    };
    for (int row = 0; row < made; ++row) {
        if (!refresh(row)) {
            // A row thought complete lacks a widget, so makeRows has to start again from the
            // earliest such row.
            fill.nextRow = std::min(fill.nextRow, row);
        }
    }
    // A row whose thumbnail cell could not be made (no cell size yet) is tried again.
    for (int row = made; row < same; ++row) {
        if (!table->item(row, 0)) {
            refresh(row);
        }
    }
    // The rows that show another item than before, or are new: those that have their widgets
    // right after the made ones count as made.
    bool madeSoFar = fill.nextRow == same;
    for (int row = same; row < rows; ++row) {
        const bool rowMade = refresh(row);
        madeSoFar = madeSoFar && rowMade;
        if (madeSoFar) {
            fill.nextRow = row + 1;
        }
    }
    if (selected && !selected->empty()) {
        // Selection is restored by item id and not by row number, so it follows items that have
        // moved and drops those no longer listed. One index per row is enough, since the Rows flag
        // widens it to the whole row.
        const std::unordered_set<unsigned int> chosen(selected->begin(), selected->end());
        QItemSelection rowsChosen;
        for (int row = 0; row < rows; ++row) {
            if (chosen.count(list[static_cast<size_t>(row)])) {
                rowsChosen.select(table->model()->index(row, 0), table->model()->index(row, 0));
            }
        }
        table->selectionModel()->select(rowsChosen,
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    makeRows(fill);
}

// Creates missing row widgets from fill.nextRow on and schedules itself until the end of the table
// is reached. tableRefreshed is emitted when the last row is done, or at once for a hidden main
// table, whose widgets are left to showEvent.
void PlayListDialog::makeRows(RowFill& fill) {
    PlaylistTable* table = fill.table;
    if (!table) {
        return;
    }
    // A few rows at once, then as many as fit in a short slice of time: a long playlist gets its
    // row widgets over several turns of the event loop, which answers input in between.
    constexpr int fewestRows = 4;
    QElapsedTimer clock;
    clock.start();
    // The panel's own window is never shown: its table's rows name their items (drags and the
    // selection read them), but their widgets, which would show nothing, are made only when the
    // table is shown.
    if (fill.mainTable && !table->isVisible()) {
        emit tableRefreshed(table);
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // The table and the id list can differ in length between slices, so the shorter one bounds the
    // loop and the index into fill.ids.
    const int rows = std::min(table->rowCount(), static_cast<int>(fill.ids.size()));
    int made = 0;
    int row = fill.nextRow;
    for (; row < rows; ++row) {
        // At least four rows are made per call however slow they are, so progress is certain;
        // after that the 10 ms limit applies. Rows that already have their widgets are passed over
        // without counting.
        if (made >= fewestRows && clock.elapsed() >= rowSliceMs) {
            break;
        }
        const bool needsCell = !qobject_cast<PlayListItem*>(table->cellWidget(row, 1));
        const bool needsStatus =
            fill.mainTable && !qobject_cast<PlayListItemStatus*>(table->cellWidget(row, 2));
        if (!needsCell && !needsStatus) {
            continue;
        }
        Movie* movie = playlist->GetMovie(fill.ids[static_cast<size_t>(row)]);
        // A refresh leaves the thumbnails of rows without widgets as they were.
        setThumbnail(table, row, *movie,
                     fill.mainTable ? defaultThumbnail : sidebarDefaultThumbnail);
        if (needsCell) {
            table->setCellWidget(row, 1,
                                 fill.mainTable ? new PlayListItem(this, *movie, true)
                                                : new SidebarPlayListItem(this, *movie, false));
        }
        if (needsStatus) {
            table->setCellWidget(row, 2, new PlayListItemStatus(this, *movie));
        }
        ++made;
    }
    playlist->UnLock();
    fill.nextRow = row;
    if (row < rows) {
        // One timer per fill is enough. If fillRows runs while it is pending, the timer simply
        // continues from the nextRow valid at that moment. The lambda keeps a reference to fill,
        // so fill has to live as long as the dialog, as mainRows and sidebarRows do.
        if (!fill.scheduled) {
            fill.scheduled = true;
            QTimer::singleShot(slicePauseMs, this, [this, &fill] {
                fill.scheduled = false;
                makeRows(fill);
            });
        }
        return;
    }
    emit tableRefreshed(table);
}

void PlayListDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rows filled while the table was hidden have no widgets yet; they are made now.
    makeRows(mainRows);
}

void PlayListDialog::updateSidebarPlaylistTable() {
    PlaylistTable* table = playlistneighbours::sidebarPlaylistTable();
    if (!table) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    const bool shown = table->isVisible();
    if (shown) {
        table->setUpdatesEnabled(false);
    }
    playlist->Lock();
    const std::vector<unsigned int> list =
        shownItems(playlistneighbours::sidebarPlaylistSearch(), true);
    // Kept for tableItemClicked, which maps a row of the side table to its item through this list.
    // It has to be set together with the rows.
    sidebarPlaylistIds = list;
    // The second column takes the remaining width less 20 pixels: a table 400 wide with a first
    // column of 130 gives it 250.
    table->setColumnWidth(1, table->width() - table->columnWidth(0) - 20);
    sidebarRows.table = table;
    fillRows(sidebarRows, list, sidebarDefaultThumbnail, nullptr);
    playlist->UnLock();
    if (shown) {
        table->setUpdatesEnabled(true);
    }
}

void PlayListDialog::updatePlaylistTable() {
    PlaylistTable* table = ui->playlistTableWidget;
    PlaylistController* playlist = GetPlaylistController();
    const bool shown = table->isVisible();
    if (shown) {
        table->setUpdatesEnabled(false);
    }
    playlist->Lock();
    const std::vector<unsigned int> list = shownItems(ui->lineEditSearch->text(), false);
    playlistIds = list;
    // Read before the selection is cleared and the rows change; fillRows selects the same items
    // again wherever they now are.
    const std::vector<unsigned int> selected = table->SelectedMovies();
    table->clearSelection();
    // Leaves room for the status column, taken to be as wide as the thumbnail column: a table 600
    // wide with a first column of 130 gives 335.
    table->setColumnWidth(1, table->width() - 2 * table->columnWidth(0) - 5);
    fillRows(mainRows, list, defaultThumbnail, &selected);
    playlist->UnLock();
    if (shown) {
        table->setUpdatesEnabled(true);
    }
}

void PlayListDialog::updateGroupTable() {
    GroupTable* table = ui->groupTable;
    PlaylistController* playlist = GetPlaylistController();
    table->setUpdatesEnabled(false);
    playlist->Lock();
    table->clearContents();
    // A copy of the groups, taken under the lock, so the rows are built from one consistent state.
    const std::vector<Group> groups = *playlist->GetGroups();
    const QString allFiles = TranslationStrings::GetAllFilesString();
    const int itemCount = static_cast<int>(playlist->GetPlaylistOrder().size());
    table->setRowCount(static_cast<int>(groups.size()));
    for (int row = 0; row < static_cast<int>(groups.size()); ++row) {
        const Group& group = groups[static_cast<size_t>(row)];
        QString name = group.name;
        // The built-in group and the one named like the all-files entry stand for the whole
        // playlist, so they show the length of the playlist order and not that of their own id
        // list.
        const int count =
            group.builtIn || name == allFiles ? itemCount : static_cast<int>(group.movieIds.size());
        table->setCellWidget(row, 0, new GroupItem(this, name, count));
    }
    playlist->UnLock();
    table->setUpdatesEnabled(true);
}

// Queues a refresh of the existing rows and starts on it at once. A table already waiting is not
// queued twice; its pass starts over at row 0, so rows already visited pick up the latest change
// as well.
void PlayListDialog::updatePlaylistTableContents(PlaylistTable* table) {
    if (!table) {
        return;
    }
    const auto pass = std::find_if(contentsPasses.begin(), contentsPasses.end(),
                                   [table](const ContentsPass& p) { return p.table == table; });
    if (pass != contentsPasses.end()) {
        pass->nextRow = 0;
    } else {
        contentsPasses.push_back({table, 0});
    }
    refreshContentsSlice();
}

void PlayListDialog::refreshContentsSlice() {
    // Rows whose item did not change cost little, but a long playlist's rows are still too
    // many for one turn of the event loop while thumbnails arrive: as many rows as fit in a
    // short slice of time, then a pause in which input is read.
    QElapsedTimer clock;
    clock.start();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // One clock covers the whole turn, so several short tables may finish within a slice, while a
    // long one keeps its place at the front of the queue until it is done.
    while (!contentsPasses.empty() && clock.elapsed() < rowSliceMs) {
        ContentsPass& pass = contentsPasses.front();
        PlaylistTable* table = pass.table;
        // The table of a waiting pass can be null by the time its turn comes; the pass is then
        // dropped.
        if (!table) {
            contentsPasses.erase(contentsPasses.begin());
            continue;
        }
        // The side panel's rows keep their own default picture: drawn at their size, it is
        // not redrawn (and every row's cell made again) as the tables take turns.
        QImage& defaultImage =
            table == sidebarRows.table ? sidebarDefaultThumbnail : defaultThumbnail;
        const bool shown = table->isVisible();
        if (shown) {
            table->setUpdatesEnabled(false);
        }
        int row = pass.nextRow;
        for (; row < table->rowCount() && clock.elapsed() < rowSliceMs; ++row) {
            auto* cell = qobject_cast<PlayListItem*>(table->cellWidget(row, 1));
            // Rows still without a widget are left to makeRows, which sets their thumbnail when it
            // builds them.
            if (!cell) {
                continue;
            }
            setThumbnail(table, row, *playlist->GetMovie(cell->movieId), defaultImage);
            cell->updateUserInterface();
            // Only a table with three columns has a status widget in the last one.
            if (3 == table->columnCount()) {
                if (auto* status = qobject_cast<PlayListItemStatus*>(table->cellWidget(row, 2))) {
                    status->updateUserInterface();
                }
            }
        }
        if (shown) {
            table->setUpdatesEnabled(true);
        }
        if (row < table->rowCount()) {
            // Remembers the first row not visited, from which the next slice goes on. The pass
            // stays in the queue, which is also what makes the code below schedule another slice.
            pass.nextRow = row;
            break;
        }
        // The pass is removed before the signal goes out, so a slot that asks for another refresh
        // of this table queues a new pass.
        contentsPasses.erase(contentsPasses.begin());
        emit tableRefreshed(table);
    }
    playlist->UnLock();
    if (!contentsPasses.empty() && !contentsSliceScheduled) {
        contentsSliceScheduled = true;
        QTimer::singleShot(slicePauseMs, this, [this] {
            contentsSliceScheduled = false;
            refreshContentsSlice();
        });
    }
}

// Merges all requests made within 100 ms into one contents refresh. Closing is checked again in
// the timer because the main window may begin to close during the wait.
void PlayListDialog::updatePlaylistContents() {
    if (contentsRefreshPending || mainWindowClosing()) {
        return;
    }
    contentsRefreshPending = true;
    QTimer::singleShot(100, this, [this] {
        contentsRefreshPending = false;
        if (mainWindowClosing()) {
            return;
        }
        updatePlaylistTableContents(ui->playlistTableWidget);
        // A side panel not built yet has no rows to refresh.
        updatePlaylistTableContents(playlistneighbours::builtSidebarPlaylistTable());
        if (playlistneighbours::mireloBrowserPlaylistVisible()) {
            updatePlaylistTableContents(playlistneighbours::mireloBrowserPlaylistTable());
        }
        if (playlistneighbours::sidebarMireloPlaylistVisible()) {
            updatePlaylistTableContents(playlistneighbours::sidebarMireloPlaylistTable());
        }
        playlistneighbours::refreshCompareDialog();
    });
}

void PlayListDialog::updateUI() {
    ui->pushButton_FileTransfers->setVisible(!GetApplicationState()->fileTransferAccounts.empty());
    // A rate-limited refresh is on its way and will do all of this, so only the transfer button is
    // updated now.
    if (uiRefreshPending) {
        return;
    }
    updatePlaylistTable();
    updateGroupTable();
    playlistneighbours::buildComboPlaylist();
    const QByteArray& splitterState = GetApplicationState()->playlistSplitterState;
    if (!splitterState.isEmpty()) {
        // Keeps the splitter from signalling the restored position as if it had been moved.
        const QSignalBlocker blocker(ui->playlistSplitter);
        ui->playlistSplitter->restoreState(splitterState);
    }
    if (playlistneighbours::sidebarPlaylistVisible()) {
        playlistneighbours::rebuildSidebarGroupCombo();
        updateSidebarPlaylistTable();
    }
    if (playlistneighbours::mireloBrowserPlaylistVisible()) {
        playlistneighbours::updateMireloBrowserPlaylist();
    }
    if (playlistneighbours::sidebarMireloBrowserVisible()) {
        playlistneighbours::updateSidebarMireloPlaylist();
    }
    playlistneighbours::refreshSequenceEditor();
}

// Merges requests into one full refresh after 100 ms; further calls in that time do nothing. The
// windows that depend on the playlist are refreshed after the tables, as far as they are visible.
void PlayListDialog::updateUIRateLimited() {
    if (uiRefreshPending) {
        return;
    }
    uiRefreshPending = true;
    QTimer::singleShot(100, this, [this] {
        // Must be cleared before updateUI, which returns early while the flag is set.
        uiRefreshPending = false;
        updateUI();
        playlistneighbours::refreshCompareDialog();
        if (playlistneighbours::notesWindowVisible()) {
            playlistneighbours::refreshNotesWindow();
        }
        if (playlistneighbours::sidebarNotesVisible()) {
            playlistneighbours::refreshSidebar();
        }
        if (playlistneighbours::flowOwnershipDialogVisible()) {
            playlistneighbours::refreshFlowOwnershipDialog();
        }
        if (playlistneighbours::mireloBrowserVisible()) {
            playlistneighbours::refreshMireloBrowser();
        }
        if (playlistneighbours::sidebarMireloBrowserVisible()) {
            playlistneighbours::refreshSidebar();
        }
    });
}

void PlayListDialog::updateLoadingProgress(unsigned int id) {
    if (playlistneighbours::bulkUploaderVisible()) {
        playlistneighbours::bulkUploaderLoadingProgress(id);
    }
    playlistneighbours::compareDialogLoadingProgress();
    // Only visible tables are searched for the item. Its progress changes often, so this updates
    // the single row widget concerned in each table instead of starting a refresh.
    std::vector<PlaylistTable*> tables;
    if (isVisible()) {
        tables.push_back(ui->playlistTableWidget);
    }
    if (playlistneighbours::sidebarPlaylistVisible()) {
        tables.push_back(playlistneighbours::sidebarPlaylistTable());
    }
    if (playlistneighbours::mireloBrowserPlaylistVisible()) {
        tables.push_back(playlistneighbours::mireloBrowserPlaylistTable());
    }
    if (playlistneighbours::sidebarMireloPlaylistVisible()) {
        tables.push_back(playlistneighbours::sidebarMireloPlaylistTable());
    }
    for (PlaylistTable* table : tables) {
        if (!table) {
            continue;
        }
        for (int row = 0; row < table->rowCount(); ++row) {
            auto* cell = qobject_cast<PlayListItem*>(table->cellWidget(row, 1));
            if (cell && cell->movieId == id) {
                cell->updateUserInterface();
                // The search of a table ends at the first row showing the item.
                break;
            }
        }
    }
}

// Opens the item of a double-clicked thumbnail; other columns are ignored, as are users who may
// not control playback. It works only as a slot: sender() tells which table was clicked and so
// which id list applies, and on a direct call it is null and nothing happens.
void PlayListDialog::tableItemClicked(int row, int column) {
    if (column != 0 || !GetApplicationController()->CheckUserCanControl(false)) {
        return;
    }
    const QObject* source = sender();
    const std::vector<unsigned int>* ids = nullptr;
    if (source && source == playlistneighbours::builtSidebarPlaylistTable()) {
        ids = &sidebarPlaylistIds;
    } else if (source && source == ui->playlistTableWidget) {
        ids = &playlistIds;
    }
    // The row comes from the table and the id from a separate list, so the row is checked against
    // the list's length before indexing.
    if (!ids || row < 0 || row >= static_cast<int>(ids->size())) {
        return;
    }
    GetPlaylistController()->ChangeToMovie((*ids)[static_cast<size_t>(row)]);
}

// Tells whether the open item lists the given id among its sequence members. The result is false
// with no item open, and for an open item without members.
bool PlayListDialog::isMovieInActiveSequenceFile(unsigned int id) {
    const unsigned int current = GetMediaController()->currentMovieId;
    if (MovieIndex_Invalid == current) {
        return false;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMoviePtr(current);
    const bool member =
        movie && std::find(movie->sequenceMembers.begin(), movie->sequenceMembers.end(), id) !=
                     movie->sequenceMembers.end();
    playlist->UnLock();
    return member;
}

void PlayListDialog::clearSelection() {
    ui->playlistTableWidget->clearSelection();
    // Uses the table only if the side panel has been built; there is nothing to clear otherwise.
    if (PlaylistTable* table = playlistneighbours::builtSidebarPlaylistTable()) {
        table->clearSelection();
    }
}

void PlayListDialog::clearSearch() {
    // Blocks the edit field's signals while it is emptied, so clearing does not trigger whatever
    // reacts to typed text; the tables show the unfiltered list only after the next refresh.
    const QSignalBlocker blocker(ui->lineEditSearch);
    ui->lineEditSearch->clear();
}

PlaylistTable* PlayListDialog::getPlayListTable() {
    return ui->playlistTableWidget;
}

GroupTable* PlayListDialog::getGroupTable() {
    return ui->groupTable;
}
