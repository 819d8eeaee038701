/*
 * Passes the calls of comment cells and entry boxes on to the view that owns them, chosen by the
 * `inSidebar` flag, and answers their questions about shares, rights and identity. The side panel
 * is looked up through the main window at each call, so no pointer to it goes stale here; while
 * there is no panel, the actions do nothing and the questions answer false or null. The comments
 * window is reached through getNotesWindow(). No state is kept between calls.
 */
#include "app/annotations/commentowners.h"

#include "app/annotations/noteswindow.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewerlinks.h"

#include <QMessageBox>

namespace commentowners {

Sidebar* sidebar() {
    MainWindow* window = getMainWindow();
    return window ? window->getSidebar() : nullptr;
}

// The panel is tested before the comparison because it is null without a main window, and a null
// view would then compare equal to it.
bool isSidebar(QWidget* view) {
    Sidebar* panel = sidebar();
    return panel && view == panel;
}

void Submit(bool inSidebar) {
    if (inSidebar) {
        if (Sidebar* panel = sidebar()) {
            panel->SubmitNoteFromSidebarNoteTextEditor();
        }
    } else {
        getNotesWindow()->SubmitNoteFromNotesWindowNoteTextEditor();
    }
}

void Cancel(bool inSidebar) {
    if (inSidebar) {
        if (Sidebar* panel = sidebar()) {
            panel->CancelNoteEdit();
        }
    } else {
        getNotesWindow()->CancelNoteEdit();
    }
}

void Reset(bool inSidebar) {
    if (inSidebar) {
        if (Sidebar* panel = sidebar()) {
            panel->ResetFrameNoteUI();
        }
    } else {
        getNotesWindow()->ResetFrameNoteUI();
    }
}

void ResetActiveAndPending(bool inSidebar) {
    if (inSidebar) {
        if (Sidebar* panel = sidebar()) {
            panel->ResetActiveAndPendingFrameNotes();
        }
    } else {
        getNotesWindow()->ResetActiveAndPendingFrameNotes();
    }
}

void Refresh(bool inSidebar) {
    if (inSidebar) {
        if (Sidebar* panel = sidebar()) {
            panel->UpdateUserInterfaceNotes();
        }
    } else {
        getNotesWindow()->updateUserInterface();
    }
}

bool IsInlineEditInProgress(bool inSidebar) {
    if (inSidebar) {
        Sidebar* panel = sidebar();
        return panel && panel->IsInlineEditInProgress();
    }
    return getNotesWindow()->IsInlineEditInProgress();
}

FrameNotesCell* InlineEditInProgressCell(bool inSidebar) {
    if (inSidebar) {
        Sidebar* panel = sidebar();
        return panel ? panel->InlineEditInProgressCell() : nullptr;
    }
    return getNotesWindow()->InlineEditInProgressCell();
}

void SetupReply(bool inSidebar, QString& parentNoteId) {
    if (inSidebar) {
        if (Sidebar* panel = sidebar()) {
            panel->SetupFrameNoteReply(parentNoteId);
        }
    } else {
        getNotesWindow()->SetupFrameNoteReply(parentNoteId);
    }
}

void SetupEdit(bool inSidebar, QString& noteId, int mode) {
    if (inSidebar) {
        if (Sidebar* panel = sidebar()) {
            panel->SetupFrameNoteForEdit(noteId, mode);
        }
    } else {
        getNotesWindow()->SetupFrameNoteForEdit(noteId, mode);
    }
}

// An edit in the comments window decides alone: its answer is returned, blank or not, and the side
// panel is not asked. notesWindowExists() comes first so that the question goes to that window
// only when there is one.
bool NewCommentIsBlank() {
    if (notesWindowExists() && getNotesWindow()->IsEditInProgress()) {
        return getNotesWindow()->IsBlankNewComment();
    }
    Sidebar* panel = sidebar();
    return panel && panel->IsBlankNewComment();
}

bool ShareOpen() {
    return MireloInstance()->InShareSession();
}

// One right alone is not enough: a user who may write segments but not create them gets false.
bool HasCommentRights() {
    Mirelo* mirelo = MireloInstance();
    return mirelo->canWriteSegments() && mirelo->canCreateSegments();
}

bool IdentityToConfirm() {
    return MireloInstance()->identityConfirmationRequired;
}

void AskForIdentity(int purpose) {
    viewerlinks::ShowIdentityConfirmationBox(purpose);
}

// Only QMessageBox::Yes counts as consent; whatever else the box returns gives false.
bool AskYesNo(const QString& title, const QString& text) {
    QString t = title;
    QString m = text;
    QString yes = QObject::tr("Yes");
    QString no = QObject::tr("No");
    return QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(t, m, yes, no, true);
}

} // namespace commentowners
