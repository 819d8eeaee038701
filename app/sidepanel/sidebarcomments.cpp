// The side panel's comments view: the asset-service comments of the current item as a list of
// cells, the search, sort and version filter, and the entry box of a new comment.
#include "app/sidepanel/sidebar.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/commentowners.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/framenotescell.h"
#include "app/annotations/noteswindow.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewcontroller.h"

#include "ui_sidebar.h"

#include <QPointer>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QTimer>

namespace {

const QString TempNotePrefix = "MIRELO_NOTE_TEMP_ID_";

QString stripStyle(const QString& colour) {
    return "background-color:" + (colour.isEmpty() ? QString("#00000000") : colour);
}

bool isSequenceItem(unsigned int item) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMovie(item);
    const bool sequence = movie && !movie->sequenceMembers.empty();
    playlist->UnLock();
    return sequence;
}

bool mayComment() {
    Mirelo* mirelo = MireloInstance();
    return mirelo->canCreateSegments() || mirelo->canWriteSegments();
}

//! The item's drawn annotations go, without asking (the main window tells the session).
void clearDrawnAnnotations(unsigned int item) {
    if (MainWindow* window = getMainWindow()) {
        window->clearAnnotationsOnMovie(item, false);
        return;
    }
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    for (DisplayStoreEntryBase* entry : store->AnnotationsOnMovie(item)) {
        store->RemoveDisplayEntry(entry->id);
    }
    store->UnLock();
}

void refreshNotesWindowWhenShown() {
    if (notesWindowExists() && getNotesWindow()->isVisible()) {
        getNotesWindow()->updateUserInterface();
    }
}

} // namespace

// Refresh

void Sidebar::UpdateUserInterfaceNotes() {
    int64_t elapsed = -1;
    if (notesRefreshElapsed) {
        elapsed = notesRefreshElapsed();
    } else if (notesRefreshClock.isValid()) {
        elapsed = notesRefreshClock.elapsed();
    }
    if (elapsed >= 0 && elapsed < 1000) {
        if (!notesRefreshPending) {
            notesRefreshPending = true;
            auto run = [self = QPointer<Sidebar>(this)] {
                if (self) {
                    self->notesRefreshPending = false;
                    self->notesRefreshClock.start();
                    self->UpdateUserInterfaceNotesImpl();
                }
            };
            const int delay = static_cast<int>(1000 - elapsed);
            if (startDeferredNotesRefresh) {
                startDeferredNotesRefresh(delay, run);
            } else {
                QTimer::singleShot(delay, this, run);
            }
        }
        return;
    }
    notesRefreshClock.start();
    UpdateUserInterfaceNotesImpl();
}

void Sidebar::currentItemAndFrame(unsigned int& item, int& frame) {
    MediaController* media = GetMediaController();
    item = media->currentMovieId;
    frame = media->HasMedia() ? std::max(0, media->GetCurrentFrame()) : 0;
    if (isSequenceItem(item)) {
        media->SeqeunceFrameToSourceMovieAndFrame(frame, item, frame);
    }
}

void Sidebar::suspendListUpdates() {
    ui->sidebarScrollArea->setUpdatesEnabled(false);
    QTimer::singleShot(1, this, [self = QPointer<Sidebar>(this)] {
        if (self) {
            self->ui->sidebarScrollArea->setUpdatesEnabled(true);
        }
    });
}

void Sidebar::UpdateUserInterfaceNotesImpl() {
    ++notesRebuilds;
    Mirelo* mirelo = MireloInstance();
    ui->textEdit_addFrameComment->UpdateToolTipAndPlaceholderText();
    ui->toolButton_versions->setEnabled(mirelo->canViewVersions());
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        ui->splitter_frameNotes->hide();
        ui->frame_backgroundMessage->hide();
    } else if (mirelo->InShareSession() && "collections" == mirelo->sharedObjectType) {
        ui->splitter_frameNotes->setVisible(mayComment());
        ui->frame_backgroundMessage->setVisible(!mayComment());
    } else {
        ui->splitter_frameNotes->show();
        ui->frame_backgroundMessage->hide();
    }
    if (GetPlaylistController()->GetPlaylistOrder().empty()) {
        QSignalBlocker blocker(ui->textEdit_addFrameComment);
        ui->textEdit_addFrameComment->clear();
    }
    {
        QSignalBlocker blocker(ui->comboBox_noteSortOrder);
        ui->comboBox_noteSortOrder->setCurrentIndex(
            0 == GetApplicationState()->mireloNotesSortOrder ? 0 : 1);
    }
    ui->frame_addFrameComment->setEnabled(mayComment());
    CheckEditNoteMediaIsValid();

    DisplayStore* store = GetDisplayStore();
    unsigned int item = media->currentMovieId;
    int frame = media->HasMedia() ? std::max(0, media->GetCurrentFrame()) : 0;
    if (!activeNoteId.isEmpty()) {
        store->GetMovieAndFrameForNoteId(activeNoteId, item, frame, item, frame);
    }
    if (isSequenceItem(item)) {
        media->SeqeunceFrameToSourceMovieAndFrame(frame, item, frame);
    }
    const int entryHeight = GetApplicationState()->sidebarFrameNoteEditHeight;
    QSplitter* splitter = ui->splitter_frameNotes;
    splitter->setSizes({std::max(0, splitter->height() - entryHeight), entryHeight});
    ui->checkBox_Internal->setVisible(!mirelo->InShareSession() || mirelo->signedIn);

    QString versionId;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    if (Movie* movie = playlist->GetMovie(item)) {
        versionId = QString::fromStdString(
            movie->getVersionIdForVersionString(ui->toolButton_versions->text().toStdString()));
    }
    playlist->UnLock();
    QString search = ui->lineEdit_noteSearch->text();
    const std::vector<DisplayStoreEntryNote*> notes =
        store->GetMireloNotes(item, search, versionId);

    ui->sidebarScrollArea->setUpdatesEnabled(false);
    store->Lock();
    QLayout* layout = ui->sidebarScrollAreaWidgetContents->layout();
    ResizeItemsInContentLayout(layout, static_cast<int>(notes.size()));
    for (size_t i = 0; i < notes.size(); ++i) {
        if (auto* cell =
                qobject_cast<FrameNotesCell*>(layout->itemAt(static_cast<int>(i))->widget())) {
            cell->updateCellForNewNote(notes[i]);
            cell->updateNoteBoarder(highlightedNoteIds);
        }
    }
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    store->UnLock();
    QTimer::singleShot(1, this, [self = QPointer<Sidebar>(this)] {
        if (self) {
            self->ui->sidebarScrollArea->setUpdatesEnabled(true);
        }
    });
    UpdateNoteEditButtons();
}

// Cells and highlights

void Sidebar::UpdateFrameNotesCells() {
    if (IsFrameNotesVisible()) {
        UpdateFrameNotesCell();
    }
}

void Sidebar::UpdateFrameNotesCell() {
    suspendListUpdates();
    for (FrameNotesCell* cell : cells()) {
        cell->updateTimecodeStyle();
        cell->updateNoteBoarder(highlightedNoteIds);
    }
    UpdateNoteEditButtons();
}

void Sidebar::refreshCellsOf(unsigned int item, int frame) {
    suspendListUpdates();
    for (FrameNotesCell* cell : cells()) {
        if (cell->movieId == item && cell->noteFrame == frame) {
            cell->updateNoteText();
            cell->updateNoteBoarder(highlightedNoteIds);
        }
    }
    UpdateNoteEditButtons();
}

void Sidebar::UpdateUserIconsInNotes() {
    for (FrameNotesCell* cell : cells()) {
        cell->upateUserIcon();
    }
}

void Sidebar::UpdateNoteEditButtons() {
    const bool on = !activeNoteId.isEmpty() && !IsInlineEditInProgress();
    ui->pushbutton_addFrameComment->setEnabled(on);
    ui->pushbutton_cancelFrameComment->setEnabled(on);
    ui->pushbutton_addFrameComment->setToolTip(ui->pushbutton_addFrameComment->text());
}

void Sidebar::ScrollToFrameNote(QString& id, int delayMs) {
    if (id.isEmpty()) {
        return;
    }
    if (delayMs != 0) {
        QTimer::singleShot(delayMs, this, [self = QPointer<Sidebar>(this), id] {
            if (self) {
                QString copy = id;
                self->ScrollToFrameNote(copy, 0);
            }
        });
        return;
    }
    if (QWidget* cell = GetWidgetForFrameNote(id)) {
        ui->sidebarScrollArea->ensureWidgetVisible(cell, 50, 50);
    }
}

QWidget* Sidebar::GetWidgetForFrameNote(QString& id) {
    for (FrameNotesCell* cell : cells()) {
        if (cell->noteId == id) {
            return cell;
        }
    }
    return nullptr;
}

void Sidebar::AddActiveHighlightNote(QString& id) {
    highlightedNoteIds.push_back(id);
    UpdateNoteBoarder();
}

void Sidebar::SetActiveHighlightNotes(std::vector<QString>& ids) {
    highlightedNoteIds = ids;
    UpdateNoteBoarder();
}

void Sidebar::SetActiveHighlightNote(QString& id) {
    highlightedNoteIds = {id};
    UpdateNoteBoarder();
}

// Editing

DisplayStoreEntryNote* Sidebar::GetActiveNote() {
    if (activeNoteId.isEmpty()) {
        return nullptr;
    }
    if (pendingNote && pendingNote->id == activeNoteId) {
        return pendingNote;
    }
    return GetDisplayStore()->GetNote(activeNoteId);
}

bool Sidebar::IsEditInProgress() {
    return 1 == editMode || IsInlineEditInProgress();
}

bool Sidebar::IsInlineEditInProgress() {
    return InlineEditInProgressCell() != nullptr;
}

FrameNotesCell* Sidebar::InlineEditInProgressCell() {
    for (FrameNotesCell* cell : cells()) {
        if (cell->editInProgress()) {
            return cell;
        }
    }
    return nullptr;
}

void Sidebar::SetKeyboardFocus() {
    ui->textEdit_addFrameComment->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

bool Sidebar::hasChanges(DisplayStoreEntryNote* note) {
    return ui->textEdit_addFrameComment->toPlainText() != note->text ||
           GetDisplayStore()->HasMireloAnnotationsToSaveForMovieAndFrame(note->movieId,
                                                                         note->frameNumber);
}

void Sidebar::submitActiveNote() {
    DisplayStoreEntryNote* active = GetActiveNote();
    if (!active) {
        return;
    }
    QString id = active->id;
    if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(id))) {
        cell->submitNoteEdit();
    } else {
        on_pushbutton_addFrameComment_clicked();
    }
}

void Sidebar::SetupFrameNoteForEdit(QString& id, int mode) {
    DisplayStoreEntryNote* active = GetActiveNote();
    if (active) {
        if (active->id == id) {
            return;
        }
        if (hasChanges(active) &&
            commentowners::AskYesNo(
                tr("A frame note is currently being edited."),
                tr("Do you want to save this note before editing the new note?"))) {
            submitActiveNote();
        }
        ResetFrameNoteUI();
    } else {
        ResetActiveAndPendingFrameNotes();
    }
    if (1 == mode) {
        unsigned int item = 0;
        int frame = 0;
        currentItemAndFrame(item, frame);
        QImage thumbnail = annotationview::SaveCurrentFrameForNoteThumbnail(item, frame);
        auto* note = new DisplayStoreEntryNote;
        note->movieId = item;
        Mirelo* mirelo = MireloInstance();
        note->authorUserId = mirelo->userId;
        note->authorPictureUrl = QString::fromStdString(mirelo->userPictureUrl);
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        if (Movie* movie = playlist->GetMovie(item)) {
            note->versionId = QString::fromStdString(movie->mireloVersionId);
        }
        playlist->UnLock();
        note->internal = ui->checkBox_Internal->isChecked();
        note->colour = GetApplicationState()->currentNoteColour;
        int noteFrame = frame;
        int duration = 0;
        if (ViewController* view = ViewController::instance.get()) {
            view->SetFrameAndDurationWithRange(noteFrame, duration);
        }
        note->frameNumber = noteFrame;
        note->frameDuration = duration;
        if (!thumbnail.isNull()) {
            note->thumbnail = thumbnail;
            note->scaledThumbnails.clear();
        }
        pendingNote = note;
        activeNoteId = note->id;
    } else {
        DisplayStore* store = GetDisplayStore();
        DisplayStoreEntryNote* note = store->GetNote(id);
        if (!note) {
            unsigned int item = 0;
            int frame = 0;
            currentItemAndFrame(item, frame);
            note = store->GetNote(item, frame);
        }
        if (!note) {
            return;
        }
        QString noteId = note->id;
        if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(noteId))) {
            cell->setupNoteEdit();
        }
        GetMediaController()->SetFrameAndDuration(note->movieId, note->frameNumber,
                                                  note->frameDuration);
        ScrollToFrameNote(noteId, 1);
        activeNoteId = noteId;
    }
    highlightedNoteIds = {activeNoteId};
    UpdateNoteBoarder();
    UpdateNoteEditButtons();
    ui->textEdit_addFrameComment->moveCursor(QTextCursor::End);
    editMode = mode;
}

void Sidebar::SetupFrameNoteReply(QString& parentId) {
    if (DisplayStoreEntryNote* active = GetActiveNote()) {
        if (hasChanges(active) &&
            commentowners::AskYesNo(
                tr("A frame note is currently being edited."),
                tr("Do you want to save this note before creating a new reply?"))) {
            submitActiveNote();
        }
    }
    ResetFrameNoteUI();
    DisplayStore* store = GetDisplayStore();
    DisplayStoreEntryNote* parent = store->GetNote(parentId);
    if (!parent) {
        return;
    }
    unsigned int item = 0;
    int frame = 0;
    currentItemAndFrame(item, frame);
    auto* reply = new DisplayStoreEntryNote;
    reply->frameNumber = parent->frameNumber;
    reply->frameDuration = parent->frameDuration;
    reply->movieId = parent->movieId;
    Mirelo* mirelo = MireloInstance();
    reply->authorUserId = mirelo->userId;
    reply->authorPictureUrl = QString::fromStdString(mirelo->userPictureUrl);
    reply->versionId = parent->versionId;
    reply->parentId = parent->mireloSegmentId;
    reply->internal = parent->internal;
    reply->colour = parent->colour;
    reply->unsentReply = true;
    GetMediaController()->SetFrameAndDuration(reply->movieId, reply->frameNumber,
                                              reply->frameDuration);
    QImage thumbnail = annotationview::SaveCurrentFrameForNoteThumbnail(item, frame);
    if (!thumbnail.isNull()) {
        reply->thumbnail = thumbnail;
        reply->scaledThumbnails.clear();
    }
    activeNoteId = reply->id;
    highlightedNoteIds = {activeNoteId};
    UpdateNoteBoarder();
    UpdateNoteEditButtons();
    reply->mireloSegmentId =
        TempNotePrefix + QString::fromStdString(StringUtilities::GetRandomString(12));
    QString replyId = reply->id;
    if (!store->AddNote(reply)) {
        activeNoteId.clear();
        return;
    }
    // The reply's cell must exist now, so this rebuild is not folded into a later one.
    notesRefreshClock.invalidate();
    UpdateUserInterfaceNotes();
    if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(replyId))) {
        cell->setupNoteEdit();
    }
}

void Sidebar::SubmitNoteFromSidebarNoteTextEditor() {
    if (GetActiveNote()) {
        submitActiveNote();
    }
}

void Sidebar::on_pushbutton_addFrameComment_clicked() {
    if (0 == editMode) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    int item = -1;
    int frame = -1;
    if (pendingNote) {
        item = static_cast<int>(pendingNote->movieId);
        frame = pendingNote->frameNumber;
        if (ui->textEdit_addFrameComment->toPlainText().isEmpty() &&
            !store->HasMireloAnnotationsToSaveForMovieAndFrame(pendingNote->movieId,
                                                               pendingNote->frameNumber)) {
            ResetFrameNoteUI();
            return;
        }
    }
    if (-1 == item && -1 == frame && !activeNoteId.isEmpty()) {
        item = store->GetMovieForNoteId(activeNoteId);
        frame = store->GetFrameForNoteId(activeNoteId);
    }
    if (item < 0 || !GetPlaylistController()->MovieIndexIsValid(static_cast<unsigned int>(item))) {
        ResetFrameNoteUI();
        return;
    }
    unsigned int noteItem = static_cast<unsigned int>(item);
    QString noteId = activeNoteId;
    bool added = false;
    bool moved = false;
    MediaController* media = GetMediaController();
    store->Lock();
    if (2 == editMode) {
        if (isSequenceItem(noteItem)) {
            media->SeqeunceFrameToSourceMovieAndFrame(frame, noteItem, frame);
        }
        if (DisplayStoreEntryNote* note = store->GetNote(activeNoteId)) {
            note->text = ui->textEdit_addFrameComment->toPlainText();
            const int in = media->GetInPoint();
            const int out = media->GetOutPoint();
            if (-1 != in && -1 != out &&
                (in != note->frameNumber || out - in != note->frameDuration)) {
                note->frameNumber = in;
                note->frameDuration = out - in;
                moved = true;
            }
            noteItem = note->movieId;
            frame = note->frameNumber;
            GetViewController()->UpdateMireloForNoteAndAnnotations(note);
        }
    } else if (pendingNote) {
        DisplayStoreEntryNote* note = pendingNote;
        pendingNote = nullptr;
        note->text = ui->textEdit_addFrameComment->toPlainText();
        note->internal = ui->checkBox_Internal->isChecked();
        noteItem = note->movieId;
        frame = note->frameNumber;
        if (store->AddNote(note)) {
            GetViewController()->UpdateMireloForNoteAndAnnotations(note);
        } else {
            delete note;
        }
        clearDrawnAnnotations(noteItem);
        added = true;
    }
    store->UnLock();
    ResetFrameNoteUI();
    if (noteItem != media->currentMovieId || added || moved) {
        UpdateUserInterfaceNotes();
        ScrollToFrameNote(noteId, 1);
    } else {
        refreshCellsOf(noteItem, frame);
    }
    refreshNotesWindowWhenShown();
    media->ClearInOutPoints();
    store->SetHasMireloAnnotationsToSave(false);
}

void Sidebar::on_pushbutton_cancelFrameComment_clicked() {
    if (DisplayStoreEntryNote* active = GetActiveNote()) {
        if (hasChanges(active) &&
            !commentowners::AskYesNo(tr("Cancelling Note Edit"),
                                     tr("Are you sure you want to cancel this note edit? Any "
                                        "changes that have been made to the note will be lost."))) {
            return;
        }
    }
    CancelNoteEdit();
}

void Sidebar::CancelNoteEdit() {
    if (!activeNoteId.isEmpty()) {
        if (DisplayStoreEntryNote* note = GetActiveNote()) {
            const unsigned int item = note->movieId;
            GetDisplayStore()->SetHasMireloAnnotationsToSave(false);
            clearDrawnAnnotations(item);
            ResetFrameNoteUI();
            if (item != GetMediaController()->currentMovieId) {
                UpdateUserInterfaceNotes();
            }
        } else {
            ResetFrameNoteUI();
        }
    }
    GetMediaController()->ClearInOutPoints();
    UpdateNoteBoarder();
    UpdateNoteEditButtons();
}

void Sidebar::ResetActiveAndPendingFrameNotes() {
    activeNoteId.clear();
    highlightedNoteIds.clear();
    delete pendingNote;
    pendingNote = nullptr;
    annotationview::ClearSelectDisplayStoreEntry();
    GetUndoRedoManager()->clear();
    editMode = 0;
}

void Sidebar::ResetFrameNoteUI() {
    ResetActiveAndPendingFrameNotes();
    for (FrameNotesCell* cell : cells()) {
        cell->resetNoteEdit();
    }
    ui->textEdit_addFrameComment->UpdateToolTipAndPlaceholderText();
    {
        // Emptying the box starts no comment.
        QSignalBlocker blocker(ui->textEdit_addFrameComment);
        ui->textEdit_addFrameComment->clear();
    }
    ui->checkBox_Internal->setChecked(false);
    ui->noteColourWidget->setStyleSheet(stripStyle(GetApplicationState()->currentNoteColour));
}

void Sidebar::CheckEditNoteMediaIsValid() {
    if (activeNoteId.isEmpty()) {
        return;
    }
    int item = GetDisplayStore()->GetMovieForNoteId(activeNoteId);
    if (item < 0 && pendingNote && pendingNote->id == activeNoteId) {
        item = static_cast<int>(pendingNote->movieId);
    }
    if (item < 0 || !GetPlaylistController()->MovieIndexIsValid(static_cast<unsigned int>(item))) {
        ResetFrameNoteUI();
    }
}

void Sidebar::OpenNoteEditorIfNoneActive() {
    if (GetActiveNote()) {
        return;
    }
    // The comments picked before the drawing stay highlighted.
    std::vector<QString> highlights = highlightedNoteIds;
    ResetFrameNoteUI();
    QString none;
    SetupFrameNoteForEdit(none, 1);
    SetActiveHighlightNotes(highlights);
}

// Controls

void Sidebar::on_textEdit_addFrameComment_textChanged() {
    if ((0 == editMode || 3 == editMode) &&
        !ui->textEdit_addFrameComment->toPlainText().isEmpty()) {
        // The typed text and the highlights stay while the new comment is set up.
        const QString typed = ui->textEdit_addFrameComment->toPlainText();
        std::vector<QString> highlights = highlightedNoteIds;
        QString id = activeNoteId;
        SetupFrameNoteForEdit(id, 1);
        if (ui->textEdit_addFrameComment->toPlainText() != typed) {
            QSignalBlocker blocker(ui->textEdit_addFrameComment);
            ui->textEdit_addFrameComment->setPlainText(typed);
            ui->textEdit_addFrameComment->moveCursor(QTextCursor::End);
        }
        SetActiveHighlightNotes(highlights);
    }
}

void Sidebar::noteColourChanged(const QColor& colour) {
    if (!GetActiveNote()) {
        QString id = activeNoteId;
        SetupFrameNoteForEdit(id, 1);
    }
    DisplayStoreEntryNote* note = GetActiveNote();
    if (!note) {
        return;
    }
    const QString name = "#000000" == colour.name() ? QString() : colour.name();
    note->colour = name;
    GetApplicationState()->currentNoteColour = name;
    ui->noteColourWidget->setStyleSheet(stripStyle(name));
}

void Sidebar::on_lineEdit_noteSearch_textChanged(const QString&) {
    UpdateUserInterfaceNotes();
}

void Sidebar::on_comboBox_noteSortOrder_currentIndexChanged(int index) {
    GetApplicationState()->mireloNotesSortOrder = index;
    UpdateUserInterfaceNotesImpl();
}

void Sidebar::on_splitter_frameNotes_splitterMoved(int, int) {
    const QList<int> sizes = ui->splitter_frameNotes->sizes();
    GetApplicationState()->sidebarFrameNoteEditHeight = sizes.size() < 2 ? 80 : sizes[1];
}

bool Sidebar::IsBlankNewComment() {
    return IsEditInProgress() && pendingNote && GetActiveNote() == pendingNote &&
           ui->textEdit_addFrameComment->toPlainText().isEmpty();
}
