#pragma once

#include <QDialog>

//! The ghosting dialog. Until its subsystem is built: an empty dialog titled "Ghosting" with the
//! members the main window calls.
class GhostingDialog : public QDialog {
    Q_OBJECT

public:
    explicit GhostingDialog(QWidget* parent = nullptr);

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();
};
