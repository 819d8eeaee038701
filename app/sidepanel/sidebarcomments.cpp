// The side panel's comments view: the asset-service comments of the current item as a list of
// cells, the search, sort and version filter, and the entry box of a new comment. The steps are
// the ones the comments window follows too (`CommentActions`); here are the panel's own.
#include "app/sidepanel/sidebar.h"

#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"

#include "ui_sidebar.h"

#include <QPointer>
#include <QTimer>

// Refresh

void Sidebar::UpdateUserInterfaceNotes() {
    int64_t elapsed = -1;
    if (notesRefreshElapsed) {
        elapsed = notesRefreshElapsed();
    } else if (notesRefreshClock.isValid()) {
        elapsed = notesRefreshClock.elapsed();
    }
    auto schedule = [this](int delay) {
        auto run = [self = QPointer<Sidebar>(this)] {
            if (self) {
                self->notesRefreshPending = false;
                self->UpdateUserInterfaceNotesImpl();
                self->notesRefreshClock.start();
            }
        };
        if (startDeferredNotesRefresh) {
            startDeferredNotesRefresh(delay, run);
        } else {
            QTimer::singleShot(delay, this, run);
        }
    };
    if (!refreshDue(elapsed, notesRefreshPending, schedule)) {
        return;
    }
    UpdateUserInterfaceNotesImpl();
    // The next refresh counts its second from the end of this one.
    notesRefreshClock.start();
}

void Sidebar::UpdateUserInterfaceNotesImpl() {
    ++notesRebuilds;
    showSortOrder();
    rebuildList();
}

void Sidebar::refreshComments() {
    UpdateUserInterfaceNotes();
}

void Sidebar::refreshCommentsNow() {
    notesRefreshClock.invalidate();
    UpdateUserInterfaceNotes();
}

void Sidebar::refreshOtherView() {
    if (notesWindowExists() && getNotesWindow()->isVisible()) {
        getNotesWindow()->updateUserInterface();
    }
}

bool Sidebar::commentsShown() {
    return IsFrameNotesVisible();
}

// Editing

void Sidebar::SubmitNoteFromSidebarNoteTextEditor() {
    submitActiveNote();
}

void Sidebar::on_pushbutton_addFrameComment_clicked() {
    submitEntry();
}

void Sidebar::on_pushbutton_cancelFrameComment_clicked() {
    cancelWithQuestion();
}

// Controls

void Sidebar::on_textEdit_addFrameComment_textChanged() {
    entryChanged();
}

void Sidebar::noteColourChanged(const QColor& colour) {
    pickColour(colour);
}

void Sidebar::on_lineEdit_noteSearch_textChanged(const QString&) {
    UpdateUserInterfaceNotes();
}

void Sidebar::on_comboBox_noteSortOrder_currentIndexChanged(int index) {
    GetApplicationState()->mireloNotesSortOrder = index;
    UpdateUserInterfaceNotesImpl();
}

void Sidebar::on_splitter_frameNotes_splitterMoved(int, int) {
    storePaneHeight();
}
