#pragma once

#include <QDialog>

//! The Flow note editor. Until its subsystem is built: an empty dialog titled "Edit Flow Note".
class ShotgunEditNoteDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunEditNoteDialog(QWidget* parent = nullptr);
};
