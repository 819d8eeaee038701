#pragma once

#include "app/shotgun/shotgunsequence.h"

#include <QWidget>

class QLabel;

//! A sequence row of the Flow list: its thumbnail and name; a left double click lists its shots.
class ShotgunListCellSequence : public QWidget {
    Q_OBJECT

public:
    ShotgunListCellSequence(QWidget* parent, ShotgunSequence& record);
    void updateUI();

    QLabel* thumbnail = nullptr;
    QLabel* name = nullptr;
    ShotgunSequence sequence;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
