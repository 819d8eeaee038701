/*
 * Lets the user type or browse for a media file and a separate audio file, and offers both paths
 * to the caller once the dialog is accepted. The two text fields are the only state: browsing just
 * fills them, and the getters read them back trimmed. Each change of the media field re-evaluates
 * the OK button.
 */
#include "app/output/mediaplusaudiodialog.h"

#include "app/dialogs/kvfiledialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MediaPlusAudioDialog::MediaPlusAudioDialog(QWidget* parent)
    : QDialog(parent)
    , mediaPath(new QLineEdit(this))
    , audioPath(new QLineEdit(this)) {
    setObjectName("MediaPlusAudioDialog");
    setWindowTitle(tr("Media Plus Audio"));
    setModal(true);
    mediaPath->setObjectName("mediaPathEdit");
    audioPath->setObjectName("audioPathEdit");
    auto* browseMediaButton = new QPushButton(tr("Browse..."), this);
    browseMediaButton->setObjectName("browseMediaButton");
    auto* browseAudioButton = new QPushButton(tr("Browse..."), this);
    browseAudioButton->setObjectName("browseAudioButton");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button box owns this button; the pointer is kept so that updateButtons can switch it.
    okButton = buttons->button(QDialogButtonBox::Ok);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Media"), this), 0, 0);
    layout->addWidget(mediaPath, 0, 1);
    layout->addWidget(browseMediaButton, 0, 2);
    layout->addWidget(new QLabel(tr("Audio"), this), 1, 0);
    layout->addWidget(audioPath, 1, 1);
    layout->addWidget(browseAudioButton, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
    layout->setColumnMinimumWidth(1, 360);

    connect(browseMediaButton, &QPushButton::clicked, this, &MediaPlusAudioDialog::browseMedia);
    connect(browseAudioButton, &QPushButton::clicked, this, &MediaPlusAudioDialog::browseAudio);
    // textChanged covers typing as well as setText from browseMedia, so neither path has to update
    // the button itself.
    connect(mediaPath, &QLineEdit::textChanged, this, &MediaPlusAudioDialog::updateButtons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The field starts empty and has sent no signal yet, so OK is disabled here by hand.
    updateButtons();
}

QString MediaPlusAudioDialog::mediaFilePath() const {
    return mediaPath->text().trimmed();
}

// May be empty on acceptance, since OK depends on the media path alone; a caller has to expect
// that.
QString MediaPlusAudioDialog::audioFilePath() const {
    return audioPath->text().trimmed();
}

void MediaPlusAudioDialog::browseMedia() {
    const QString path =
        KVFileDialog::getOpenFileName(this, tr("Choose Media"), QString(), tr("All Files (*)"));
    // An empty result leaves the path already entered as it is.
    if (!path.isEmpty()) {
        mediaPath->setText(path);
    }
}

void MediaPlusAudioDialog::browseAudio() {
    const QString path = KVFileDialog::getOpenFileName(
        this, tr("Choose Audio"), QString(),
        tr("Audio Files (*.wav *.aif *.aiff *.mp3 *.m4a *.aac *.flac *.ogg);;All Files (*)"));
    if (!path.isEmpty()) {
        audioPath->setText(path);
    }
}

void MediaPlusAudioDialog::updateButtons() {
    // Tests the trimmed path, so a field holding only spaces keeps OK disabled. Whether the file
    // exists is not checked.
    okButton->setEnabled(!mediaFilePath().isEmpty());
}
