#pragma once

#include "app/orvane/orvanerecords.h"

#include <QWidget>

class QComboBox;
class Ui_OrvaneListCellVersion;
class Ui_OrvaneListCellVersionPlayList;

//! A version's row on the version pages (1, 4, 6): thumbnail, name, author, date, status, the
//! component chooser and "Add To Session"; a double click opens the version view.
class OrvaneListCellVersion : public QWidget {
    Q_OBJECT

public:
    OrvaneListCellVersion(QWidget* parent, OrvaneMovie& version);
    ~OrvaneListCellVersion() override;
    //! (Re)loads the thumbnail.
    void updateUI();

    OrvaneMovie movie;
    bool canAddToSession = false;

public slots:
    void on_comboBox_components_currentIndexChanged(int index);
    void on_addToSessionButton_clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Ui_OrvaneListCellVersion* ui = nullptr;
};

//! The project menu's rows (page 2): 0 "Versions", 1 "Reviews", 2 "Lists".
class OrvaneListCellVersionPlayList : public QWidget {
    Q_OBJECT

public:
    OrvaneListCellVersionPlayList(QWidget* parent, int kind);
    ~OrvaneListCellVersionPlayList() override;

    int kind = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Ui_OrvaneListCellVersionPlayList* ui = nullptr;
};

//! Fills a version's component chooser (display names, storage or cloud icons) with its
//! signals blocked and selects the component to play; hidden without components.
void fillOrvaneComponentChooser(QComboBox* combo, OrvaneMovie& version);
