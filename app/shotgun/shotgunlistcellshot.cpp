/*
 * Shows one shot with its picture and cut numbers and, if the playlist contains the shot, a box to
 * choose which version is played there. A left double click lists the shot's versions in view 1.
 * Choosing a version works on two sides: it updates the playlist's own shot record, and it has the
 * client fetch missing media and take the shot's sequence as pending. Box rows and the versions in
 * the copied record share one order, so a row index leads straight to a version id.
 */
#include "app/shotgun/shotgunlistcellshot.h"

#include "app/dialogs/elidedcombobox.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The label has no parent yet; the layout it is added to brings it into the cell.
QLabel* grey(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setStyleSheet("color : grey;");
    return label;
}

} // namespace

ShotgunListCellShot::ShotgunListCellShot(QWidget* parent, ShotgunShot& record)
    : QWidget(parent) {
    setObjectName("ShotgunListCellShot");
    resize(677, 118);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    auto* row = new QHBoxLayout();
    thumbnail = new QLabel();
    thumbnail->setObjectName("thumbnail");
    thumbnail->setFixedSize(136, 80);
    thumbnail->setScaledContents(true);
    thumbnail->setAlignment(Qt::AlignCenter);
    thumbnail->setPixmap(QPixmap(flowcell::defaultProjectImage));
    row->addWidget(thumbnail);
    row->addSpacing(20);
    auto* texts = new QVBoxLayout();
    label_name = new QLabel(record.name);
    label_name->setObjectName("label_name");
    label_name->setWordWrap(true);
    texts->addWidget(label_name);
    auto* cut = new QFormLayout();
    label_cutIn = grey(QString::number(record.cutIn), "label_cutIn");
    label_cutOut = grey(QString::number(record.cutOut), "label_cutOut");
    label_cutOrder = grey(QString::number(record.cutOrder), "label_cutOrder");
    cut->addRow(grey(tr("Cut In:"), "label_cutInTitle"), label_cutIn);
    cut->addRow(grey(tr("Cut Out:"), "label_cutOutTitle"), label_cutOut);
    cut->addRow(grey(tr("Cut Order:"), "label_cutOrderTitle"), label_cutOrder);
    texts->addLayout(cut);
    row->addLayout(texts, 1);
    auto* current = new QVBoxLayout();
    labelCurrentVersion = grey(tr("Current Version"), "labelCurrentVersion");
    labelCurrentVersion->setAlignment(Qt::AlignCenter);
    current->addWidget(labelCurrentVersion);
    comboBox_versions = new ElidedComboBox();
    comboBox_versions->setObjectName("comboBox_versions");
    comboBox_versions->setMinimumWidth(150);
    current->addWidget(comboBox_versions);
    row->addLayout(current);
    outer->addLayout(row);

    PlaylistController* playlist = GetPlaylistController();
    // The box needs something to choose from and a shot that is in the playlist; otherwise it and
    // its title are hidden.
    if (!record.versions.empty() && playlist->ShotgunShotInPlaylist(-1, record.id)) {
        const ShotgunShot* played = playlist->GetShotgunShotForShotId(-1, record.id);
        // If no shot is found, or its version is not in the record, the first row stays selected.
        // With version ids 11, 12, 13 and 12 as the current one, row 1 is selected.
        const int currentVersion = played ? played->currentVersionId : -1;
        labelCurrentVersion->show();
        comboBox_versions->show();
        // Adding the first item moves the current index from -1 to 0, which would emit a change
        // signal. The blocker, and connecting the slots after the filling, keep this from counting
        // as a user's choice.
        const QSignalBlocker block(comboBox_versions);
        int selected = 0;
        for (size_t i = 0; i < record.versions.size(); ++i) {
            comboBox_versions->addItem(record.versions[i].second);
            if (record.versions[i].first == currentVersion) {
                selected = static_cast<int>(i);
            }
        }
        comboBox_versions->setCurrentIndex(selected);
    } else {
        labelCurrentVersion->hide();
        comboBox_versions->hide();
    }
    shot = record;
    QMetaObject::connectSlotsByName(this);
    updateUI();
}

void ShotgunListCellShot::updateUI() {
    flowcell::showThumbnail(thumbnail, shot.imageUrl, flowcell::defaultProjectImage,
                            &ShotgunBrowserWindow::updateThumbnails);
}

void ShotgunListCellShot::mouseDoubleClickEvent(QMouseEvent* event) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (Qt::LeftButton != event->button() || !browser) {
        return;
    }
    // Kept in the browser so that later pages and searches of view 1 ask for the same shot. This
    // first query passes -1 for the playlist.
    browser->activeShot = shot;
    browser->page = 1;
    ShotgunEntity noOwner;
    ShotgunInstance()->SetupVersionList(static_cast<int>(browser->activeProject.id), -1, shot.id,
                                        QString(), noOwner, -1, 1);
    browser->SetView(1, true);
    browser->updateUserInterface();
}

void ShotgunListCellShot::on_comboBox_versions_currentIndexChanged(int index) {
    // A combo box reports -1 when it has no current item; the test also keeps the look-up inside
    // the version list.
    if (index < 0 || index >= static_cast<int>(shot.versions.size())) {
        return;
    }
    const int versionId = shot.versions[static_cast<size_t>(index)].first;
    PlaylistController* playlist = GetPlaylistController();
    Shotgun* client = ShotgunInstance();
    // Remembered before anything is added, because the last step depends on whether the media was
    // there at the start.
    const bool present = playlist->MovieExistForShotgunVersion(versionId);
    if (!present) {
        client->AddMovieToKorvala(versionId, -1, Shotgun::MovieFieldsForAdding());
    }
    // The playlist's look-ups answer shared empty records (id -1) when nothing matches.
    ShotgunShot* played = playlist->GetShotgunShotForShotId(shot.sequenceId, shot.id);
    // Writing to the shared empty record would change what every later failed look-up returns,
    // hence the id test besides the null test.
    if (played && -1 != played->id) {
        played->currentVersionId = versionId;
    }
    ShotgunSequence* sequence = playlist->GetShotgunSequence(shot.sequenceId);
    if (sequence && -1 != sequence->id) {
        client->AddPendingSequence(*sequence);
    }
    // With the media already present, this choice adds nothing, so the pending files are checked
    // right here. When the media was only just requested, the slot leaves the check out.
    if (present) {
        client->CheckPendingSequenceFiles();
    }
}
