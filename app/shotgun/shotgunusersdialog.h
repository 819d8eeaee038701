#pragma once

#include "app/shotgun/shotgunpreviewnote.h"

#include <QDialog>

#include <vector>

//! The Flow users list. Until its subsystem is built: a stand-in dialog (its one line and a Close
//! button) titled "Flow Users".
class ShotgunUsersDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunUsersDialog(QWidget* parent = nullptr);

    //! Picks the users a note is addressed to. Until the picker is built: keeps the note id and
    //! a copy of the users and shows the stand-in.
    void SetupAndShow(int id, std::vector<ShotgunUser>& addressed) {
        noteId = id;
        users = addressed;
        show();
        raise();
    }
    int noteId = -1;
    std::vector<ShotgunUser> users;
};
