#include "app/shotgun/shotgunlistcellplaylist.h"

#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

shotgunlistcellplaylist::shotgunlistcellplaylist(QWidget* parent, ShotgunPlayList& record)
    : QWidget(parent) {
    setObjectName("shotgunlistcellplaylist");
    resize(481, 116);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    auto* row = new QHBoxLayout();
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
    outer->addLayout(row);
    // Without an updater the time stands where the updater would.
    if (record.updatedBy.isEmpty()) {
        owner->setText(record.updatedAtText);
    } else {
        owner->setText(record.updatedBy);
        date->setText(record.updatedAtText);
    }
    playlist = record;
}

void shotgunlistcellplaylist::mouseDoubleClickEvent(QMouseEvent* event) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (Qt::LeftButton != event->button() || !browser) {
        return;
    }
    browser->activePlaylist = playlist;
    browser->page = 1;
    ShotgunEntity noOwner;
    ShotgunInstance()->SetupVersionList(static_cast<int>(browser->activeProject.id),
                                        static_cast<int>(playlist.id), -1, QString(), noOwner, -1,
                                        1);
    browser->SetView(1, true);
    browser->updateUserInterface();
}
