#include "app/shotgun/shotgunusercell.h"

#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotguncell.h"
#include "app/shotgun/shotgunusersdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

ShotgunUserCell::ShotgunUserCell(QWidget* parent, int id, ShotgunUser& record)
    : QWidget(parent) {
    flowcell::useResources();
    setObjectName("ShotgunUserCell");
    resize(449, 65);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    label_userIcon = new QLabel(this);
    label_userIcon->setObjectName("label_userIcon");
    label_userIcon->setMinimumHeight(24);
    checkBox_selected = new QCheckBox(this);
    checkBox_selected->setObjectName("checkBox_selected");
    checkBox_selected->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    checkBox_selected->setStyleSheet("QCheckBox:disabled { color: gray }");
    layout->addWidget(label_userIcon);
    layout->addWidget(checkBox_selected);
    QMetaObject::connectSlotsByName(this);
    user = record;
    noteId = id;
    label_userIcon->setPixmap(
        QPixmap(user.isGroup ? ":/Resources/sg/vov_groups.svg" : ":/Resources/sg/vov_user.svg"));
    const bool blocked = checkBox_selected->blockSignals(true);
    checkBox_selected->setChecked(user.selected);
    checkBox_selected->setEnabled(-1 == noteId || !user.selectedForNewNote);
    checkBox_selected->setText(user.name);
    checkBox_selected->blockSignals(blocked);
}

void ShotgunUserCell::on_checkBox_selected_stateChanged(int state) {
    const bool ticked = Qt::Checked == static_cast<Qt::CheckState>(state);
    user.selected = ticked;
    user.selectedForNewNote = ticked && -1 == noteId;
    if (MainWindow* window = getMainWindow()) {
        window->shotgunUsersDialog->UpdateUser(user);
    }
}
