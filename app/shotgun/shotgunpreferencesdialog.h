#pragma once

#include <QDialog>

//! The Flow preferences dialog. Until its subsystem is built: a stand-in dialog (its one line and a
//! Close button) titled "Flow Preferences".
class ShotgunPreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunPreferencesDialog(QWidget* parent = nullptr);
};
