#pragma once

#include "app/shotgun/shotgunpreviewnote.h"

#include <QDialog>

//! The Flow note editor. Until its subsystem is built: a stand-in dialog (its one line and a Close
//! button) titled "Edit Flow Note".
class ShotgunEditNoteDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunEditNoteDialog(QWidget* parent = nullptr);

    //! Edits a copy of the note. Until the editor is built: keeps the copy and shows the
    //! stand-in.
    void show(ShotgunNote& record) {
        note = record;
        QDialog::show();
    }
    using QDialog::show;
    ShotgunNote note;
};
