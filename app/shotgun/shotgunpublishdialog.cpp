/*
 * Builds the publish dialog and turns its edited notes into a batch of Flow requests. show fills
 * two lists from the prepared notes: acceptedNotes, the starting point that reverts and merges
 * read, and workingNotes, which edits change and Publish sends. The edit methods find a note by
 * its version id, change workingNotes and then call updateUI, which builds the table again from
 * that list. The status to publish is kept elsewhere, in the client's publish versions, which show
 * sets up before the rows are built.
 */
#include "app/shotgun/shotgunpublishdialog.h"

#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunpublishviewcellversion.h"
#include "app/shotgun/shotgunusersdialog.h"
#include "app/shotgun/shotgunversionview.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives the first note of that version, or null. The pointer refers into the vector, so it must
// not be kept past a change to that list, such as the next show.
ShotgunPreviewNote* noteOf(std::vector<ShotgunPreviewNote>& notes, int versionId) {
    for (ShotgunPreviewNote& note : notes) {
        if (note.versionId == versionId) {
            return &note;
        }
    }
    return nullptr;
}

// Null when there is no main window or it holds no publish dialog, so callers must test the
// result.
ShotgunPublishDialog* mainDialog() {
    MainWindow* window = getMainWindow();
    return window ? window->shotgunPublishDialog.get() : nullptr;
}

// Text made of spaces alone still counts as content, since nothing is trimmed here.
bool isEmpty(const ShotgunPreviewNote& note) {
    return note.content.isEmpty() && note.attachments.empty();
}

} // namespace

ShotgunPublishDialog::ShotgunPublishDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunPublishDialog");
    setWindowTitle(tr("Publish to Flow"));
    resize(718, 564);
    setMinimumSize(718, 564);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    tableWidgetNotes = new QTableWidget(this);
    tableWidgetNotes->setObjectName("tableWidgetNotes");
    tableWidgetNotes->setColumnCount(2);
    tableWidgetNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidgetNotes->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidgetNotes->setFocusPolicy(Qt::NoFocus);
    tableWidgetNotes->setShowGrid(false);
    tableWidgetNotes->setDropIndicatorShown(false);
    tableWidgetNotes->horizontalHeader()->setVisible(false);
    tableWidgetNotes->horizontalHeader()->setDefaultSectionSize(157);
    tableWidgetNotes->horizontalHeader()->setStretchLastSection(true);
    tableWidgetNotes->verticalHeader()->setVisible(false);
    tableWidgetNotes->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableWidgetNotes->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalLayout->addWidget(tableWidgetNotes);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    pushButton = new QPushButton(tr("Link Users To All Notes"), this);
    pushButton->setObjectName("pushButton");
    pushButtonPublish = new QPushButton(tr("Publish"), this);
    pushButtonPublish->setObjectName("pushButtonPublish");
    horizontalLayout->addWidget(pushButton);
    horizontalLayout->addStretch();
    horizontalLayout->addWidget(pushButtonPublish);
    verticalLayout->addLayout(horizontalLayout);
    // Connects the two on_..._clicked slots by matching their names to the buttons' object names.
    // It has to run after both buttons are children of the dialog with those names set; renaming
    // only one side loses the click without a build error.
    QMetaObject::connectSlotsByName(this);
    connect(this, &ShotgunPublishDialog::updateUINow, this, &ShotgunPublishDialog::updateUI);
    pushButtonPublish->setEnabled(false);
}

void ShotgunPublishDialog::show(std::vector<ShotgunPreviewNote>& notes) {
    Shotgun* client = ShotgunInstance();
    // Records of an earlier showing, with the statuses picked in them, are dropped before
    // SetupVersion runs for these notes.
    client->publishVersions.clear();
    for (ShotgunPreviewNote& note : notes) {
        // Written to the caller's notes before the copies below are made, so both lists start with
        // the same users.
        note.addressedUsers = Shotgun::allShotgunUsers;
        client->SetupVersion(note.projectId, note.versionId, true);
    }
    acceptedNotes.clear();
    workingNotes.clear();
    const QString siteHost = QString::fromStdString(client->GetShotgunHostId());
    PlaylistController* playlist = GetPlaylistController();
    for (ShotgunPreviewNote& note : notes) {
        // The movie is used only between Lock and UnLock; its host id is copied out so that the
        // comparison can run unlocked.
        playlist->Lock();
        Movie* movie = playlist->GetMovie(static_cast<unsigned int>(note.movieId));
        const QString itemHost = movie ? QString::fromStdString(movie->shotgunHostId) : QString();
        playlist->UnLock();
        // Only a known and different host leaves a note out: one whose movie is missing or has no
        // host id is accepted. Case is ignored, so "SiteA" matches "sitea".
        if (!itemHost.isEmpty() && 0 != itemHost.compare(siteHost, Qt::CaseInsensitive)) {
            continue;
        }
        acceptedNotes.push_back(note);
        workingNotes.push_back(note);
    }
    // With 5 notes given and 3 accepted, 3 < 5 shows the message once. The dialog opens all the
    // same, with Publish disabled if no note is left.
    if (workingNotes.size() < notes.size()) {
        QString title = tr("Flow cross domain error");
        QString text = tr("Some of your files cannot be published as they do not exist within "
                          "the Flow instance you are currerntly logged into.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
    }
    QDialog::show();
    raise();
    updateUI();
}

// Gives every row two new cell widgets, so whatever must outlive a rebuild has to be stored in the
// working notes or in the client's publish versions, not in a cell.
void ShotgunPublishDialog::updateUI() {
    ++rebuilds;
    pushButtonPublish->setEnabled(!workingNotes.empty());
    // Painting is off and the scroll position is saved before the table is cleared, so the user
    // keeps their place and doesn't see the rows being replaced.
    tableWidgetNotes->setUpdatesEnabled(false);
    const int scroll = tableWidgetNotes->verticalScrollBar()->value();
    tableWidgetNotes->clear();
    tableWidgetNotes->setRowCount(static_cast<int>(workingNotes.size()));
    PlaylistController* playlist = GetPlaylistController();
    for (int row = 0; row < static_cast<int>(workingNotes.size()); ++row) {
        ShotgunPreviewNote& preview = workingNotes[row];
        QImage thumbnail;
        QString name;
        bool isSequence = false;
        // Thumbnail, name and sequence flag are copied under the lock, and the widgets are built
        // after it is released. If the movie is gone, the row still appears, with an empty name.
        playlist->Lock();
        if (Movie* movie = playlist->GetMovie(static_cast<unsigned int>(preview.movieId))) {
            thumbnail = movie->thumbnail;
            name = QString::fromStdString(movie->name);
            isSequence = -1 != movie->shotgunSequence.id;
        }
        playlist->UnLock();
        tableWidgetNotes->setCellWidget(
            row, 0,
            new ShotgunPublishViewCellVersion(this, thumbnail, name, isSequence, preview.versionId,
                                              preview.mergeNoteId));
        ShotgunNote note;
        note.content = preview.content;
        // The cell's note carries the version id in its id field, not the id of a Flow note; the
        // merge target travels separately in mergeNoteId.
        note.id = preview.versionId;
        note.versionId = -1;
        note.mergeNoteId = preview.mergeNoteId;
        note.attachments = preview.attachments;
        note.addressedUsers = preview.addressedUsers;
        auto* cell = new ShotgunVersionViewCellNote(this, note, true, 200, 1);
        cell->ShowEditRevertButtons(true);
        tableWidgetNotes->setCellWidget(row, 1, cell);
    }
    tableWidgetNotes->verticalScrollBar()->setValue(scroll);
    tableWidgetNotes->setUpdatesEnabled(true);
}

void ShotgunPublishDialog::updateUserInterface() {
    ++refreshRequests;
    ShotgunPublishDialog* dialog = mainDialog();
    // Requests made while the timer runs are absorbed: five calls within the second add 5 to
    // refreshRequests but lead to one rebuild.
    if (!dialog || dialog->refreshPending) {
        return;
    }
    dialog->refreshPending = true;
    // The timer belongs to the application and the dialog is looked up again when it fires, so a
    // dialog destroyed in between is not touched. The flag is cleared before updateUI, so a
    // request made during the rebuild starts a new timer.
    QTimer::singleShot(1000, QCoreApplication::instance(), [] {
        if (ShotgunPublishDialog* current = mainDialog()) {
            current->refreshPending = false;
            current->updateUI();
        }
    });
}

// The addressed users are left alone, so an edit, merge or revert keeps the chosen recipients. For
// an unknown version nothing changes and the table is not rebuilt.
void ShotgunPublishDialog::UpdateNote(int versionId, std::vector<ShotGunAttachment>& attachments,
                                      QString& content, int mergeNoteId) {
    ShotgunPreviewNote* note = noteOf(workingNotes, versionId);
    if (!note) {
        return;
    }
    note->mergeNoteId = mergeNoteId;
    note->content = content;
    note->attachments = attachments;
    updateUI();
}

void ShotgunPublishDialog::RevertNote(int versionId) {
    ShotgunPreviewNote* accepted = noteOf(acceptedNotes, versionId);
    if (!accepted) {
        return;
    }
    // Copies, because UpdateNote takes non-const references and the accepted note must stay
    // unchanged for later reverts and merges.
    std::vector<ShotGunAttachment> attachments = accepted->attachments;
    QString content = accepted->content;
    UpdateNote(versionId, attachments, content, -1);
    updateUI();
}

void ShotgunPublishDialog::MergeNote(int noteId, int versionId) {
    if (-1 == noteId) {
        RevertNote(versionId);
        return;
    }
    ShotgunNote existing = ShotgunInstance()->GetPublishNote(noteId);
    ShotgunPreviewNote* accepted = noteOf(acceptedNotes, versionId);
    if (!accepted) {
        return;
    }
    // Starting from the accepted note means that a second choice of target replaces the first
    // merge instead of adding to it; text edited since then is replaced too. Existing "Fix sky"
    // and accepted "Too dark" give those two lines in that order, and trimming removes the stray
    // newline when one of them is empty.
    QString merged = (existing.content + "\n" + accepted->content).trimmed();
    std::vector<ShotGunAttachment> images = existing.attachments;
    images.insert(images.end(), accepted->attachments.begin(), accepted->attachments.end());
    UpdateNote(versionId, images, merged, noteId);
}

void ShotgunPublishDialog::UpdateNoteWithUsers(int versionId, std::vector<ShotgunUser>& users) {
    if (-1 == versionId) {
        Shotgun::allShotgunUsers = users;
        // Both lists take the users, while a choice for a single version below changes only its
        // working note.
        for (auto* notes : {&workingNotes, &acceptedNotes}) {
            for (ShotgunPreviewNote& note : *notes) {
                note.addressedUsers = users;
            }
        }
    } else {
        ShotgunPreviewNote* note = noteOf(workingNotes, versionId);
        if (!note) {
            return;
        }
        note->addressedUsers = users;
    }
    updateUI();
}

void ShotgunPublishDialog::on_pushButton_clicked() {
    if (MainWindow* window = getMainWindow()) {
        window->shotgunUsersDialog->SetupAndShow(-1, Shotgun::allShotgunUsers);
    }
}

void ShotgunPublishDialog::on_pushButtonPublish_clicked() {
    // Stops at the first row whose status is not known yet, before anything is queued, because the
    // statuses sent below are read from the same version records.
    for (int row = 0; row < tableWidgetNotes->rowCount(); ++row) {
        auto* cell =
            qobject_cast<ShotgunPublishViewCellVersion*>(tableWidgetNotes->cellWidget(row, 0));
        if (cell && !cell->HasVersionStatus()) {
            QString title = tr("Setting up Flow versions");
            QString text = tr("Unable to publish notes whilst setting up Flow versions, please "
                              "try again in a moment.");
            MessageBoxes::SingleButtonMessageBox(title, text, false);
            return;
        }
    }
    // Emptying a merged note deletes the Flow note it was merged into: ask first.
    for (const ShotgunPreviewNote& note : workingNotes) {
        if (-1 != note.mergeNoteId && isEmpty(note)) {
            QString title = tr("Delete Flow Notes");
            QString text = tr("Publishing will delete the Flow notes you emptied. Do you want to "
                              "continue?");
            QString yes = tr("Yes");
            QString no = tr("No");
            if (QMessageBox::Yes !=
                MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
                return;
            }
            // One question covers all emptied notes, so the search ends at the first one
            // confirmed.
            break;
        }
    }
    Shotgun* client = ShotgunInstance();
    client->ClearBatchNotes();
    for (ShotgunPreviewNote& note : workingNotes) {
        ShotgunVersion& version = client->GetPublishVersion(note.versionId);
        QString status = version.publishStatus;
        if (-1 == note.mergeNoteId) {
            if (isEmpty(note)) {
                // An empty new note sends no note, only a status that was changed: "rev" picked on
                // a version already at "rev" queues nothing, "apr" queues one status request.
                // Beside a created, updated or deleted note the status is queued without this
                // comparison.
                if (status != version.status) {
                    client->UpdateStatusBatch(note.versionId, status);
                }
            } else {
                client->UpdateStatusBatch(note.versionId, status);
                client->CreateNoteBatch(note.projectId, note.versionId, note.sequenceId,
                                        note.playlistId, note.subject, note.content,
                                        note.attachments, note.addressedUsers);
            }
        } else if (isEmpty(note)) {
            client->UpdateStatusBatch(note.versionId, status);
            client->DeleteNoteBatch(note.mergeNoteId);
        } else {
            client->UpdateStatusBatch(note.versionId, status);
            client->UpdateNoteBatch(note.projectId, note.versionId, note.sequenceId,
                                    note.playlistId, note.mergeNoteId, note.subject, note.content,
                                    note.attachments, note.addressedUsers);
        }
    }
    // Nothing is queued when every note is empty, has no merge target and keeps its version's
    // status.
    if (client->HasBatchNotes()) {
        client->StartBatchNotes();
    } else {
        QString title = tr("Publish To Flow Error");
        QString text = tr("There are no notes or annotations to publish back to Flow.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
    }
}
