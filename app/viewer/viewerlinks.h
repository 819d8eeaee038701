#pragma once

#include "app/core/hook.h"

#include <QColor>
#include <QString>

#include <functional>
#include <string>

class ColourMeterDialog;
class DisplayStoreEntryNote;

//! The calls the colour and compare controllers make into the parts of the application that own
//! the screen: the viewer window's redraw, the colour menus, the timeline widget and the engine
//! log. Those parts install their call when they are made; a call left empty does nothing, so
//! the controllers work on their own (and in their tests).
struct ViewerLinks {
    MIRELO_HOOK_TABLE(ViewerLinks);

    //! The viewer's redraw period: `ViewController::ViewUpdated(force)`.
    MIRELO_HOOK(viewUpdated, void(bool force));
    //! Rebuilds the input (0) or output (1) colour-space menu.
    MIRELO_HOOK(buildColourMenu, void(int which));
    //! Both colour-space menus, the colour-profile menu and the colour-channel menus.
    MIRELO_HOOK(buildColourMenus, void());
    MIRELO_HOOK(buildColourProfileMenu, void());
    //! Hands the current colour options to the timeline widget.
    MIRELO_HOOK(updateTimelineWidgetSettings, void());
    //! One message item for the engine log under the application's name. Unset, the message
    //! goes straight to the log of the engine context.
    MIRELO_HOOK(logMessage, void(const std::string& text));

    // Viewer input, drawing and frame saves: the main window, the compare dialog, the notes
    // views and the bulk uploader install these; unset, nothing happens.
    //! `MainWindow::ShowIdentityConfirmationBox(wording)`, 0 for annotating.
    MIRELO_HOOK(showIdentityConfirmationBox, void(int wording));
    //! `MainWindow::SetHiddentTextEditFocus`: typing goes to the text annotation.
    MIRELO_HOOK(setHiddenTextEditFocus, void());
    //! `MainWindow::currentColorHasChanged` and `UpdateColorInColorDialog`.
    MIRELO_HOOK(colourPicked, void(const QColor& colour));
    //! `MainWindow::UpdateDrawingToolIcon` and `updateUINow` after the tool changed.
    MIRELO_HOOK(updateDrawingTool, void());
    //! `CompareDialog::updateUINow`.
    MIRELO_HOOK(updateCompareDialog, void());
    //! True when the bulk uploader takes the file as a manifest; it is then shown, raised and
    //! loads it (`MireloBulkUploaderDialog::isValidManifestFile`, `manifestLoad`).
    MIRELO_HOOK(openBulkUploadManifest, bool(const QString& path));
    //! The asset browser's local-file view (browser dialog or side panel, by preference).
    MIRELO_HOOK(openLocalFileBrowser, void());
    //! The main window's previous (-1) and next (1) annotated-frame actions.
    MIRELO_HOOK(stepAnnotatedFrame, void(int step));
    //! The main window's dark or light style sheet, by the system theme.
    MIRELO_HOOK(styleSheet, QString());
    //! The note being edited, in the side panel or else in the notes window; null when none.
    MIRELO_HOOK(editedNote, DisplayStoreEntryNote*());
    //! Refreshes the frame thumbnails of the notes window and, when shown, the side panel's.
    MIRELO_HOOK(refreshNoteThumbnails, void());
    //! Opens a new note editor where "preferredNoteUI" says when none is active.
    MIRELO_HOOK(openNoteEditor, void());
    //! The main window's colour meter dialog; null when there is none.
    MIRELO_HOOK(colourMeter, ColourMeterDialog*());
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

} // namespace viewerlinks
