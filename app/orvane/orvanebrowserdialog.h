#pragma once

#include <QDialog>

//! The tracking-service browser. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled "Orvane
//! Browser" with the members the main window calls.
class OrvaneBrowserDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneBrowserDialog(QWidget* parent = nullptr);

    //! Refreshes the list page and the version view.
    void updateUserInterface() {}
};
