#pragma once

#include <QDialog>

//! The update-check dialog. Until its subsystem is built: an empty dialog titled "Check For
//! Updates".
class CheckForUpdatesDialog : public QDialog {
    Q_OBJECT

public:
    explicit CheckForUpdatesDialog(QWidget* parent = nullptr);
};
