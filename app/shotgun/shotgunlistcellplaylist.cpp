/*
 * Builds one row from a playlist record and keeps a copy of it for the two actions that come
 * later. The button asks the client to add the playlist's versions to the session under the
 * playlist's name. A left double click instead makes it the browser's active playlist, queries its
 * versions and switches the window to view 1. Both actions take the project from the browser
 * window.
 */
#include "app/shotgun/shotgunlistcellplaylist.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

shotgunlistcellplaylist::shotgunlistcellplaylist(QWidget* parent, ShotgunPlayList& record)
    : QWidget(parent) {
    setObjectName("shotgunlistcellplaylist");
    resize(481, 116);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    auto* row = new QHBoxLayout();
    thumbnail = new QLabel();
    thumbnail->setObjectName("thumbnail");
    thumbnail->setFixedSize(136, 80);
    thumbnail->setScaledContents(true);
    row->addWidget(thumbnail);
    row->addSpacing(20);
    auto* texts = new QVBoxLayout();
    name = new QLabel(record.name);
    name->setObjectName("name");
    name->setWordWrap(true);
    texts->addWidget(name);
    owner = new QLabel();
    owner->setObjectName("owner");
    owner->setStyleSheet(flowcell::greyLabel);
    texts->addWidget(owner);
    date = new QLabel();
    date->setObjectName("date");
    date->setStyleSheet(flowcell::greyLabel);
    texts->addWidget(date);
    texts->addStretch();
    row->addLayout(texts, 1);
    addToSessionButton = new QPushButton(tr("Add To Session"));
    addToSessionButton->setObjectName("addToSessionButton");
    addToSessionButton->setStyleSheet(QString());
    row->addWidget(addToSessionButton);
    outer->addLayout(row);
    // Without an updater the time stands where the updater would.
    if (record.updatedBy.isEmpty()) {
        owner->setText(record.updatedAtText);
    } else {
        owner->setText(record.updatedBy);
        date->setText(record.updatedAtText);
    }
    // The reference may point into a list that does not outlive the constructor, as in the list's
    // fill, so the slots work on this copy.
    playlist = record;
    // Playlists have no picture of their own.
    flowcell::showThumbnail(thumbnail, QString(), flowcell::defaultProjectImage, nullptr);
    // Read once, when the row is built; a later change of this right shows after the list is
    // rebuilt.
    addToSessionButton->setEnabled(flowcell::mayControlSession());
    QMetaObject::connectSlotsByName(this);
}

void shotgunlistcellplaylist::on_addToSessionButton_clicked() {
    // Greys the text as a sign that the playlist was requested. The button stays enabled, and the
    // colour lasts until a rebuild makes a new row.
    addToSessionButton->setStyleSheet("color: rgb(127, 127, 127)");
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    // Without a browser window the request still goes out, with -1 as the project.
    const int project = browser ? static_cast<int>(browser->activeProject.id) : -1;
    const QString fields = Shotgun::MovieFieldsForAdding();
    if (GetApplicationState()->shotgunEnableLogging) {
        FileLog::Get()->LogToNamedFile("flow.txt",
                                       QStringLiteral("Adding to Korvala Shotgun playlist %1 [%2]")
                                           .arg(playlist.id)
                                           .arg(fields));
    }
    QString group = playlist.name;
    ShotgunInstance()->AddVersionListToKorvala(project, static_cast<int>(playlist.id), group,
                                               fields, 1);
}

void shotgunlistcellplaylist::mouseDoubleClickEvent(QMouseEvent* event) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (Qt::LeftButton != event->button() || !browser) {
        return;
    }
    // The browser must remember the playlist and page, because the list's paging and searching
    // later build their queries from them. The first query passes -1 for the shot, an empty search
    // text and the same page 1.
    browser->activePlaylist = playlist;
    browser->page = 1;
    ShotgunEntity noOwner;
    ShotgunInstance()->SetupVersionList(static_cast<int>(browser->activeProject.id),
                                        static_cast<int>(playlist.id), -1, QString(), noOwner, -1,
                                        1);
    browser->SetView(1, true);
    browser->updateUserInterface();
}
