#pragma once

#include <memory>
#include <string>

class ViewController;

namespace vl::timeline {
class Player;
}

//! The media folder's direct calls into the windows around it: the main window, its side
//! panel and the comments window. Each call does nothing (and answers false or 0) while that
//! window does not exist, as in a program without a window and in tests of the media alone.
namespace medianeighbours {

//! The viewer, when the main window made one; null otherwise (never made here).
ViewController* Viewer();

// Main window.
void SetMediaLoading(bool loading);
bool MainWindowClosing();
void SetRenderTarget(int target);
void RunOrvaneJavaScript(std::string& script);
void SetTimelinePlayer(const std::shared_ptr<vl::timeline::Player>& player);
void UpdateForNewFrame();
void PasswordProtectedPDF();
//! A refresh by name the window knows ("allMenus", "layersMenu", "timeline",
//! "timelineWidgetVisibility"); other names refresh nothing yet.
void Refresh(const char* what);

// The comments window.
bool NotesWindowVisible();
void UpdateNotesWindow();
void SubmitNotesWindowEdit();

// The side panel.
bool SidebarVisible();
int SidebarView();
//! The side panel is shown with its comments view.
bool SidebarNotesVisible();
void UpdateSidebar();
void SubmitSidebarEdit();
//! The filter of the side panel's annotation table (view 5): 2 shows the current frame's; 0
//! without the panel.
int SidebarAnnotationsFilter();
//! Rebuilds the side panel's annotation table
//! (`Sidebar::UpdateUserInterfaceDisplayStoreInspector`).
void UpdateSidebarAnnotationTable();

// The video output device, while its controller exists: the player it shows (null detaches).
void SetOutputDevicePlayer(const std::shared_ptr<vl::timeline::Player>& player);

// The two comment views alike. A view that does not exist answers no edit and 0 selected, and
// does nothing.
enum class CommentView { NotesWindow, Sidebar };
//! A comment is being written or edited in the view.
bool CommentEditInProgress(CommentView view);
//! Comments highlighted in the view.
int SelectedCommentCount(CommentView view);
//! Empties the view's list of highlighted comments.
void ClearCommentSelection(CommentView view);
//! 3 while a comment's frame range is shown, 0 when none.
void SetCommentRangeMode(CommentView view, int mode);
//! Refreshes the timecode style and highlight of the view's cells.
void UpdateCommentCells(CommentView view);
//! The view is writing a new comment with nothing typed yet: only the box that drawing on a
//! frame opened.
bool BlankNewComment(CommentView view);
//! Closes the view's comment box without posting what it holds.
void CloseCommentBox(CommentView view);
//! Abandons the view's edits and empties its list of comments.
void ResetCommentView(CommentView view);

} // namespace medianeighbours
