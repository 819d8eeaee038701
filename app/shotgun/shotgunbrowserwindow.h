#pragma once

#include <QDialog>

//! The Flow browser window. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled "Flow Browser"
//! with the members the main window calls.
class ShotgunBrowserWindow : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunBrowserWindow(QWidget* parent = nullptr);

    //! Refreshes the list, the sign-in panel and the version view.
    void updateUserInterface() {}
};
