#pragma once

#include <QDialog>

//! The preferences dialog. Until its subsystem is built: an empty dialog titled "Preferences" with
//! the members the main window calls.
class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget* parent = nullptr);

    //! Refreshes every control from the settings.
    void UpdateUI() {}
};
