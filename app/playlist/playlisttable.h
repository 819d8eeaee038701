#pragma once

#include <QTableWidget>

class QMimeData;

#include <vector>

//! A table of playlist rows: the side panel's playlist, the asset-service browser's playlist
//! and the playlist panel's own. Each row holds a row widget in column 1 that knows its item.
//! Rows dragged inside the table reorder the playlist (or the active group); URLs dropped on it
//! go to the main window's drop handling; a right click opens the owner's menu.
class PlaylistTable : public QTableWidget {
public:
    explicit PlaylistTable(QWidget* parent = nullptr);
    ~PlaylistTable() override;

    //! The items of the selected rows in selection order, runs of one item given once.
    std::vector<unsigned int> SelectedMovies();
    //! The item `row` shows: that of its row widget in column 1, else the id its thumbnail cell
    //! holds (a row whose widget is not made yet); false when the row has neither.
    bool RowMovie(int row, unsigned int& id) const;

    //! The role of the thumbnail cell (column 0) that holds the row's item id.
    static constexpr int ItemIdRole = Qt::UserRole + 2;

    //! The format a drag of rows carries their items in (decimal ids, one a line), for views
    //! outside the table such as the sequence editor.
    static constexpr const char* ItemIdsMimeType = "application/x-mirelo-playlist-items";
    //! The items a drag from a playlist table carries, in row order; none for other data.
    static std::vector<unsigned int> ItemIdsOf(const QMimeData* data);

    //! The side panel's table: right clicks open its playlist menu, keys stay in the table.
    bool sidebarTable = false;
    //! The asset-service browser's table: right clicks open that browser's menu.
    bool mireloBrowserTable = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    //! The base's data of the dragged cells and the rows' items (`ItemIdsMimeType`).
    QMimeData* mimeData(const QList<QTableWidgetItem*>& items) const override;
};
