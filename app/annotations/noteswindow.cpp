#include "app/annotations/noteswindow.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/commentowners.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/framenotescell.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/core/platform.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewcontroller.h"

#include "ui_noteswindow.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>

#include <cmath>

NotesWindow* NotesWindow::instance = nullptr;

namespace {

const char* const Background = "#2a2a2a";
const QString TempNotePrefix = "MIRELO_NOTE_TEMP_ID_";

QString stripStyle(const QString& colour) {
    return "background-color:" + (colour.isEmpty() ? QString("#00000000") : colour);
}

bool isSequenceItem(unsigned int item) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool sequence = !playlist->GetMovie(item)->sequenceMembers.empty();
    playlist->UnLock();
    return sequence;
}

int64_t wholeSecondsNow() {
    return static_cast<int64_t>(std::floor(timeOfDayInSeconds()));
}

bool mainWindowClosing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

} // namespace

NotesWindow::NotesWindow(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_NotesWindow) {
    instance = this;
    ui->setupUi(this);
    ui->stackedWidgets->setCurrentIndex(0);
    ResetFrameNoteUI();
    connect(ui->noteColourSelector, &NoteColourWidget::colourChanged, this,
            &NotesWindow::noteColourChanged);
    ui->rootFrame->setStyleSheet(QString("QFrame { background-color: ") + Background + "; }");
    ui->scrollAreaWidgetContents->setStyleSheet(QString("QWidget { background-color: ") +
                                                Background + "; }");
    ui->splitter_frameNotes->setStyleSheet(QString("QSplitter { background-color: ") + Background +
                                           "; }");
    ui->toolButton_versions->setStyleSheet("QToolButton::menu-indicator { image:none; } ");
    ui->pushbutton_addFrameComment->setStyleSheet(
        "QPushButton {    border-width:1px;   border-radius:8px;    color:#1d3364;    "
        "background-color:rgb(171,199,255); }QPushButton:disabled {   "
        "background-color:rgb(111,139,195); }");
    ui->pushbutton_cancelFrameComment->setStyleSheet(
        QString("QPushButton {    border-width:1px;   border-radius:8px;    padding-right:4px; "
                "padding-left:4px;    color:#dbdbdb;    background-color:rgb(%1); }")
            .arg("71,71,71"));
    ui->containerWidget->setStyleSheet(
        "QWidget#containerWidget { background-color:rgb(47,47,47); border-radius:8px; }");
    ui->checkBox_Internal->setStyleSheet("QCheckBox:disabled { color: gray }");
    ui->lineEdit_search->addAction(QIcon(MainWindow::GetGraphicForMode(":/Resources/search.svg")),
                                   QLineEdit::LeadingPosition);
    ui->textEdit_addFrameComment->checkInlineEdits = true;
    UpdateNoteEditButtons();

    deferredRefresh.setSingleShot(true);
    connect(&deferredRefresh, &QTimer::timeout, this, &NotesWindow::runDeferredRefresh);
}

NotesWindow::~NotesWindow() {
    delete pendingNote;
    delete ui;
    if (instance == this) {
        instance = nullptr;
    }
}

// Refresh

int64_t NotesWindow::refreshElapsed() {
    if (refreshClock) {
        return refreshStart < 0 ? -1 : refreshClock() - refreshStart;
    }
    return refreshTimer.isValid() ? refreshTimer.elapsed() : -1;
}

void NotesWindow::updateUserInterface() {
    {
        QSignalBlocker blocker(ui->comboBox_noteSortOrder);
        ui->comboBox_noteSortOrder->setCurrentIndex(
            0 == GetApplicationState()->mireloNotesSortOrder ? 0 : 1);
    }
    const int64_t elapsed = refreshElapsed();
    if (elapsed >= 0 && elapsed < 1000) {
        if (!refreshPending) {
            refreshPending = true;
            deferredRefresh.start(static_cast<int>(1000 - elapsed));
        }
        return;
    }
    refreshTimer.start();
    refreshStart = refreshClock ? refreshClock() : 0;
    UpdateUserInterfaceImpl();
}

void NotesWindow::runDeferredRefresh() {
    deferredRefresh.stop();
    refreshPending = false;
    refreshTimer.start();
    refreshStart = refreshClock ? refreshClock() : 0;
    UpdateUserInterfaceImpl();
}

void NotesWindow::currentItemAndFrame(unsigned int& item, int& frame) {
    MediaController* media = GetMediaController();
    item = media->currentMovieId;
    frame = media->HasMedia() ? std::max(0, media->GetCurrentFrame()) : 0;
    if (isSequenceItem(item)) {
        media->SeqeunceFrameToSourceMovieAndFrame(frame, item, frame);
    }
}

void NotesWindow::UpdateUserInterfaceImpl() {
    ++refreshCount;
    Mirelo* mirelo = MireloInstance();
    ui->textEdit_addFrameComment->UpdateToolTipAndPlaceholderText();
    ui->toolButton_versions->setEnabled(mirelo->canViewVersions());
    const bool mayComment = mirelo->canCreateSegments() || mirelo->canWriteSegments();
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        ui->splitter_frameNotes->hide();
        ui->frame_backgroundMessage->hide();
    } else if (commentowners::ShareOpen() && "collections" == mirelo->sharedObjectType) {
        ui->splitter_frameNotes->setVisible(mayComment);
        ui->frame_backgroundMessage->setVisible(!mayComment);
    } else {
        ui->splitter_frameNotes->show();
        ui->frame_backgroundMessage->hide();
    }
    if (GetPlaylistController()->GetPlaylistOrder().empty()) {
        ui->textEdit_addFrameComment->clear();
    }
    CheckEditNoteMediaIsValid();
    ui->frame_addFrameComment->setEnabled(mayComment);

    DisplayStore* store = GetDisplayStore();
    unsigned int item = media->currentMovieId;
    int frame = media->HasMedia() ? std::max(0, media->GetCurrentFrame()) : 0;
    store->GetMovieAndFrameForNoteId(activeNoteId, item, frame, item, frame);
    if (isSequenceItem(item)) {
        media->SeqeunceFrameToSourceMovieAndFrame(frame, item, frame);
    }
    const int paneHeight = GetApplicationState()->notesWindowFrameNoteEditHeight;
    // The list takes what the entry pane and the handle leave.
    QSplitter* splitter = ui->splitter_frameNotes;
    splitter->setSizes(
        {std::max(0, splitter->height() - splitter->handleWidth() - paneHeight), paneHeight});

    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    QString versionId =
        QString::fromStdString(playlist->GetMovie(item)->getVersionIdForVersionString(
            ui->toolButton_versions->text().toStdString()));
    playlist->UnLock();
    QString search = ui->lineEdit_search->text();
    const std::vector<DisplayStoreEntryNote*> notes =
        store->GetMireloNotes(item, search, versionId);

    ui->scrollArea->setUpdatesEnabled(false);
    store->Lock();
    QLayout* layout = ui->scrollAreaWidgetContents->layout();
    ResizeItemsInContentLayout(layout, static_cast<int>(notes.size()));
    noteIdsShown.clear();
    for (size_t i = 0; i < notes.size(); ++i) {
        auto* cell = qobject_cast<FrameNotesCell*>(layout->itemAt(static_cast<int>(i))->widget());
        if (cell) {
            cell->updateCellForNewNote(notes[i]);
            cell->updateNoteBoarder(highlightedNoteIds);
        }
        noteIdsShown.push_back(notes[i]->id);
    }
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    store->UnLock();
    ui->checkBox_Internal->setVisible(!commentowners::ShareOpen());
    QPointer<NotesWindow> self(this);
    QTimer::singleShot(1, this, [self] {
        if (self) {
            self->ui->scrollArea->setUpdatesEnabled(true);
        }
    });
    UpdateNoteEditButtons();
}

void NotesWindow::ResizeItemsInContentLayout(QLayout* layout, int count) {
    if (layout->count() > 0) {
        // The spacer of the last refresh, or the form's placeholder.
        QLayoutItem* last = layout->takeAt(layout->count() - 1);
        if (QWidget* widget = last->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete last;
    }
    while (layout->count() < count) {
        layout->addWidget(new FrameNotesCell(this, nullptr));
    }
    while (layout->count() > count) {
        QLayoutItem* first = layout->takeAt(0);
        if (QWidget* widget = first->widget()) {
            // A cell may be the one whose button started this refresh.
            widget->hide();
            widget->deleteLater();
        }
        delete first;
    }
}

void NotesWindow::ClearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            ClearLayout(inner);
        }
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void NotesWindow::ClearFrameNotesTable() {
    ClearLayout(ui->scrollAreaWidgetContents->layout());
}

std::vector<FrameNotesCell*> NotesWindow::cells() {
    std::vector<FrameNotesCell*> out;
    QLayout* layout = ui->scrollAreaWidgetContents->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* cell = qobject_cast<FrameNotesCell*>(layout->itemAt(i)->widget())) {
            out.push_back(cell);
        }
    }
    return out;
}

void NotesWindow::UpdateMireloVersionsMenu() {
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    unsigned int item = GetMediaController()->currentMovieId;
    QString label;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(item);
    const QString current = QString::fromStdString(movie->mireloVersionId);
    for (auto it = movie->mireloVersions.rbegin(); it != movie->mireloVersions.rend(); ++it) {
        if ("ACTIVE" == it->status) {
            QAction* action = group->addAction(it->label);
            action->setData(it->label);
        }
        if (label.isEmpty() && it->id == current) {
            label = it->label;
        }
    }
    playlist->UnLock();
    group->addAction(tr("All"));
    auto* menu = new QMenu(this);
    menu->addActions(group->actions());
    menu->setStyleSheet("QMenu::item {     padding:9px 20px 9px 18px; } QMenu::icon {     "
                        "padding:0px 0px 0px 28px; }");
    QMenu* old = ui->toolButton_versions->menu();
    ui->toolButton_versions->setMenu(menu);
    delete old;
    if (!label.isEmpty()) {
        ui->toolButton_versions->setText(label);
    }
    connect(group, &QActionGroup::triggered, this, &NotesWindow::verionsActionGroup_triggered);
    ui->toolButton_versions->setEnabled(MireloInstance()->canViewVersions());
}

void NotesWindow::verionsActionGroup_triggered(QAction* action) {
    ui->toolButton_versions->setText(action->data().isValid() ? action->data().toString()
                                                              : tr("ALL"));
    updateUserInterface();
}

void NotesWindow::on_lineEdit_search_textChanged(const QString&) {
    updateUserInterface();
}

void NotesWindow::on_comboBox_noteSortOrder_currentIndexChanged(int index) {
    GetApplicationState()->mireloNotesSortOrder = index;
    updateUserInterface();
}

// Cells and highlights

void NotesWindow::UpdateFrameNotesCells() {
    if (!isVisible()) {
        return;
    }
    ui->scrollArea->setUpdatesEnabled(false);
    for (FrameNotesCell* cell : cells()) {
        cell->updateTimecodeStyle();
        cell->updateNoteBoarder(highlightedNoteIds);
    }
    QPointer<NotesWindow> self(this);
    QTimer::singleShot(1, this, [self] {
        if (self) {
            self->ui->scrollArea->setUpdatesEnabled(true);
        }
    });
    UpdateNoteEditButtons();
}

void NotesWindow::refreshCellsOf(unsigned int item, int frame) {
    ui->scrollArea->setUpdatesEnabled(false);
    for (FrameNotesCell* cell : cells()) {
        if (cell->movieId == item && cell->noteFrame == frame) {
            cell->updateNoteText();
            cell->updateNoteBoarder(highlightedNoteIds);
        }
    }
    QPointer<NotesWindow> self(this);
    QTimer::singleShot(1, this, [self] {
        if (self) {
            self->ui->scrollArea->setUpdatesEnabled(true);
        }
    });
    UpdateNoteEditButtons();
}

void NotesWindow::AddActiveHighlightNote(QString& id) {
    highlightedNoteIds.push_back(id);
    UpdateNoteBoarder();
}

void NotesWindow::SetActiveHighlightNotes(std::vector<QString>& noteIds) {
    highlightedNoteIds = noteIds;
    UpdateNoteBoarder();
}

void NotesWindow::SetActiveHighlightNote(QString& id) {
    highlightedNoteIds = {id};
    UpdateNoteBoarder();
}

void NotesWindow::ScrollToFrameNote(QString& id, int delayMs) {
    if (delayMs != 0) {
        QPointer<NotesWindow> self(this);
        QTimer::singleShot(delayMs, this, [self, id] {
            if (self) {
                QString copy = id;
                self->ScrollToFrameNote(copy, 0);
            }
        });
        return;
    }
    if (QWidget* cell = GetWidgetForFrameNote(id)) {
        ui->scrollArea->ensureWidgetVisible(cell, 50, 50);
    }
}

QWidget* NotesWindow::GetWidgetForFrameNote(QString& id) {
    for (FrameNotesCell* cell : cells()) {
        if (cell->noteId == id) {
            return cell;
        }
    }
    return nullptr;
}

void NotesWindow::UpdateNoteEditButtons() {
    const bool on = !activeNoteId.isEmpty() && !IsInlineEditInProgress();
    ui->pushbutton_addFrameComment->setEnabled(on);
    ui->pushbutton_cancelFrameComment->setEnabled(on);
    ui->pushbutton_addFrameComment->setToolTip(ui->pushbutton_addFrameComment->text());
}

// Editing

bool NotesWindow::IsEditInProgress() {
    return 1 == editMode || IsInlineEditInProgress();
}

bool NotesWindow::IsInlineEditInProgress() {
    return InlineEditInProgressCell() != nullptr;
}

FrameNotesCell* NotesWindow::InlineEditInProgressCell() {
    for (FrameNotesCell* cell : cells()) {
        if (cell->editInProgress()) {
            return cell;
        }
    }
    return nullptr;
}

DisplayStoreEntryNote* NotesWindow::GetActiveNote() {
    if (activeNoteId.isEmpty()) {
        return nullptr;
    }
    if (pendingNote && pendingNote->id == activeNoteId) {
        return pendingNote;
    }
    return GetDisplayStore()->GetNote(activeNoteId);
}

bool NotesWindow::hasChanges(DisplayStoreEntryNote* note) {
    return ui->textEdit_addFrameComment->toPlainText() != note->text ||
           GetDisplayStore()->HasMireloAnnotationsToSaveForMovieAndFrame(note->movieId,
                                                                         note->frameNumber);
}

void NotesWindow::finishOpenEdit(const QString& question) {
    DisplayStoreEntryNote* active = GetActiveNote();
    if (!active) {
        ResetFrameNoteUI();
        return;
    }
    if (hasChanges(active) &&
        commentowners::AskYesNo(tr("A frame note is currently being edited."), question)) {
        QString id = active->id;
        if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(id))) {
            cell->submitNoteEdit();
        } else {
            on_pushbutton_addFrameComment_clicked();
        }
    }
    ResetFrameNoteUI();
}

void NotesWindow::SetupFrameNoteForEdit(QString& id, int mode) {
    if (!activeNoteId.isEmpty()) {
        DisplayStoreEntryNote* active = GetActiveNote();
        if (active && active->id == id) {
            return;
        }
        finishOpenEdit(tr("Do you want to save this note before editing the new note?"));
    } else {
        ResetActiveAndPendingFrameNotes();
    }
    DisplayStore* store = GetDisplayStore();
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
        note->versionId = QString::fromStdString(playlist->GetMovie(item)->mireloVersionId);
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

void NotesWindow::SetupFrameNoteReply(QString& parentId) {
    if (pendingNote || !activeNoteId.isEmpty()) {
        if (DisplayStoreEntryNote* active = GetActiveNote()) {
            if (hasChanges(active) &&
                commentowners::AskYesNo(
                    tr("A frame note is currently being edited."),
                    tr("Do you want to save this note before creating a new reply?"))) {
                QString id = active->id;
                if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(id))) {
                    cell->submitNoteEdit();
                } else {
                    on_pushbutton_addFrameComment_clicked();
                }
            }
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
    reply->colour = parent->colour;
    reply->parentId = parent->mireloSegmentId;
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
    // The reply's cell is made by a refresh that runs now, not folded into a later one.
    refreshTimer.invalidate();
    refreshStart = -1;
    updateUserInterface();
    if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(replyId))) {
        cell->setupNoteEdit();
    }
}

void NotesWindow::SubmitNoteFromNotesWindowNoteTextEditor() {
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

void NotesWindow::on_pushbutton_addFrameComment_clicked() {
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
                (in != note->frameNumber || out != note->frameNumber + note->frameDuration)) {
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
        }
        // The comment carries the drafts of its frame now; the user's other drawings stay.
        store->RemoveCommentDrawings(noteItem, frame, true);
        moved = true;
    }
    store->UnLock();
    ResetFrameNoteUI();
    if (noteItem != media->currentMovieId || moved) {
        updateUserInterface();
        ScrollToFrameNote(noteId, 1);
    } else {
        refreshCellsOf(noteItem, frame);
    }
    Sidebar* panel = commentowners::sidebar();
    if (panel && panel->IsNotesVisible()) {
        panel->UpdateUserInterfaceNotes();
    }
    media->ClearInOutPoints();
    store->SetHasMireloAnnotationsToSave(false);
}

void NotesWindow::on_pushbutton_cancelFrameComment_clicked() {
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

void NotesWindow::CancelNoteEdit() {
    if (!activeNoteId.isEmpty()) {
        if (DisplayStoreEntryNote* note = GetActiveNote()) {
            const unsigned int item = note->movieId;
            const int frame = note->frameNumber;
            DisplayStore* store = GetDisplayStore();
            store->SetHasMireloAnnotationsToSave(false);
            store->RemoveCommentDrawings(item, frame, true);
            ResetFrameNoteUI();
            if (item != GetMediaController()->currentMovieId) {
                updateUserInterface();
            }
        } else {
            ResetFrameNoteUI();
        }
    }
    GetMediaController()->ClearInOutPoints();
    UpdateNoteBoarder();
    UpdateNoteEditButtons();
}

void NotesWindow::ResetActiveAndPendingFrameNotes() {
    activeNoteId.clear();
    highlightedNoteIds.clear();
    delete pendingNote;
    pendingNote = nullptr;
    annotationview::ClearSelectDisplayStoreEntry();
    GetUndoRedoManager()->clear();
    editMode = 0;
}

void NotesWindow::ResetFrameNoteUI() {
    ResetActiveAndPendingFrameNotes();
    for (FrameNotesCell* cell : cells()) {
        cell->resetNoteEdit();
    }
    ui->textEdit_addFrameComment->UpdateToolTipAndPlaceholderText();
    {
        // Emptying the box is no new comment.
        QSignalBlocker blocker(ui->textEdit_addFrameComment);
        ui->textEdit_addFrameComment->clear();
    }
    ui->checkBox_Internal->setChecked(false);
    ui->noteColourWidget->setStyleSheet(stripStyle(GetApplicationState()->currentNoteColour));
}

void NotesWindow::CheckEditNoteMediaIsValid() {
    int item = -1;
    if (!activeNoteId.isEmpty()) {
        item = GetDisplayStore()->GetMovieForNoteId(activeNoteId);
        if (item < 0 && pendingNote && pendingNote->id == activeNoteId) {
            item = static_cast<int>(pendingNote->movieId);
        }
    }
    if (item < 0 || !GetPlaylistController()->MovieIndexIsValid(static_cast<unsigned int>(item))) {
        if (!activeNoteId.isEmpty() || pendingNote) {
            ResetFrameNoteUI();
        }
    }
}

void NotesWindow::on_textEdit_addFrameComment_textChanged() {
    if ((0 == editMode || 3 == editMode) &&
        !ui->textEdit_addFrameComment->toPlainText().isEmpty()) {
        // The typed text stays while the new comment is set up.
        const QString typed = ui->textEdit_addFrameComment->toPlainText();
        QString id = activeNoteId;
        SetupFrameNoteForEdit(id, 1);
        if (ui->textEdit_addFrameComment->toPlainText() != typed) {
            QSignalBlocker blocker(ui->textEdit_addFrameComment);
            ui->textEdit_addFrameComment->setPlainText(typed);
            ui->textEdit_addFrameComment->moveCursor(QTextCursor::End);
        }
        UpdateNoteBoarder();
    }
}

void NotesWindow::noteColourChanged(const QColor& colour) {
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
    ui->noteColourSelector->UpdateIcons();
}

void NotesWindow::on_splitter_frameNotes_splitterMoved(int, int) {
    const QList<int> sizes = ui->splitter_frameNotes->sizes();
    GetApplicationState()->notesWindowFrameNoteEditHeight = sizes.size() < 2 ? 80 : sizes[1];
}

void NotesWindow::OpenNoteEditorIfNoneActive() {
    if (GetActiveNote()) {
        return;
    }
    ResetFrameNoteUI();
    QString none;
    SetupFrameNoteForEdit(none, 1);
    std::vector<QString> ids = highlightedNoteIds;
    SetActiveHighlightNotes(ids);
    QPointer<NotesWindow> self(this);
    QTimer::singleShot(50, this, [self] {
        if (self) {
            QString id = self->activeNoteId;
            self->ScrollToFrameNote(id, 0);
        }
    });
}

// Author pictures

void NotesWindow::UpdateUserIconsInNotes() {
    for (FrameNotesCell* cell : cells()) {
        cell->upateUserIcon();
    }
}

void NotesWindow::refreshUserIcons() {
    if (1 == GetApplicationState()->preferredNoteUI) {
        UpdateUserIconsInNotes();
    } else if (Sidebar* panel = commentowners::sidebar()) {
        panel->UpdateUserIconsInNotes();
    }
    lastUserIconRefresh = wholeSecondsNow();
}

void NotesWindow::UpdateUserIconsCallback() {
    NotesWindow* window = getNotesWindow();
    if (mainWindowClosing() || window->userIconRefreshPending) {
        return;
    }
    if (wholeSecondsNow() <= window->lastUserIconRefresh) {
        window->userIconRefreshPending = true;
        QPointer<NotesWindow> self(window);
        QTimer::singleShot(1000, window, [self] {
            if (self && !mainWindowClosing()) {
                self->refreshUserIcons();
            }
            if (self) {
                self->userIconRefreshPending = false;
            }
        });
        return;
    }
    window->refreshUserIcons();
}

void NotesWindow::SetKeyboardFocus() {
    ui->textEdit_addFrameComment->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

bool NotesWindow::event(QEvent* event) {
    if (QEvent::Show == event->type()) {
        if (!savedGeometry.isEmpty()) {
            restoreGeometry(savedGeometry);
        }
        ui->textEdit_addFrameComment->setFocus(Qt::OtherFocusReason);
    } else if (QEvent::Hide == event->type()) {
        savedGeometry = saveGeometry();
    }
    return QWidget::event(event);
}

NotesWindow* getNotesWindow() {
    if (!NotesWindow::instance) {
        new NotesWindow;
    }
    return NotesWindow::instance;
}

bool notesWindowExists() {
    return NotesWindow::instance != nullptr;
}

void ResetNotesWindowForTests() {
    delete NotesWindow::instance;
}

bool NotesWindow::IsBlankNewComment() {
    return IsEditInProgress() && pendingNote && GetActiveNote() == pendingNote &&
           ui->textEdit_addFrameComment->toPlainText().isEmpty();
}
