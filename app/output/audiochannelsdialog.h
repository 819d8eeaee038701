#pragma once

#include <QDialog>

//! The audio channel mixer. Until its subsystem is built: an empty dialog titled "Audio Channels".
class AudioChannelsDialog : public QDialog {
    Q_OBJECT

public:
    explicit AudioChannelsDialog(QWidget* parent = nullptr);
};
