#pragma once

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
    //! The viewer's redraw period: `ViewController::ViewUpdated(force)`.
    std::function<void(bool force)> viewUpdated;
    //! Rebuilds the input (0) or output (1) colour-space menu.
    std::function<void(int which)> buildColourMenu;
    //! Both colour-space menus, the colour-profile menu and the colour-channel menus.
    std::function<void()> buildColourMenus;
    std::function<void()> buildColourProfileMenu;
    //! Hands the current colour options to the timeline widget.
    std::function<void()> updateTimelineWidgetSettings;
    //! One message item for the engine log under the application's name. Unset, the message
    //! goes straight to the log of the engine context.
    std::function<void(const std::string& text)> logMessage;

    // Viewer input, drawing and frame saves: the main window, the compare dialog, the notes
    // views and the bulk uploader install these; unset, nothing happens.
    //! `MainWindow::ShowIdentityConfirmationBox(wording)`, 0 for annotating.
    std::function<void(int wording)> showIdentityConfirmationBox;
    //! `MainWindow::SetHiddentTextEditFocus`: typing goes to the text annotation.
    std::function<void()> setHiddenTextEditFocus;
    //! `MainWindow::currentColorHasChanged` and `UpdateColorInColorDialog`.
    std::function<void(const QColor& colour)> colourPicked;
    //! `MainWindow::UpdateDrawingToolIcon` and `updateUINow` after the tool changed.
    std::function<void()> updateDrawingTool;
    //! `CompareDialog::updateUINow`.
    std::function<void()> updateCompareDialog;
    //! True when the bulk uploader takes the file as a manifest; it is then shown, raised and
    //! loads it (`MireloBulkUploaderDialog::isValidManifestFile`, `manifestLoad`).
    std::function<bool(const QString& path)> openBulkUploadManifest;
    //! The asset browser's local-file view (browser dialog or side panel, by preference).
    std::function<void()> openLocalFileBrowser;
    //! The main window's previous (-1) and next (1) annotated-frame actions.
    std::function<void(int step)> stepAnnotatedFrame;
    //! The main window's dark or light style sheet, by the system theme.
    std::function<QString()> styleSheet;
    //! The note being edited, in the side panel or else in the notes window; null when none.
    std::function<DisplayStoreEntryNote*()> editedNote;
    //! Refreshes the frame thumbnails of the notes window and, when shown, the side panel's.
    std::function<void()> refreshNoteThumbnails;
    //! Opens a new note editor where "preferredNoteUI" says when none is active.
    std::function<void()> openNoteEditor;
    //! The main window's colour meter dialog; null when there is none.
    std::function<ColourMeterDialog*()> colourMeter;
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
