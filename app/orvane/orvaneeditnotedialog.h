#pragma once

#include "app/orvane/orvanerecords.h"

#include <QDialog>
#include <QLabel>
#include <QString>

class QLayout;
class QMouseEvent;
class Ui_OrvaneEditNoteDialog;

//! Edits one note of the publish list before it is published: its text, and its frames, shown
//! as chips whose close buttons remove them. "Save" hands text and frames back to the publish
//! dialog; closing otherwise drops the edits.
class OrvaneEditNoteDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneEditNoteDialog(QWidget* parent = nullptr);
    ~OrvaneEditNoteDialog() override;

    //! Edits a copy of the note, modally; returns when the dialog closes.
    void show(OrvaneNote& shown);
    //! Drops the frame at that position, keeping the text typed so far.
    void removeImageIndex(int index);
    //! Empties the layout and the layouts in it; with `deleteWidgets` their widgets go too.
    static void clearLayout(QLayout* layout, bool deleteWidgets);

    Ui_OrvaneEditNoteDialog* ui = nullptr;
    OrvaneNote* note = nullptr;

signals:
    void updateUINow();

public slots:
    void updateUI();
    void on_pushButtonSave_clicked();
};

//! One frame of the note being edited: its picture with a close button in the top-left corner;
//! a double click opens the whole frame.
class OrvanLablelWithButton : public QLabel {
    Q_OBJECT

public:
    OrvanLablelWithButton(QWidget* parent, QString imagePath, int frameNumber);

    //! The frame's position in the note's list.
    int index = 0;
    QString imagePath;
    //! -1 for none.
    int frameNumber = -1;

public slots:
    void buttonClicked();
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
};
