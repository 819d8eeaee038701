#pragma once

#include "app/core/hook.h"

#include <QColor>
#include <QString>

#include <functional>
#include <string>

class ColourMeterDialog;
class DisplayStoreEntryNote;

//! The calls of the viewer into the bulk uploader and the asset browser's local files, each
//! installed by that window's constructor while it exists; a call left empty does nothing. The
//! calls into neighbours that exist are the functions of `viewerlinks` below: each does nothing
//! while its window does not exist.
struct ViewerLinks {
    MIRELO_HOOK_TABLE(ViewerLinks);

    //! True when the bulk uploader takes the file as a manifest; it is then shown, raised and
    //! loads it (`MireloBulkUploaderDialog::isValidManifestFile`, `manifestLoad`).
    MIRELO_HOOK(openBulkUploadManifest, bool(const QString& path));
    //! The asset browser's local-file view (browser dialog or side panel, by preference).
    MIRELO_HOOK(openLocalFileBrowser, void());
};

//! The links, created on first use.
ViewerLinks& GetViewerLinks();

//! Test only: removes every installed link.
void ResetViewerLinksForTests();

namespace viewerlinks {

void ViewUpdated(bool force);
void BuildColourMenu(int which);
void BuildColourMenus();
void BuildColourProfileMenu();
void UpdateTimelineWidgetSettings();
//! Writes one message item to the engine log under the name "Mirelo Player".
void LogMessage(const std::string& text);
//! The eye dropper's colour becomes the drawing colour (`MainWindow::currentColorHasChanged`)
//! and the colour the window's colour dialogs show (`MainWindow::UpdateColorInColorDialog`).
void ColourPicked(const QColor& colour);
//! `MainWindow::SetHiddentTextEditFocus`: typing goes to the text annotation.
void SetHiddenTextEditFocus();
//! `MainWindow::ClearHiddentTextEditFocus`: typing into a text annotation ended.
void ClearHiddenTextEditFocus();
//! `MainWindow::UpdateDrawingToolIcon` and `updateUINow` after the tool changed.
void UpdateDrawingTool();
//! `MainWindow::ShowIdentityConfirmationBox(wording)`: a guest of a share says who they are
//! before drawing (0) or commenting.
void ShowIdentityConfirmationBox(int wording);
//! The main window's previous (-1) and next (1) annotated-frame actions.
void StepAnnotatedFrame(int step);
//! `CompareDialog::updateUINow`.
void UpdateCompareDialog();
//! The main window's dark or light style sheet; empty without the window.
QString StyleSheet();
//! The main window's colour meter dialog; null when there is none.
ColourMeterDialog* ColourMeter();

// The comment views (the comments window, the side panel's comments).
//! The note being edited, in the side panel or else in the comments window; null when none.
DisplayStoreEntryNote* EditedNote();
//! Refreshes the frame thumbnails of the comments window and, when shown, the side panel's.
void RefreshNoteThumbnails();
//! Opens a new note editor where "preferredNoteUI" says when none is active.
void OpenNoteEditor();

} // namespace viewerlinks
