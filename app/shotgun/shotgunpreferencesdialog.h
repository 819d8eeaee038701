#pragma once

#include <QDialog>

//! The Flow preferences dialog. Until its subsystem is built: an empty dialog titled "Flow
//! Preferences".
class ShotgunPreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunPreferencesDialog(QWidget* parent = nullptr);
};
