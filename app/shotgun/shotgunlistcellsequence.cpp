/*
 * Shows one sequence with its picture and name, working from its own copy of the record. The
 * button sends the client one request per shot of the sequence, while a left double click makes
 * the sequence active in the browser and lists its shots in view 4.
 */
#include "app/shotgun/shotgunlistcellsequence.h"

#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

ShotgunListCellSequence::ShotgunListCellSequence(QWidget* parent, ShotgunSequence& record)
    : QWidget(parent) {
    setObjectName("ShotgunListCellSequence");
    resize(481, 116);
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
    name = new QLabel(record.name);
    name->setObjectName("name");
    name->setWordWrap(true);
    row->addWidget(name, 1);
    addToSessionButton = new QPushButton(tr("Add To Session"));
    addToSessionButton->setObjectName("addToSessionButton");
    addToSessionButton->setStyleSheet(QString());
    row->addWidget(addToSessionButton);
    outer->addLayout(row);
    // The copy comes first because updateUI reads the picture's address from it.
    sequence = record;
    QMetaObject::connectSlotsByName(this);
    updateUI();
}

void ShotgunListCellSequence::on_addToSessionButton_clicked() {
    // A sequence the playlist already has is not added twice, and one without shots has nothing to
    // request.
    if (GetPlaylistController()->MovieExistForShotgunSequenceVersion(sequence.id) ||
        sequence.shots.empty()) {
        return;
    }
    Shotgun* client = ShotgunInstance();
    // Marks the first request of the run: three shots are sent with true, false, false. The
    // requests follow the order of the shots in the record.
    bool first = true;
    for (const ShotgunShot& shot : sequence.shots) {
        client->SetupShotCutsAndAddToKorvala(sequence.projectId, sequence.id, shot.id, first);
        first = false;
    }
}

void ShotgunListCellSequence::updateUI() {
    flowcell::showThumbnail(thumbnail, sequence.imageUrl, flowcell::defaultProjectImage,
                            &ShotgunBrowserWindow::updateThumbnails);
}

void ShotgunListCellSequence::mouseDoubleClickEvent(QMouseEvent* event) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (Qt::LeftButton != event->button() || !browser) {
        return;
    }
    // Stored for the list's later page and search queries in view 4, which read the sequence id
    // from the browser; the query below starts at the same page 1.
    browser->activeSequence = sequence;
    browser->page = 1;
    ShotgunInstance()->SetupShotList(static_cast<int>(browser->activeProject.id), sequence.id,
                                     QString(), 1);
    browser->SetView(4, true);
    browser->updateUserInterface();
}
