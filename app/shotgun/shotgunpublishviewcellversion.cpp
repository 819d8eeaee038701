/*
 * Builds the left cell of a publish row: thumbnail, name, a button for the status to publish and
 * one to choose between a new note and a merge. The constructor reads the client's version record
 * once, so later changes to it show only when the dialog builds its rows again. A picked status is
 * written back to that record and survives the rebuild, while a merge choice goes to the main
 * window's dialog, which changes its working note and replaces the rows.
 */
#include "app/shotgun/shotgunpublishviewcellversion.h"

#include "app/dialogs/elidedlabel.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotguncell.h"
#include "app/shotgun/shotgunpublishdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShotgunPublishViewCellVersion::ShotgunPublishViewCellVersion(QWidget* parent, QImage& thumbnail,
                                                             QString& name, bool sequence,
                                                             int version, int mergeNote)
    : QWidget(parent) {
    flowcell::useResources();
    setObjectName("ShotgunPublishViewCellVersion");
    resize(157, 336);
    setFixedWidth(157);
    versionId = version;
    mergeNoteId = mergeNote;
    isSequence = sequence;
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->addStretch();
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    label_Thumbail = new QLabel(this);
    label_Thumbail->setObjectName("label_Thumbail");
    label_Thumbail->setFixedSize(125, 63);
    label_Thumbail->setScaledContents(true);
    label_Thumbail->setAlignment(Qt::AlignCenter);
    horizontalLayout->addStretch();
    horizontalLayout->addWidget(label_Thumbail);
    horizontalLayout->addStretch();
    verticalLayout->addLayout(horizontalLayout);
    label_Name = new ElidedLabel(this);
    label_Name->setObjectName("label_Name");
    label_Name->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label_Name);
    verticalLayout->addStretch();
    pushButton_status = new QPushButton(this);
    pushButton_status->setObjectName("pushButton_status");
    verticalLayout->addWidget(pushButton_status);
    label_mergeNote = new QLabel(tr("This note will:"), this);
    label_mergeNote->setObjectName("label_mergeNote");
    label_mergeNote->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label_mergeNote);
    pushButton_mergeNote = new QPushButton(this);
    pushButton_mergeNote->setObjectName("pushButton_mergeNote");
    verticalLayout->addWidget(pushButton_mergeNote);
    verticalLayout->addStretch(1);
    QMetaObject::connectSlotsByName(this);

    QImage shown = thumbnail.isNull() ? QImage(":/Resources/emptycell.png") : thumbnail;
    label_Thumbail->setPixmap(QPixmap::fromImage(
        shown.scaled(label_Thumbail->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    label_Name->setText(name);
    label_mergeNote->setVisible(!isSequence);
    pushButton_mergeNote->setVisible(!isSequence);
    pushButton_status->setVisible(!isSequence);
    // A sequence row ends here: its buttons are hidden, no version record is read and the menus
    // stay empty and unconnected.
    if (isSequence) {
        return;
    }
    UpdatePublishWithNoteButtonText();
    ShotgunVersion& record = ShotgunInstance()->GetPublishVersion(versionId);
    // An empty name means the status is still being fetched. The button's enabled state is also
    // what HasVersionStatus reports, so enabling it early would let Publish run without a status.
    if (!record.publishStatusName.isEmpty()) {
        pushButton_status->setEnabled(true);
        pushButton_status->setText(record.publishStatusName);
    } else {
        pushButton_status->setEnabled(false);
        pushButton_status->setText(tr("Updating"));
    }
    UpdatePublishStatusMenu();
    connect(&statusMenu, &QMenu::triggered, this,
            &ShotgunPublishViewCellVersion::onPublishStatusMenu);
    mergeMenu.setStyleSheet("QMenu::separator {background-color: #2f353b;}.");
    // The action's data is the merge target, with -1 standing for a new note as in mergeNoteId;
    // the submenu's actions carry the ids of existing notes.
    mergeMenu.addAction(tr("Publish to new note"))->setData(-1);
    QMenu* existing = mergeMenu.addMenu(tr("Merge with existing note"));
    existing->setEnabled(!record.notes.empty());
    for (const ShotgunNote& note : record.notes) {
        existing->addAction(note.createdAtText)->setData(note.id);
    }
    // The submenu's actions reach the menu's own triggered signal as well.
    connect(&mergeMenu, &QMenu::triggered, this,
            &ShotgunPublishViewCellVersion::onPublishMergeMenu);
}

bool ShotgunPublishViewCellVersion::HasVersionStatus() {
    // Sequence rows answer true, as their status button is never set up and would otherwise tell
    // nothing about being ready.
    return isSequence || pushButton_status->isEnabled();
}

void ShotgunPublishViewCellVersion::UpdatePublishWithNoteButtonText() {
    pushButton_mergeNote->setText(-1 == mergeNoteId ? tr("Publish new note")
                                                    : tr("Merge with note"));
}

void ShotgunPublishViewCellVersion::UpdatePublishStatusMenu() {
    // Built afresh after each choice, because the actions are checkable one by one and in no
    // exclusive group; comparing each code with publishStatus leaves the tick on the current
    // status alone.
    statusMenu.clear();
    Shotgun* client = ShotgunInstance();
    ShotgunVersion& record = client->GetPublishVersion(versionId);
    for (const auto& [code, displayName] : client->statusDisplayValues) {
        QAction* action = statusMenu.addAction(QString::fromStdString(displayName));
        action->setData(QString::fromStdString(code));
        action->setCheckable(true);
        action->setChecked(QString::fromStdString(code) == record.publishStatus);
    }
}

void ShotgunPublishViewCellVersion::onPublishStatusMenu(QAction* action) {
    Shotgun* client = ShotgunInstance();
    ShotgunVersion& record = client->GetPublishVersion(versionId);
    // The record returned may belong to another version, and writing the choice into it would
    // change the wrong one.
    if (record.id != versionId || -1 == versionId) {
        return;
    }
    // Copied before the menu is rebuilt below, since clearing it deletes the actions it owns, this
    // one included.
    std::string code = action->data().toString().toStdString();
    record.publishStatus = QString::fromStdString(code);
    record.publishStatusName = QString::fromStdString(client->GetStatusDescription(code));
    pushButton_status->setText(record.publishStatusName);
    UpdatePublishStatusMenu();
}

void ShotgunPublishViewCellVersion::onPublishMergeMenu(QAction* action) {
    const int chosen = action->data().toInt();
    // Choosing the current target again does nothing; otherwise the merge would be redone from the
    // accepted note and edits made since would be lost.
    if (chosen == mergeNoteId) {
        return;
    }
    mergeNoteId = chosen;
    if (MainWindow* window = getMainWindow()) {
        window->shotgunPublishDialog->MergeNote(mergeNoteId, versionId);
    }
}

void ShotgunPublishViewCellVersion::on_pushButton_status_clicked() {
    // popup returns at once, so the choice arrives later through the menu's triggered signal.
    statusMenu.popup(pushButton_status->mapToGlobal(QPoint(0, 0)));
}

void ShotgunPublishViewCellVersion::on_pushButton_mergeNote_clicked() {
    mergeMenu.popup(pushButton_mergeNote->mapToGlobal(QPoint(0, 0)));
}
