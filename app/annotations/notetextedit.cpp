/*
 * Guards the entry box for new comments by the user's rights and turns its keys into submit and
 * cancel calls on commentowners. Each handler checks the rights when its event arrives, so a
 * change takes effect without telling the box; only the tool tip and placeholder need a call to
 * UpdateToolTipAndPlaceholderText. Gaining the focus may first lead to a question about the
 * identity or an open inline edit. The box then gives the focus up and asks from a zero timer,
 * after the focus event has returned.
 */
#include "app/annotations/notetextedit.h"

#include "app/annotations/commentowners.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/framenotescell.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

bool isReturn(QKeyEvent* event) {
    return Qt::Key_Return == event->key();
}

bool exactlyAlt(QKeyEvent* event) {
    return Qt::AltModifier == event->modifiers();
}

} // namespace

NoteTextEdit::NoteTextEdit(QWidget* parent)
    : QTextEdit(parent) {}

void NoteTextEdit::UpdateToolTipAndPlaceholderText() {
    if (commentowners::HasCommentRights()) {
        setToolTip(tr("Add comment here..."));
        setPlaceholderText(tr("Add comment here..."));
        return;
    }
    setToolTip(QString());
    setPlaceholderText(commentowners::ShareOpen() ? tr("New comments are disabled...") : QString());
}

void NoteTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!commentowners::HasCommentRights()) {
        // Accepted although nothing is done, so the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    if (Qt::Key_Escape == event->key()) {
        if (inSidebar) {
            // In the side panel keyReleaseEvent does the cancelling, so the press is left to
            // QTextEdit.
            QTextEdit::keyPressEvent(event);
        } else {
            commentowners::Cancel(false);
            event->accept();
        }
        return;
    }
    if (isReturn(event)) {
        if (exactlyAlt(event)) {
            QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString());
            QTextEdit::keyPressEvent(&plain);
        } else {
            commentowners::Submit(inSidebar);
            event->accept();
        }
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void NoteTextEdit::keyReleaseEvent(QKeyEvent* event) {
    if (!inSidebar || !commentowners::HasCommentRights()) {
        // Ignoring the event hands the release to the parent widget.
        event->ignore();
        return;
    }
    if (Qt::Key_Escape == event->key()) {
        commentowners::Cancel(true);
        event->accept();
        return;
    }
    QTextEdit::keyReleaseEvent(event);
}

void NoteTextEdit::focusInEvent(QFocusEvent* event) {
    if (!commentowners::HasCommentRights()) {
        return;
    }
    if (commentowners::IdentityToConfirm() && commentowners::ShareOpen()) {
        clearFocus();
        QTimer::singleShot(0, this, [] { commentowners::AskForIdentity(1); });
        return;
    }
    if (checkInlineEdits && commentowners::IsInlineEditInProgress(inSidebar)) {
        clearFocus();
        // Copied because the lambda does not capture this; tr needs no object, as it is static.
        const bool sidebar = inSidebar;
        QTimer::singleShot(0, this, [sidebar] {
            const bool save = commentowners::AskYesNo(
                tr("A frame note is currently being edited."),
                tr("Do you want to save this note before editing the new note?"));
            // Looked up after the answer, so it is the cell being edited at that moment. The
            // QPointer turns null if the cell is deleted by the submit or the reset, and the
            // clean-up below is then skipped.
            QPointer<FrameNotesCell> cell = commentowners::InlineEditInProgressCell(sidebar);
            // What the open cell shows is read before the owner ends its edit.
            unsigned int movie = 0;
            int frame = 0;
            if (cell) {
                movie = cell->movieId;
                frame = cell->noteFrame;
            }
            if (save) {
                commentowners::Submit(sidebar);
            }
            // Runs for both answers: after a yes the edit has been submitted, after a no it is
            // dropped.
            commentowners::Reset(sidebar);
            if (cell) {
                DisplayStore* store = GetDisplayStore();
                store->SetHasMireloAnnotationsToSave(false);
                // Uses the movie and frame read above, as they were before the edit ended.
                store->RemoveCommentDrawings(movie, frame, true);
                store->ResetAllMireloAnnotationVisibilityFlags(cell->isEnabled(false) ? 1 : 2);
                cell->updateFromMirelo(false);
            }
        });
        return;
    }
    QTextEdit::focusInEvent(event);
}
