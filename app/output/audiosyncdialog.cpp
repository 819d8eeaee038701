#include "app/output/audiosyncdialog.h"

AudioSyncDialog::AudioSyncDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("AudioSyncDialog");
    setWindowTitle(tr("Audio Sync"));
}
