#pragma once

#include <QDialog>

//! The folders searched for missing media. Until its subsystem is built: an empty dialog titled
//! "Location Folders".
class LocationFoldersDialog : public QDialog {
    Q_OBJECT

public:
    explicit LocationFoldersDialog(QWidget* parent = nullptr);
};
