/*
 * Copies what is typed into the active text annotation of the display store, so the drawn note
 * follows the editor. Key and input method events first change the QTextEdit, then updateNote
 * passes the whole text on and starts the display link. The annotation is looked up by the active
 * id for each event and not kept, because ending an edit can remove it. Tab on press and Escape on
 * release end the edit.
 */
#include "app/annotations/screennotestextedit.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/reviewsync/reviziz.h"
#include "app/viewer/viewcontroller.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

void startDisplayLink() {
    if (ViewController* view = ViewController::instance.get()) {
        view->DisplayLinkStart();
    }
}

} // namespace

ScreenNotesTextEdit::ScreenNotesTextEdit(QWidget* parent)
    : QTextEdit(parent) {}

DisplayStoreEntryScreenNote* ScreenNotesTextEdit::activeTextAnnotation() {
    const std::string id = annotationview::ActiveEntryId();
    if (id.empty()) {
        return nullptr;
    }
    // Null as well when the active entry is of another type, so callers need only one check.
    return dynamic_cast<DisplayStoreEntryScreenNote*>(GetDisplayStore()->GetDisplayEntry(id));
}

void ScreenNotesTextEdit::updateNote(QString& text, QString& preedit) {
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        note->SetNote(text);
        // The width of the text still being composed, 0 when there is none.
        note->preEditWidth = preedit.isEmpty() ? 0 : note->StringWidth(preedit);
        GetDisplayStore()->UpdateScreenNoteText(note);
    }
    startDisplayLink();
}

void ScreenNotesTextEdit::endEdit(QKeyEvent* event) {
    unsigned int movie = 0;
    int frame = 0;
    bool remembered = false;
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        // Copied first, because an empty note is removed below and the thumbnail update at the end
        // still needs its movie and frame.
        movie = note->movieId;
        frame = note->frameNumber;
        remembered = true;
        if (note->text.isEmpty()) {
            Reviziz* review = GetReviziz();
            if (review->connected) {
                // Sent before the removal, while the note can still be read.
                review->SendClearAnnotation(note);
            }
            GetDisplayStore()->RemoveDisplayEntry(note->id);
        }
    }
    annotationview::ClearActiveDisplayEntryId();
    clearFocus();
    if (event) {
        event->accept();
    }
    if (remembered) {
        annotationview::UpdateNoteAndThumbnailForFrame(movie, frame);
    }
}

void ScreenNotesTextEdit::keyPressEvent(QKeyEvent* event) {
    DisplayStoreEntryScreenNote* found = activeTextAnnotation();
    // The id is copied because endEdit may remove the entry; after that the pointer must not be
    // used, and the entry is looked up again by id.
    const std::string foundId = found ? found->id : std::string();
    const int key = event->key();
    const bool arrow =
        Qt::Key_Left == key || Qt::Key_Up == key || Qt::Key_Right == key || Qt::Key_Down == key;
    // Shift with an arrow would extend a selection; neither that nor the bar character reaches the
    // editor or the note.
    if ((arrow && event->modifiers().testFlag(Qt::ShiftModifier)) || Qt::Key_Bar == key) {
        return;
    }
    if (Qt::Key_Tab == key) {
        endEdit(event);
    } else {
        QTextEdit::keyPressEvent(event);
        QString text = toPlainText();
        QString none;
        updateNote(text, none);
    }
    // Tab on an empty annotation removed it: there is nothing left to refresh.
    if (found) {
        if (DisplayStoreEntryBase* entry = GetDisplayStore()->GetDisplayEntry(foundId)) {
            GetUndoRedoManager()->updateTask(entry);
        }
    }
}

void ScreenNotesTextEdit::keyReleaseEvent(QKeyEvent* event) {
    if (Qt::Key_Escape == event->key()) {
        endEdit(event);
        return;
    }
    // The text is passed on again at each release, even if the press has already done so.
    QTextEdit::keyReleaseEvent(event);
    QString text = toPlainText();
    QString none;
    updateNote(text, none);
}

void ScreenNotesTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    QTextEdit::inputMethodEvent(event);
    QString preedit = event->preeditString();
    if (preedit.isEmpty()) {
        if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
            note->preEditWidth = 0;
        }
        return;
    }
    QString text = toPlainText();
    // The composed text is not yet part of the document, so it is put into a copy at the cursor:
    // "cat" with the cursor at 1 and "x" being composed shows "cxat", while the editor still holds
    // "cat".
    text.insert(textCursor().position(), preedit);
    updateNote(text, preedit);
}
