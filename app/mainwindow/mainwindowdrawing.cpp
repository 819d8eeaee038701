// The drawing tools, the drawing colour, the typing of text annotations, the line-width and
// text-size menus, the edit commands and the stepping between annotated frames.
#include "app/mainwindow/mainwindow.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/screennotestextedit.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/core/languagefont.h"
#include "app/core/stringutilities.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/video360dialog.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourpickerdialog.h"

#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QColor>
#include <QColorDialog>
#include <QMessageBox>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

//! The text annotation the viewer is editing, or null.
DisplayStoreEntryScreenNote* activeTextAnnotation() {
    // An empty id means nothing is being edited, so the store is not asked at all.
    if (!ViewController::instance || ViewController::instance->activeEntryId.empty()) {
        return nullptr;
    }
    // The active entry may be of another kind; the cast then gives null, and callers treat that
    // like no annotation being edited. The pointer belongs to the store.
    return dynamic_cast<DisplayStoreEntryScreenNote*>(
        GetDisplayStore()->GetDisplayEntry(ViewController::instance->activeEntryId));
}

//! Checks each named action exactly when its value is the one given.
void checkMatching(MainWindow& window,
                   const std::initializer_list<std::pair<const char*, int>>& entries, int value) {
    // A name the window has no action for is skipped. setChecked emits toggled but not triggered,
    // so refreshing a menu this way does not run the triggered slots that set the value in the
    // first place.
    for (const auto& [name, entryValue] : entries) {
        if (QAction* action = window.menuAction(name)) {
            action->setChecked(entryValue == value);
        }
    }
}

//! The tool's icon; the circle shows the ellipse's and the eraser the brush's, as the list
//! holds the icons of tools 0 to 10 only.
QIcon toolIcon(const QList<QIcon>& icons, int tool) {
    // The circle is swapped before the range test, since its own number has no icon in the list.
    // Any other number outside the list, negative ones included, falls back to the pencil.
    if (DrawingToolCircle == tool) {
        tool = DrawingToolEllipse;
    } else if (tool < 0 || tool >= icons.size()) {
        tool = DrawingToolPencil;
    }
    // The substitutes are indexes too, so a list that is empty or shorter than expected gives a
    // null icon here instead of an out-of-range read.
    return tool < icons.size() ? icons.at(tool) : QIcon();
}

// Built from three channels, so the result is opaque. Comparisons against it go through
// QColor(colour.rgb()), which drops the alpha of the other side as well; without that, a
// half-transparent colour would differ from its own stored value.
QColor drawingColour(const ApplicationState& state) {
    return QColor(state.rV2, state.gV2, state.bV2);
}

// The state is written first because UpdateLineWidthMenu reads the width back from it to place the
// check mark.
void setLineWidth(MainWindow& window, int width) {
    GetApplicationState()->lineWidth = width;
    window.UpdateLineWidthMenu();
}

// The size becomes the default for later annotations and, when one is being typed, is applied to
// it too. The menu refresh reads the state, so the state is set before it.
void setTextSize(MainWindow& window, int size) {
    GetApplicationState()->screenNoteFontSize = size;
    window.UpdateScreenNoteTextSizeMenu();
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        note->fontSize = size;
        // The layout and path were worked out for the old size. Both are dropped before the store
        // is asked to update the note, so that neither is reused at the new size.
        note->layoutDirty = true;
        note->cachedPath = QPainterPath();
        GetDisplayStore()->UpdateScreenNotePosFontAndColour(note);
        GetDisplayStore()->changed = true;
    }
}

} // namespace

// Shared by raising to the top and sending to the back: the caller passes the store's method as a
// member pointer, and everything around the call is the same. With no selection nothing is marked
// as changed.
void MainWindow::reorderSelection(void (DisplayStore::*reorder)(std::string&)) {
    ViewController* view = GetViewController();
    if (!view->selectEntry || view->selectEntry->selectedId.empty()) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    // The reorder method takes a non-const reference, so it is given a copy and cannot alter the
    // selection's own id through it.
    std::string id = view->selectEntry->selectedId;
    (store->*reorder)(id);
    store->changed = true;
    store->ClearAllActiveEntries();
}

// The path by which the tool slots change the tool. The active annotation is let go first, so
// typing does not carry on into it under the new tool, and then the view, the button icon and the
// picker's icon follow.
void MainWindow::setActiveDrawingTool(int tool) {
    ViewController* view = GetViewController();
    view->ClearActiveDisplayEntryId();
    view->SetCurrentDrawingTool(tool);
    ui->drawingToolsToolButton->setIcon(toolIcon(drawingToolIcons, tool));
    // A picker not made yet takes its icon when it is made.
    if (ColourPickerDialog* picker = colourPickerDialog.made()) {
        picker->updateColourPickerButtonIcon();
    }
}

// The counterpart of setActiveDrawingTool for when the view already holds the right tool: it reads
// the tool instead of setting it, and brings the button and the picker into line.
void MainWindow::UpdateDrawingToolIcon() {
    ViewController* view = GetViewController();
    ui->drawingToolsToolButton->setIcon(toolIcon(drawingToolIcons, view->GetCurrentDrawingTool()));
    view->ClearActiveDisplayEntryId();
    if (ColourPickerDialog* picker = colourPickerDialog.made()) {
        picker->updateColourPickerButtonIcon();
    }
}

// Each action carries its tool number as its data, so one slot serves the whole group. Data that
// does not convert to a number reads as tool 0.
void MainWindow::drawingToolsActionGroup_triggered(QAction* action) {
    if (action) {
        setActiveDrawingTool(action->data().toInt());
    }
}

void MainWindow::on_actionPencil_triggered() {
    setActiveDrawingTool(DrawingToolPencil);
}

void MainWindow::on_actionArrow_triggered() {
    setActiveDrawingTool(DrawingToolArrow);
}

void MainWindow::on_actionSquare_triggered() {
    setActiveDrawingTool(DrawingToolRectangle);
}

void MainWindow::on_actionText_triggered() {
    setActiveDrawingTool(DrawingToolText);
}

void MainWindow::on_actionZoom_2_triggered() {
    setActiveDrawingTool(DrawingToolZoom);
}

void MainWindow::on_actionColour_Picker_Tool_triggered() {
    setActiveDrawingTool(DrawingToolEyeDropper);
}

void MainWindow::ColourPickerToolTriggered() {
    setActiveDrawingTool(DrawingToolEyeDropper);
}

void MainWindow::on_actionLine_triggered() {
    setActiveDrawingTool(DrawingToolStraightLine);
}

void MainWindow::on_actionLaser_triggered() {
    setActiveDrawingTool(DrawingToolLaser);
}

void MainWindow::on_actionEllipse_triggered() {
    setActiveDrawingTool(DrawingToolEllipse);
}

void MainWindow::on_actionSelect_triggered() {
    setActiveDrawingTool(DrawingToolSelect);
}

void MainWindow::on_actionCross_triggered() {
    setActiveDrawingTool(DrawingToolCross);
}

void MainWindow::on_actionCircle_triggered() {
    setActiveDrawingTool(DrawingToolCircle);
}

void MainWindow::on_actionEraser_triggered() {
    setActiveDrawingTool(DrawingToolEraser);
}

// Line width and text size

void MainWindow::on_action_line1_triggered() {
    setLineWidth(*this, 1);
}

void MainWindow::on_action_line2_triggered() {
    setLineWidth(*this, 2);
}

void MainWindow::on_action_line4_triggered() {
    setLineWidth(*this, 4);
}

void MainWindow::on_action_line8_triggered() {
    setLineWidth(*this, 8);
}

void MainWindow::on_action_line16_triggered() {
    setLineWidth(*this, 16);
}

void MainWindow::on_action_line32_triggered() {
    setLineWidth(*this, 32);
}

void MainWindow::on_action_line64_triggered() {
    setLineWidth(*this, 64);
}

void MainWindow::lineSizeActionGroup_triggered(QAction* action) {
    // The group lists 1, 2, 4 ... 64 pixels; anything else is the 2-pixel default.
    static const int widths[] = {1, 2, 4, 8, 16, 32, 64};
    // A missing group, a null action or one from outside the group all end as -1, which the next
    // line turns into the default.
    const qsizetype position =
        lineSizeActionGroup && action ? lineSizeActionGroup->actions().indexOf(action) : -1;
    // The position in the group is the index into the table, so the group's actions must stay in
    // the table's order: the fourth action has position 3 and gives 8 pixels, while position 7 or
    // -1 gives 2.
    const int width = position >= 0 && position < 7 ? widths[position] : 2;
    setLineWidth(getMainWindow() ? *getMainWindow() : *this, width);
}

// The three sizes set here and below are repeated in UpdateScreenNoteTextSizeMenu. Change them
// together, or the chosen size will have no check mark.
void MainWindow::on_actionSmall_triggered() {
    setTextSize(*this, 10);
}

void MainWindow::on_actionMedium_triggered() {
    setTextSize(*this, 14);
}

void MainWindow::on_actionLarge_triggered() {
    setTextSize(*this, 20);
}

// Typing text annotations

void MainWindow::SetHiddentTextEditFocus() {
    // Keys are typed into a hidden text edit whose text is copied to the annotation on each
    // change. This loads the editor from the active annotation, the opposite direction to
    // onHiddenTextEditChange.
    activateWindow();
    QTextEdit* editor = ui->hiddenTextEdit;
    // The focus is set from the event loop a little later, after the request to activate the
    // window. The editor is the timer's receiver, so the call is dropped if the editor is
    // destroyed before then.
    QTimer::singleShot(5, editor, SLOT(setFocus()));
    // Clearing and refilling would otherwise emit textChanged. If that reached
    // onHiddenTextEditChange, the empty text left by clear() would be written into the annotation
    // before its own text had been loaded.
    const bool blocked = editor->blockSignals(true);
    editor->clear();
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        // The pixel size serves as the point size, as the annotation is drawn.
        const int size = note->pixelFontSize > 0 ? note->pixelFontSize : note->fontSize;
        // QFont replaces a point size of zero or less with its own default, hence the lower bound
        // of 1.
        editor->setFont(WithLanguageFace(
            QFont(QString::fromStdString(note->fontFamily), std::max(1, size), -1, false),
            note->text));
        editor->setPlainText(note->text);
        QTextCursor cursor = editor->textCursor();
        // The stored caret can lie beyond the text, and QTextCursor does not accept such a
        // position. With 8 characters, an index of 12 becomes 8, the end of the text, and a
        // negative one becomes 0.
        cursor.setPosition(std::clamp(note->cursorIndex, 0, static_cast<int>(note->text.size())));
        editor->setTextCursor(cursor);
    }
    // Puts back the earlier blocking state instead of simply unblocking, so a caller that had
    // blocked the signals itself keeps them blocked.
    editor->blockSignals(blocked);
    GetViewController()->DisplayLinkStart();
}

void MainWindow::ClearHiddentTextEditFocus() {
    // Also reached while the window is taken down.
    if (ui && ui->hiddenTextEdit) {
        ui->hiddenTextEdit->clearFocus();
    }
}

void MainWindow::onHiddenTextEditChange() {
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        QString text = ui->hiddenTextEdit->toPlainText();
        note->SetNote(text);
        // The caret is stored with the text so that SetHiddentTextEditFocus can put it back when
        // the annotation is edited again.
        note->cursorIndex = ui->hiddenTextEdit->textCursor().position();
        GetDisplayStore()->UpdateScreenNoteText(note);
        GetDisplayStore()->changed = true;
    }
    // The caret blinks and the text grows only while the viewer keeps repainting.
    GetViewController()->DisplayLinkStart();
}

// Colour

void MainWindow::showColourPicker() {
    const ApplicationState* state = GetApplicationState();
    // Copied before the picker is touched: its colour signal is connected to
    // currentColorHasChanged, which writes these same state fields, so reading them later could
    // give the picker's old colour.
    const QColor colour = drawingColour(*state);
    if (!colourPickerDialog) {
        return;
    }
    colourPickerDialog->show();
    colourPickerDialog->activateWindow();
    // The state already holds this colour, so a change signal caused here ends at the equality
    // test in currentColorHasChanged.
    colourPickerDialog->setCurrentColor(colour);
    colourPickerDialog->updateUINow();
}

void MainWindow::on_selectColourToolButton_clicked() {
    showColourPicker();
}

void MainWindow::on_actionDrawing_Colour_triggered() {
    showColourPicker();
}

// Setting a dialog's colour can emit its change signal and so lead back to currentColorHasChanged.
// That returns at once when the state already holds the colour, which keeps the two from calling
// each other without end.
void MainWindow::UpdateColorInColorDialog(const QColor& colour) {
    if (colorDialog) {
        colorDialog->setCurrentColor(colour);
    }
    if (colourPickerDialog) {
        colourPickerDialog->setCurrentColor(colour);
        colourPickerDialog->updateUINow();
    }
}

// Both colour dialogs report here. The new colour goes to the state, then to the annotation being
// typed, then to the selected one, and last to the session, so that later drawing and existing
// annotations agree.
void MainWindow::currentColorHasChanged(const QColor& colour) {
    if (!colour.isValid()) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    // Only red, green and blue count, so a change of alpha alone stops here. This test also ends
    // the loop with the dialogs; it must stay ahead of the assignments below, which would make it
    // true every time.
    if (drawingColour(*state) == QColor(colour.rgb())) {
        return;
    }
    state->rV2 = colour.red();
    state->gV2 = colour.green();
    state->bV2 = colour.blue();
    ui->selectColourToolButton->repaint();
    DisplayStore* store = GetDisplayStore();
    if (DisplayStoreEntryScreenNote* note = activeTextAnnotation()) {
        note->r = colour.red();
        note->g = colour.green();
        note->b = colour.blue();
        store->UpdateScreenNotePosFontAndColour(note);
        store->changed = true;
    }
    ViewController* view = GetViewController();
    // The selection is recoloured only under the select tool; under other tools the colour applies
    // to what is drawn next.
    if (DrawingToolSelect == view->GetCurrentDrawingTool() && view->selectEntry) {
        DisplayStoreEntryBase* selected = store->GetDisplayEntry(view->selectEntry->selectedId);
        // The selected id may no longer be in the store, hence the null test. An entry that
        // already has the colour is left alone, so no update is sent to the peers for it.
        if (selected && QColor(selected->r, selected->g, selected->b) != QColor(colour.rgb())) {
            selected->r = colour.red();
            selected->g = colour.green();
            selected->b = colour.blue();
            if (GetReviziz()->connected) {
                GetReviziz()->SendDisplayEntry(selected, true);
            }
            store->changed = true;
            store->ClearAllActiveEntries();
            view->DisplayLinkStart();
        }
    }
    // The user's own colour is kept up to date outside a session as well; only telling the others
    // depends on being in one.
    GetVexaController()->SetMyColour(colour.red(), colour.green(), colour.blue());
    if (GetVexa()->inSession) {
        GetVexa()->SendUserData();
    }
}

// Edit commands

void MainWindow::on_actionUndo_triggered() {
    GetUndoRedoManager()->undo();
    // The selection refers to its entry by id, and the step just undone may have removed or
    // changed that entry, so the selection is dropped.
    GetViewController()->ClearSelectDisplayStoreEntry();
}

void MainWindow::on_actionRedo_triggered() {
    GetUndoRedoManager()->redo();
    GetViewController()->ClearSelectDisplayStoreEntry();
}

void MainWindow::on_actionRaise_Selected_To_Top_triggered() {
    reorderSelection(&DisplayStore::RaiseAnnotationToTop);
}

void MainWindow::on_actionSend_Selected_Annotation_To_Back_triggered() {
    reorderSelection(&DisplayStore::PushAnnotationToBottom);
}

void MainWindow::on_actionShow_on_screen_message_triggered() {
    QString text = QStringLiteral("TestMessage - ") +
                   QString::fromStdString(StringUtilities::GetRandomString(6));
    GetViewController()->ShowOnScreenMessage(text, 0);
}

// Annotated frames

void MainWindow::on_actionNext_Annotated_Frame_triggered() {
    stepAnnotatedFrame(1);
}

void MainWindow::on_actionPrevious_Annotated_Frame_triggered() {
    stepAnnotatedFrame(-1);
}

// In 360 mode one frame can hold drawings seen from several cameras, so a step first walks the
// cameras of the current frame and changes frame only when they run out. Outside 360 mode each
// step goes straight to the neighbouring annotated frame.
void MainWindow::stepAnnotatedFrame(int step) {
    MediaController* media = GetMediaController();
    const unsigned int movie = media->currentMovieId;
    const int frame = media->GetCurrentFrame();
    ApplicationState* state = GetApplicationState();
    DisplayStore* store = GetDisplayStore();
    if (state->video360Enabled) {
        store->Lock();
        // The list is the caller's own copy, taken under the lock, so it can be used after the
        // store is unlocked.
        const std::vector<Drawing360Camera> cameras =
            store->GetUniqueCameraSettingsOnFrame(movie, frame);
        store->UnLock();
        // The index lives in the window between calls. With three cameras and index 0, two steps
        // forward show cameras 1 and 2; the third gives 3, which is out of range, and the step
        // moves on to the next frame. A step back from 0 gives -1 and goes to the previous frame.
        cameraViewIndex += step > 0 ? 1 : -1;
        if (!cameras.empty() && cameraViewIndex >= 0 &&
            cameraViewIndex < static_cast<int>(cameras.size())) {
            showCameraSetting(movie, cameras[static_cast<size_t>(cameraViewIndex)]);
            return;
        }
        cameraViewIndex = 0;
    }
    store->Lock();
    const int next = step > 0 ? store->GetNextAnnotatedFrame(movie, frame)
                              : store->GetPreviousAnnotatedFrame(movie, frame);
    store->UnLock();
    // Without annotated frames there is nowhere to go (the store answers -1).
    if (next < 0) {
        return;
    }
    media->SendSetPlayState(0.0, next, true);
    if (state->video360Enabled) {
        store->Lock();
        const std::vector<Drawing360Camera> cameras =
            store->GetUniqueCameraSettingsOnFrame(movie, next);
        store->UnLock();
        // Arriving forwards starts at the first camera and arriving backwards at the last, so
        // stepping back retraces the same views in reverse. An empty list would give -1, which the
        // test below keeps from being used as an index.
        cameraViewIndex = step > 0 ? 0 : static_cast<int>(cameras.size()) - 1;
        if (!cameras.empty()) {
            showCameraSetting(movie, cameras[static_cast<size_t>(cameraViewIndex)]);
        }
    }
}

// The rotation belongs to the movie, while the field of view is one value for the whole
// application. That is why they are stored in two places and sent to the session as two messages.
void MainWindow::showCameraSetting(unsigned int movie, const Drawing360Camera& camera) {
    ApplicationState* state = GetApplicationState();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // If the movie has left the playlist its rotation is skipped, but the field of view is still
    // applied.
    if (Movie* item = playlist->GetMovie(movie)) {
        item->camera360X = camera.xRotation;
        item->camera360Y = camera.yRotation;
    }
    playlist->UnLock();
    // Compared before the state is overwritten; afterwards the two would be equal and the session
    // would not hear of a new field of view.
    const bool fieldChanged = state->video360FOV != camera.fieldOfView;
    state->video360FOV = camera.fieldOfView;
    if (video360Dialog) {
        video360Dialog->updateUI();
    }
    GetViewController()->ViewUpdated(false);
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        if (fieldChanged) {
            vexa->Send360(state->video360Enabled, state->video360FOV);
        }
        vexa->Send360Camera(movie, camera.xRotation, camera.yRotation);
    }
}

// Pairs each action with the width its slot sets, so both lists must agree. A width that is none
// of these, such as 3, matches no entry.
void MainWindow::UpdateLineWidthMenu() {
    checkMatching(*this,
                  {{"action_line1", 1},
                   {"action_line2", 2},
                   {"action_line4", 4},
                   {"action_line8", 8},
                   {"action_line16", 16},
                   {"action_line32", 32},
                   {"action_line64", 64}},
                  GetApplicationState()->lineWidth);
}

void MainWindow::UpdateScreenNoteTextSizeMenu() {
    checkMatching(*this, {{"actionSmall", 10}, {"actionMedium", 14}, {"actionLarge", 20}},
                  GetApplicationState()->screenNoteFontSize);
}

// Markers, tracing, clearing and the 360 check

namespace {

//! The source movie and frame of a sequence's frame; other movies stay as they are.
void mapSequenceFrame(unsigned int& movie, int& frame) {
    // Only the yes-or-no answer is taken under the playlist lock, and the item is not used after
    // it is released. The media controller is called without the lock held.
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* item = playlist->GetMovie(movie);
    const bool sequence = item && !item->sequenceMembers.empty();
    playlist->UnLock();
    if (sequence) {
        // Both arguments are overwritten with the source's values, so callers pass variables of
        // their own and read them again afterwards.
        GetMediaController()->SeqeunceFrameToSourceMovieAndFrame(frame, movie, frame);
    }
}

bool hasMediaPath(unsigned int movie) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* item = playlist->GetMovie(movie);
    const bool has = item && (!item->filePath.empty() || !item->sourceFilePath.empty());
    playlist->UnLock();
    return has;
}

// Tells whether the current id still names a movie in the playlist. The slots that use GetMovie's
// result directly, such as setTracingOpacity, make this test first.
bool hasCurrentMovie() {
    const unsigned int movie = GetMediaController()->currentMovieId;
    return GetPlaylistController()->MovieIndexIsValid(movie);
}

void markChanged(DisplayStore* store) {
    store->changed = true;
    store->ClearAllActiveEntries();
}

} // namespace

void MainWindow::on_actionAdd_Marker_triggered() {
    if (!hasCurrentMovie()) {
        return;
    }
    unsigned int movie = GetMediaController()->currentMovieId;
    int frame = GetMediaController()->GetCurrentFrame();
    // Markers are kept on the source movie, not on the sequence that shows it, so the mapping must
    // come before the path test, the duplicate test and the insertion.
    mapSequenceFrame(movie, frame);
    DisplayStore* store = GetDisplayStore();
    // A frame that already has a marker is left as it is, and nothing is sent to the session a
    // second time.
    if (!hasMediaPath(movie) || store->HasMarker(movie, frame)) {
        return;
    }
    store->AddMarker(movie, frame);
    if (GetVexa()->inSession) {
        GetVexa()->SendAddMarker(movie, frame);
    }
}

void MainWindow::on_actionClear_marker_on_current_frame_triggered() {
    if (!hasCurrentMovie()) {
        return;
    }
    unsigned int movie = GetMediaController()->currentMovieId;
    int frame = GetMediaController()->GetCurrentFrame();
    mapSequenceFrame(movie, frame);
    if (!hasMediaPath(movie)) {
        return;
    }
    // Unlike adding, removal is not preceded by a test for a marker, so the session is told of it
    // even when this store had none on the frame.
    GetDisplayStore()->RemoveMarker(movie, frame);
    if (GetVexa()->inSession) {
        GetVexa()->SendRemoveMarker(movie, frame);
    }
}

void MainWindow::on_actionClear_All_Markers_On_Current_Movie_triggered() {
    if (!hasCurrentMovie()) {
        return;
    }
    const unsigned int movie = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* item = playlist->GetMovie(movie);
    // A sequence's markers lie on its member movies, so the member list is copied under the lock
    // and each one is cleared. An ordinary movie has no members and is put in the list itself,
    // which lets one loop serve both.
    std::vector<unsigned int> movies = item->sequenceMembers;
    const bool sequence = !movies.empty();
    playlist->UnLock();
    if (!sequence) {
        movies.push_back(movie);
    }
    for (const unsigned int each : movies) {
        GetDisplayStore()->RemoveAllMarkersOnMovie(each);
        if (GetVexa()->inSession) {
            GetVexa()->SendRemoveMarkersOnMovie(each);
        }
    }
}

void MainWindow::on_action_tracingOff_triggered() {
    setTracingOpacity(0);
}

void MainWindow::on_action_tracing25_triggered() {
    setTracingOpacity(25);
}

void MainWindow::on_action_tracing50_triggered() {
    setTracingOpacity(50);
}

void MainWindow::on_action_tracing75_triggered() {
    setTracingOpacity(75);
}

void MainWindow::on_action_tracing100_triggered() {
    setTracingOpacity(100);
}

void MainWindow::setTracingOpacity(int percent) {
    if (!hasCurrentMovie()) {
        // Clicking a checkable action changes its check mark by itself, so the menu is set back
        // even though no opacity was changed.
        UpdateTracingOpacityMenus();
        return;
    }
    const unsigned int movie = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    playlist->GetMovie(movie)->tracingOpacity = percent;
    playlist->UnLock();
    GetViewController()->ViewUpdated(false);
    markChanged(GetDisplayStore());
    UpdateTracingOpacityMenus();
    if (GetVexa()->inSession) {
        // The message carries a colour along with the opacity; from here it is 255, 255, 255
        // whatever the percentage.
        GetVexa()->SendTracingOpacityAndColour(movie, percent, 255, 255, 255);
    }
}

void MainWindow::UpdateTracingOpacityMenus() {
    const bool current = hasCurrentMovie();
    // Without a current movie this stays 0, so the Off action is the one checked while all five
    // are disabled.
    int opacity = 0;
    if (current) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        opacity = playlist->GetMovie(GetMediaController()->currentMovieId)->tracingOpacity;
        playlist->UnLock();
    }
    // A value from a peer outside 0 to 100 still checks one of the five.
    const int position = std::clamp(opacity / 25, 0, 4);
    const char* const names[] = {"action_tracingOff", "action_tracing25", "action_tracing50",
                                 "action_tracing75", "action_tracing100"};
    for (int i = 0; i < 5; ++i) {
        if (QAction* action = menuAction(names[i])) {
            action->setEnabled(current);
            action->setChecked(i == position);
        }
    }
}

// Clears the drawings of one frame as an undoable step, unlike clearAnnotationsOnMovie. The ids
// arrive by value, so mapping a sequence frame to its source does not affect the caller.
void MainWindow::clearAnnotationsOnFrame(unsigned int movie, int frame, bool alsoNotesAndMarkers) {
    mapSequenceFrame(movie, frame);
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    const bool view360 = GetApplicationState()->video360Enabled;
    std::vector<DisplayStoreEntryBase*> cleared;
    for (DisplayStoreEntryBase* entry : store->AnnotationsOnMovieAndFrame(movie, frame)) {
        // Only drawings of the mode now in use are taken: with 360 mode on, flat drawings on the
        // frame stay, and the reverse. Entries not meant to be saved are left too. They are
        // gathered first so that the removal does not disturb this walk.
        if (entry->Is360Drawing() == view360 && entry->toSave) {
            cleared.push_back(entry);
        }
    }
    if (!cleared.empty()) {
        // The undo task is given the entries while they are still in the store, so this must
        // precede the removal loop. A frame with nothing to clear adds no empty undo step.
        GetUndoRedoManager()->addTask(0, cleared);
    }
    Reviziz* review = GetReviziz();
    for (DisplayStoreEntryBase* entry : cleared) {
        if (review->connected) {
            // The peers are told before the removal, while the entry can still be read.
            review->SendClearAnnotation(entry);
        }
        store->RemoveDisplayEntry(entry->id);
    }
    store->hasMireloAnnotationsToSave = false;
    if (alsoNotesAndMarkers) {
        DisplayStoreEntryNote* note = store->GetNote(movie, frame);
        if (note && note->text.isEmpty()) {
            // A copy of the id, so that what RemoveNote is given does not live inside the note
            // being removed.
            QString id = note->id;
            store->RemoveNote(id);
        } else {
            // A note with text is kept. Its thumbnail is taken only now, after the drawings were
            // removed, so the order of the two parts matters.
            QImage image = GetViewController()->SaveCurrentFrameForNoteThumbnail(movie, frame);
            store->SetImageForNote(movie, frame, image);
        }
        if (store->HasMarker(movie, frame)) {
            store->RemoveMarker(movie, frame);
            if (GetVexa()->inSession) {
                GetVexa()->SendRemoveMarker(movie, frame);
            }
        }
        annotationview::RefreshNotesViews();
    }
    store->UnLock();
    GetViewController()->ViewUpdated(false);
}

// Clears drawings of both modes, whether or not they are to be saved, and records no undo task,
// which is why the menu slot warns first. For a sequence the members are cleared in place of the
// sequence itself.
void MainWindow::clearAnnotationsOnMovie(unsigned int movie, bool alsoNotesAndMarkers) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* item = playlist->GetMovie(movie);
    std::vector<unsigned int> movies;
    if (item && !item->sequenceMembers.empty()) {
        movies = item->sequenceMembers;
    } else {
        movies.push_back(movie);
    }
    playlist->UnLock();
    DisplayStore* store = GetDisplayStore();
    Reviziz* review = GetReviziz();
    store->Lock();
    for (const unsigned int each : movies) {
        for (DisplayStoreEntryBase* entry : store->AnnotationsOnMovie(each)) {
            if (review->connected) {
                review->SendClearAnnotation(entry);
            }
            store->RemoveDisplayEntry(entry->id);
        }
        if (alsoNotesAndMarkers) {
            for (DisplayStoreEntryNote* note : store->GetNotes(each)) {
                // A note goes only when it has neither text nor annotations. The test comes after
                // the movie's drawings have been removed, so it sees the note as they left it.
                if (note->text.isEmpty() && note->annotations.isEmpty()) {
                    QString id = note->id;
                    store->RemoveNote(id);
                }
            }
        }
    }
    if (alsoNotesAndMarkers) {
        if (store->HasMarkers(movie)) {
            store->RemoveAllMarkersOnMovie(movie);
            if (GetVexa()->inSession) {
                GetVexa()->SendRemoveMarkersOnMovie(movie);
            }
        }
        annotationview::RefreshNotesViews();
    }
    store->hasMireloAnnotationsToSave = false;
    store->UnLock();
    GetViewController()->ViewUpdated(false);
}

void MainWindow::on_actionClear_curent_frame_triggered() {
    clearAnnotationsOnFrame(GetMediaController()->currentMovieId,
                            GetMediaController()->GetCurrentFrame(), true);
}

void MainWindow::on_actionClear_all_frams_on_movie_triggered() {
    QString title = tr("Clear All Drawings On Movie");
    QString text = tr("Warning, this task cannot be undone.");
    QString ok = tr("OK");
    QString cancel = tr("Cancel");
    if (QMessageBox::No != MessageBoxes::DoubleButtonMessageBox(title, text, ok, cancel, true)) {
        clearAnnotationsOnMovie(GetMediaController()->currentMovieId, true);
    }
}

void MainWindow::CheckFor360Drawings() {
    ApplicationState* state = GetApplicationState();
    // There is nothing to offer when 360 mode is already on.
    if (!hasCurrentMovie() || state->video360Enabled) {
        return;
    }
    const unsigned int movie = GetMediaController()->currentMovieId;
    DisplayStore* store = GetDisplayStore();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool declined = playlist->GetMovie(movie)->camera360Declined;
    playlist->UnLock();
    // An earlier refusal is remembered on the movie, so the question is not put again for it. The
    // flag is copied under the lock and tested after it.
    if (declined || store->Annotations360OnMovie(movie).empty()) {
        return;
    }
    QString title = tr("360 Annotations");
    QString text = tr("This media contains annotations made whilst 360 mode was "
                      "enabled.\n\nDo you want to enable 360 mode?");
    QString yes = tr("Yes");
    QString no = tr("No");
    const bool accepted =
        QMessageBox::No != MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true);
    // The playlist is not locked while the message box waits for an answer. The movie may have
    // been removed in that time, so it is looked up again and tested before the answer is stored.
    playlist->Lock();
    if (Movie* item = playlist->GetMovie(movie)) {
        (accepted ? item->camera360Accepted : item->camera360Declined) = true;
    }
    playlist->UnLock();
    if (!accepted) {
        return;
    }
    state->video360Enabled = true;
    if (GetVexa()->inSession) {
        GetVexa()->Send360(true, state->video360FOV);
    }
    if (video360Dialog) {
        video360Dialog->updateUI();
    }
    GetViewController()->ViewUpdated(false);
    markChanged(store);
}
