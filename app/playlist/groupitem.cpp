/*
 * Builds one row widget of the groups table from a name and a count. The count label is hidden for
 * an empty group, and the folder icon is chosen from the active group at construction, so the row
 * has to be built again when the active group changes.
 */
#include "app/playlist/groupitem.h"

#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"

#include "ui_groupitem.h"

#include <QPixmap>

GroupItem::GroupItem(QWidget* parent, QString& groupName, int count)
    : QWidget(parent)
    , name(groupName)
    , ui(std::make_unique<Ui_GroupItem>()) {
    ui->setupUi(this);
    ui->label_Name->setText(name);
    if (count > 0) {
        ui->label_items->setStyleSheet("QLabel { color : grey; }");
        ui->label_items->setText(CountText(count));
        ui->label_items->show();
    } else {
        ui->label_items->hide();
    }
    PlaylistController* playlist = GetPlaylistController();
    const QString active = playlist->GetActiveGroup();
    // An empty active group name means the whole playlist, so the open folder then goes to the
    // unnamed or built-in row; otherwise the names have to be equal.
    const bool isActive =
        active.isEmpty() ? name.isEmpty() || playlist->IsBuiltInGroup(name) : name == active;
    ui->label_Icon->setPixmap(QPixmap(PlaylistViewGraphic(
        isActive ? ":/Resources/groupFolderOpen.svg" : ":/Resources/groupFolder.svg")));
}

GroupItem::~GroupItem() = default;

QString GroupItem::CountText(int count) {
    if (count <= 0) {
        return QString();
    }
    if (count > 999) {
        return tr("999+ Items");
    }
    return 1 == count ? tr("%1 Item").arg(count) : tr("%1 Items").arg(count);
}
