#pragma once

#include <QDialog>

//! The participants of the sync session. Until its subsystem is built: an empty dialog titled
//! "Participants".
class BuddyListDialog : public QDialog {
    Q_OBJECT

public:
    explicit BuddyListDialog(QWidget* parent = nullptr);
};
