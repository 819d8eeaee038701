#pragma once

#include <QDialog>

//! The Flow users list. Until its subsystem is built: a stand-in dialog (its one line and a Close
//! button) titled "Flow Users".
class ShotgunUsersDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunUsersDialog(QWidget* parent = nullptr);
};
