#pragma once

#include <QDialog>

//! The Flow note editor. Until its subsystem is built: a stand-in dialog (its one line and a Close
//! button) titled "Edit Flow Note".
class ShotgunEditNoteDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunEditNoteDialog(QWidget* parent = nullptr);
};
