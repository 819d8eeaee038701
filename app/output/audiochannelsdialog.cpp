#include "app/output/audiochannelsdialog.h"

AudioChannelsDialog::AudioChannelsDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("AudioChannelsDialog");
    setWindowTitle(tr("Audio Channels"));
}
