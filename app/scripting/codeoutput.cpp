#include "app/scripting/codeoutput.h"

#include "app/scripting/codeeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QTextCursor>

namespace {

bool isControlKey(QKeyEvent* event, Qt::Key key) {
    return event->key() == key && (event->modifiers() & Qt::ControlModifier);
}

} // namespace

CodeOutput::CodeOutput(QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName("debugWindow");
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAcceptDrops(true);
    setCursorWidth(0);
}

void CodeOutput::append(const QString& text) {
    moveCursor(QTextCursor::End);
    insertPlainText(text);
    moveCursor(QTextCursor::End);
}

void CodeOutput::keyPressEvent(QKeyEvent* event) {
    if (isControlKey(event, Qt::Key_C) || isControlKey(event, Qt::Key_A)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void CodeOutput::keyReleaseEvent(QKeyEvent* event) {
    if (isControlKey(event, Qt::Key_C)) {
        QApplication::clipboard()->setText(textCursor().selectedText());
    } else if (isControlKey(event, Qt::Key_A)) {
        selectAll();
    } else {
        event->ignore();
    }
}

void CodeOutput::dragEnterEvent(QDragEnterEvent* event) {
    if (scripting::AcceptsScriptDrag(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CodeOutput::dropEvent(QDropEvent* event) {
    scripting::DropScripts(this, event->mimeData());
    event->acceptProposedAction();
}
