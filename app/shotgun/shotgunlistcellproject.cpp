/*
 * Shows one project's picture and name, and keeps a copy of the record for later use. A left
 * double click makes the project active and moves the browser to view 2.
 */
#include "app/shotgun/shotgunlistcellproject.h"

#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ShotgunListCellProject::ShotgunListCellProject(QWidget* parent, ShotgunProject& record)
    : QWidget(parent) {
    setObjectName("ShotgunListCellProject");
    resize(555, 106);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    thumbnail = new QLabel();
    thumbnail->setObjectName("thumbnail");
    thumbnail->setFixedSize(136, 80);
    thumbnail->setScaledContents(true);
    thumbnail->setPixmap(QPixmap(flowcell::defaultProjectImage));
    row->addWidget(thumbnail);
    row->addSpacing(20);
    nameLabel = new QLabel(record.name);
    nameLabel->setObjectName("nameLabel");
    row->addWidget(nameLabel, 1);
    outer->addLayout(row);
    // Must come before updateUI, which takes the picture's address from this copy, not from the
    // record.
    project = record;
    updateUI();
}

// Runs at construction and again for each project row when the list refreshes its thumbnails.
void ShotgunListCellProject::updateUI() {
    flowcell::showThumbnail(thumbnail, project.imageUrl, flowcell::defaultProjectImage,
                            &ShotgunBrowserWindow::updateThumbnails);
}

// The project is set before the view changes, since the queries started from the following views
// read their project id from the browser.
void ShotgunListCellProject::mouseDoubleClickEvent(QMouseEvent* event) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (Qt::LeftButton != event->button() || !browser) {
        return;
    }
    // The choice rows need no request: they show at once.
    browser->SetActiveProject(project);
    browser->SetView(2, true);
    browser->updateUserInterface();
}
