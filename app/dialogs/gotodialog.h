#pragma once

#include <QDialog>

//! The go-to-frame dialog. Until its subsystem is built: an empty dialog titled "Go To" with the
//! members the main window calls.
class GotoDialog : public QDialog {
    Q_OBJECT

public:
    explicit GotoDialog(QWidget* parent = nullptr);

    //! Refreshes the dialog from the current media.
    void UpdateUI() {}
};
