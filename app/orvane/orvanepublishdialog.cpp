/*
 * Keeps two copies of the prepared notes: `previewNotes`, which is edited and published, and
 * `exportedPreviewNotes`, the reference for reverting and for telling whether anything changed.
 * `show` fills both, and closing the dialog empties both. Edits arrive from the table's cells by
 * note index, change `previewNotes`, and end in `updateUI`, which rebuilds the whole table from
 * that list. A change of note style goes back to the main window for a new export, and a publish
 * ends in `ExportComplete`.
 */
#include "app/orvane/orvanepublishdialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanepublishviewcells.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_orvanepublishdialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

// Set at the end of the constructor. The destructor resets it just when it still points at the
// dialog being destroyed, so a newer dialog's pointer survives the end of an older one.
OrvanePublishDialog* OrvanePublishDialog::instance = nullptr;

OrvanePublishDialog::OrvanePublishDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_OrvanePublishDialog) {
    ui->setupUi(this);
    QTableWidget* table = ui->tableWidgetNotes;
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Per-pixel scrolling makes the scroll bar's value a pixel offset, which `updateUI` saves and
    // puts back around a rebuild.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setMinimumSize(718, 564);
    connect(this, &OrvanePublishDialog::updateUINow, this, &OrvanePublishDialog::updateUI);
    // There are no notes yet, so this sets the style box, disables the publish button and returns
    // before the client is asked for.
    updateUI();
    instance = this;
}

OrvanePublishDialog::~OrvanePublishDialog() {
    if (this == instance) {
        instance = nullptr;
    }
    delete ui;
}

// The caller's list is copied twice, so later edits to `previewNotes` leave both the reference
// copy and the caller's list as they were. The table is built before the versions are requested; a
// version whose status is still empty shows a disabled "Updating" button.
void OrvanePublishDialog::show(std::vector<OrvanePreviewNote>& notes) {
    exportedPreviewNotes = notes;
    previewNotes = notes;
    QDialog::show();
    raise();
    updateUI();
    std::vector<QString> versionIds;
    // One id goes in per note, without removing duplicates: three notes on one version give the
    // same id three times.
    for (const OrvanePreviewNote& note : previewNotes) {
        versionIds.push_back(note.assetVersionId);
    }
    Orvane* client = OrvaneInstance();
    client->setUpMoviesForExport(versionIds);
    client->setupProjectListForExport();
}

void OrvanePublishDialog::updateUI() {
    {
        // Setting the index would otherwise emit `currentIndexChanged` and run the style slot,
        // which can ask about lost edits and starts a new export.
        const QSignalBlocker blocker(ui->comboBox_noteStyle);
        ui->comboBox_noteStyle->setCurrentIndex(GetApplicationState()->orvaneNoteStyle);
    }
    ui->pushButtonPublish->setEnabled(!previewNotes.empty());
    QTableWidget* table = ui->tableWidgetNotes;
    // Read before `clear`, since emptying the table loses the scroll position.
    const int scroll = table->verticalScrollBar()->value();
    table->clear();
    table->setRowCount(static_cast<int>(previewNotes.size()));
    if (previewNotes.empty()) {
        return;
    }
    // Made at start-up: the client is not asked for before there are notes (it takes the
    // credentials when it is made).
    Orvane* client = OrvaneInstance();
    PlaylistController* playlist = GetPlaylistController();
    int previousMovie = -1;
    for (int row = 0; row < static_cast<int>(previewNotes.size()); ++row) {
        OrvanePreviewNote& preview = previewNotes[static_cast<size_t>(row)];
        QImage thumbnail;
        QString name;
        // The lock covers the use of the movie pointer and the version reference. What the cells
        // need is copied into locals before `UnLock`, and the widgets are built after it.
        playlist->Lock();
        OrvaneMovie& version = client->getMovieForExport(preview.assetVersionId);
        // When the index is not valid the thumbnail and name stay empty, and the version cell
        // falls back to its own image.
        if (playlist->MovieIndexIsValid(static_cast<unsigned int>(preview.movieId))) {
            Movie* movie = playlist->GetMovie(static_cast<unsigned int>(preview.movieId));
            thumbnail = movie->thumbnail;
            name = QString::fromStdString(movie->name);
        }
        // A status chosen in this dialog takes precedence over the one the version has at the
        // service.
        QString status = preview.statusName.isEmpty() ? version.statusName : preview.statusName;
        QString versionId = version.id;
        QString projectId = version.projectId;
        playlist->UnLock();
        bool separator = false;
        // Grouping compares neighbouring rows, so notes of one movie must be adjacent to share a
        // version cell. With movie ids 4, 4, 7, rows 0 and 2 get a version cell and row 2 alone
        // gets a separator. The test for row 0 gives the first row its cell even if its movie id
        // is -1, the starting value of `previousMovie`.
        if (preview.movieId != previousMovie || 0 == row) {
            separator = 0 != row;
            table->setCellWidget(row, 0,
                                 new OrvanePublishViewCellVersion(this, thumbnail, name, status,
                                                                  versionId, projectId, separator));
        }
        previousMovie = preview.movieId;
        OrvaneNote note;
        note.content = preview.content;
        note.attachments = preview.attachments;
        // The index is the cell's link back to its entry: editing, removing and reverting find the
        // note by it, not by its row.
        note.previewNoteId = preview.noteIndex;
        table->setCellWidget(
            row, 1, new OrvanePublishViewCellNote(this, note, preview.frameNumber, separator));
    }
    // The scroll bar clamps the value if the table has become shorter.
    table->verticalScrollBar()->setValue(scroll);
}

void OrvanePublishDialog::UpdateNotesTable() {
    updateUI();
    ui->tableWidgetNotes->adjustSize();
    ui->tableWidgetNotes->updateGeometry();
}

// The loop goes on after a match, so entries sharing an index are changed together. The table is
// rebuilt even when nothing matched.
void OrvanePublishDialog::UpdateNote(int noteIndex, std::vector<OrvaneAttachment>& attachments,
                                     QString& content) {
    for (OrvanePreviewNote& note : previewNotes) {
        if (note.noteIndex == noteIndex) {
            note.content = content;
            note.attachments = attachments;
        }
    }
    UpdateNotesTable();
}

void OrvanePublishDialog::ClearNote(int noteIndex) {
    for (auto it = previewNotes.begin(); it != previewNotes.end(); ++it) {
        if (it->noteIndex == noteIndex) {
            // Erasing invalidates the iterator, so the loop must end here. The prepared copy keeps
            // its entry, and the difference in size is what makes `AreAnyNotesModified` report a
            // dropped note.
            previewNotes.erase(it);
            break;
        }
    }
    UpdateNotesTable();
}

void OrvanePublishDialog::RevertNote(int noteIndex) {
    // A copy: UpdateNote rebuilds the table, and the prepared list must not move under it.
    const std::vector<OrvanePreviewNote> prepared = exportedPreviewNotes;
    for (const OrvanePreviewNote& note : prepared) {
        if (note.noteIndex == noteIndex) {
            // `UpdateNote` takes non-const references, hence the local copies of the prepared
            // values.
            std::vector<OrvaneAttachment> attachments = note.attachments;
            QString content = note.content;
            UpdateNote(noteIndex, attachments, content);
        }
    }
    UpdateNotesTable();
}

void OrvanePublishDialog::SetStatusForAsset(QString& assetVersionId, QString& statusName,
                                            QString& statusId) {
    for (OrvanePreviewNote& note : previewNotes) {
        if (note.assetVersionId != assetVersionId) {
            continue;
        }
        // An empty status in the entry means no change is requested, and `updateUI` then shows the
        // version's own status.
        if (statusName == OrvaneInstance()->getMovieForExport(assetVersionId).statusName) {
            note.statusName.clear();
            note.statusId.clear();
        } else {
            note.statusName = statusName;
            note.statusId = statusId;
        }
        // One entry carries the status for the version, so the search stops at the first match.
        // The table is not rebuilt here; the version cell updates its own button.
        return;
    }
}

bool OrvanePublishDialog::IsNoteModfied(OrvaneNote& note) {
    for (const OrvanePreviewNote& prepared : exportedPreviewNotes) {
        if (prepared.noteIndex == note.previewNoteId) {
            return note.content != prepared.content ||
                   note.attachments.size() != prepared.attachments.size();
        }
    }
    // A note without a prepared counterpart counts as unmodified, which leaves its undo entry
    // disabled.
    return false;
}

bool OrvanePublishDialog::AreAnyNotesModified() {
    if (previewNotes.size() != exportedPreviewNotes.size()) {
        return true;
    }
    // Entries are compared by position. That works because the edits made here keep the order, and
    // a removal has already been caught by the size test above.
    for (size_t i = 0; i < previewNotes.size(); ++i) {
        if (previewNotes[i].content != exportedPreviewNotes[i].content ||
            previewNotes[i].attachments.size() != exportedPreviewNotes[i].attachments.size()) {
            return true;
        }
    }
    return false;
}

void OrvanePublishDialog::on_pushButtonPublish_clicked() {
    QString title = tr("Publish To orvane Error");
    if (OrvaneInstance()->userId.isEmpty()) {
        QString text = tr("Waiting for user userId.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    bool anything = false;
    for (const OrvanePreviewNote& note : previewNotes) {
        // One note with text or with a frame is enough to publish.
        anything = anything || !note.attachments.empty() || !note.content.isEmpty();
    }
    if (!anything) {
        QString text = tr("There are no notes or annotations to publish back to orvane.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    OrvaneInstance()->publishNotes();
    // The busy dialog stays up until `ExportComplete` hides it.
    if (MainWindow* window = getMainWindow()) {
        QString text = tr("Exporting Notes To orvane");
        window->showBusyDialog(text, true);
    }
}

void OrvanePublishDialog::on_comboBox_noteStyle_currentIndexChanged(int index) {
    ApplicationState* state = GetApplicationState();
    if (AreAnyNotesModified()) {
        QString title = tr("Change Note Export Style");
        QString text = tr("You have modified some of the notes. If you change the note export "
                          "style these modifications will be lost. Do you want to continue?");
        QString yes = tr("Yes");
        QString no = tr("No");
        if (QMessageBox::Yes != MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
            // On refusal the box goes back to the stored style; the blocker keeps that from
            // entering this slot again.
            const QSignalBlocker blocker(ui->comboBox_noteStyle);
            ui->comboBox_noteStyle->setCurrentIndex(state->orvaneNoteStyle);
            return;
        }
    }
    // Must be stored before the timer fires, because the callback and the rebuilt cells read the
    // style from the application state.
    state->orvaneNoteStyle = index;
    QPointer<OrvanePublishDialog> dialog(this);
    // The timer's context is the application, so destroying the dialog does not cancel the
    // callback. The guarded pointer turns null in that case and the callback returns.
    QTimer::singleShot(50, QCoreApplication::instance(), [dialog] {
        MainWindow* window = getMainWindow();
        if (!dialog || !window) {
            return;
        }
        // Style 0 exports one note per movie, any other value one per frame.
        if (0 != GetApplicationState()->orvaneNoteStyle) {
            window->ExportOrvaneNotes1PerFrame(false, dialog->previewNotes);
        } else {
            window->ExportOrvaneNotes1PerMovie(false, dialog->previewNotes);
        }
        if (window->orvaneDialog && window->orvaneDialog->isVisible()) {
            emit window->orvaneDialog->updateUINow();
        }
    });
}

void OrvanePublishDialog::ExportComplete(bool ok) {
    if (MainWindow* window = getMainWindow()) {
        window->hideBusyDialog();
    }
    if (ok) {
        QString title = tr("Publish To orvane Successful");
        QString text = tr("All your notes and annotations have been published to orvane.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        // Closing a visible dialog runs `closeEvent`, which empties both lists.
        close();
        // A dialog never shown gets no close event.
        previewNotes.clear();
        exportedPreviewNotes.clear();
        return;
    }
    // On failure both lists are kept and the dialog is not closed, so the edits are still there
    // for another attempt.
    QString title = tr("Publish To orvane Error");
    QString text = tr("There was a problem publishing your notes and annotations to orvane.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

// The rows already in the table are left alone here; the next `show` with notes rebuilds them.
void OrvanePublishDialog::closeEvent(QCloseEvent* event) {
    previewNotes.clear();
    exportedPreviewNotes.clear();
    QDialog::closeEvent(event);
}
