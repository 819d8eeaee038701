#include "app/annotations/noteswindow.h"

#include <QPointer>

namespace {

QPointer<NotesWindow>& theNotesWindow() {
    static QPointer<NotesWindow> window;
    return window;
}

} // namespace

NotesWindow::NotesWindow(QWidget* parent)
    : QDialog(parent) {
    setObjectName("NotesWindow");
    setWindowTitle(tr("Comments"));
}

void NotesWindow::updateUserInterface() {}

void NotesWindow::SubmitNoteFromNotesWindowNoteTextEditor() {}

NotesWindow* getNotesWindow() {
    QPointer<NotesWindow>& window = theNotesWindow();
    if (!window) {
        window = new NotesWindow;
    }
    return window;
}

bool notesWindowExists() {
    return !theNotesWindow().isNull();
}
