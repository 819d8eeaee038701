#pragma once

#include <QDialog>

//! The playlist window. Until its subsystem is built: an empty dialog titled "Playlist" with the
//! members the main window calls.
class PlayListDialog : public QDialog {
    Q_OBJECT

public:
    explicit PlayListDialog(QWidget* parent = nullptr);

    //! Empties the selection of the playlist and group tables.
    void clearSelection() {}

signals:
    //! Asks the window to refresh itself.
    void updateUINow();
};
