// The view commands: colour channels and settings, layers, flip and flop, premultiplied alpha,
// the checkerboard, zoom, 1:1 rendering, window sizes, full screen, compare,
// the time display and the commands that open a viewing dialog; and the connection of every
// playback and view action.

#include "app/mainwindow/mainwindow.h"

#include "app/annotations/annotationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/hook.h"
#include "app/mainwindow/mainwindowcommands.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/vlrcontroller.h"
#include "app/media/vlrtimeunitsmodel.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"
#include "app/colour/colourgluedialog.h"

#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <mutex>

using namespace mainwindowcommands;

namespace {

// Viewing dialogs are top-level windows named after their class; the window reaches them by
// that name, and their slots by theirs, so a dialog without the slot takes the call as nothing.

QDialog* viewingDialog(const char* name) {
    // A dialog the window makes after the first frame is made by its first use.
    if (MainWindow::IsDeferredDialog(QLatin1String(name))) {
        // The deferred dialogs have to be made before the search below, which can find only
        // widgets that already exist. If there is no main window yet, the search still runs and
        // may return null.
        if (MainWindow* window = getMainWindow()) {
            window->MakeDeferredDialogs();
        }
    }
    // The list of top-level widgets includes hidden ones, so a dialog that exists but is not shown
    // is found too. The name alone is not enough: a widget of that name that is not a QDialog is
    // passed over and the search goes on.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name)) {
            if (auto* dialog = qobject_cast<QDialog*>(widget)) {
                return dialog;
            }
        }
    }
    return nullptr;
}

// A null dialog is accepted and ignored, so the result of viewingDialog or openDialog can be
// passed in directly. Qt matches the slot by its exact name, including case, which is why callers
// write "updateUINow", "updateUI" or "UpdateUI" according to the dialog. If the call cannot be
// made, it is reported as dialog name, dot, slot name, and the command carries on.
void callDialog(QDialog* dialog, const char* member) {
    if (dialog && !QMetaObject::invokeMethod(dialog, member)) {
        ReportNotConnected(dialog->objectName().toStdString() + "." + member);
    }
}

// Unlike viewingDialog, this also puts the dialog on screen and in front. Null comes back when no
// dialog has that name, and callers may hand that to callDialog.
QDialog* openDialog(const char* name) {
    QDialog* dialog = viewingDialog(name);
    if (dialog) {
        dialog->show();
        dialog->raise();
    }
    return dialog;
}

//! The item the colour and image commands change: the current item or, for a sequence item,
//! the member shown at the current frame. Called under the playlist lock.
Movie* imageTarget() {
    // The movie is used here without a null test, so every caller checks hasItem() first. The
    // pointer belongs to the playlist: callers take what they need from it, such as the id or a
    // flag, before they release the lock.
    MediaController* media = GetMediaController();
    Movie* movie = GetPlaylistController()->GetMovie(media->currentMovieId);
    if (movie->IsSequence()) {
        movie = media->SequenceFrameToSourceMovie(media->GetCurrentFrame());
    }
    return movie;
}

//! The guest's permission to change the current item's colour settings.
bool mayChangeColour() {
    // Outside a session the answer is yes. Inside one, the owner may change colour, and a guest
    // may do so when the application state lets guests control. For example, a guest without that
    // setting gets the channel actions greyed out by UpdateColourChannelMenus.
    const Vexa* vexa = GetVexa();
    return !vexa->inSession || vexa->owner || GetApplicationState()->GuestCanControl();
}

} // namespace

// Colour channels and settings.

void MainWindow::forwardChannel(void (ColourGlueDialog::*channel)(int), bool checked) {
    // All six channel commands come through here, each with its own dialog method as a member
    // pointer. The bool must be turned into a check state explicitly: a plain conversion would
    // pass 1 for true, which is Qt::PartiallyChecked, while Qt::Checked is 2.
    if (!hasItem()) {
        return;
    }
    // The dialog's output check boxes take check-box states.
    (colourGlueDialog.get()->*channel)(checked ? Qt::Checked : Qt::Unchecked);
}

void MainWindow::on_actionRedChannel_triggered(bool checked) {
    forwardChannel(&ColourGlueDialog::RedChannel_triggered, checked);
}

void MainWindow::on_actionGreenChannel_triggered(bool checked) {
    forwardChannel(&ColourGlueDialog::GreenChannel_triggered, checked);
}

void MainWindow::on_actionBlueChannel_triggered(bool checked) {
    forwardChannel(&ColourGlueDialog::BlueChannel_triggered, checked);
}

void MainWindow::on_actionAlphaChannel_triggered(bool checked) {
    forwardChannel(&ColourGlueDialog::AlphaChannel_triggered, checked);
}

void MainWindow::on_actionInvertChannel_triggered(bool checked) {
    forwardChannel(&ColourGlueDialog::InvertChannel_triggered, checked);
}

void MainWindow::on_actionGreyscaleChannel_triggered(bool checked) {
    forwardChannel(&ColourGlueDialog::GreyScaleChannel_triggered, checked);
}

// Brings the menu marks in line with the settings of the item that the colour commands would
// change. setChecked emits toggled but not triggered, so setting a mark here does not run the
// matching on_action..._triggered command and change the item again.
void MainWindow::UpdateColourChannelMenus() {
    const QSignalBlocker blocker(this);
    QAction* channels[] = {ui->actionRedChannel,    ui->actionGreenChannel,
                           ui->actionBlueChannel,   ui->actionAlphaChannel,
                           ui->actionInvertChannel, ui->actionGreyscaleChannel};
    // With no item there are no settings to read, so this branch must return before imageTarget()
    // is reached. The channel marks are cleared as well as disabled, so that they do not keep
    // showing the channels of an item that has gone.
    if (!hasItem()) {
        ui->actionCopy_Colour_Settings->setEnabled(false);
        ui->actionPaste_Colour_Settings->setEnabled(false);
        ui->actionEnable_ColourSettings->setEnabled(false);
        for (QAction* action : channels) {
            action->setEnabled(false);
            action->setChecked(false);
        }
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // The lock is held to the end of the method because colour is a reference into a playlist item
    // and is read down to the last line. The mutex is recursive, so a call made meanwhile on this
    // thread may lock it again.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    const ColourSettings& colour = imageTarget()->colour;
    const bool allowed = mayChangeColour();
    ui->actionCopy_Colour_Settings->setEnabled(allowed);
    // Pasting also needs an earlier copy, since until then the clipboard holds nothing taken from
    // an item.
    ui->actionPaste_Colour_Settings->setEnabled(allowed && colourSettingsCopied);
    ui->actionEnable_ColourSettings->setEnabled(allowed);
    for (QAction* action : channels) {
        action->setEnabled(allowed);
    }
    // activeChannels holds a single value, so at most one of these five marks is set: 3 checks
    // Blue and unchecks the other four, and a value outside 1 to 5 leaves all five off. Inversion
    // and the overall switch are separate flags and can be combined with any of them.
    ui->actionRedChannel->setChecked(1 == colour.activeChannels);
    ui->actionGreenChannel->setChecked(2 == colour.activeChannels);
    ui->actionBlueChannel->setChecked(3 == colour.activeChannels);
    ui->actionAlphaChannel->setChecked(4 == colour.activeChannels);
    ui->actionGreyscaleChannel->setChecked(5 == colour.activeChannels);
    ui->actionInvertChannel->setChecked(colour.invert);
    ui->actionEnable_ColourSettings->setChecked(colour.apply);
}

void MainWindow::on_actionEnable_ColourSettings_triggered(bool checked) {
    if (!hasItem()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* target = imageTarget();
    target->colour.apply = checked;
    // The id and the settings are copied while the lock is held, because target must not be used
    // after UnLock. The repaint, the dialog update and the session message then work without
    // holding the playlist.
    const unsigned int id = target->id;
    ColourSettings colour = target->colour;
    playlist->UnLock();
    repaintViewer();
    UpdateColourChannelMenus();
    // viewingDialog is used rather than openDialog so that the dialog's controls are refreshed
    // without bringing it onto the screen.
    callDialog(viewingDialog("ColourGlueDialog"), "updateUINow");
    if (vexaActive()) {
        GetVexa()->SendColourCommand(id, colour);
    }
}

void MainWindow::on_actionCopy_Colour_Settings_triggered() {
    if (!hasItem()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    colourSettingsClipboard = imageTarget()->colour;
    playlist->UnLock();
    // This must be set before the menus are updated, as UpdateColourChannelMenus reads it to
    // decide whether Paste is enabled.
    colourSettingsCopied = true;
    UpdateColourChannelMenus();
}

void MainWindow::on_actionPaste_Colour_Settings_triggered() {
    if (!hasItem() || !colourSettingsCopied) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* target = imageTarget();
    // The whole settings object is replaced, so the channel choice, the inversion and the apply
    // switch come along with the rest.
    target->colour = colourSettingsClipboard;
    const unsigned int id = target->id;
    playlist->UnLock();
    if (vexaActive()) {
        GetVexa()->SendColourCommand(id, colourSettingsClipboard);
    }
    repaintViewer();
    callDialog(viewingDialog("ColourGlueDialog"), "updateUINow");
}

// Layers.

void MainWindow::showLayer(bool next) {
    if (!hasItem()) {
        return;
    }
    MediaController* media = GetMediaController();
    // The size is cast to int so that it can be compared with a layer number that may drop to -1
    // below; against an unsigned count, -1 would turn into a huge value. An empty list has to stop
    // here, as wrapping backwards would otherwise store layer -1.
    const int count = static_cast<int>(media->GetLayers().size());
    if (count <= 0) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // The layer is kept on the current item itself, even for a sequence, whereas the colour and
    // flip commands go to the member given by imageTarget().
    Movie* movie = playlist->GetMovie(media->currentMovieId);
    int layer = next ? movie->layer + 1 : movie->layer - 1;
    // Stepping wraps at both ends. With 3 layers, next from 2 gives 3 and becomes 0, and previous
    // from 0 gives -1 and becomes 2. With a single layer both directions stay on 0. A stored layer
    // beyond the present count is also brought back into range.
    if (layer >= count) {
        layer = 0;
    } else if (layer < 0) {
        layer = count - 1;
    }
    movie->layer = layer;
    const unsigned int id = movie->id;
    playlist->UnLock();
    media->SetLayer(layer);
    if (vexaActive()) {
        GetVexa()->SendLayer(id, layer);
    }
    callDialog(viewingDialog("MovieInspectorDialog"), "updateUINow");
}

void MainWindow::on_actionNext_Layer_triggered() {
    showLayer(true);
}

void MainWindow::on_actionPrevious_Layer_triggered() {
    showLayer(false);
}

// Flip, flop, premultiplied alpha, checkerboard.

void MainWindow::flipOrFlop(bool flop, QAction* sender) {
    if (hasItem()) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        Movie* target = imageTarget();
        // Everything needed later is read into locals under the lock: whether the item is audio
        // only, and the new state of the flag. The reference below points into the item and must
        // not outlive the lock.
        const bool audioOnly = target->audioOnly;
        bool value = false;
        if (!audioOnly) {
            bool& flag = flop ? target->flopped : target->flipped;
            flag = !flag;
            value = flag;
        }
        playlist->UnLock();
        if (audioOnly) {
            // An audio-only item has no picture to flip, yet Qt has already switched a checkable
            // action's mark by the time it is triggered. The mark is put back, with signals
            // blocked so that nothing reacts to the correction.
            const QSignalBlocker blocker(sender);
            sender->setChecked(false);
        } else {
            repaintAllAnnotations();
            // The resulting state is sent, not a request to toggle, so a receiver that was out of
            // step ends up with the same value.
            if (reviewSyncActive()) {
                flop ? GetReviziz()->SendFlopped(value) : GetReviziz()->SendFlipped(value);
            }
        }
    }
    keepViewerRedrawing();
}

void MainWindow::on_actionFlip_triggered() {
    flipOrFlop(false, ui->actionFlip);
}

void MainWindow::on_actionFlop_triggered() {
    flipOrFlop(true, ui->actionFlop);
}

void MainWindow::on_actionPremultiplied_triggered(bool checked) {
    if (hasItem()) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        // This sets the flag on the current item, not on the member of a sequence, and takes the
        // value from the action's mark where flip and flop invert the stored one.
        Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
        movie->premultiplied = checked;
        const unsigned int id = movie->id;
        playlist->UnLock();
        repaintAllAnnotations();
        if (vexaActive()) {
            GetVexa()->SendPremultiplied(id, checked);
        }
    }
    keepViewerRedrawing();
}

void MainWindow::on_actionCheckerboard_triggered(bool checked) {
    // The checkerboard belongs to the application state and not to an item, so no hasItem() test
    // is needed. The grid size is sent along with the switch.
    ApplicationState* state = GetApplicationState();
    state->renderBackgroundCheckerBoard = checked;
    callDialog(viewingDialog("PreferencesDialog"), "UpdateUI");
    if (vexaActive()) {
        GetVexa()->SendCheckerBoard(checked, state->checkerBoardGridSize);
    }
    keepViewerRedrawing();
}

// Zoom and 1:1 rendering.

void MainWindow::on_actionView_Zoom_In_triggered() {
    GetViewController()->ZoomIn();
}

void MainWindow::on_actionView_Zoom_Out_triggered() {
    GetViewController()->ZoomOut();
}

void MainWindow::on_actionView_Zoom_Reset_triggered() {
    // With the select tool the key deletes the selected annotation instead.
    if (!removeSelectedAnnotation()) {
        GetViewController()->ZoomReset();
    }
}

namespace {

// The state and the menu mark are changed together here so that they cannot drift apart.
// setChecked does not emit triggered, so the menu command is not run again from within itself.
void setNonScaled(Ui_MainWindow& ui, bool value) {
    GetApplicationState()->renderFrameNonScaled = value;
    ui.actionRender_non_scaled_1_1->setChecked(value);
    // The projection depends on it.
    viewerlinks::ViewUpdated(true);
}

} // namespace

void MainWindow::on_actionRender_non_scaled_1_1_triggered() {
    // The new value comes from the application state and not from the action's mark, which Qt may
    // already have switched; setNonScaled then sets the mark to match.
    setNonScaled(*ui, !GetApplicationState()->renderFrameNonScaled);
}

void MainWindow::on_actionFit_To_Screen_triggered() {
    showMaximized();
    setNonScaled(*ui, false);
}

// Window sizes.

QRect MainWindow::ResizedClientGeometry(const QRect& screen, QPoint clientTopLeft, int decoration,
                                        QSize media, float scale, int stripsHeight, QSize minimum) {
    // The cast drops the fraction, so a width of 1921 at scale 0.5 gives 960. A result wider than
    // the screen is cut to one pixel less than the screen, for example 3840 becomes 1919 on a 1920
    // screen; otherwise the minimum width applies.
    int width = static_cast<int>(static_cast<float>(media.width()) * scale);
    width = width > screen.width() - 1 ? screen.width() - 1 : std::max(width, minimum.width());
    // The strips keep their own height whatever the scale: a 1080 high picture at 0.5 with 90
    // pixels of strips needs 540 + 90 = 630.
    int height = static_cast<int>(static_cast<float>(media.height()) * scale +
                                  static_cast<float>(stripsHeight));
    height =
        height > screen.height() - 1 ? screen.height() - 1 : std::max(height, minimum.height());
    int x = clientTopLeft.x();
    int y = clientTopLeft.y();
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    // The window moves only as far as it must to fit, and not past the screen's left edge. On a
    // 1920 wide screen starting at 0, a 1280 wide window at x 1000 would end at 2280, so it moves
    // to 640. The vertical case below works the same way.
    if (x + width > right) {
        x = std::max(screen.x(), right - width);
    }
    if (y + height > bottom) {
        y = std::max(screen.y(), bottom - height);
    }
    // The caller passes a position with the decoration height already taken off, and it is added
    // back here because the result is a client rectangle. A client top of 130 with a decoration of
    // 30 comes in as 100 and leaves as 130 when no shift was needed.
    return QRect(x, y + decoration, width, height);
}

void MainWindow::ResizeWindow(float scale) {
    ApplicationState* state = GetApplicationState();
    // Actual Size is one picture pixel per screen pixel: where the window's minimum size keeps
    // the viewer larger than the picture, the picture is not fitted to it again.
    bool oneToOne = false;
    // With no item, or with 360 video on, the window keeps its size, but the code after this block
    // still switches 1:1 rendering off.
    if (hasItem() && !state->video360Enabled) {
        // The window has to return to its normal state first, since the strip heights, the frame
        // and the position measured below are those of the normal window.
        if (isMaximized() || isFullScreen()) {
            showNormal();
        }
        MediaController* media = GetMediaController();
        const QSize mediaSize(media->GetMediaWidth(), media->GetMediaHeight());
        const int strips = ui->controlsContainer->height() + ui->timelineContainer->height();
        const int decoration = frameGeometry().height() - geometry().height();
        const QPoint client = geometry().topLeft();
        const QPoint position(std::max(0, client.x()), std::max(0, client.y() - decoration));
        QScreen* screen = QGuiApplication::screenAt(position);
        if (!screen) {
            return;
        }
        const QRect wanted = ResizedClientGeometry(screen->geometry(), position, decoration,
                                                   mediaSize, scale, strips, minimumSize());
        setGeometry(wanted);
        // One to one holds only if the requested rectangle has room for the whole picture and the
        // strips. A 1280 by 720 picture with 90 pixels of strips needs 1280 by 810. A 1920 wide
        // picture on a 1920 wide screen is cut to 1919, so it is fitted instead. The exact float
        // comparison works because Actual Size passes the literal 1.0F.
        oneToOne = 1.0F == scale && wanted.width() >= mediaSize.width() &&
                   wanted.height() >= mediaSize.height() + strips;
    }
    state->renderFrameNonScaled = oneToOne;
    ui->actionRender_non_scaled_1_1->setChecked(oneToOne);
}

void MainWindow::on_actionView_Half_Size_triggered() {
    ResizeWindow(0.5F);
}

void MainWindow::on_actionView_Actual_Size_triggered() {
    ResizeWindow(1.0F);
}

void MainWindow::on_actionDouble_Size_triggered() {
    ResizeWindow(2.0F);
}

void MainWindow::on_fullscreenButton_clicked() {
    if (isFullScreen()) {
        leaveFullScreen();
        return;
    }
    // The geometry must be saved before the switch; saved afterwards, it would describe the
    // full-screen window and leaveFullScreen would have nothing to go back to.
    _geometryBeforeFullScreen = saveGeometry();
    showFullScreen();
}

void MainWindow::leaveFullScreen() {
    // Full screen is left first and the saved place is applied after it, so that the restored
    // geometry has the last word. If nothing was saved, the result of showNormal stands.
    showNormal();
    // A window manager gives the window back another place and size (a maximised one lost its
    // bottom strip under the title bar): the one it had returns, maximised or not.
    if (!_geometryBeforeFullScreen.isEmpty()) {
        restoreGeometry(_geometryBeforeFullScreen);
    }
}

void MainWindow::on_actionFullscreen_triggered() {
    on_fullscreenButton_clicked();
}

// Compare.

void MainWindow::on_actionEnable_Compare_triggered(bool checked) {
    // Only switching compare on turns 360 video off; switching compare off does not bring it back.
    if (checked) {
        callDialog(viewingDialog("CompareDialog"), "disable360Video");
    }
    CompareController* compare = GetCompareController();
    // SetCompareOptions takes all three values at once, so the two that this command does not
    // change are read back and passed on as they are.
    compare->SetCompareOptions(checked, compare->applyAColourToB->get(),
                               compare->compareOptions->get());
    repaintAllAnnotations();
    if (reviewSyncActive()) {
        GetReviziz()->SendCompareActive(checked);
    }
}

void MainWindow::on_actionCompare_Show_B_triggered() {
    CompareController* compare = GetCompareController();
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    options.mode = vl::timeline::CompareMode::B;
    // The enabled flag is passed through unchanged, so choosing B selects the mode but does not
    // itself switch comparing on.
    compare->SetCompareOptions(compare->compareEnabled->get(), compare->applyAColourToB->get(),
                               options);
    repaintAllAnnotations();
}

void MainWindow::on_actionCompare_Show_A_triggered() {}

void MainWindow::on_actionCycle_Modes_triggered() {}

void MainWindow::on_actionUse_A_color_settings_on_B_triggered(bool) {}

// Time display.

QAction* MainWindow::newTimeCodeMenuAction(QString text, int value) {
    auto* action = new QAction(text);
    // The number is what timeCodeActionGroup_triggered reads back. The text is translated and so
    // cannot be used to tell the entries apart.
    action->setData(value);
    return action;
}

QActionGroup* MainWindow::makeTimecodeMenuActionGroup() {
    auto* group = new QActionGroup(this);
    // The values 0 to 3 are stored directly as the time code style, while anything above 3 opens
    // the settings dialog. A new style therefore cannot simply be appended as 5: the test in
    // timeCodeActionGroup_triggered has to change with it.
    const std::pair<QString, int> entries[] = {{tr("Frames"), 0},
                                               {tr("Time"), 1},
                                               {tr("Timecode"), 2},
                                               {tr("Feet"), 3},
                                               {tr("Timecode Settings"), 4}};
    for (const auto& [text, value] : entries) {
        QAction* action = newTimeCodeMenuAction(text, value);
        // The group keeps its actions for its life.
        action->setParent(group);
        group->addAction(action);
    }
    connect(group, &QActionGroup::triggered, this, &MainWindow::timeCodeActionGroup_triggered);
    return group;
}

void MainWindow::timeCodeActionGroup_triggered(QAction* action) {
    if (!action || GetMediaController()->AudioOnly()) {
        return;
    }
    const int value = action->data().toInt();
    // Timecode Settings carries 4 and leaves the style as it is; Feet, with 3, is the last value
    // that is stored. The refreshes below run in both cases.
    if (value > 3) {
        callDialog(openDialog("TimeCodeDialog"), "updateUINow");
    } else {
        GetApplicationState()->timeCodeStyle = value;
    }
    updateForNewFrame();
    RefreshForMedia("mainWindow");
    annotationview::RefreshNotesViews();
    // The timeline strip's labels follow; without an engine there is no strip to tell.
    if (VlrController::instance) {
        if (std::shared_ptr<VlrTimeUnitsModel> units =
                VlrController::instance->GetTimeUnitsModel()) {
            units->updateTimeUnits();
        }
    }
}

// Commands that open a viewing dialog.

void MainWindow::on_actionColour_Grading_triggered() {
    if (QDialog* dialog = openDialog("ColourGlueDialog")) {
        dialog->raise();
    }
}

void MainWindow::on_colourGradingToolButton_clicked() {
    on_actionColour_Grading_triggered();
}

void MainWindow::on_actionTimecode_triggered() {
    callDialog(openDialog("TimeCodeDialog"), "updateUINow");
}

void MainWindow::on_actionAudio_Sync_triggered() {
    callDialog(openDialog("AudioSyncDialog"), "updateUINow");
}

void MainWindow::on_actionAudio_Channels_triggered() {
    callDialog(openDialog("AudioChannelsDialog"), "updateUINow");
}

void MainWindow::on_actionOutput_Device_triggered() {
    callDialog(openDialog("OutputDeviceDialog"), "updateUINow");
}

void MainWindow::on_actionMasking_triggered() {
    openDialog("MaskingDialog");
}

void MainWindow::on_actionGhosting_triggered() {
    openDialog("GhostingDialog");
}

void MainWindow::on_action360_Video_triggered() {
    callDialog(openDialog("Video360Dialog"), "updateUI");
}

void MainWindow::on_actionCompare_triggered() {
    // The compare button and its menu entry open the window, and close it while it is shown.
    if (QDialog* shown = viewingDialog("CompareDialog"); shown && shown->isVisible()) {
        // viewingDialog also finds a hidden dialog, which is why visibility is tested as well; a
        // dialog that exists but is hidden goes on to openDialog and is shown.
        shown->close();
        return;
    }
    openDialog("CompareDialog");
}

void MainWindow::on_compareToolButton_clicked() {
    on_actionCompare_triggered();
}

void MainWindow::on_actionGo_To_triggered() {
    openDialog("GotoDialog");
}

void MainWindow::on_actionModify_Frame_Rate_triggered() {
    openDialog("ChangeFrameRateDialog");
}

void MainWindow::on_actionMovie_Inspector_triggered() {
    callDialog(openDialog("MovieInspectorDialog"), "updateUINow");
}

void MainWindow::on_actionColour_Meter_triggered() {
    // The colour meter is not opened over a full-screen window; the command then does nothing.
    if (isFullScreen()) {
        return;
    }
    if (QDialog* dialog = viewingDialog("ColourMeterDialog")) {
        dialog->show();
        dialog->raise();
        callDialog(dialog, "updateUINow");
    }
}

void MainWindow::on_actionEnable_Mask_triggered() {
    // The switch lives in the masking dialog, so its slot is called there without showing the
    // dialog.
    callDialog(viewingDialog("MaskingDialog"), "toggleEnableMasking");
}

// Connections.

void MainWindow::connectPlaybackAndViewButtons() {
    routeSharedKeys();
    using Command = void (MainWindow::*)();
    // Every entry must be a member function without parameters. Qt lets a slot take fewer
    // arguments than the signal, so the checked state sent by clicked is dropped.
    const std::pair<QAbstractButton*, Command> buttons[] = {
        {ui->playButton, &MainWindow::on_playButton_clicked},
        {ui->loopButton, &MainWindow::on_loopButton_clicked},
        {ui->stepBackButton, &MainWindow::on_stepBackButton_clicked},
        {ui->stepForwardButton, &MainWindow::on_stepForwardButton_clicked},
        {ui->fullscreenButton, &MainWindow::on_fullscreenButton_clicked},
        {ui->colourGradingToolButton, &MainWindow::on_colourGradingToolButton_clicked},
        {ui->compareToolButton, &MainWindow::on_compareToolButton_clicked},
    };
    for (const auto& [button, command] : buttons) {
        connect(button, &QAbstractButton::clicked, this, command);
    }
}
