#pragma once

#include "app/shotgun/shotgunpreviewnote.h"

#include <QDialog>

#include <vector>

//! The Flow publish dialog. Until its subsystem is built: a stand-in dialog (its one line and a
//! Close button) titled "Publish Notes To Flow".
class ShotgunPublishDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunPublishDialog(QWidget* parent = nullptr);

    //! Shows the notes for review; the dialog keeps its own copy.
    void show(std::vector<ShotgunPreviewNote>& records) {
        notes = records;
        QDialog::show();
        raise();
    }
    using QDialog::show;
    //! Schedules one refresh of the dialog while replies arrive; counted until the dialog is
    //! built.
    static void updateUserInterface() { ++refreshRequests; }
    static inline int refreshRequests = 0;
    //! Gives a prepared note back its first text and attachments. Until the dialog is built:
    //! records the note ids asked for.
    void RevertNote(int noteId) { revertedNotes.push_back(noteId); }
    std::vector<int> revertedNotes;
    std::vector<ShotgunPreviewNote> notes;
};
