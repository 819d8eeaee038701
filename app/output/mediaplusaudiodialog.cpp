#include "app/output/mediaplusaudiodialog.h"

MediaPlusAudioDialog::MediaPlusAudioDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MediaPlusAudioDialog");
    setWindowTitle(tr("Media Plus Audio"));
}
