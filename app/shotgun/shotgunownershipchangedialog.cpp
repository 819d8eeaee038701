/*
 * Shows who owns the playlist's Flow items and lets this member take over those of the logged-in
 * Flow site. The constructor builds the widgets and then fills them through UpdateUserInterface,
 * which has SetupUserMap sort the items into two maps and writes one table row per map entry.
 * Taking ownership runs from the button's slot through TaskOwnershipFiles to the Shotgun instance,
 * and the table is rebuilt only if something changed. Both maps are scratch data, valid until the
 * next rebuild.
 */
#include "app/shotgun/shotgunownershipchangedialog.h"

#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgun.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The label is created without a parent; it gets one, and with it an owner, when the caller adds
// it to the dialog's layout.
QLabel* paragraph(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    return label;
}

} // namespace

ShotgunOwnershipChangeDialog::ShotgunOwnershipChangeDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunOwnershipChangeDialog");
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->addWidget(paragraph(
        tr("Files hosted in Flow use URLs with an expiry date. If a URL expires the URL can no "
           "longer be used to download the file. Someone in the session therefore needs to be "
           "connected to Flow so these URLs can be refreshed."),
        "label"));
    label_HostId = new QLabel(tr("Your host Id is "));
    label_HostId->setObjectName("label_HostId");
    verticalLayout->addWidget(label_HostId);
    auto* owners = new QLabel(tr("The following users will automatically refresh Flow's URLs. "));
    owners->setObjectName("label_3");
    verticalLayout->addWidget(owners);
    tableWidget_flowFileOwners = new QTableWidget();
    tableWidget_flowFileOwners->setObjectName("tableWidget_flowFileOwners");
    tableWidget_flowFileOwners->setColumnCount(3);
    tableWidget_flowFileOwners->setHorizontalHeaderLabels(
        {tr("Host Id"), tr("File Count"), tr("Name")});
    tableWidget_flowFileOwners->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget_flowFileOwners->setDropIndicatorShown(false);
    tableWidget_flowFileOwners->setDragDropOverwriteMode(false);
    tableWidget_flowFileOwners->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget_flowFileOwners->setShowGrid(false);
    tableWidget_flowFileOwners->setWordWrap(false);
    tableWidget_flowFileOwners->setCornerButtonEnabled(false);
    tableWidget_flowFileOwners->verticalHeader()->setVisible(false);
    verticalLayout->addWidget(tableWidget_flowFileOwners);
    verticalLayout->addWidget(
        paragraph(tr("You can take \"Ownership\" of the files that belong to your instance of Flow "
                     "and you will be the person who automatically refreshes the URLs."),
                  "label_2"));
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName("horizontalLayout");
    pushButton_close = new QPushButton(tr("Close"));
    pushButton_close->setObjectName("pushButton_close");
    pushButton_takeOwnership = new QPushButton(tr("Take Ownership"));
    pushButton_takeOwnership->setObjectName("pushButton_takeOwnership");
    buttons->addWidget(pushButton_close);
    buttons->addWidget(pushButton_takeOwnership);
    verticalLayout->addLayout(buttons);
    setWindowTitle(tr("Flow File Ownership"));
    // Connects the on_<object name>_<signal> slots by looking through the dialog's children. The
    // buttons must therefore already have their object names and be part of the dialog, which
    // happens when their row is added to verticalLayout above; otherwise their clicks would go
    // nowhere.
    QMetaObject::connectSlotsByName(this);
    setFixedSize(395, 493);
    QHeaderView* header = tableWidget_flowFileOwners->horizontalHeader();
    header->setVisible(true);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(true);
    // Comes last because it writes to the table and the host-id label, which must exist by now.
    UpdateUserInterface();
}

// Recounts from scratch, so it can be called repeatedly. Two items owned by this member, one by
// another member present and three on one site whose owner has left give userMap two entries, with
// counts 2 and 1, and noOwnerMap one entry with count 3.
void ShotgunOwnershipChangeDialog::SetupUserMap() {
    userMap.clear();
    noOwnerMap.clear();
    const std::string self = GetVexa()->senderId;
    UserList* users = TheUserList();
    PlaylistController* playlist = GetPlaylistController();
    const int count = static_cast<int>(playlist->GetNumberOfMovies());
    for (int position = 0; position < count; ++position) {
        const Movie* movie = playlist->GetMoviePlaylistPosition(position);
        if (!movie || -1 == movie->shotgunVersionId) {
            continue;
        }
        const std::string& owner = movie->shotgunOwnerId;
        // Only an owner that is named, is not this member and is unknown to the user list counts
        // as missing. This member is tested separately, so the own items do not depend on the user
        // list. Items with an empty owner go to userMap under the empty key.
        if (!owner.empty() && owner != self && !users->UserExists(owner)) {
            ++noOwnerMap[movie->shotgunHostId];
            continue;
        }
        // The first item of an owner creates the entry with a count of 0, which is then raised to
        // 1. If an owner has items on several hosts, the last one in playlist order decides the
        // host id shown.
        UserMapEnty& entry = userMap[owner];
        ++entry.fileCount;
        entry.hostId = QString::fromStdString(movie->shotgunHostId);
    }
}

// This member's name comes from the session controller and other names from the user list; an id
// found in neither gives an empty string.
QString ShotgunOwnershipChangeDialog::GetNameForUserId(std::string& userId) {
    if (userId == GetVexa()->senderId) {
        return QString::fromStdString(GetVexaController()->GetMyUserName());
    }
    UserList* users = TheUserList();
    return users->UserExists(userId) ? QString::fromStdString(users->GetUser(userId).name)
                                     : QString();
}

// Creates a cell's item the first time it is asked for and reuses it on later refreshes. The table
// owns the item after setItem. The row must already lie within the row count, so
// UpdateUserInterface sets that first.
QTableWidgetItem* ShotgunOwnershipChangeDialog::GetTableWidget(int row, int column) {
    if (QTableWidgetItem* item = tableWidget_flowFileOwners->item(row, column)) {
        return item;
    }
    auto* item = new QTableWidgetItem();
    item->setTextAlignment(Qt::AlignCenter);
    tableWidget_flowFileOwners->setItem(row, column, item);
    return item;
}

void ShotgunOwnershipChangeDialog::UpdateUserInterface() {
    SetupUserMap();
    // Shrinking the count also deletes the cells of the surplus rows, so no stale owner remains
    // from an earlier, longer list.
    tableWidget_flowFileOwners->setRowCount(static_cast<int>(userMap.size() + noOwnerMap.size()));
    const std::string self = GetVexa()->senderId;
    int row = 0;
    for (auto& [owner, entry] : userMap) {
        // Map keys are const, while GetNameForUserId takes a non-const reference, hence the copy.
        std::string id = owner;
        GetTableWidget(row, 0)->setText(entry.hostId);
        GetTableWidget(row, 1)->setText(QString::number(entry.fileCount));
        GetTableWidget(row, 2)->setText(GetNameForUserId(id) +
                                        (owner == self ? tr(" (You)") : QString()));
        ++row;
    }
    // The row counter runs on, placing the unowned items, one row per host, below the owners.
    for (const auto& [host, count] : noOwnerMap) {
        GetTableWidget(row, 0)->setText(QString::fromStdString(host));
        GetTableWidget(row, 1)->setText(QString::number(count));
        GetTableWidget(row, 2)->setText(tr("No Owner"));
        ++row;
    }
    Shotgun* client = ShotgunInstance();
    const QString hostId = QString::fromStdString(client->GetShotgunHostId());
    label_HostId->setVisible(client->HasSession() && !hostId.isEmpty());
    // isVisibleTo asks whether the label would show if the dialog did. Plain isVisible would be
    // false during the constructor's call, before the dialog is on screen, and the id would not be
    // filled in.
    if (label_HostId->isVisibleTo(this)) {
        label_HostId->setText(tr("Your host Id is %1").arg(hostId));
    }
}

void ShotgunOwnershipChangeDialog::on_pushButton_takeOwnership_clicked() {
    if (ShotgunInstance()->HasSession()) {
        TaskOwnershipFiles();
        return;
    }
    QString title = tr("Flow Ownership Change Error");
    QString text = tr("You are currently not logged into Flow");
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
}

void ShotgunOwnershipChangeDialog::TaskOwnershipFiles() {
    const int taken = ShotgunInstance()->TakeOwnershipOfFiles();
    QString title = tr("Flow file ownership changes");
    QString text;
    // Covers both 0, when nothing qualified, and the -1 that TakeOwnershipOfFiles returns without
    // a session.
    if (taken < 1) {
        text = tr("No media item(s) changed ownership");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    GetPlaylistController()->UpdateIntegrationFilesNow();
    text = tr("%1 media item(s) changed ownership").arg(taken);
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    // Reads the owners again, so the items just taken are now counted in this member's row.
    UpdateUserInterface();
}

void ShotgunOwnershipChangeDialog::on_pushButton_close_clicked() {
    close();
}
