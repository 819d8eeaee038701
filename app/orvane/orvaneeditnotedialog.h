#pragma once

#include <QDialog>

//! The tracking-service note editor. Until its subsystem is built: a stand-in dialog (its one line
//! and a Close button) titled "Edit Orvane Note".
class OrvaneEditNoteDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneEditNoteDialog(QWidget* parent = nullptr);
};
