#include "app/shotgun/shotgunlistcellversion.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* thumbnailLabel(const char* image) {
    auto* label = new QLabel();
    label->setObjectName("thumbnail");
    label->setFixedSize(136, 80);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(image));
    return label;
}

} // namespace

ShotgunListCellVersion::ShotgunListCellVersion(QWidget* parent, ShotgunVersion& record)
    : QWidget(parent) {
    setObjectName("ShotgunListCellVersion");
    resize(555, 116);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    thumbnail = thumbnailLabel(flowcell::defaultVersionImage);
    row->addWidget(thumbnail);
    row->addSpacing(20);
    auto* texts = new QVBoxLayout();
    nameLabel = new QLabel(record.name);
    nameLabel->setObjectName("nameLabel");
    owner = new QLabel(record.userName.isEmpty() ? tr("Someone") : record.userName);
    owner->setObjectName("owner");
    dateLabel = new QLabel(record.createdAtText);
    dateLabel->setObjectName("dateLabel");
    status_label = new QLabel(record.publishStatusName);
    status_label->setObjectName("status_label");
    for (QLabel* label : {nameLabel, owner, dateLabel, status_label}) {
        texts->addWidget(label);
    }
    for (QLabel* label : {owner, dateLabel, status_label}) {
        label->setStyleSheet(flowcell::greyLabel);
    }
    texts->addStretch();
    row->addLayout(texts, 1);
    addToSessionButton = new QPushButton(tr("Add To Session"));
    addToSessionButton->setObjectName("addToSessionButton");
    addToSessionButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addToSessionButton->setStyleSheet(QString());
    row->addWidget(addToSessionButton);
    outer->addLayout(row);
    version = record;
    QMetaObject::connectSlotsByName(this);
    updateUI();
    addToSessionButton->setEnabled(
        flowcell::mayControlSession() &&
        !GetPlaylistController()->MovieExistForShotgunVersion(static_cast<int>(version.id)));
}

void ShotgunListCellVersion::updateUI() {
    flowcell::showThumbnail(thumbnail, version.imageUrl, flowcell::defaultVersionImage,
                            &ShotgunBrowserWindow::updateThumbnails);
}

void ShotgunListCellVersion::mouseDoubleClickEvent(QMouseEvent* event) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (Qt::LeftButton != event->button() || !browser) {
        return;
    }
    ShotgunInstance()->SetupVersion(static_cast<int>(browser->activeProject.id),
                                    static_cast<int>(version.id), false);
    browser->activeVersion = version;
    browser->SetView(6, true);
    browser->updateUserInterface();
}

void ShotgunListCellVersion::on_addToSessionButton_clicked() {
    const int id = static_cast<int>(version.id);
    if (GetPlaylistController()->MovieExistForShotgunVersion(id)) {
        return;
    }
    const QString fields = Shotgun::MovieFieldsForAdding();
    if (GetApplicationState()->shotgunEnableLogging) {
        FileLog::Get()->LogToNamedFile(
            "flow.txt", QStringLiteral("Adding to Korvala Shotgun version %1 %2 [%3]")
                            .arg(id)
                            .arg(version.name, fields));
    }
    ShotgunInstance()->AddMovieToKorvala(id, -1, fields);
    addToSessionButton->setStyleSheet("color: rgb(127, 127, 127)");
}

ShotgunListCellVersionPlayList::ShotgunListCellVersionPlayList(QWidget* parent, int entryKind)
    : QWidget(parent)
    , kind(entryKind) {
    setObjectName("ShotgunListCellVersionPlayList");
    resize(555, 106);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    thumbnail = thumbnailLabel(flowcell::defaultProjectImage);
    row->addWidget(thumbnail);
    row->addSpacing(20);
    label = new QLabel(0 == kind ? tr("Versions") : 1 == kind ? tr("Playlists") : tr("Sequences"));
    label->setObjectName("label");
    row->addWidget(label, 1);
    outer->addLayout(row);
    flowcell::showThumbnail(thumbnail, QString(), flowcell::defaultProjectImage, nullptr);
}

void ShotgunListCellVersionPlayList::mouseDoubleClickEvent(QMouseEvent* event) {
    Shotgun* client = ShotgunInstance();
    if (0 != client->pendingSchemaRequests) {
        QString title = tr("Update In Progress");
        QString text = tr("An update is in progress, please try again in a few seconds.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (Qt::LeftButton != event->button() || !browser) {
        return;
    }
    const int project = static_cast<int>(browser->activeProject.id);
    browser->page = 1;
    int view = 3;
    if (0 == kind) {
        browser->activePlaylist = ShotgunPlayList();
        ShotgunEntity noOwner;
        client->SetupVersionList(project, -1, -1, QString(), noOwner, -1, 1);
        view = 1;
    } else if (1 == kind) {
        client->SetupPlayLists(project, QString(), 1);
        view = 5;
    } else {
        client->SetUpSequences(project, QString(), 1);
    }
    browser->SetView(view, true);
    browser->updateUserInterface();
}
