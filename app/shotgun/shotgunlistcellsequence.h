#pragma once

#include "app/shotgun/shotgunsequence.h"

#include <QWidget>

class QLabel;
class QPushButton;

//! A sequence row of the Flow list: its thumbnail and name, and "Add To Session" (one sequence
//! item in cut order); a left double click lists its shots.
class ShotgunListCellSequence : public QWidget {
    Q_OBJECT

public:
    ShotgunListCellSequence(QWidget* parent, ShotgunSequence& record);
    void updateUI();

    QLabel* thumbnail = nullptr;
    QLabel* name = nullptr;
    QPushButton* addToSessionButton = nullptr;
    ShotgunSequence sequence;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void on_addToSessionButton_clicked();
};
