/*
 * Keeps a prompt in the editor as real text while it is empty and unfocused, so toPlainText can
 * return the prompt, and text equal to it is cleared on focus.
 */
#include "app/annotations/notestextedit.h"

#include "app/dialogs/translationstrings.h"

#include <QKeyEvent>

namespace {

QString defaultText() {
    return TranslationStrings::GetNoteDefaultString();
}

} // namespace

NotesTextEdit::NotesTextEdit(QWidget* parent)
    : QTextEdit(parent) {}

void NotesTextEdit::focusInEvent(QFocusEvent* event) {
    if (toPlainText() == defaultText()) {
        clear();
    }
    setFrameShape(QFrame::Box);
    QTextEdit::focusInEvent(event);
}

void NotesTextEdit::focusOutEvent(QFocusEvent* event) {
    if (toPlainText().isEmpty()) {
        setPlainText(defaultText());
    }
    setFrameShape(QFrame::NoFrame);
    QTextEdit::focusOutEvent(event);
}

void NotesTextEdit::keyPressEvent(QKeyEvent* event) {
    if (Qt::Key_Return == event->key() && Qt::AltModifier == event->modifiers()) {
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString());
        QTextEdit::keyPressEvent(&plain);
        return;
    }
    if (Qt::Key_Return == event->key() || Qt::Key_Escape == event->key()) {
        // Giving up the focus leads to focusOutEvent, which restores the prompt if nothing was
        // written and removes the frame.
        clearFocus();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
