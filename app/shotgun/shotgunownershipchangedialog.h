#pragma once

#include <QDialog>

//! The Flow file-ownership dialog. Until its subsystem is built: a stand-in dialog (its one line
//! and a Close button) titled "File Ownership".
class ShotgunOwnershipChangeDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunOwnershipChangeDialog(QWidget* parent = nullptr);
    //! Refreshes the list of items and owners; nothing to list yet.
    void UpdateUserInterface() {}
};
