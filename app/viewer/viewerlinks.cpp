/*
 * Gives the viewer one place from which to reach the main window, the comment views, the engine
 * log and the application controller. Windows are looked up at the time of each call instead of
 * being stored, so a call made before a window exists or after it has gone ends quietly. The note
 * functions choose between the side panel and the comments window. Separately, a single table of
 * installable hooks is created on demand and can be dropped for tests.
 */
#include "app/viewer/viewerlinks.h"

#include "app/annotations/noteswindow.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/vlrcontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/comparedialog.h"

#include <engine/core/Context.h>
#include <engine/core/Log.h>

#include <memory>

namespace {

// The pointer is a function-local static, so it is constructed at the first call, and holding the
// table through it lets the table be destroyed and made anew.
std::unique_ptr<ViewerLinks>& linksInstance() {
    static std::unique_ptr<ViewerLinks> instance;
    return instance;
}

} // namespace

// The reference stays valid until ResetViewerLinksForTests destroys the table; the next call then
// creates a fresh one with no links carried over.
ViewerLinks& GetViewerLinks() {
    auto& instance = linksInstance();
    if (!instance) {
        instance = std::make_unique<ViewerLinks>();
    }
    return *instance;
}

void ResetViewerLinksForTests() {
    linksInstance().reset();
}

namespace viewerlinks {

void ViewUpdated(bool force) {
    if (ViewController::instance) {
        ViewController::instance->ViewUpdated(force);
    }
}

void BuildColourMenu(int which) {
    GetApplicationController()->BuildColourMenu(which);
}

void BuildColourMenus() {
    GetApplicationController()->BuildColourMenus();
}

void BuildColourProfileMenu() {
    GetApplicationController()->BuildColourProfileMenu();
}

void UpdateTimelineWidgetSettings() {
    if (MainWindow* window = getMainWindow()) {
        window->updateTimelineWidgetSettings();
    }
}

void LogMessage(const std::string& text) {
    if (!VlrController::instance) {
        return;
    }
    // The message is dropped unless the controller, its context and the log system are all there.
    if (const auto context = VlrController::instance->GetContext()) {
        if (const auto log = context->getSystem<vl::log::System>()) {
            log->print("Mirelo Player", text);
        }
    }
}

void ColourPicked(const QColor& colour) {
    if (MainWindow* window = getMainWindow()) {
        window->currentColorHasChanged(colour);
        window->UpdateColorInColorDialog(colour);
    }
}

void SetHiddenTextEditFocus() {
    if (MainWindow* window = getMainWindow()) {
        window->SetHiddentTextEditFocus();
    }
}

void ClearHiddenTextEditFocus() {
    if (MainWindow* window = getMainWindow()) {
        window->ClearHiddentTextEditFocus();
    }
}

void UpdateDrawingTool() {
    if (MainWindow* window = getMainWindow()) {
        window->UpdateDrawingToolIcon();
        window->updateUINow();
    }
}

void StepAnnotatedFrame(int step) {
    if (MainWindow* window = getMainWindow()) {
        window->stepAnnotatedFrame(step);
    }
}

void ShowIdentityConfirmationBox(int wording) {
    if (MainWindow* window = getMainWindow()) {
        window->ShowIdentityConfirmationBox(wording);
    }
}

void UpdateCompareDialog() {
    MainWindow* window = getMainWindow();
    // Without a main window the condition yields null before compareDialog is touched.
    if (CompareDialog* compare = window ? window->compareDialog.made() : nullptr) {
        compare->updateUINow();
    }
}

QString StyleSheet() {
    MainWindow* window = getMainWindow();
    return window ? window->styleSheet() : QString();
}

ColourMeterDialog* ColourMeter() {
    MainWindow* window = getMainWindow();
    return window ? window->colourMeterDialog : nullptr;
}

namespace {

// Null when there is no main window or it has no side panel, so callers test the one pointer for
// both cases.
Sidebar* commentsSidebar() {
    MainWindow* window = getMainWindow();
    return window ? window->getSidebar() : nullptr;
}

} // namespace

// The side panel wins when both views have an active note. The comments window is asked only after
// notesWindowExists confirms it.
DisplayStoreEntryNote* EditedNote() {
    Sidebar* panel = commentsSidebar();
    if (DisplayStoreEntryNote* note = panel ? panel->GetActiveNote() : nullptr) {
        return note;
    }
    return notesWindowExists() ? getNotesWindow()->GetActiveNote() : nullptr;
}

// Both views are refreshed whatever preferredNoteUI says, since a note may be listed in either.
void RefreshNoteThumbnails() {
    if (notesWindowExists()) {
        getNotesWindow()->UpdateFrameThumbnailsNotes();
    }
    Sidebar* panel = commentsSidebar();
    if (panel && panel->IsNotesVisible()) {
        panel->UpdateFrameThumbnailsNotes();
    }
}

// 1 selects the comments window and 0 the side panel; other values open nothing.
void OpenNoteEditor() {
    const int place = GetApplicationState()->preferredNoteUI;
    if (1 == place) {
        getNotesWindow()->OpenNoteEditorIfNoneActive();
    } else if (0 == place) {
        if (Sidebar* panel = commentsSidebar()) {
            panel->OpenNoteEditorIfNoneActive();
        }
    }
}

} // namespace viewerlinks
