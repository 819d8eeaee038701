/*
 * Turns keys into submit and cancel calls on commentowners, passing along whether the side panel
 * or the comments window holds the edit; other keys go to QTextEdit.
 */
#include "app/annotations/inlinenotetextedit.h"

#include "app/annotations/commentowners.h"

#include <QKeyEvent>

InlineNoteTextEdit::InlineNoteTextEdit(QWidget* parent)
    : QTextEdit(parent) {}

void InlineNoteTextEdit::keyPressEvent(QKeyEvent* event) {
    if (Qt::Key_Escape == event->key() && !inSidebar) {
        commentowners::Cancel(false);
        event->accept();
        return;
    }
    if (Qt::Key_Return == event->key()) {
        // The modifiers must be exactly Alt: Alt+Shift+Return submits. QTextEdit gets a Return
        // without modifiers, which it takes as a plain line break.
        if (Qt::AltModifier == event->modifiers()) {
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

void InlineNoteTextEdit::keyReleaseEvent(QKeyEvent* event) {
    // The side panel cancels on the release of Escape, the window already on the press.
    if (inSidebar && Qt::Key_Escape == event->key()) {
        commentowners::Cancel(true);
        event->accept();
        return;
    }
    QTextEdit::keyReleaseEvent(event);
}
