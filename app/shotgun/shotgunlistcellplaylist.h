#pragma once

#include "app/shotgun/shotgunpreviewnote.h"

#include <QWidget>

class QLabel;

//! A playlist row of the Flow list: its name, its update time and updater; a left double click
//! lists its versions.
class shotgunlistcellplaylist : public QWidget {
    Q_OBJECT

public:
    shotgunlistcellplaylist(QWidget* parent, ShotgunPlayList& record);

    QLabel* name = nullptr;
    QLabel* owner = nullptr;
    QLabel* date = nullptr;
    ShotgunPlayList playlist;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
