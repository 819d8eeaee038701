/*
 * Passes calls from the media code on to the main window, the side panel, the comments window and
 * the output device. The target is looked up anew at each call and no pointer is kept, so a window
 * may come and go between calls. The comment functions share onCommentView, which picks the view
 * and runs a generic lambda on it; those that return a value preset a neutral answer, which stands
 * when the lambda does not run.
 */
#include "app/media/medianeighbours.h"

#include "app/annotations/noteswindow.h"
#include "app/mainwindow/mainwindow.h"
#include "app/output/outputdevicecontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewcontroller.h"

#include <engine/device/OutputDevice.h>
#include <engine/qtwidget/TimelineWidget.h>

namespace medianeighbours {

namespace {

Sidebar* sidebar() {
    return Sidebar::current();
}

NotesWindow* notesWindow() {
    // Existence is asked first, so getNotesWindow is called only for a window that is already
    // there.
    return notesWindowExists() ? getNotesWindow() : nullptr;
}

//! Runs `call` on the view when it exists; both views have the same members.
template <typename Call>
void onCommentView(CommentView view, Call&& call) {
    // The lambda is compiled for both classes, so a member it uses must exist under the same name
    // in NotesWindow and in Sidebar. A member added to one alone breaks the build.
    if (CommentView::NotesWindow == view) {
        if (NotesWindow* window = notesWindow()) {
            call(*window);
        }
    } else if (Sidebar* panel = sidebar()) {
        call(*panel);
    }
}

} // namespace

ViewController* Viewer() {
    // The pointer is borrowed: instance keeps the viewer, and callers must test for null.
    return ViewController::instance.get();
}

void SetMediaLoading(bool loading) {
    if (MainWindow* window = getMainWindow()) {
        // The flag is set, not counted, so a single false ends the stop however many calls with
        // true came before it.
        window->uiRefreshStopped = loading;
    }
}

bool MainWindowClosing() {
    MainWindow* window = getMainWindow();
    // A missing window reads as not closing, so media work goes on in a program without one.
    return window && window->closing;
}

void SetRenderTarget(int target) {
    if (MainWindow* window = getMainWindow()) {
        window->setRenderTarget(target);
    }
}

void RunOrvaneJavaScript(std::string& script) {
    if (MainWindow* window = getMainWindow()) {
        window->runOrvaneJavaScriptOnAllBrowsers(script);
    }
}

void SetTimelinePlayer(const std::shared_ptr<vl::timeline::Player>& player) {
    MainWindow* window = getMainWindow();
    // The widget is tested as well as the window, since the window can exist while its timeline
    // widget is null.
    if (window && window->timelineWidget) {
        window->timelineWidget->setPlayer(player);
    }
}

void UpdateForNewFrame() {
    if (MainWindow* window = getMainWindow()) {
        window->updateForNewFrame();
    }
}

void PasswordProtectedPDF() {
    if (MainWindow* window = getMainWindow()) {
        window->OnPasswordProtectedPDF();
    }
}

void Refresh(const char* what) {
    if (MainWindow* window = getMainWindow()) {
        window->refreshStripAndMenus(what);
    }
}

bool NotesWindowVisible() {
    NotesWindow* window = notesWindow();
    // A hidden window answers false here, yet UpdateNotesWindow and SubmitNotesWindowEdit still
    // reach it, because they test only that it exists.
    return window && window->isVisible();
}

void UpdateNotesWindow() {
    if (NotesWindow* window = notesWindow()) {
        window->updateUserInterface();
    }
}

void SubmitNotesWindowEdit() {
    if (NotesWindow* window = notesWindow()) {
        window->SubmitNoteFromNotesWindowNoteTextEditor();
    }
}

bool SidebarVisible() {
    Sidebar* panel = sidebar();
    return panel && panel->isVisible();
}

int SidebarView() {
    Sidebar* panel = sidebar();
    return panel ? panel->GetSidebarView() : 0;
}

bool SidebarNotesVisible() {
    Sidebar* panel = sidebar();
    // IsNotesVisible is not enough by itself: a hidden panel answers false whatever view it holds.
    return panel && panel->isVisible() && panel->IsNotesVisible();
}

void UpdateSidebar() {
    if (Sidebar* panel = sidebar()) {
        panel->UpdateUserInterface();
    }
}

int SidebarAnnotationsFilter() {
    const Sidebar* panel = sidebar();
    return panel ? panel->annotationTableFilter : 0;
}

void UpdateSidebarAnnotationTable() {
    if (Sidebar* panel = sidebar()) {
        panel->UpdateUserInterfaceDisplayStoreInspector();
    }
}

void SetOutputDevicePlayer(const std::shared_ptr<vl::timeline::Player>& player) {
    if (OutputDeviceController::instance) {
        OutputDeviceController::instance->GetOutputDevice()->setPlayer(player);
    }
}

void SubmitSidebarEdit() {
    if (Sidebar* panel = sidebar()) {
        panel->SubmitNoteFromSidebarNoteTextEditor();
    }
}

bool CommentEditInProgress(CommentView view) {
    bool editing = false;
    // onCommentView returns nothing, so the answer comes back through the captured local.
    onCommentView(view, [&](auto& comments) { editing = comments.IsEditInProgress(); });
    return editing;
}

int SelectedCommentCount(CommentView view) {
    int count = 0;
    onCommentView(view, [&](auto& comments) {
        count = static_cast<int>(comments.highlightedNoteIds.size());
    });
    return count;
}

void ClearCommentSelection(CommentView view) {
    // Only the list of ids is emptied. Redrawing the cells is a separate call, UpdateCommentCells.
    onCommentView(view, [](auto& comments) { comments.highlightedNoteIds.clear(); });
}

void SetCommentRangeMode(CommentView view, int mode) {
    onCommentView(view, [mode](auto& comments) { comments.editMode = mode; });
}

void UpdateCommentCells(CommentView view) {
    onCommentView(view, [](auto& comments) { comments.UpdateFrameNotesCells(); });
}

bool BlankNewComment(CommentView view) {
    bool blank = false;
    onCommentView(view, [&](auto& comments) { blank = comments.IsBlankNewComment(); });
    return blank;
}

void CloseCommentBox(CommentView view) {
    onCommentView(view, [](auto& comments) { comments.ResetFrameNoteUI(); });
}

void ResetCommentView(CommentView view) {
    onCommentView(view, [](auto& comments) {
        // The comment box is reset before the table is emptied, so the edit ends while the
        // comments are still listed. CloseCommentBox does the first half alone.
        comments.ResetFrameNoteUI();
        comments.ClearFrameNotesTable();
    });
}

} // namespace medianeighbours
