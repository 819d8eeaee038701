#pragma once

#include "app/orvane/orvanepreviewnote.h"

#include <QDialog>

#include <vector>

//! The tracking-service publish dialog. Until its subsystem is built: a stand-in dialog (its one
//! line and a Close button) titled "Publish Notes To Orvane".
class OrvanePublishDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvanePublishDialog(QWidget* parent = nullptr);

    //! Shows the notes for review; the dialog keeps its own copy.
    void show(std::vector<OrvanePreviewNote>& records) {
        notes = records;
        QDialog::show();
        raise();
    }
    using QDialog::show;
    //! Rebuilds the table of notes; counted until the table is built.
    void UpdateNotesTable() { ++notesTableUpdates; }
    int notesTableUpdates = 0;
    std::vector<OrvanePreviewNote> notes;
};
