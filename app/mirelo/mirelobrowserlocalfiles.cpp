// The browser panel's local-files view: the playlist's local items, filtered by the search
// field, and their manage-media menu. The media operations are the side panel's playlist ones.
#include "app/mirelo/mirelobrowserwidget.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "app/playlist/sidebarplaylistitem.h"
#include "app/sidepanel/sidebar.h"

#include "ui_mirelobrowserwidget.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

// The name that stands for all files counts as no group. The result only chooses between the two
// wordings of the delete entry.
bool hasActiveGroup() {
    const QString name = GetPlaylistController()->GetActiveGroup();
    return !name.isEmpty() && TranslationStrings::GetAllFilesString() != name;
}

} // namespace

// Selects the tree's local-files entry, swaps the asset view for the playlist view and refreshes.
// The swap must come before UpdateUserInterface, which looks at the playlist container to decide
// which of the two tables to fill.
void MireloBrowserWidget::OpenLocalFileBrowser() {
    QTreeWidget* tree = ui->collectionTreeWidget;
    QTreeWidgetItem* local = nullptr;
    for (QTreeWidgetItem* found :
         tree->findItems(localFilesId, Qt::MatchExactly | Qt::MatchRecursive, 0)) {
        // The search goes by title, and a collection may also be titled "Local Files", so the
        // stored id decides.
        if (localFilesId == found->data(0, Qt::UserRole).toString()) {
            local = found;
            break;
        }
    }
    if (!local) {
        return;
    }
    tree->setCurrentItem(local);
    ui->widget_assetContainer->hide();
    ui->widget_playlistContainer->show();
    UpdateUserInterface();
}

// True only while the list is really on screen, which needs the panel and its parents to be shown
// as well.
bool MireloBrowserWidget::IsPlayListVisible() {
    return ui->widget_playlistContainer->isVisible() && isVisible();
}

// Tells which view is chosen, even while the panel itself is hidden, as isVisibleTo ignores what
// lies above the panel.
bool MireloBrowserWidget::LocalFilesViewShown() const {
    return ui->widget_playlistContainer->isVisibleTo(this);
}

PlaylistTable* MireloBrowserWidget::GetPlaylistTable() {
    return ui->tableWidget_playlist;
}

// With filter type 0 the text is split at blanks, so "red  car" gives "red" and "car", and an
// empty field gives no terms. With another type the whole text is one term, blanks included, and
// an empty field gives one empty term.
QList<QString> MireloBrowserWidget::LocalFilesSearchTerms(const QString& text) {
    if (0 != GetApplicationState()->playlistFilterType) {
        return {text};
    }
    static const QRegularExpression blanks("\\s+");
    return text.split(blanks, Qt::SkipEmptyParts);
}

// Fills the table from the filtered playlist and keeps the ids in playlistIds, where position
// equals row. SelectedLocalItems depends on that match to turn rows back into items.
void MireloBrowserWidget::UpdatePlaylistTable() {
    PlaylistTable* table = ui->tableWidget_playlist;
    table->setUpdatesEnabled(false);
    PlaylistController* playlist = GetPlaylistController();
    // Held until the matching UnLock below, since the loop works with pointers into the playlist.
    // An early return added in between would leave the playlist locked.
    playlist->Lock();
    QList<QString> terms = LocalFilesSearchTerms(ui->lineEdit_search->text());
    playlistIds = playlist->GetPlaylist(terms, true);
    const int rows = static_cast<int>(playlistIds.size());
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        Movie* movie = playlist->GetMovie(playlistIds[static_cast<size_t>(row)]);
        // The row is skipped but stays in the table, so the later rows still match their places in
        // playlistIds.
        if (!movie) {
            continue;
        }
        // Ten pixels less than the column, and at least 1: a column of 100 gives 90, and one of 6
        // gives 1 instead of -4.
        const int width = std::max(1, table->columnWidth(0) - 10);
        const int height = std::max(1, table->rowHeight(row));
        PlayListDialog::checkDefaultImage(defaultThumbnail, width, height);
        const QImage image =
            movie->thumbnail.isNull() ? defaultThumbnail : movie->GetThumbnail(width, height);
        if (!image.isNull()) {
            auto* picture = new QTableWidgetItem;
            picture->setData(Qt::DecorationRole, QPixmap::fromImage(image));
            // The table takes ownership of the new picture item and deletes the one it replaces.
            table->setItem(row, 0, picture);
        }
        // An existing cell is given the new movie instead of being rebuilt, which spares creating
        // a widget per row on every refresh.
        if (auto* cell = dynamic_cast<SidebarPlayListItem*>(table->cellWidget(row, 1))) {
            cell->updateCellForNewMovie(*movie, false);
        } else {
            table->setCellWidget(row, 1, new SidebarPlayListItem(this, *movie, false));
        }
    }
    playlist->UnLock();
    table->setUpdatesEnabled(true);
}

std::vector<unsigned int> MireloBrowserWidget::SelectedLocalItems() {
    std::vector<unsigned int> items;
    const QModelIndexList rows = ui->tableWidget_playlist->selectionModel()->selectedRows(0);
    for (const QModelIndex& index : rows) {
        // The selection may refer to rows that the id list does not cover; those are left out
        // instead of being read past its end.
        if (index.row() >= 0 && index.row() < static_cast<int>(playlistIds.size())) {
            items.push_back(playlistIds[static_cast<size_t>(index.row())]);
        }
    }
    return items;
}

// The manage-media menu

void MireloBrowserWidget::ShowMireloBrowserContextMenu(QMouseEvent* event) {
    // The previous menu stays alive after it closes and is freed here, when the next one is asked
    // for, or in the destructor.
    FreeMireloBrowserPopupMenu();
    popupMenu = new QMenu(tr("Context menu"), this);
    SetupMireloBrowserManageMediaMenu(popupMenu);
    QWidget* viewport = ui->tableWidget_playlist->viewport();
    popupMenu->popup(viewport->mapToGlobal(event->position().toPoint()));
}

// Entries are enabled by the selection and the user's rights at the moment the menu is built. The
// slots read the selection again when they run, so they do not rely on the count taken here.
void MireloBrowserWidget::SetupMireloBrowserManageMediaMenu(QMenu* menu) {
    menu->setStyleSheet("QMenu::separator {background-color: #2f353b;}.");
    const bool allowed = GetApplicationController()->UserMayControl();
    const int rows =
        static_cast<int>(ui->tableWidget_playlist->selectionModel()->selectedRows(0).size());
    auto add = [this, menu](const QString& text, bool enabled,
                            void (MireloBrowserWidget::*slot)()) {
        // The panel is the action's parent, not the menu, so deleting the menu would leave the
        // action behind; FreeMireloBrowserMenuActions deletes it.
        auto* action = new QAction(text, this);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        menu->addAction(action);
    };
    add(tr("Add Local File"), allowed, &MireloBrowserWidget::AddMovie);
    add(tr("Add files to Mirelo"), allowed, &MireloBrowserWidget::PublishFilesToMirelo);
    menu->addSeparator();
    add(tr("Clear selected transfer status"), true,
        &MireloBrowserWidget::ClearSelectedTransferStatus);
    menu->addSeparator();
    add(tr("Rename Media"), 1 == rows && allowed, &MireloBrowserWidget::Rename);
    add(tr("Open Folder"), 1 == rows && allowed, &MireloBrowserWidget::OpenFolder);
    add(hasActiveGroup() ? tr("Delete Media From Group") : tr("Delete Media"), rows > 0 && allowed,
        &MireloBrowserWidget::DeleteMedia);
}

void MireloBrowserWidget::FreeMireloBrowserMenuActions(QMenu* menu) {
    if (!menu) {
        return;
    }
    // Works on a copy of the list, because deleting an action also removes it from the menu's own
    // list.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        delete action;
    }
}

void MireloBrowserWidget::FreeMireloBrowserPopupMenu() {
    if (!popupMenu) {
        return;
    }
    FreeMireloBrowserMenuActions(popupMenu);
    delete popupMenu;
    // Reset so that a second call, such as the one from the destructor, finds nothing to free.
    popupMenu = nullptr;
}

// The menu's actions

void MireloBrowserWidget::AddMovie() {
    Sidebar::AddLocalFiles();
}

void MireloBrowserWidget::PublishFilesToMirelo() {
    Sidebar::PublishItemsToMirelo(SelectedLocalItems());
}

void MireloBrowserWidget::ClearSelectedTransferStatus() {
    PlaylistController* playlist = GetPlaylistController();
    for (unsigned int id : SelectedLocalItems()) {
        if (Movie* movie = playlist->GetMovie(id)) {
            movie->ResetMovieTransfer();
        }
    }
    // The transfer status is also shown in the playlist dialog's tables, so they are refreshed if
    // that dialog exists.
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updateSidebarPlaylistTable();
        panel->updatePlaylistTable();
    }
}

void MireloBrowserWidget::Rename() {
    const std::vector<unsigned int> chosen = SelectedLocalItems();
    // Checks the count again, since the selection may have changed since the menu was built, and
    // refreshes only when the rename reports success.
    if (1 == chosen.size() && Sidebar::RenameItem(chosen[0])) {
        UpdateUserInterface();
    }
}

void MireloBrowserWidget::OpenFolder() {
    const std::vector<unsigned int> chosen = SelectedLocalItems();
    if (1 == chosen.size()) {
        Sidebar::OpenItemFolder(chosen[0]);
    }
}

void MireloBrowserWidget::DeleteMedia() {
    // The refresh is handed over as a callback, so it is up to DeleteItems when it runs.
    Sidebar::DeleteItems(SelectedLocalItems(), [this] { UpdateUserInterface(); });
}

// Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut, so
// Delete and Backspace are caught here while the local-files list is on screen and the user has
// control. The event still goes on to QWidget afterwards.
bool MireloBrowserWidget::event(QEvent* event) {
    if (QEvent::ShortcutOverride == event->type()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((Qt::Key_Delete == key || Qt::Key_Backspace == key) &&
            ui->widget_playlistContainer->isVisible() &&
            GetApplicationController()->CheckUserCanControl(false)) {
            DeleteMedia();
        }
    }
    return QWidget::event(event);
}
