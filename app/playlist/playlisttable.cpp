/*
 * Turns table rows into movie ids and uses those ids for selection, dragging and dropping.
 * RowMovie is the one place where a row becomes an id; the selection, the drag data and the drop
 * order are built on it. A drag leaves with the ids of its rows, ItemIdsOf reads them back on the
 * receiving side, and a drop of the table's own rows works out a new playlist order from ids
 * before the panel is told to update. Mouse and key events may go to the neighbouring windows
 * first, depending on the two table flags.
 */
#include "app/playlist/playlisttable.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlistdroporder.h"
#include "app/playlist/playlistitem.h"
#include "app/playlist/playlistneighbours.h"
#include "app/playlist/playlisttableviewstyle.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

PlaylistTable::PlaylistTable(QWidget* parent)
    : QTableWidget(parent) {
    // Over the application's style, which the proxy then follows without owning it.
    auto* style = new PlaylistTableViewStyle();
    // setStyle does not take ownership, so the table becomes the parent and deletes the style with
    // itself.
    style->setParent(this);
    setStyle(style);
}

PlaylistTable::~PlaylistTable() = default;

bool PlaylistTable::RowMovie(int row, unsigned int& id) const {
    // The cast gives null both for a row without a widget and for a widget of another class;
    // either way the thumbnail cell is asked next.
    if (const auto* cell = qobject_cast<const PlayListItem*>(cellWidget(row, 1))) {
        id = cell->movieId;
        return true;
    }
    const QTableWidgetItem* thumbnail = item(row, 0);
    const QVariant shown = thumbnail ? thumbnail->data(ItemIdRole) : QVariant();
    // Validity is tested and not the number, so a stored id of 0 still counts as an item.
    if (!shown.isValid()) {
        return false;
    }
    id = shown.toUInt();
    return true;
}

std::vector<unsigned int> PlaylistTable::SelectedMovies() {
    std::vector<unsigned int> ids;
    for (const QTableWidgetItem* item : selectedItems()) {
        unsigned int id = 0;
        // The selection lists cells, not rows; taking column 0 alone gives a fully selected row
        // once.
        if (item->column() != 0 || !RowMovie(item->row(), id)) {
            continue;
        }
        // Only neighbours are compared: ids 4, 4, 7, 4 come out as 4, 7, 4.
        if (ids.empty() || ids.back() != id) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<unsigned int> PlaylistTable::ItemIdsOf(const QMimeData* data) {
    std::vector<unsigned int> ids;
    if (!data || !data->hasFormat(ItemIdsMimeType)) {
        return ids;
    }
    for (const QByteArray& line : data->data(ItemIdsMimeType).split('\n')) {
        bool ok = false;
        // The piece after the last newline is empty and fails to convert, so "12\n7\n" gives 12
        // and 7 and no third id.
        const unsigned int id = line.trimmed().toUInt(&ok);
        if (ok) {
            ids.push_back(id);
        }
    }
    return ids;
}

QMimeData* PlaylistTable::mimeData(const QList<QTableWidgetItem*>& items) const {
    QMimeData* data = QTableWidget::mimeData(items);
    if (!data) {
        return data;
    }
    std::vector<int> rows;
    for (const QTableWidgetItem* item : items) {
        if (item && std::find(rows.begin(), rows.end(), item->row()) == rows.end()) {
            rows.push_back(item->row());
        }
    }
    // Rows can be shown in another order than their logical numbers, so the header decides the
    // order in which the ids are written.
    std::sort(rows.begin(), rows.end(), [this](int a, int b) {
        return verticalHeader()->visualIndex(a) < verticalHeader()->visualIndex(b);
    });
    QByteArray ids;
    for (const int row : rows) {
        unsigned int id = 0;
        if (RowMovie(row, id)) {
            ids += QByteArray::number(id) + '\n';
        }
    }
    // With no id the format is left off, and a receiver sees a drag without playlist items.
    if (!ids.isEmpty()) {
        data->setData(ItemIdsMimeType, ids);
    }
    return data;
}

void PlaylistTable::mousePressEvent(QMouseEvent* event) {
    if (Qt::RightButton == event->button()) {
        if (sidebarTable) {
            playlistneighbours::showSidebarContextMenu(event);
        } else if (mireloBrowserTable) {
            if (GetApplicationState()->preferredMireloBrowserUI == 0) {
                playlistneighbours::showSidebarMireloContextMenu(event);
            } else {
                playlistneighbours::showMireloBrowserContextMenu(event);
            }
        }
    }
    QTableWidget::mousePressEvent(event);
}

void PlaylistTable::keyPressEvent(QKeyEvent* event) {
    // A hot key ends here, so the base neither moves the selection nor opens an editor for it.
    if (!sidebarTable && playlistneighbours::isHotKey(event)) {
        playlistneighbours::mainWindowKeyPress(event);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void PlaylistTable::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no drop to a widget that refused the drag, and the base judges by the formats of
    // its model, so URLs are accepted before it is asked.
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(event->proposedAction());
        event->accept();
        return;
    }
    QTableWidget::dragEnterEvent(event);
}

void PlaylistTable::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(event->proposedAction());
        event->accept();
        return;
    }
    QTableWidget::dragMoveEvent(event);
}

void PlaylistTable::dropEvent(QDropEvent* event) {
    if (!GetApplicationController()->CheckUserCanControl(false)) {
        return;
    }
    if (event->mimeData()->hasUrls()) {
        playlistneighbours::mainWindowDrop(event);
        return;
    }
    if (event->source() != this) {
        return;
    }
    // Rows without an item are skipped, so a place in this list can differ from the row's visual
    // number.
    std::vector<unsigned int> shown;
    for (int visual = 0; visual < rowCount(); ++visual) {
        unsigned int id = 0;
        if (RowMovie(verticalHeader()->logicalIndex(visual), id)) {
            shown.push_back(id);
        }
    }
    const QPointF position = event->position();
    const int dropRow = indexAt(QPoint(static_cast<int>(std::lround(position.x())),
                                       static_cast<int>(std::lround(position.y()))))
                            .row();
    // Off the rows indexAt gives an invalid index, so dropRow is -1 and this id stays 0.
    unsigned int dropRowId = 0;
    if (dropRow >= 0) {
        RowMovie(dropRow, dropRowId);
    }
    std::vector<PlaylistDropSelection> selected;
    for (const QTableWidgetItem* item : selectedItems()) {
        unsigned int id = 0;
        if (0 == item->column() && RowMovie(item->row(), id)) {
            selected.push_back({item->row(), id});
        }
    }
    ApplyPlaylistDropOrder(PlaylistDropOrder(shown, selected, dropRow, dropRowId));

    // The rows are rebuilt from the new order below; the base table only ends its drag state
    // and must neither copy cells nor let the drag's source remove rows.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    clearSelection();
    QTableWidget::dropEvent(event);
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        emit panel->updateUINow();
    }
}
