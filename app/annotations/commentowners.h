#pragma once

#include <QString>

class FrameNotesCell;
class Sidebar;
class QWidget;

//! The two places that hold comment cells and entry boxes: the side panel's comments view and
//! the comments window. The entry boxes and cells name their owner by a flag (`inSidebar`) and
//! tell it what happened through these calls; the side panel is asked only while the main
//! window exists.
namespace commentowners {

//! The main window's side panel, or null without a main window.
Sidebar* sidebar();
//! True when the view is the side panel (the cells' owner test).
bool isSidebar(QWidget* view);

void Submit(bool inSidebar);
void Cancel(bool inSidebar);
void Reset(bool inSidebar);
void ResetActiveAndPending(bool inSidebar);
void Refresh(bool inSidebar);
bool IsInlineEditInProgress(bool inSidebar);
FrameNotesCell* InlineEditInProgressCell(bool inSidebar);
void SetupReply(bool inSidebar, QString& parentNoteId);
void SetupEdit(bool inSidebar, QString& noteId, int mode);
//! The edit a submit would post (the comments window's first, then the side panel's) is a new
//! comment with nothing typed in its box: the one drawing on a frame opens by itself.
bool NewCommentIsBlank();

//! A share is open in the asset service.
bool ShareOpen();
//! The user may both write and create comments.
bool HasCommentRights();
//! The user opened a share link and has not yet said who they are.
bool IdentityToConfirm();
//! Asks the user for a name and e-mail address before commenting (1) or annotating (0).
void AskForIdentity(int purpose);
//! "Yes" or "No" to a two-button question (flag true).
bool AskYesNo(const QString& title, const QString& text);

} // namespace commentowners
