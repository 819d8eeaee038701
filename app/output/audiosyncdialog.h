#pragma once

#include <QDialog>

//! The audio offset dialog. Until its subsystem is built: an empty dialog titled "Audio Sync".
class AudioSyncDialog : public QDialog {
    Q_OBJECT

public:
    explicit AudioSyncDialog(QWidget* parent = nullptr);
};
