#pragma once

#include <QDialog>
#include <QString>

//! The modal choice of a media file and a separate audio file played with it. Until the video
//! and audio output dialogs are built: an empty dialog titled "Media Plus Audio" whose two
//! paths stay empty, so accepting it adds nothing.
class MediaPlusAudioDialog : public QDialog {
    Q_OBJECT

public:
    explicit MediaPlusAudioDialog(QWidget* parent = nullptr);

    QString mediaFilePath() const { return mediaPath; }
    QString audioFilePath() const { return audioPath; }

private:
    QString mediaPath;
    QString audioPath;
};
