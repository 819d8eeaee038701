#pragma once

// One row of the Flow user picker: a person or group icon and the tick with the name.

#include "app/shotgun/shotgunpreviewnote.h"

#include <QWidget>

class QCheckBox;
class QLabel;

class ShotgunUserCell : public QWidget {
    Q_OBJECT

public:
    ShotgunUserCell(QWidget* parent, int noteId, ShotgunUser& user);

    QLabel* label_userIcon = nullptr;
    QCheckBox* checkBox_selected = nullptr;
    ShotgunUser user;
    int noteId = -1;

private slots:
    void on_checkBox_selected_stateChanged(int state);
};
