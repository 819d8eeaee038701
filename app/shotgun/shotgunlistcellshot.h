#pragma once

#include "app/shotgun/shotgunsequence.h"

#include <QWidget>

class QComboBox;
class QLabel;

//! A shot row of the Flow list: its thumbnail, name and cut; while a sequence item of the
//! playlist plays the shot, the version it plays can be switched. A left double click lists
//! the shot's versions.
class ShotgunListCellShot : public QWidget {
    Q_OBJECT

public:
    ShotgunListCellShot(QWidget* parent, ShotgunShot& record);
    void updateUI();

    QLabel* thumbnail = nullptr;
    QLabel* label_name = nullptr;
    QLabel* label_cutIn = nullptr;
    QLabel* label_cutOut = nullptr;
    QLabel* label_cutOrder = nullptr;
    QLabel* labelCurrentVersion = nullptr;
    QComboBox* comboBox_versions = nullptr;
    ShotgunShot shot;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void on_comboBox_versions_currentIndexChanged(int index);
};
