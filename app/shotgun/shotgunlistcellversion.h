#pragma once

#include "app/shotgun/shotgunpreviewnote.h"

#include <QWidget>

class QLabel;
class QPushButton;

//! A version row of the Flow list: thumbnail, name, owner, creation time and status, and "Add
//! To Session". A left double click opens the version in the version view.
class ShotgunListCellVersion : public QWidget {
    Q_OBJECT

public:
    ShotgunListCellVersion(QWidget* parent, ShotgunVersion& record);
    void updateUI();

    QLabel* thumbnail = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* owner = nullptr;
    QLabel* dateLabel = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* addToSessionButton = nullptr;
    ShotgunVersion version;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void on_addToSessionButton_clicked();
};

//! One of the three rows choosing what to browse in a project: kind 0 "Versions", 1
//! "Playlists", any other "Sequences".
class ShotgunListCellVersionPlayList : public QWidget {
    Q_OBJECT

public:
    ShotgunListCellVersionPlayList(QWidget* parent, int entryKind);

    QLabel* thumbnail = nullptr;
    QLabel* label = nullptr;
    int kind = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
