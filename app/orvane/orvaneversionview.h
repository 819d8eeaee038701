#pragma once

#include "app/orvane/orvanerecords.h"

#include <QWidget>

class Ui_OrvaneVersionView;
class Ui_OrvaneVersionViewCellNote;
class Ui_OrvaneVersionViewCellUser;

//! The browser's version page: the current version (looked up afresh by id at every rebuild)
//! with its thumbnail, name, component chooser, date, author, status and "Add To Session",
//! and one row per note (author on the left, text and images on the right).
class OrvaneVersionView : public QWidget {
    Q_OBJECT

public:
    explicit OrvaneVersionView(QWidget* parent = nullptr);
    ~OrvaneVersionView() override;

    void updateUserInterface();
    //! One rebuild 1000 ms later; calls while one is pending do nothing.
    void updateThumbnails();
    void showMessage(QString text, bool isError);

    bool refreshPending = false;

public slots:
    void on_backButton_clicked();
    void on_optionsButton_clicked();
    void on_addToSessionButton_clicked();
    void on_comboBox_components_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui_OrvaneVersionView* ui = nullptr;
};

//! A note row's right-hand cell: the text (or "No Notes") and its images in rows of three.
class OrvaneVersionViewCellNote : public QWidget {
    Q_OBJECT

public:
    OrvaneVersionViewCellNote(QWidget* parent, OrvaneNote& note);
    ~OrvaneVersionViewCellNote() override;
    void updateUI();

    //! 64 x (1 + rows of images); 64 without images.
    int imageAreaHeight = 64;
    OrvaneNote note;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyHeight();
    Ui_OrvaneVersionViewCellNote* ui = nullptr;
};

//! A note row's left-hand cell: the author's picture, name and the note's date.
class OrvaneVersionViewCellUser : public QWidget {
    Q_OBJECT

public:
    OrvaneVersionViewCellUser(QWidget* parent, OrvaneNote& note);
    ~OrvaneVersionViewCellUser() override;
    void updateThumbnails();

    OrvaneNote note;

private:
    Ui_OrvaneVersionViewCellUser* ui = nullptr;
};
