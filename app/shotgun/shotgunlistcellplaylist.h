#pragma once

#include "app/shotgun/shotgunpreviewnote.h"

#include <QWidget>

class QLabel;
class QPushButton;

//! A playlist row of the Flow list: its name, its update time and updater, and "Add To Session"
//! (its versions as one group); a left double click lists its versions.
class shotgunlistcellplaylist : public QWidget {
    Q_OBJECT

public:
    shotgunlistcellplaylist(QWidget* parent, ShotgunPlayList& record);

    QLabel* name = nullptr;
    QLabel* owner = nullptr;
    QLabel* date = nullptr;
    QLabel* thumbnail = nullptr;
    QPushButton* addToSessionButton = nullptr;
    ShotgunPlayList playlist;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void on_addToSessionButton_clicked();
};
