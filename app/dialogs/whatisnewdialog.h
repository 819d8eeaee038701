#pragma once

#include <QDialog>

//! The release notes. Until its subsystem is built: an empty dialog titled "What's New".
class WhatIsNewDialog : public QDialog {
    Q_OBJECT

public:
    explicit WhatIsNewDialog(QWidget* parent = nullptr);

    //! Shows and raises the dialog, application-modal when `modal`; it returns at once (no
    //! event loop of its own), so start-up goes on while the notes are shown.
    void SetupAndShow(bool modal);
};
