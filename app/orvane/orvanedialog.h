#pragma once

#include <QDialog>

//! The tracking-service settings dialog. Until its subsystem is built: an empty dialog titled
//! "Orvane Settings" with the members the main window calls.
class OrvaneDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneDialog(QWidget* parent = nullptr);

    //! Set once an API key passed validation; cleared when the server settings change.
    bool loginValidated = false;

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();
};
