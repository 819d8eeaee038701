/*
 * Fills one comment cell from its note and turns clicks into changes of the display store, the
 * media position and the comment service. updateCellForNewNote copies the note's id and position
 * into the cell; later operations look the note up again by that id, because a delete can take it
 * out of the store meanwhile. Drawings are shown through updateFromMirelo, which reads the note's
 * drawingsVisibility, so callers set the flags first. An edit runs from setupNoteEdit to
 * submitNoteEdit or the cancel slot, and both end in resetNoteEdit and a refresh of the owning
 * list.
 */
#include "app/annotations/framenotescell.h"

#include "app/annotations/commentactions.h"
#include "app/annotations/commentowners.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewcontroller.h"

#include "ui_framenotescell.h"

#include <QMouseEvent>

#include <memory>

namespace {

const QString LabelStyle =
    "QLabel {    border-width:1px;   border-radius:8px;    padding-right:4px; padding-left:4px; "
    "   color:#dbdbdb;    background-color:%1; }";
const QString SubmitStyle = "QPushButton {    border-width:1px;   border-radius:8px;    "
                            "color:#1d3364;    background-color:rgb(171,199,255); }";
const QString SaveStyle = "QPushButton {    border-width:1px;   border-radius:8px;    "
                          "padding-right:4px; padding-left:4px;    color:#1d3364;    "
                          "background-color:rgb(171,199,255); }";
const QString CancelStyle = "QPushButton {    border-width:1px;   border-radius:8px;    "
                            "padding-right:4px; padding-left:4px;    color:#dbdbdb;    "
                            "background-color:rgb(%1); }";

//! What the cell reads of a note's item, under the playlist's lock.
struct ItemFields {
    QString assetId;
    QString versionId;
    bool subClip = false;
};

// Copies the values out as QStrings while the playlist is locked, so callers can use them after
// the unlock without touching the Movie.
ItemFields itemFields(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(movieId);
    ItemFields fields{QString::fromStdString(movie->mireloAssetId),
                      QString::fromStdString(movie->mireloVersionId),
                      "SUBCLIP" == movie->mireloType};
    playlist->UnLock();
    return fields;
}

// An empty colour stands for a note without one: #00000000 has alpha 0, so the strip is
// transparent.
QString stripStyle(const QString& colour) {
    return "background-color:" + (colour.isEmpty() ? QString("#00000000") : colour);
}

// Uses nothing of the cell, so deleteNote's callback can still run it when the cell is gone or
// shows another note. Hidden views are skipped.
void refreshViewsAfterDelete() {
    if (notesWindowExists() && getNotesWindow()->isVisible()) {
        getNotesWindow()->updateUserInterface();
    }
    Sidebar* panel = commentowners::sidebar();
    if (panel && panel->IsNotesVisible()) {
        panel->UpdateUserInterface();
    }
}

} // namespace

FrameNotesCell::FrameNotesCell(QWidget* owner, DisplayStoreEntryNote* note)
    : QWidget(owner)
    , ui(new Ui_FrameNotesCell)
    , ownerView(owner)
    , initials("??") {
    // Besides creating the widgets, setupUi connects the on_object_signal slots by name, so
    // renaming a button or its slot breaks the click without a compile error. The colour signal
    // doesn't follow that pattern and is connected by hand below.
    ui->setupUi(this);
    if (note) {
        updateCellForNewNote(note);
    }
    ui->frame_addFrameComment->hide();
    ui->label_noteText->show();
    ui->textEdit_addFrameComment->inSidebar = commentowners::isSidebar(ownerView);
    connect(ui->noteColourSelector, &NoteColourWidget::colourChanged, this,
            &FrameNotesCell::noteColourChanged);
    ui->label_username->setStyleSheet("QLabel::disabled { color: gray }");
    ui->label_noteText->setStyleSheet("QLabel::disabled { color: gray } QLabel { color: white }");
    const QString badge = "QLabel::disabled { color: gray;  } QLabel { background-color : "
                          "rgb(54,60,64); padding-right: 3px;  padding-left: 3px;}";
    ui->label_version->setStyleSheet(badge);
    ui->label_Parent->setStyleSheet(badge);
    ui->label_noteAge->setStyleSheet("QLabel { color: gray }");
    ui->frameNumber->setStyleSheet(LabelStyle.arg("#424242"));
    ui->label_Internal->setStyleSheet(LabelStyle.arg("#424242"));
    ui->textEdit_addFrameComment->setToolTip(tr("Reply To Comment..."));
    ui->textEdit_addFrameComment->setPlaceholderText(tr("Reply To Comment..."));
    ui->pushbutton_addFrameComment->setStyleSheet(SubmitStyle);
    ui->pushbutton_cancelFrameComment->setStyleSheet(CancelStyle.arg("71,71,71"));
    // A QWidget subclass doesn't paint a style sheet background by itself; without this attribute
    // the highlight colour from updateNoteBoarder would not show behind the labels.
    setAttribute(Qt::WA_StyledBackground, true);
}

FrameNotesCell::~FrameNotesCell() {
    delete ui;
}

bool FrameNotesCell::inSidebar() {
    return commentowners::isSidebar(ownerView);
}

DisplayStoreEntryNote* FrameNotesCell::note() {
    return GetDisplayStore()->GetNote(noteId);
}

void FrameNotesCell::removeCommentDrawings() {
    GetDisplayStore()->RemoveCommentDrawings(movieId, noteFrame, true);
}

// The order counts: noteId is set before the update calls, which look the note up by it, and the
// picture is cleared and the initials set before upateUserIcon, which draws initials only while
// avatarPixmap is null. Otherwise a reused cell could keep the former author's picture.
void FrameNotesCell::updateCellForNewNote(DisplayStoreEntryNote* n) {
    if (!n) {
        return;
    }
    movieId = n->movieId;
    versionId = n->versionId;
    noteFrame = n->frameNumber;
    noteDuration = n->frameDuration;
    avatarUrl = n->authorPictureUrl;
    noteId = n->id;
    ui->noteColourWidget->setStyleSheet(stripStyle(n->colour));
    if (!n->parentId.isEmpty()) {
        ui->indentWidget->show();
        ui->pushbutton_addFrameComment->setIcon(QIcon(":/Resources/send.svg"));
        ui->pushbutton_addFrameComment->setText(QString());
        ui->pushbutton_addFrameComment->setStyleSheet(SubmitStyle);
    } else {
        ui->indentWidget->hide();
        ui->pushbutton_addFrameComment->setIcon(QIcon());
        ui->pushbutton_addFrameComment->setText(tr("Save"));
        ui->pushbutton_addFrameComment->setStyleSheet(SaveStyle);
    }
    const QString author = n->authorUserName.isEmpty()
                               ? QString::fromStdString(GetApplicationState()->mireloUsername)
                               : n->authorUserName;
    avatarPixmap = QPixmap();
    initials = initialsForName(author);
    upateUserIcon();
    updateNoteText();
    updateTimecodeStyle();
    ui->pushButton_reply->show();
    const ItemFields item = itemFields(movieId);
    // Marks a note that comes from another asset than the sub clip's own. With the item on asset
    // A, a note of asset B shows the badge and a note of asset A doesn't; an empty id on either
    // side hides it.
    ui->label_Parent->setVisible(item.subClip && !item.assetId.isEmpty() && !n->assetId.isEmpty() &&
                                 item.assetId != n->assetId);
    setEnableForActiveMovie(n);
    ui->label_Internal->setVisible(n->internal);
    ui->pushButton_toggledrawings->setVisible(!n->annotations.isEmpty());
}

void FrameNotesCell::updateNoteBoarder(std::vector<QString>& noteIds) {
    highlighted = std::find(noteIds.begin(), noteIds.end(), noteId) != noteIds.end();
    setStyleSheet(QString("QWidget { background-color:%1; border-radius: 8px;}")
                      .arg(highlighted ? "#424242" : "#2a2a2a"));
    updateAnnotationsVisibleStyle();
}

void FrameNotesCell::updateAnnotationsVisibleStyle() {
    DisplayStoreEntryNote* n = note();
    if (!n) {
        return;
    }
    // Flag 2 means the drawings are off; with 0 or 1 updateFromMirelo draws them. The button is
    // lit only while the cell is highlighted too, so updateNoteBoarder sets highlighted before
    // calling this.
    ui->pushButton_toggledrawings->setStyleSheet(
        n->drawingsVisibility != 2 && highlighted
            ? "QPushButton { background-color:rgb(92,92,92); padding:4px; }"
            : QString());
}

bool FrameNotesCell::editInProgress() {
    // isVisibleTo asks whether the editor is hidden within the cell. isVisible would also be false
    // while the window is off screen, and a running edit would be missed.
    return ui->frame_addFrameComment->isVisibleTo(this);
}

// Hides QWidget::isEnabled() and says nothing about the widget's own enabled state. If the item
// holds version v3, a note on v2 gives false, unless the item is a sub clip, where versions aren't
// compared.
bool FrameNotesCell::isEnabled(bool checkRights) {
    if (checkRights && !commentowners::HasCommentRights()) {
        return false;
    }
    DisplayStoreEntryNote* n = note();
    if (!n) {
        return false;
    }
    const ItemFields item = itemFields(n->movieId);
    return item.subClip || n->versionId == item.versionId;
}

// Replying needs write rights on the note's version. Editing and deleting also need a signed-in
// user who wrote the comment, except on a local asset, where authorship isn't checked. So another
// user's comment on a service asset offers reply but neither edit nor delete. Showing drawings
// needs no write rights, but an open share limits it to the user's own comments.
void FrameNotesCell::setEnableForActiveMovie(DisplayStoreEntryNote* n) {
    if (!n) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    const bool mayWrite = isEnabled(true);
    const ItemFields item = itemFields(movieId);
    const bool temporary = IsLocalAssetId(item.assetId.toStdString());
    const bool ownComment = n->authorUserId == mirelo->userId;
    const bool canEdit =
        temporary ? mayWrite : mayWrite && !mirelo->authToken.empty() && ownComment;
    ui->frameNumber->setEnabled(canEdit);
    ui->pushButton_reply->setVisible(mayWrite);
    ui->pushButton_editNote->setVisible(canEdit);
    ui->pushButton_deleteNote->setVisible(canEdit);
    bool drawings = isEnabled(false);
    if (!temporary && commentowners::ShareOpen()) {
        drawings = drawings && ownComment;
    }
    ui->pushButton_toggledrawings->setEnabled(drawings);
}

void FrameNotesCell::updateFromMirelo(bool editable) {
    DisplayStoreEntryNote* n = note();
    if (!n || n->mireloSegmentId.isEmpty()) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    const ItemFields item = itemFields(movieId);
    if (n->annotations.isEmpty() && !item.assetId.isEmpty()) {
        QString assetId = item.assetId;
        MireloInstance()->getSegmentForAssetVersion(assetId, n->mireloSegmentId, movieId, noteFrame,
                                                    n->frameDuration, editable);
    } else {
        // Only what comments showed goes; the user's own drawings stay.
        store->Lock();
        store->RemoveCommentDrawings(movieId, noteFrame, false);
        store->SetHasMireloAnnotationsToSave(false);
        // With flag 2 the work ends after the removal above, which is how drawings are switched
        // off. Removal and redraw share one lock, so another holder doesn't see the frame between
        // them.
        if (2 != n->drawingsVisibility) {
            store->AddCommentDrawings(n->annotations, n->movieId, n->frameNumber, n->frameDuration,
                                      n->mireloSegmentId.toStdString(), editable);
        }
        store->UnLock();
    }
    Reviziz* review = GetReviziz();
    if (review->connected) {
        review->SendSelectedSegmentIds({n->mireloSegmentId}, n->frameNumber);
    }
}

void FrameNotesCell::mousePressEvent(QMouseEvent* event) {
    GetMediaController()->SubmitMireloNoteIfEditInProgress();
    DisplayStoreEntryNote* n = note();
    if (!n) {
        return;
    }
    if (n->versionId == itemFields(movieId).versionId) {
        GetMediaController()->SetFrameAndDuration(movieId, noteFrame, noteDuration);
    }
    // Set before updateFromMirelo reads the flag: 1 lets the drawings appear, while 2, for a note
    // that doesn't belong to the item's version, keeps its recorded drawings off the frame.
    GetDisplayStore()->ResetAllMireloAnnotationVisibilityFlags(isEnabled(false) ? 1 : 2);
    updateFromMirelo(false);
    if (isEnabled(true)) {
        QString id = noteId;
        if (1 == GetApplicationState()->preferredNoteUI) {
            NotesWindow* window = getNotesWindow();
            window->editMode = 3;
            window->SetActiveHighlightNote(id);
        } else if (Sidebar* panel = commentowners::sidebar()) {
            panel->editMode = 3;
            panel->SetActiveHighlightNote(id);
        }
    }
    QWidget::mousePressEvent(event);
}

void FrameNotesCell::mouseDoubleClickEvent(QMouseEvent* event) {
    // QWidget's handler calls mousePressEvent, so a double click runs the press handling above
    // once more.
    QWidget::mouseDoubleClickEvent(event);
}

void FrameNotesCell::on_pushButton_toggledrawings_clicked() {
    DisplayStoreEntryNote* n = note();
    if (!n) {
        return;
    }
    MediaController* media = GetMediaController();
    // Avoids setting a range that is already set. A note at frame 100 with duration 20 matches in
    // point 100 and out point 120; a duration of 0 never matches, so the frame is set each time.
    const bool rangeSet = noteDuration > 0 && media->GetInPoint() == noteFrame &&
                          media->GetOutPoint() == noteFrame + noteDuration;
    if (!rangeSet) {
        media->SetFrameAndDuration(movieId, noteFrame, noteDuration);
    }
    DisplayStore* store = GetDisplayStore();
    if (n->timelineShown) {
        if (n->drawingsVisibility < 2) {
            n->drawingsVisibility = 2;
            store->ShowAllCommentDrawingsOnFrame(movieId, noteFrame);
        } else {
            store->ResetAllMireloAnnotationVisibilityFlags(0);
            updateFromMirelo(false);
        }
    } else {
        // The other notes go to 0, so a later click on one of their buttons turns its drawings on,
        // whatever it showed before. For this note, two clicks starting from 0 give 1 and then 2:
        // drawn, then cleared.
        for (DisplayStoreEntryNote* other : store->GetMireloNotes(movieId, versionId)) {
            if (other != n) {
                other->drawingsVisibility = 0;
            }
        }
        // 0 and 2 turn the drawings on, 1 turns them off.
        if (0 == n->drawingsVisibility || 2 == n->drawingsVisibility) {
            n->drawingsVisibility = 1;
        } else if (1 == n->drawingsVisibility) {
            n->drawingsVisibility = 2;
        }
        updateFromMirelo(false);
    }
    QString id = noteId;
    if (notesWindowExists() && getNotesWindow()->isVisible()) {
        getNotesWindow()->SetActiveHighlightNote(id);
        getNotesWindow()->UpdateFrameNotesCells();
    } else if (Sidebar* panel = commentowners::sidebar(); panel && panel->IsNotesVisible()) {
        panel->SetActiveHighlightNote(id);
        panel->UpdateFrameNotesCells();
    }
}

void FrameNotesCell::on_pushButton_reply_clicked() {
    if (commentowners::IdentityToConfirm() && commentowners::ShareOpen()) {
        commentowners::AskForIdentity(1);
        return;
    }
    QString id = noteId;
    commentowners::SetupReply(inSidebar(), id);
}

void FrameNotesCell::on_pushButton_editNote_clicked() {
    QString id = noteId;
    commentowners::SetupEdit(inSidebar(), id, 2);
    GetDisplayStore()->ResetAllMireloAnnotationVisibilityFlags(1);
    updateFromMirelo(true);
}

void FrameNotesCell::setupNoteEdit() {
    // Opened first, so that editInProgress is already true when the list is refreshed at the end;
    // updateNoteText then keeps the label empty instead of showing the text beside the editor.
    ui->frame_addFrameComment->show();
    ui->label_noteText->setText(QString());
    InlineNoteTextEdit* editor = ui->textEdit_addFrameComment;
    if (DisplayStoreEntryNote* n = note()) {
        QString id = noteId;
        ui->noteColourSelector->SetExistingNoteId(id);
        editor->setPlainText(n->text);
        if (!n->parentId.isEmpty()) {
            editor->setToolTip(tr("Add your reply here"));
            editor->setPlaceholderText(tr("Add your reply here"));
        } else {
            editor->setToolTip(tr("Add comment here..."));
            editor->setPlaceholderText(tr("Add comment here..."));
        }
    }
    editor->setFocus(Qt::OtherFocusReason);
    editor->moveCursor(QTextCursor::End);
    commentowners::Refresh(inSidebar());
}

void FrameNotesCell::resetNoteEdit() {
    // Hidden before the update, because updateNoteText leaves the label empty while the editor is
    // open.
    ui->frame_addFrameComment->hide();
    updateNoteText();
}

void FrameNotesCell::on_pushbutton_addFrameComment_clicked() {
    submitNoteEdit();
}

void FrameNotesCell::submitNoteEdit() {
    const bool sidebar = inSidebar();
    DisplayStoreEntryNote* n = note();
    if (n) {
        n->text = ui->textEdit_addFrameComment->toPlainText();
        if (n->unsentReply) {
            // A reply is as old as its post, not as the box it was typed in.
            n->creationTime = clock ? clock() : QDateTime::currentDateTimeUtc();
        }
        // From here the reply counts as posted. The cancel slot deletes a note that still has this
        // flag, so leaving it set would let a later cancelled edit remove the comment.
        n->unsentReply = false;
        CommentActions::MoveNoteToRange(n);
        GetViewController()->UpdateMireloForNoteAndAnnotations(n);
    }
    commentowners::ResetActiveAndPending(sidebar);
    resetNoteEdit();
    GetDisplayStore()->SetHasMireloAnnotationsToSave(false);
    if (n) {
        // What was on screen stays: the posted note's drawings are shown, and those of the
        // frame's other comments shown before (a reply's parent) come back.
        DisplayStore* store = GetDisplayStore();
        // Read before removeCommentDrawings, which takes the shown drawings off the frame.
        const std::vector<std::string> shown = store->ShownCommentSegmentIds(movieId, noteFrame);
        removeCommentDrawings();
        updateFromMirelo(false);
        store->ShowCommentDrawingsAgain(movieId, noteFrame, shown, n->mireloSegmentId);
    }
    commentowners::Refresh(sidebar);
}

// Changed text needs no undoing, since the editor's text reaches the note only in submitNoteEdit.
// An unsent reply, however, is already a note in the store and has to be deleted.
void FrameNotesCell::on_pushbutton_cancelFrameComment_clicked() {
    DisplayStoreEntryNote* n = note();
    if (!n) {
        return;
    }
    const bool sidebar = inSidebar();
    DisplayStore* store = GetDisplayStore();
    store->SetHasMireloAnnotationsToSave(false);
    removeCommentDrawings();
    // n isn't read after this call, which takes the note out of the store; updateFromMirelo looks
    // it up again and returns when there is none.
    if (n->unsentReply) {
        deleteNote();
    }
    // The drawings are shown again before the owner refreshes its list, which may give this
    // cell another note.
    store->ResetAllMireloAnnotationVisibilityFlags(isEnabled(false) ? 1 : 2);
    updateFromMirelo(false);
    resetNoteEdit();
    commentowners::ResetActiveAndPending(sidebar);
    commentowners::Refresh(sidebar);
}

void FrameNotesCell::on_pushButton_deleteNote_clicked() {
    const bool yes = commentowners::AskYesNo(
        tr("Delete Note"),
        tr("Are you sure you want to delete the note and annotations for this frame?"));
    if (yes) {
        deleteNote();
    }
}

// Asks no question: the delete slot does that, and cancel calls this directly for an unsent reply.
// The note leaves the store and the views at once, without waiting for the service.
void FrameNotesCell::deleteNote() {
    resetNoteEdit();
    DisplayStore* store = GetDisplayStore();
    DisplayStoreEntryNote* n = note();
    if (!n) {
        return;
    }
    // A copy of the comment and of its drawings stays until the service has answered: a
    // refused delete puts them back.
    auto keptNote = std::make_shared<DisplayStoreEntryNote>(*n);
    auto keptDrawings = std::make_shared<std::vector<DisplayStoreEntryBase*>>();
    store->Lock();
    for (DisplayStoreEntryBase* drawing : store->DrawingsOfNote(noteId)) {
        // The save state and segment id are set on the copy explicitly, so a restored drawing
        // matches the removed one. keptDrawings owns the copies until dropCopies deletes them or
        // the store takes them.
        if (DisplayStoreEntryBase* copy = store->CopyDisplayObject(drawing)) {
            copy->toSave = drawing->toSave;
            copy->mireloSegmentId = drawing->mireloSegmentId;
            keptDrawings->push_back(copy);
        }
    }
    const std::vector<std::string> removed = store->RemoveNoteAndItsDrawings(noteId);
    store->UnLock();
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        for (const std::string& id : removed) {
            vexa->RemoveDrawingObject(id, movieId);
        }
    }
    const ItemFields item = itemFields(movieId);
    QString assetId = item.assetId;
    QString segmentId = keptNote->mireloSegmentId;
    const auto dropCopies = [keptDrawings] {
        for (DisplayStoreEntryBase* copy : *keptDrawings) {
            delete copy;
        }
        keptDrawings->clear();
    };
    if (!assetId.isEmpty() && !segmentId.isEmpty()) {
        // Captures the kept copies but not this: when the answer comes, the cell may be gone or
        // show another note.
        MireloInstance()->deleteNote(
            assetId, segmentId, [keptNote, keptDrawings, dropCopies](const QString& error) {
                if (error.isEmpty()) {
                    dropCopies();
                    return;
                }
                MainWindow::vlrLogMessage(QString("The comment could not be deleted on the asset "
                                                  "service (%1); it is kept.")
                                              .arg(error));
                DisplayStore* back = GetDisplayStore();
                back->Lock();
                back->AddNote(new DisplayStoreEntryNote(*keptNote));
                for (DisplayStoreEntryBase* copy : *keptDrawings) {
                    back->AddDisplayEntry(copy, false);
                }
                // Emptied without deleting, because the drawings were just handed to the store.
                keptDrawings->clear();
                back->UnLock();
                refreshViewsAfterDelete();
            });
    } else {
        dropCopies();
    }
    GetMediaController()->ClearInOutPoints();
    refreshViewsAfterDelete();
}

// Black means no colour: #000000 is stored as an empty string and makes the strip transparent,
// while #ff0000 is stored as it is. name() leaves out the alpha, so black of any opacity counts.
void FrameNotesCell::noteColourChanged(QColor col) {
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    DisplayStoreEntryNote* n = note();
    QString colour;
    if (n) {
        colour = "#000000" == col.name() ? QString() : col.name();
        n->colour = colour;
    }
    store->UnLock();
    if (n) {
        ui->noteColourWidget->setStyleSheet(stripStyle(colour));
    }
}
