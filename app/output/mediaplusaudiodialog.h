#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

//! The modal choice of a media file and a separate audio file played with it: a path field and
//! a browse button for each, OK (once a media path is set) and Cancel.
class MediaPlusAudioDialog : public QDialog {
    Q_OBJECT

public:
    explicit MediaPlusAudioDialog(QWidget* parent = nullptr);

    QString mediaFilePath() const;
    QString audioFilePath() const;

private:
    void browseMedia();
    void browseAudio();
    void updateButtons();

    QLineEdit* mediaPath = nullptr;
    QLineEdit* audioPath = nullptr;
    QPushButton* okButton = nullptr;
};
