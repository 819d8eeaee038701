// The General, Timeline, Playback and Graphics and Audio pages of the preferences dialog.

#include "app/preferences/preferencesdialog.h"
#include "app/preferences/preferencesdialogsettings.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/dialogs/timecodedialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/media/vlrtimeunitsmodel.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/session/vexa.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/comparedialog.h"

#include "ui_preferencesdialog.h"

using namespace preferences;

namespace {

// Ties the controls of these pages to ApplicationState in both directions.
// updateGeneralAndTimeline and updatePlaybackAndAudio fill the controls from the state, and each
// slot writes its control's value back, converting it where the list index differs from the stored
// number. Many slots stop there; others go on to refresh the main window, the views or the drawn
// strokes, or to send the change to a running session. Where a value is converted, the fill method
// and the slot must stay inverse to each other.
bool vexaSessionActive() {
    return GetVexa()->inSession;
}

void refreshFrameDisplays() {
    // There may be no main window, in which case only the timecode dialog is refreshed, and that
    // only while it is visible.
    if (MainWindow* window = getMainWindow()) {
        window->updateForNewFrame();
        emit window->updateUINow();
    }
    TimeCodeDialog* timecode = TimeCodeDialog::instance();
    if (timecode && timecode->isVisible()) {
        timecode->updateUINow();
    }
}

//! Strokes are drawn again with the new line settings.
void redrawStrokes() {
    DisplayStore* store = GetDisplayStore();
    // The cached paths were made with the previous line type and pen pressure, so they are dropped
    // before the store is marked as changed.
    store->ClearCachedPaths();
    store->changed = true;
    store->ClearAllActiveEntries();
}

} // namespace

void PreferencesDialog::updateGeneralAndTimeline() {
    ApplicationState* state = GetApplicationState();
    // Set without blocking: the slot writes back the same value.
    ui->checkBox_makeNewMediaActive->setChecked(state->makeNewMediaActive);
    setChecked(ui->checkBox_updatePlaylistThumbnails, state->updatePlaylistThumbnails);
    setChecked(ui->checkBox_closeConfimation, state->showCloseConfirmation);
    // Its slot listens to user choices only.
    ui->comboBox_Language->setCurrentIndex(LanguageIndex(state->language));
    setIndex(ui->comboBox_PlaylistFilterType, state->playlistFilterType);
    setChecked(ui->checkBox_native_colour_picker, state->useNativeColourAndFilePicker);
    setChecked(ui->checkBoxReadtimecodeFromFile, state->readTimeCodeFromFile);
    setIndex(ui->comboBox_preferredNotesUI, state->preferredNoteUI);
    setIndex(ui->comboBox_frameCountFirstFrame, state->frameCountFirstFrame);
    // The list has no entry for 1, so stored values above 0 sit one place lower: 0 shows entry 0,
    // 2 shows entry 1 and 5 shows entry 4. The slot adds the one back.
    setIndex(ui->comboBox_screenMessageTimeout,
             0 == state->onScreenMesssageTimeout ? 0 : state->onScreenMesssageTimeout - 1);
    // Only 9 selects the first entry; any other stored number of digits shows as the second.
    setIndex(ui->comboBox_numberedFrameAdditionStyle, 9 == state->maxNumberFileNameDigits ? 0 : 1);
    setIndex(ui->comboBox_lineRenerStyle, state->lineType);
    // The slider counts in percent: a modifier of 0.75 shows as 75, and the slot divides by 100
    // again.
    setValue(ui->horizontalSlider_penPressure,
             static_cast<int>(100.0f * state->penPressureModifier));
    setValue(ui->spinBox_thumbnailFrame, state->thumbnailFrameIndex);
    setValue(ui->spinBox_maxFolderDepth, state->folderRecursionMaxDepth);
    setChecked(ui->checkBoxConnectInChina, state->connectInChina);
    setChecked(ui->checkBox_showKorvalaLoginOnStartUp, state->showKorvalaLoginOnStartUp);

    // The slot sends this choice to the session, so during a session only its owner may change it.
    // Outside a session it is always open.
    const bool frameCountEditable = !vexaSessionActive() || GetVexa()->owner;
    ui->comboBox_frameCountFirstFrame->setEnabled(frameCountEditable);
    ui->label_frameCountFirstFrame->setEnabled(frameCountEditable);

    setChecked(ui->checkBox_VisualTimelineEnable, state->visualTimelineShow);
    setIndex(ui->comboBox_VisualTimelineStyle, state->visualTimelineStyle);
    setChecked(ui->checkBox_VisualTimelineShowInFullscreen, state->visualTimelineShowFullscreen);
    setChecked(ui->checkBox_VisualTimelineScrollToCurrentFrame,
               state->visualTimelineScrollToCurrentFrame);
    setChecked(ui->checkBox_VisualTimelineShowThumbnails, state->visualTimelineShowThumbnail);
    setIndex(ui->comboBox_VisualTimelineThumbnailSize, state->visualTimelineThumbnailSize);
    // The list type is spelled out because combo boxes and check boxes have different pointer
    // types, from which no common one would be deduced. These controls mean something only while
    // the visual timeline is on; the minimal timeline's controls below are not tied to it.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->comboBox_VisualTimelineStyle, ui->checkBox_VisualTimelineShowInFullscreen,
             ui->checkBox_VisualTimelineScrollToCurrentFrame,
             ui->checkBox_VisualTimelineShowThumbnails, ui->comboBox_VisualTimelineThumbnailSize}) {
        control->setEnabled(state->visualTimelineShow);
    }
    setChecked(ui->checkBox_minimalTimelineShowThumbnails, state->minimalTimelineShowThumbnail);
    setIndex(ui->comboBox_minimalTimelineThumbnailSize, state->minimalTimelineThumbnailSize);
    // Entry 0 stands for a stored time of 1, so the index is one less than the time.
    setIndex(ui->comboBox_fullScreenControlsDuration, state->fullscreenControlTime - 1);
    setChecked(ui->checkBox_enableScrubPreviewFrames, state->enableScrubPreviewFrames);
}

void PreferencesDialog::updatePlaybackAndAudio() {
    ApplicationState* state = GetApplicationState();
    setChecked(ui->checkBox_DisableHighDPI, state->disableHighDPI);
    setChecked(ui->checkBox_showAnnotationsDuringPlayback, state->enableDrawingsWhilstPlaying);
    // Not blocked: if the tick changes, the slot stores the same value again and calls UpdateUI.
    // The box signals only real changes, so a repeated fill with the same value ends there.
    ui->checkBox_ShowFPS->setChecked(state->showFPS);
    setChecked(ui->checkBox_enableVSync, state->enableVSync);
    // Not blocked either. The spin box rounds to its decimals and clamps to its range, so when its
    // value changes the slot stores that adjusted number.
    ui->doubleSpinBox_ImageSequenceSpeed->setValue(state->framePlaybackSequenceSpeed);
    setChecked(ui->checkBox_renderCheckerboard, state->renderBackgroundCheckerBoard);
    setIndex(ui->combo_CheckboardSize, state->checkerBoardGridSize);
    ui->label_CheckboardSize->setEnabled(state->renderBackgroundCheckerBoard);
    ui->combo_CheckboardSize->setEnabled(state->renderBackgroundCheckerBoard);
    {
        // Without the blockers each setValue would run its slot, and through it UpdateUI, in the
        // middle of this fill. The braces end the blocking as soon as both values are set.
        const QSignalBlocker in(ui->spinBox_HandleIn);
        const QSignalBlocker out(ui->spinBox_HandleOut);
        ui->spinBox_HandleIn->setValue(state->defaultInHandle);
        ui->spinBox_HandleOut->setValue(state->defaultOutHandle);
    }
    const int colourSpace = ui->comboBox_defaultEXRColourSpace->findText(
        QString::fromStdString(state->defaultExrColourSpace));
    // findText gives -1 for a name that is not in the list. The box then keeps its present entry,
    // and the stored name is left as it is.
    if (colourSpace >= 0) {
        setIndex(ui->comboBox_defaultEXRColourSpace, colourSpace);
    }
    setIndex(ui->comboBox_imageFilter, state->imageFilter);
    setIndex(ui->comboBox_ColorBufferPrecision, state->colorBufferPrecision);
    setChecked(ui->checkBox_SoftwareYUVtoRGB, state->softwareYUVtoRGB);

    setIndex(ui->comboBox_AudioWaveform, state->audioOnlyImageType);
    QRadioButton* radios[] = {
        ui->radioButtonFileSequenceAudioNone, ui->radioButtonFileSequenceAudioBaseName,
        ui->radioButtonFileSequenceAudioFileName, ui->radioButtonFileSequenceAudioDirectory};
    for (int k = 0; k < 4; ++k) {
        // The order of the array must match the numbers 0 to 3 written by the four slots at the
        // end. A stored value outside that range ticks no button here.
        if (k == state->fileSequenceAudio) {
            setChecked(radios[k], true);
        }
    }
    {
        const QSignalBlocker name(ui->lineEditFileSequenceAudioFileName);
        const QSignalBlocker folder(ui->lineEditFileSequenceAudioDirectory);
        ui->lineEditFileSequenceAudioFileName->setText(
            QString::fromStdString(state->fileSequenceAudioFileName));
        ui->lineEditFileSequenceAudioDirectory->setText(
            QString::fromStdString(state->fileSequenceAudioDirectory));
    }
}

// General.

void PreferencesDialog::on_checkBox_makeNewMediaActive_stateChanged(int state) {
    GetApplicationState()->makeNewMediaActive = ticked(state);
}

void PreferencesDialog::on_checkBox_updatePlaylistThumbnails_stateChanged(int state) {
    GetApplicationState()->updatePlaylistThumbnails = ticked(state);
}

void PreferencesDialog::on_checkBox_closeConfimation_stateChanged(int state) {
    GetApplicationState()->showCloseConfirmation = ticked(state);
}

void PreferencesDialog::on_comboBox_PlaylistFilterType_currentIndexChanged(int index) {
    GetApplicationState()->playlistFilterType = index;
}

void PreferencesDialog::on_checkBox_native_colour_picker_stateChanged(int state) {
    GetApplicationState()->useNativeColourAndFilePicker = ticked(state);
    UpdateUI();
    showRestartMessage();
}

void PreferencesDialog::on_checkBoxReadtimecodeFromFile_stateChanged(int state) {
    GetApplicationState()->readTimeCodeFromFile = ticked(state);
    UpdateUI();
    // The setting decides where the shown timecode comes from, so the current frame is displayed
    // again without waiting for the next one.
    refreshFrameDisplays();
}

void PreferencesDialog::on_comboBox_preferredNotesUI_currentIndexChanged(int index) {
    GetApplicationState()->preferredNoteUI = index;
    if (MainWindow* window = getMainWindow()) {
        // The note interface is set up for the new choice before the sidebar is refreshed.
        window->SetupPreferredNoteUI();
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->UpdateUserInterface();
        }
    }
}

void PreferencesDialog::on_comboBox_frameCountFirstFrame_currentIndexChanged(int index) {
    // The index itself is the stored value, and the same number goes to the session below.
    GetApplicationState()->frameCountFirstFrame = index;
    refreshFrameDisplays();
    if (vexaSessionActive()) {
        GetVexa()->SendFrameCountStartFrame(index);
    }
    // The time units model can be missing; if it is there, it is updated after the new first frame
    // has been stored.
    if (auto model = GetVlrController()->GetTimeUnitsModel()) {
        model->updateTimeUnits();
    }
}

void PreferencesDialog::on_comboBox_screenMessageTimeout_currentIndexChanged(int index) {
    // Entry 0 stores 0 and later entries store one more than their index, so entry 1 stores 2 and
    // entry 4 stores 5. The value 1 is never written.
    GetApplicationState()->onScreenMesssageTimeout = 0 == index ? 0 : index + 1;
}

void PreferencesDialog::on_comboBox_numberedFrameAdditionStyle_currentIndexChanged(int index) {
    // The first entry stores 9 digits and the other stores 0; updateGeneralAndTimeline looks only
    // for the 9 when it reads this back.
    GetApplicationState()->maxNumberFileNameDigits = 0 == index ? 9 : 0;
}

void PreferencesDialog::on_comboBox_lineRenerStyle_currentIndexChanged(int index) {
    GetApplicationState()->lineType = index;
    redrawStrokes();
}

void PreferencesDialog::on_horizontalSlider_penPressure_valueChanged(int value) {
    // From percent to a factor: 75 becomes 0.75. The strokes are redrawn at every step of the
    // slider.
    GetApplicationState()->penPressureModifier = static_cast<float>(value) / 100.0f;
    redrawStrokes();
}

void PreferencesDialog::on_spinBox_thumbnailFrame_valueChanged(int value) {
    GetApplicationState()->thumbnailFrameIndex = value;
}

void PreferencesDialog::on_spinBox_maxFolderDepth_valueChanged(int value) {
    GetApplicationState()->folderRecursionMaxDepth = value;
}

void PreferencesDialog::on_checkBoxConnectInChina_stateChanged(int state) {
    GetApplicationState()->connectInChina = ticked(state);
    UpdateUI();
}

void PreferencesDialog::on_checkBox_showKorvalaLoginOnStartUp_stateChanged(int state) {
    GetApplicationState()->showKorvalaLoginOnStartUp = ticked(state);
}

// Timeline.

void PreferencesDialog::pushTimelineSettings(bool visibility) {
    if (MainWindow* window = getMainWindow()) {
        window->updateTimelineWidgetSettings();
        // Asked for by the slots whose setting can also affect whether the timeline is shown,
        // which are full screen and thumbnails. Style, scrolling and thumbnail size need only the
        // settings call.
        if (visibility) {
            window->updateTimelineWidgetVisibility();
        }
    }
}

void PreferencesDialog::on_checkBox_VisualTimelineEnable_stateChanged(int state) {
    GetApplicationState()->visualTimelineShow = ticked(state);
    UpdateUI();
    if (MainWindow* window = getMainWindow()) {
        // Switching the timeline on or off changes its visibility alone, so this does not go
        // through pushTimelineSettings.
        window->updateTimelineWidgetVisibility();
    }
}

void PreferencesDialog::on_comboBox_VisualTimelineStyle_activated(int index) {
    // activated comes only from the user, so filling the box from the state does not push the
    // settings again.
    GetApplicationState()->visualTimelineStyle = index;
    pushTimelineSettings(false);
}

void PreferencesDialog::on_checkBox_VisualTimelineShowInFullscreen_stateChanged(int state) {
    GetApplicationState()->visualTimelineShowFullscreen = ticked(state);
    pushTimelineSettings(true);
}

void PreferencesDialog::on_checkBox_VisualTimelineScrollToCurrentFrame_stateChanged(int state) {
    GetApplicationState()->visualTimelineScrollToCurrentFrame = ticked(state);
    pushTimelineSettings(false);
}

void PreferencesDialog::on_checkBox_VisualTimelineShowThumbnails_stateChanged(int state) {
    GetApplicationState()->visualTimelineShowThumbnail = ticked(state);
    pushTimelineSettings(true);
}

void PreferencesDialog::on_comboBox_VisualTimelineThumbnailSize_activated(int index) {
    GetApplicationState()->visualTimelineThumbnailSize = index;
    pushTimelineSettings(false);
}

void PreferencesDialog::on_checkBox_minimalTimelineShowThumbnails_stateChanged(int state) {
    GetApplicationState()->minimalTimelineShowThumbnail = ticked(state);
}

void PreferencesDialog::on_comboBox_minimalTimelineThumbnailSize_currentIndexChanged(int index) {
    // Only stored: unlike the slots of the visual timeline, this one tells no window.
    GetApplicationState()->minimalTimelineThumbnailSize = index;
}

void PreferencesDialog::on_comboBox_fullScreenControlsDuration_currentIndexChanged(int index) {
    // The inverse of the fill: entry 0 stores 1 and entry 4 stores 5.
    GetApplicationState()->fullscreenControlTime = index + 1;
}

void PreferencesDialog::on_checkBox_enableScrubPreviewFrames_stateChanged(int state) {
    GetApplicationState()->enableScrubPreviewFrames = ticked(state);
}

// Playback and graphics.

void PreferencesDialog::on_checkBox_DisableHighDPI_stateChanged(int state) {
    GetApplicationState()->disableHighDPI = ticked(state);
    showRestartMessage();
}

void PreferencesDialog::on_checkBox_showAnnotationsDuringPlayback_stateChanged(int state) {
    GetApplicationState()->enableDrawingsWhilstPlaying = ticked(state);
}

void PreferencesDialog::on_checkBox_ShowFPS_stateChanged(int state) {
    GetApplicationState()->showFPS = ticked(state);
    UpdateUI();
}

void PreferencesDialog::on_checkBox_enableVSync_stateChanged(int state) {
    GetApplicationState()->enableVSync = ticked(state);
    showRestartMessage();
}

void PreferencesDialog::on_doubleSpinBox_ImageSequenceSpeed_valueChanged(double value) {
    GetApplicationState()->framePlaybackSequenceSpeed = value;
    UpdateUI();
}

void PreferencesDialog::on_checkBox_renderCheckerboard_stateChanged(int state) {
    ApplicationState* settings = GetApplicationState();
    settings->renderBackgroundCheckerBoard = ticked(state);
    // This slot does not call UpdateUI, so it applies the rule from updatePlaybackAndAudio itself:
    // the size can be chosen only while the checkerboard is on.
    ui->label_CheckboardSize->setEnabled(settings->renderBackgroundCheckerBoard);
    ui->combo_CheckboardSize->setEnabled(settings->renderBackgroundCheckerBoard);
    GetApplicationController()->UpdateCheckerboardMenuItem();
    if (vexaSessionActive()) {
        // The message carries both the switch and the grid size, so each of the two slots sends
        // its new value along with the other one as stored.
        GetVexa()->SendCheckerBoard(settings->renderBackgroundCheckerBoard,
                                    settings->checkerBoardGridSize);
    }
}

void PreferencesDialog::on_combo_CheckboardSize_currentIndexChanged(int index) {
    ApplicationState* settings = GetApplicationState();
    settings->checkerBoardGridSize = index;
    if (vexaSessionActive()) {
        GetVexa()->SendCheckerBoard(settings->renderBackgroundCheckerBoard, index);
    }
}

void PreferencesDialog::on_spinBox_HandleIn_valueChanged(int value) {
    GetApplicationState()->defaultInHandle = value;
    UpdateUI();
}

void PreferencesDialog::on_spinBox_HandleOut_valueChanged(int value) {
    GetApplicationState()->defaultOutHandle = value;
    UpdateUI();
}

void PreferencesDialog::on_comboBox_defaultEXRColourSpace_activated(int index) {
    ApplicationState* settings = GetApplicationState();
    // Stored by name rather than by index, so the setting still fits if the list gets another
    // order; the fill method looks the name up again.
    settings->defaultExrColourSpace =
        ui->comboBox_defaultEXRColourSpace->itemText(index).toStdString();
    // The only slot on these pages that saves the preferences itself; the others just change the
    // state in memory.
    settings->SavePreferences();
}

void PreferencesDialog::on_comboBox_imageFilter_activated(int index) {
    GetApplicationState()->imageFilter = index;
    // The filter is stored even when there is no view controller; if there is one, it is told at
    // once.
    if (ViewController::instance) {
        ViewController::instance->ViewUpdated(false);
    }
}

void PreferencesDialog::on_comboBox_ColorBufferPrecision_currentIndexChanged(int index) {
    GetApplicationState()->colorBufferPrecision = index;
    if (MainWindow* window = getMainWindow()) {
        emit window->updateUINow();
    }
}

void PreferencesDialog::on_checkBox_SoftwareYUVtoRGB_stateChanged(int state) {
    GetApplicationState()->softwareYUVtoRGB = ticked(state);
    if (MainWindow* window = getMainWindow()) {
        emit window->updateUINow();
    }
}

void PreferencesDialog::on_checkBox_DisableScreenSaver_stateChanged(int state) {
    GetApplicationState()->disableScreenSaver = ticked(state);
    // Applied right away as well as stored, so the tick takes effect without a restart.
    DisableScreenSaveAndSleep(ticked(state));
}

void PreferencesDialog::on_comboBox_AVFoundation_currentIndexChanged(int index) {
    GetApplicationState()->useAVFoundation = index;
}

// Audio.

void PreferencesDialog::on_comboBox_AudioWaveform_activated(int index) {
    GetApplicationState()->audioOnlyImageType = index;
    PlaylistController* playlist = GetPlaylistController();
    // Taken before the order is read and released after the views have been told, so the positions
    // used in the loop belong to the movies being changed. There is no guard object: a return
    // added in between has to unlock.
    playlist->Lock();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    for (std::size_t position = 0; position < order.size(); ++position) {
        Movie* movie = playlist->GetMoviePlaylistPosition(static_cast<int>(position));
        // Movies that are not audio only keep their thumbnail. The index check guards the access
        // to waveformImages below, where only 0 and 1 are used; any other index is stored in the
        // state but changes no movie.
        if (!movie->audioOnly || index < 0 || index > 1) {
            continue;
        }
        movie->thumbnail = movie->waveformImages[index];
        // The cached thumbnails and the icon come from the previous image. They are emptied so
        // that the old waveform is not shown again beside the new one.
        movie->cachedThumbnails.clear();
        movie->thumbnailIcon = QIcon();
    }
    if (MainWindow* window = getMainWindow()) {
        // The playlist dialog and the compare dialog may each be missing, so each is checked
        // before its signal is sent.
        if (window->playListDialog) {
            emit window->playListDialog->updateUINow();
        }
        if (CompareDialog* compare = window->compareDialog.made()) {
            emit compare->updateUINow();
        }
    }
    playlist->UnLock();
}

void PreferencesDialog::on_radioButtonFileSequenceAudioNone_toggled(bool on) {
    // toggled also comes from the button that loses its tick. Reacting only to the one switched on
    // keeps the result independent of the order in which the two signals arrive.
    if (on) {
        GetApplicationState()->fileSequenceAudio = 0;
    }
}

void PreferencesDialog::on_radioButtonFileSequenceAudioBaseName_toggled(bool on) {
    if (on) {
        GetApplicationState()->fileSequenceAudio = 1;
    }
}

void PreferencesDialog::on_radioButtonFileSequenceAudioFileName_toggled(bool on) {
    if (on) {
        GetApplicationState()->fileSequenceAudio = 2;
    }
}

void PreferencesDialog::on_radioButtonFileSequenceAudioDirectory_toggled(bool on) {
    if (on) {
        GetApplicationState()->fileSequenceAudio = 3;
    }
}

void PreferencesDialog::on_lineEditFileSequenceAudioFileName_textChanged(const QString& text) {
    // Stored at every change of the text, so half-typed names pass through the state; nothing here
    // checks that such a file exists.
    GetApplicationState()->fileSequenceAudioFileName = text.toStdString();
}

void PreferencesDialog::on_lineEditFileSequenceAudioDirectory_textChanged(const QString& text) {
    GetApplicationState()->fileSequenceAudioDirectory = text.toStdString();
}
