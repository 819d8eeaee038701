#pragma once

#include "app/shotgun/shotgunpreviewnote.h"

#include <QWidget>

class QLabel;

//! A project row of the Flow list: its thumbnail and name; a left double click opens the
//! project's choice of versions, playlists and sequences.
class ShotgunListCellProject : public QWidget {
    Q_OBJECT

public:
    ShotgunListCellProject(QWidget* parent, ShotgunProject& record);
    //! Re-reads the thumbnail.
    void updateUI();

    QLabel* thumbnail = nullptr;
    QLabel* nameLabel = nullptr;
    ShotgunProject project;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
