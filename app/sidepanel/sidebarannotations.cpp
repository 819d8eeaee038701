// The side panel's annotation table: copies of the store's drawn annotations (all, the current
// item's or the current frame's), sorted by a clicked column, deleted or exported as images.
#include "app/sidepanel/sidebar.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/saveframecontroller.h"

#include "ui_sidebar.h"

#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

// The panel whose table is being sorted; the comparisons read its direction.
const Sidebar* sortingPanel = nullptr;

// During SortAnnotationTable() the direction comes from the panel being sorted. A comparison
// called at another time reads the main window's panel, and without a main window the order is
// descending.
bool ascending() {
    if (sortingPanel) {
        return sortingPanel->annotationTableSortAscending;
    }
    MainWindow* window = getMainWindow();
    return window && window->getSidebar()->annotationTableSortAscending;
}

// Descending order swaps the operands instead of negating the result, so two equal keys give false
// in both directions. Sorting needs that: with "not less", frames 5 and 5 would each claim to come
// before the other, which std::sort does not allow.
template <typename Key>
bool byKey(const Key& first, const Key& second) {
    return ascending() ? first < second : second < first;
}

} // namespace

// Ids are compared as text, character by character, so in ascending order "10" comes before "9".
bool SortAnnotationTableById(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second) {
    return ascending() ? first->id.compare(second->id) < 0 : first->id.compare(second->id) > 0;
}

// The key is the item's numeric id, while the column shows the item's name; rows of one item stay
// together, but the names need not read alphabetically.
bool SortAnnotationTableByMovie(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second) {
    return byKey(first->movieId, second->movieId);
}

// Compares numbers, not the cell's text, so frame 9 comes before frame 10 when ascending.
bool SortAnnotationTableByFrame(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second) {
    return byKey(first->frameNumber, second->frameNumber);
}

bool SortAnnotationTableByType(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second) {
    const std::string a = first->TypeString();
    const std::string b = second->TypeString();
    return ascending() ? a.compare(b) < 0 : a.compare(b) > 0;
}

// Uses the stored time stamp rather than the DisplayTimeStamp() text in the cell, so the order
// does not depend on how the time is written.
bool SortAnnotationTableByTime(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second) {
    return byKey(first->timeStamp, second->timeStamp);
}

bool SortAnnotationTableByOriginalOrder(DisplayStoreEntryBase*, DisplayStoreEntryBase*) {
    // The table's copies carry no place of their own in the store, so every pair is equal and
    // a stable sort keeps the order the user selected them in.
    return false;
}

void Sidebar::UpdateSidebarAnnotationTableColumnSizes() {
    QTableWidget* table = ui->tableWidgetAnnotations;
    const int d = table->horizontalHeader()->defaultSectionSize();
    // Width of the four columns other than the name: with a default section of 100 this is 100 +
    // 50 + 100 + 150 = 400.
    const int fixed = static_cast<int>(d + d / 2 + d + 1.5 * d);
    const QRect geometry = table->geometry();
    table->setColumnWidth(0, d);
    // The name column takes what is left. QRect::right() is left + width - 1, so a table 800 wide
    // gives 799 - 400 - 4 = 395, and the five columns together stay a few pixels inside the table.
    table->setColumnWidth(1, geometry.right() - geometry.left() - fixed - 4);
    table->setColumnWidth(2, d / 2);
    table->setColumnWidth(3, d);
    table->setColumnWidth(4, static_cast<int>(1.5 * d));
}

// The result holds the store's own entries, not copies. The caller keeps the store locked from
// this call until it has copied them.
std::vector<DisplayStoreEntryBase*> Sidebar::GetAnnotationsForSidebarAnnotationTableFilter() {
    DisplayStore* store = GetDisplayStore();
    MediaController* media = GetMediaController();
    // The filter is the combo box's index: 0 lists everything, 1 the current item, and any other
    // value the current frame of the current item.
    if (0 == annotationTableFilter) {
        return store->Annotations();
    }
    if (1 == annotationTableFilter) {
        return store->AnnotationsOnMovie(media->currentMovieId);
    }
    return store->AnnotationsOnMovieAndFrame(media->currentMovieId, media->GetCurrentFrame());
}

void Sidebar::SortAnnotationTable() {
    // The column indexes the array below, so it must lie in 0 to 4. A negative column leaves the
    // entries in the order the store gave them.
    if (annotationTableEntries.empty() || annotationTableSortColumn < 0 ||
        annotationTableSortColumn > 4) {
        return;
    }
    using Compare = bool (*)(DisplayStoreEntryBase*, DisplayStoreEntryBase*);
    // The order here must match the columns filled in UpdateUserInterfaceDisplayStoreInspector():
    // id, item, frame, type, time.
    const Compare compares[] = {SortAnnotationTableById, SortAnnotationTableByMovie,
                                SortAnnotationTableByFrame, SortAnnotationTableByType,
                                SortAnnotationTableByTime};
    // The comparisons are plain functions without a panel argument, so the direction reaches them
    // through this pointer. It is reset right after the sort, so that later calls do not read a
    // panel that may be gone. std::sort is not stable: rows with equal keys may change places
    // between refreshes.
    sortingPanel = this;
    std::sort(annotationTableEntries.begin(), annotationTableEntries.end(),
              compares[annotationTableSortColumn]);
    sortingPanel = nullptr;
}

// The panel owns the copies made by CopyDisplayObject(), so they are deleted here; pointers taken
// from the list earlier are invalid afterwards.
void Sidebar::ClearSidebarAnnotationTableEntries() {
    for (DisplayStoreEntryBase* entry : annotationTableEntries) {
        delete entry;
    }
    annotationTableEntries.clear();
}

void Sidebar::UpdateUserInterfaceDisplayStoreInspector() {
    UpdateSidebarAnnotationTableColumnSizes();
    QTableWidget* table = ui->tableWidgetAnnotations;
    table->clearContents();
    if (0xFFFFFFFFU == GetMediaController()->currentMovieId) {
        return;
    }
    ClearSidebarAnnotationTableEntries();
    DisplayStore* store = GetDisplayStore();
    // The lock spans both the query and the copying, because the returned pointers belong to the
    // store. After UnLock() the panel works on its own copies alone.
    store->Lock();
    for (DisplayStoreEntryBase* entry : GetAnnotationsForSidebarAnnotationTableFilter()) {
        annotationTableEntries.push_back(store->CopyDisplayObject(entry));
    }
    store->UnLock();
    // Sorting comes before the rows are filled, so that table row n shows
    // annotationTableEntries[n]. Delete and export rely on this to turn a selected row back into
    // its entry.
    SortAnnotationTable();
    table->setRowCount(static_cast<int>(annotationTableEntries.size()));
    PlaylistController* playlist = GetPlaylistController();
    // The Movie pointers are used under this lock, and the name is copied into a QString before it
    // is released. An entry whose item is not in the playlist gets an empty name.
    playlist->Lock();
    for (int row = 0; row < static_cast<int>(annotationTableEntries.size()); ++row) {
        DisplayStoreEntryBase* entry = annotationTableEntries[static_cast<size_t>(row)];
        const Movie* movie = playlist->GetMovie(entry->movieId);
        const QString texts[] = {
            QString::fromStdString(entry->id),
            movie ? QString::fromStdString(movie->name) : QString(),
            QString::number(entry->frameNumber),
            QString::fromStdString(entry->TypeString()),
            QString::fromStdString(entry->DisplayTimeStamp()),
        };
        for (int column = 0; column < 5; ++column) {
            // The table takes ownership of the new item and deletes it when the cell is cleared or
            // replaced.
            table->setItem(row, column, new QTableWidgetItem(texts[column]));
        }
    }
    playlist->UnLock();
}

void Sidebar::TableWidgetAnnotationsHeaderClicked(int column) {
    // A second click on the same column reverses the direction; a click on another column keeps
    // the direction in force. With ascending set and column 0 active, clicking 2 sorts frames
    // upwards and clicking 2 again sorts them downwards.
    if (column == annotationTableSortColumn) {
        annotationTableSortAscending = !annotationTableSortAscending;
    }
    annotationTableSortColumn = column;
    UpdateUserInterfaceDisplayStoreInspector();
}

void Sidebar::on_comboBox_annotationTableShowFilter_currentIndexChanged(int index) {
    annotationTableFilter = index;
    UpdateUserInterfaceDisplayStoreInspector();
}

void Sidebar::ShowDisplayStoreListTableContextMenu(QMouseEvent* event) {
    QWidget* viewport = ui->tableWidgetAnnotations->viewport();
    annotationTableMenu->popup(viewport->mapToGlobal(event->position().toPoint()));
}

void Sidebar::DeleteSelectedAnnotationsAction() {
    QString title = tr("Delete Selected Annotations");
    QString text =
        tr("Are you sure you want to delete the selected annotations. This can not be undone?");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (QMessageBox::Yes != MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
        return;
    }
    QTableWidget* table = ui->tableWidgetAnnotations;
    // Keeps the previous blocking state, so that the end of the function restores it instead of
    // simply unblocking.
    const bool blocked = table->blockSignals(true);
    // Ids and item numbers are copied out before anything is removed. The removal loop then does
    // not depend on the panel's entries, which a table refresh would free.
    std::vector<std::pair<std::string, unsigned int>> chosen;
    for (const QModelIndex& index : table->selectionModel()->selectedRows(0)) {
        if (index.row() < static_cast<int>(annotationTableEntries.size())) {
            const DisplayStoreEntryBase* entry =
                annotationTableEntries[static_cast<size_t>(index.row())];
            chosen.emplace_back(entry->id, entry->movieId);
        }
    }
    Vexa* session = GetVexa();
    DisplayStore* store = GetDisplayStore();
    for (const auto& [id, movie] : chosen) {
        // In a session the removal is also passed on, with the item's number, before the entry
        // leaves the local store.
        if (session->inSession) {
            session->RemoveDrawingObject(id, movie);
        }
        store->RemoveDisplayEntry(id);
    }
    table->blockSignals(blocked);
    if (ViewController* view = ViewController::instance.get()) {
        view->ViewUpdated(true);
    }
}

void Sidebar::ExportSelectedAnnotationsAction() {
    // Groups the selection by item, since the export takes one item at a time. The map walks the
    // items by ascending id, and within an item the entries keep the order of the selection.
    std::map<unsigned int, std::vector<DisplayStoreEntryBase*>> groups;
    for (const QModelIndex& index : ui->tableWidgetAnnotations->selectionModel()->selectedRows(0)) {
        if (index.row() < static_cast<int>(annotationTableEntries.size())) {
            DisplayStoreEntryBase* entry = annotationTableEntries[static_cast<size_t>(index.row())];
            groups[entry->movieId].push_back(entry);
        }
    }
    if (groups.empty()) {
        return;
    }
    MediaController* media = GetMediaController();
    // The current item and frame are read before the first save, because the export changes what
    // is loaded.
    const unsigned int current = media->currentMovieId;
    const int frame = media->GetCurrentFrame();
    const bool session = GetVexa()->inSession;
    if (session) {
        GetVexaController()->PauseSocket();
    }
    ApplicationState* settings = GetApplicationState();
    const bool viewing360 = settings->video360Enabled;
    SaveFrameController* saver = GetSaveFrameController();
    PlaylistController* playlist = GetPlaylistController();
    bool saved = false;
    SavedFrameFailure failure;
    for (auto& [item, entries] : groups) {
        playlist->Lock();
        Movie* movie = playlist->GetMovie(item);
        // The item is tested while the playlist is locked, and from then on just its id is used,
        // not the pointer. Unknown items, sequences and items the saver cannot export are passed
        // over, and the other groups still run.
        const bool skip = !movie || movie->IsSequence() || !saver->CanExportMovie(*movie);
        playlist->UnLock();
        if (skip) {
            continue;
        }
        std::stable_sort(entries.begin(), entries.end(), SortAnnotationTableByOriginalOrder);
        // The call stands left of the "or", so it runs for each group even when an earlier one has
        // already saved something.
        saved = saver->SaveAnnotationListOnMovie(item, entries) || saved;
        // The export stops at its first failure.
        if (!saver->CollectExport(failure)) {
            break;
        }
    }
    settings->video360Enabled = viewing360;
    // The export left its last item in the saved-frame back end: the item that was current
    // comes back, whatever became of the images; then one box tells what happened.
    if (playlist->MovieIndexIsValid(current)) {
        media->LoadMedia(current, frame);
    }
    saver->ReportExportSoon(saved, failure);
    if (session) {
        // Delivers the messages held during the export.
        GetVexaController()->ResumeSocket();
    }
}
