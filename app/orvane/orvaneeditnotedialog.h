#pragma once

#include <QDialog>

//! The tracking-service note editor. Until its subsystem is built: an empty dialog titled "Edit
//! Orvane Note".
class OrvaneEditNoteDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneEditNoteDialog(QWidget* parent = nullptr);
};
