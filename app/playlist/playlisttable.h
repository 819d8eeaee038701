#pragma once

#include <QTableWidget>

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
    //! The item the row widget of column 1 of `row` shows; false when the row has none.
    bool RowMovie(int row, unsigned int& id) const;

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
};
