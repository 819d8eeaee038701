#pragma once

#include <QDialog>

//! The asset-service preferences dialog. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled
//! "Mirelo Preferences".
class MireloPreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloPreferencesDialog(QWidget* parent = nullptr);

    //! Refreshes the dialog from the settings; counted until the dialog is built.
    void updateUINow() { ++refreshes; }
    int refreshes = 0;
};
