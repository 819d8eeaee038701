/*
 * Keeps the main window in step with the media, the playlist and the session. A refresh first
 * records what is playing, for the test that decides on idle redraws, then updateUI copies current
 * values into the widgets. It ends by taking a snapshot of the media's state, which free functions
 * turn into either the viewer or start panel texts. Menu and permission states are worked out
 * separately in UpdateMenuItems, which updateUI calls when a sequence moves to another member.
 * Movies are looked up under the playlist's recursive mutex, since these steps can nest.
 */
#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/mediainformationdialog.h"
#include "app/dialogs/splashscreen.h"
#include "app/dialogs/timecodedialog.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianeighbours.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/output/audiochannelsdialog.h"
#include "app/output/audiosyncdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlistneighbours.h"
#include "app/playlist/sequencedialog.h"
#include "app/scripting/browserform.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/video360dialog.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourgluedialog.h"
#include "app/viewing/comparedialog.h"
#include "app/viewing/ghostingdialog.h"
#include "app/viewing/maskingdialog.h"

#include <engine/qt/Tick.h>
#include <engine/qtwidget/TimelineWidget.h>

#include "ui_mainwindow.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>

namespace {

// The largest 32-bit unsigned value marks "no current item". It is not a usable playlist id, so it
// is tested before a movie is looked up.
constexpr unsigned int NoItem = 4294967295U;

//! A role of the asset service's signed-in user (upload, versions).
bool assetServiceUserHasRole(const char* role) {
    return MireloInstance()->hasUserRole(role);
}

} // namespace

// Works from the snapshot alone, without touching widgets or controllers. The tests run from the
// general to the particular: media to show, then an empty playlist, then the reason why the
// current item has no picture.
StartPanelTexts startPanelTexts(const StartPanelState& state) {
    StartPanelTexts out;
    if (state.itemsExist && state.hasMedia) {
        out.showViewer = true;
        return out;
    }
    if (!state.itemsExist) {
        if (state.inSession) {
            out.background = QCoreApplication::translate("MainWindow", "Your session key is ") +
                             QString::fromStdString(state.sessionKey).toUpper();
            out.instruction = QCoreApplication::translate(
                "MainWindow",
                "Give this key to whomever you would like to join this sync session.\nIf "
                "you require this key later, it is available at the bottom of this window.");
        } else {
            out.background = QCoreApplication::translate(
                "MainWindow", "Open a saved session or add media to start playing");
        }
        return out;
    }
    // The start-panel tests: no media is open here.
    // An item known by its hash, or one found by its name, can be located.
    const bool known = !state.downloading && (state.shortHash || state.locatableByName);
    // A failed load counts as an invalid file only for an item that could be located. Without a
    // hash or a usable name, a current item that failed falls through to "Media could not be
    // loaded".
    const bool invalidFile = known && state.loadFailed;
    // The first match wins, so the order of these branches is their priority. A failed sequence
    // that is encrypted reads "Encrypted File" even if members are missing, and one whose files
    // are still arriving is not yet called invalid.
    if (state.downloading) {
        out.background = QCoreApplication::translate("MainWindow", "\nDownloading: %1%")
                             .arg(state.transferPercentage);
    } else if (invalidFile && state.encrypted) {
        out.background = QCoreApplication::translate("MainWindow", "Encrypted File");
    } else if (state.sequenceDownloading) {
        out.background =
            QCoreApplication::translate("MainWindow", "Downloading files for this sequence.");
    } else if (invalidFile && state.sequenceItem && !state.allSequenceMembers) {
        out.background = QCoreApplication::translate(
            "MainWindow", "Invalid sequence file, missing sequence member.");
    } else if (invalidFile) {
        out.background = QCoreApplication::translate("MainWindow", "Invalid File");
        // The back end's reason, under it.
        out.instruction = state.loadFailedReason;
    } else if (known && state.currentItem) {
        // A known item whose load failed was caught above, so this text appears only when no
        // failure has been recorded.
        out.background = QCoreApplication::translate(
            "MainWindow", "This movie is unlocated, click here to locate");
    } else if (!state.currentItem) {
        out.background = QCoreApplication::translate("MainWindow", "Add media to start playing");
    } else {
        out.background = QCoreApplication::translate("MainWindow", "Media could not be loaded");
    }
    return out;
}

// Outside full screen exactly one of the two strips is shown. In full screen the container stays
// hidden and the timeline widget needs both of its settings, so with a PDF or the start panel
// neither appears.
TimelineStripVisibility timelineStripVisibility(bool pdfMedia, bool startPanelShown,
                                                bool fullScreen, bool visualTimelineShow,
                                                bool visualTimelineShowFullscreen) {
    TimelineStripVisibility out;
    if (pdfMedia || startPanelShown) {
        out.containerAndSlider = !fullScreen;
        out.timelineWidget = false;
    } else if (fullScreen) {
        out.containerAndSlider = false;
        out.timelineWidget = visualTimelineShow && visualTimelineShowFullscreen;
    } else {
        out.containerAndSlider = !visualTimelineShow;
        out.timelineWidget = visualTimelineShow;
    }
    return out;
}

// Builds the call with the id as a quoted and escaped argument, so a quote or backslash in the id
// cannot end the string early. An id of a"b gives playlistChange("a\"b").
std::string playlistChangeScript(const std::string& versionId) {
    // A one-element JSON array gives the id as a JSON string literal between its brackets.
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(versionId)}).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: ["x"] has five characters, and the three from index 1 are "x"
    // with its quotes.
    QByteArray literal = array.mid(1, array.size() - 2);
    // Inside a page a closing tag or a line separator must not end the script either.
    literal.replace("<", "\\u003c").replace(">", "\\u003e");
    // These byte sequences are U+2028 and U+2029 in UTF-8, which compact JSON leaves unescaped. As
    // the replacements are string escapes, the page still receives the original id.
    literal.replace("\xE2\x80\xA8", "\\u2028").replace("\xE2\x80\xA9", "\\u2029");
    return "playlistChange(" + literal.toStdString() + ")";
}

// Gives 1 for any page other than the start panel and 0 for the start panel, or when the stack
// does not exist yet.
int MainWindow::getRenderTarget() const {
    return viewerStack && viewerStack->currentWidget() != splashScreen ? 1 : 0;
}

// Target 1 shows the viewer and any other value the start panel. Asking for the page already shown
// returns early, which lets updateUI call this on each pass.
void MainWindow::setRenderTarget(int target) {
    if (!viewerStack) {
        return;
    }
    if (1 == target) {
        QWidget* viewer = GetViewController()->GetRenderTargetWidget();
        // A show already waiting for its turn counts as done, so repeated calls during a script
        // queue it once.
        if (viewerStack->currentWidget() == viewer || _viewerShowAfterRun) {
            return;
        }
        // A script's run holds the event loop for its whole length, and the viewer's show (its
        // window made and mapped, then its resize and first draw) would follow with no wait for
        // input between: it waits for a turn after it.
        if (playlistneighbours::GatheredRefreshes::active()) {
            _viewerShowAfterRun = true;
            playlistneighbours::GatheredRefreshes::inATurnOfItsOwn(this, [this] {
                // The flag is tested again when the turn comes, because a switch to the start
                // panel in the meantime clears it and so cancels the show.
                if (_viewerShowAfterRun) {
                    // Must be cleared before the call below, whose early return would otherwise
                    // take the show as still waiting and leave the viewer hidden.
                    _viewerShowAfterRun = false;
                    setRenderTarget(1);
                }
            });
            return;
        }
        viewerStack->setCurrentWidget(viewer);
        // Resizing to an unchanged size sends no resize event. Going one pixel narrower first
        // makes the second call a real change: 1279 by 720, then 1280 by 720 for a stack of that
        // size.
        viewer->resize(viewerStack->width() - 1, viewerStack->height());
        viewer->resize(viewerStack->size());
    } else {
        // Cancels a waiting viewer show. This has to come before the early return, since the start
        // panel is still the current page while such a show waits.
        _viewerShowAfterRun = false;
        if (viewerStack->currentWidget() == splashScreen) {
            return;
        }
        viewerStack->setCurrentWidget(splashScreen);
        splashScreen->activateWindow();
    }
    // Reached only after the page was switched, since the strips depend on whether the start panel
    // is shown.
    updateTimelineWidgetVisibility();
}

void MainWindow::showViewerForCommandLine() {
    // While this is set, updateUI still writes the start panel's texts but does not switch to the
    // panel, so the viewer stays up before any media is open.
    _viewerAwaitsCommandLine = true;
    setRenderTarget(1);
}

void MainWindow::runOrvaneJavaScriptOnAllBrowsers(std::string script) {
    for (int view = 0; view < 3; ++view) {
        runJavaScriptOnBrowser(view, script);
    }
}

void MainWindow::on_actionRefresh_Views_triggered() {
    // UpdateMenuItems enables the menu entry on the same sign-in flag, and the test here also
    // covers a trigger that arrives by another way.
    if (!orvaneDialog->signInValidated) {
        return;
    }
    for (size_t view = 0; view < 3; ++view) {
        // A view whose form does not exist is skipped.
        if (BrowserForm* form = browserForms[view].get()) {
            form->Reload();
        }
    }
}

// True for the state in which a click on the start panel should look for the file: a current item
// without media that has a hash or a usable name, is not downloading and has not failed to load.
bool startPanelAsksForTheFile(const StartPanelState& state) {
    return state.itemsExist && !state.hasMedia && state.currentItem && !state.downloading &&
           (state.shortHash || state.locatableByName) && !state.loadFailed;
}

bool MainWindow::ShowUnlocateWithClickToLocateMessage() {
    return startPanelAsksForTheFile(currentStartPanelState());
}

void MainWindow::startPanelReleased() {
    // The state is read afresh at the click, not remembered from the last refresh, so a click does
    // nothing if the item has since opened or failed.
    if (ShowUnlocateWithClickToLocateMessage()) {
        locateCurrentMovie();
    }
}

// Gathers in one place what the start panel's decisions need, so the texts and the click test work
// from the same fields.
StartPanelState MainWindow::currentStartPanelState() {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    StartPanelState state;
    state.itemsExist = !playlist->GetPlaylistOrder().empty();
    state.hasMedia = media->HasMedia();
    // A download counts only while there is no media. An item that can already be shown is not
    // reported as downloading.
    state.downloading = !state.hasMedia && media->IsDownloading();
    state.transferPercentage = media->GetTransferPercentage();
    state.shortHash = !media->GetShortHashCurrentMedia().empty();
    state.loadFailed = media->loadFailed;
    state.loadFailedReason = QString::fromStdString(media->loadFailedReason);
    const unsigned int id = media->currentMovieId;
    // Held until the return, so the movie pointer stays usable while its fields are read, as long
    // as other code changes the playlist under the same mutex.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    // The id can outlast its item, so it is checked against the playlist as well as against
    // NoItem. If either test fails, the movie's fields keep the defaults of StartPanelState.
    state.currentItem = NoItem != id && playlist->MovieIndexIsValid(id);
    if (state.currentItem) {
        Movie* movie = playlist->GetMovie(id);
        state.encrypted = 1 == movie->encryptionStatus;
        state.locatableByName = movie->LocatableByName();
        state.sequenceItem = movie->IsSequence();
        state.sequenceDownloading = movie->ShotgunSequenceIsDownloading() ||
                                    (state.sequenceItem && movie->SequenceIsDownloading());
        // A single item counts as complete, since it has no members that could be missing.
        state.allSequenceMembers = !state.sequenceItem || movie->HasAllSequenceMembers();
    }
    state.inSession = GetVexa()->inSession;
    state.sessionKey = GetVexaController()->GetSessionKeyString();
    return state;
}

void MainWindow::stopRefresh() {
    vl::qt::removeTick(refreshTickId);
    // Zero stands for no tick registered.
    refreshTickId = 0;
}

void MainWindow::refresh() {
    if (closing) {
        return;
    }
    ViewController* view = GetViewController();
    // One time value serves both the observation and the redraw test below, so the two cannot
    // disagree about how long ago a change was.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    {
        MediaController* media = GetMediaController();
        RestingRefresh::Watched watched;
        watched.frame = media->GetCurrentFrame();
        watched.frames = media->GetNumberOfFrames();
        watched.item = media->currentMovieId;
        watched.playing = media->IsMediaPlaying();
        watched.hasMedia = media->HasMedia();
        watched.compareB = nullptr != GetCompareController()->compareMedia;
        watched.in = media->GetInPoint();
        watched.out = media->GetOutPoint();
        watched.viewerChange = view->GetLastChangeTimer();
        watched.annotations = GetDisplayStore()->EntryCount();
        // Has to precede updateUI, whose idle repaint asks restingRefresh whether anything changed
        // lately. Observed afterwards, a change would be noticed one pass late there.
        restingRefresh.observe(watched, now);
    }
    updateUI();
    // A viewer that nothing else redraws is rendered again half a second after its last frame,
    // while something changed in the last seconds.
    if (1 == getRenderTarget() && !view->DisplayLinkRunning() &&
        restingRefresh.due(now, view->GetLastRenderTimer(), 500)) {
        // Runs after updateUI, so the page tested is the one chosen in this pass. The render
        // target can be null and is then skipped.
        if (GLWidget* viewer = view->GetRenderTarget()) {
            viewer->RenderFrame();
        }
    }
}

void MainWindow::updateUI() {
    if (uiRefreshStopped) {
        return;
    }
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    const int frame = media->GetCurrentFrame();
    const int frames = media->GetNumberOfFrames();

    // The upload button: for users of the asset service who may upload.
    ui->toolButton_upload->setVisible(assetServiceUserHasRole("web_can_upload"));

    // The current item: its versions and the version the tracking service's pages show.
    const unsigned int id = media->currentMovieId;
    // Stays empty without a current item or when the item has no version. The info and notes
    // buttons are hidden at the end in that case.
    std::string versionId;
    if (NoItem == id) {
        ui->toolButton_versions->setEnabled(false);
        // Forgetting the member makes the next sequence shown count as a change, even if it starts
        // with the same member as before.
        lastSequenceMemberId = -1;
    } else {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(id);
        QMenu* versions = ui->toolButton_versions->menu();
        // The button needs an asset of the service, a user allowed to see versions and at least
        // two menu entries, as a single version offers no choice.
        ui->toolButton_versions->setEnabled(!movie->mireloAssetId.empty() && movie->IsMirelo() &&
                                            assetServiceUserHasRole("web_can_view_versions") &&
                                            versions && versions->actions().size() >= 2);
        if (!movie->IsSequence()) {
            versionId = movie->orvaneAssetVersionId;
            lastSequenceMemberId = -1;
        } else {
            // Filled in by the call below, which maps the sequence's frame to the member playing
            // there and to the frame within it.
            unsigned int member = NoItem;
            int memberFrame = 0;
            media->SeqeunceFrameToSourceMovieAndFrame(frame, member, memberFrame);
            versionId = playlist->GetMovie(member)->orvaneAssetVersionId;
            // The notes, the pages and the menus follow a change of member, not each frame. If
            // item 4 covers frames 0 to 99 and item 5 starts at 100, playing across the cut
            // updates them once, at 100.
            if (static_cast<int>(member) != lastSequenceMemberId) {
                if (medianeighbours::NotesWindowVisible()) {
                    medianeighbours::UpdateNotesWindow();
                }
                if (medianeighbours::SidebarNotesVisible()) {
                    medianeighbours::UpdateSidebar();
                }
                runOrvaneJavaScriptOnAllBrowsers(playlistChangeScript(versionId));
                // This locks the playlist mutex again while it is held here, which works only
                // because the mutex is recursive.
                UpdateMenuItems();
            }
            lastSequenceMemberId = static_cast<int>(member);
        }
    }

    // The sync button.
    VexaController* session = GetVexaController();
    const bool connected = session->IsConnected();
    ui->toolButtonCopyKeyToClipboard->setText(
        connected ? QString::fromStdString(session->GetSessionKeyString()).toUpper()
                  : tr("START SYNC"));
    // The icon is set only when it changes: setting an icon repaints the button, and the
    // button's repaint redraws the window.
    const QString syncIcon = GetGraphicForMode(connected ? ":/Resources/sync_connected.svg"
                                                         : ":/Resources/sync_join.svg");
    if (syncIcon != syncIconShown) {
        ui->toolButtonCopyKeyToClipboard->setIcon(QIcon(syncIcon));
        syncIconShown = syncIcon;
    }

    // The time display.
    if (-1 == frame || -1 == frames) {
        // Setting the slider to 0 would otherwise emit valueChanged as if it had been moved. The
        // earlier blocking state is restored rather than cleared, so a block set elsewhere
        // survives.
        const bool blocked = ui->timelineSlider->blockSignals(true);
        ui->timelineSlider->setValue(0);
        ui->timelineSlider->blockSignals(blocked);
        const char* const placeholders[] = {"- / -", "--:--:--", "--:--:--:--", "- + -"};
        // A style outside 0 to 3 has no placeholder, and the text is then left as it is.
        if (state->timeCodeStyle >= 0 && state->timeCodeStyle <= 3) {
            ui->timeCodeToolButtonText->setText(placeholders[state->timeCodeStyle]);
        }
        // The next frame shown is told, also when it is the frame the display showed before
        // the placeholder (a session cleared and opened again on the same frame).
        frameChanged = true;
    } else if (frameChanged) {
        // Cleared once used, so the time text is rewritten once for a reported frame change and
        // not on each refresh.
        frameChanged = false;
        ui->timeCodeToolButtonText->setText(media->GetFrameTimeString());
        // The inspector window shows the speed when it is opened; until it is made, the side
        // panel's inspector, which it also refreshes, is refreshed here.
        if (MovieInspectorDialog* inspector = movieInspectorDialog.made()) {
            inspector->updatePlaySpeed();
        } else if (Sidebar* panel = getSidebar(); panel && panel->IsInspectorVisible()) {
            panel->UpdatePlaySpeedActual();
        }
    } else if (!media->IsMediaPlaying()) {
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        // While paused, the timeline is repainted at most about four times a second, and only as
        // long as restingRefresh still sees a recent change.
        if (restingRefresh.due(now, lastIdleRepaintTime, 250)) {
            ui->timelineSlider->update();
            ui->timelineContainer->update();
            lastIdleRepaintTime = now;
        }
    }

    // The frame markers: the annotated frames in the media's own numbering.
    std::vector<int> markers;
    // Without open media the list stays empty, and passing it on below removes the previous item's
    // markers.
    if (MediaBase* back = media->currentMedia) {
        markers = GetDisplayStore()->GetAnnotatedFramesOnMovie(id, false, true);
        const int start = back->Media_GetGlobalStartFrame();
        for (int& marker : markers) {
            // Adds the media's first frame number: an annotation on frame 10 of media starting at
            // 1001 is marked at 1011.
            marker += start;
        }
    }
    if (timelineWidget) {
        timelineWidget->setFrameMarkers(markers);
    }

    setWindowTitle(media->GetCurrentMovieName());

    // The play button shows pause while playing; its icon changes only with the state.
    const bool playing = media->IsMediaPlaying();
    if (playing && !playIconShowsPause) {
        ui->playButton->setIcon(pauseIcon);
        playIconShowsPause = true;
    } else if (!playing && playIconShowsPause) {
        ui->playButton->setIcon(playIcon);
        playIconShowsPause = false;
    }

    // The viewer, or the start panel with what keeps the media from being shown.
    StartPanelTexts texts = startPanelTexts(currentStartPanelState());
    if (texts.showViewer) {
        setRenderTarget(1);
    } else {
        // The texts are set before the switch, so the panel does not come up with those of an
        // earlier state.
        splashScreen->setBackgroundText(texts.background);
        splashScreen->setInstuctionText(texts.instruction);
        if (!_viewerAwaitsCommandLine) {
            setRenderTarget(0);
        }
    }

    ui->playlistComboBox->hide();
    ui->toolButtonOrvaneInfo->setVisible(!versionId.empty());
    ui->toolButtonOrvaneNotes->setVisible(!versionId.empty());
    ui->selectColourToolButton->repaintIfChanged();
}

// Works out from the session role, the guest permissions and the current item what may be used and
// what is ticked. It does not poll, so it has to be called after one of these changes.
void MainWindow::UpdateMenuItems() {
    // The list of actions and their needs is built on the first call and reused afterwards.
    if (actionContextList.empty()) {
        BuildActionContextList();
    }
    QMenu* sessionMenu = ui->menuBar->findChild<QMenu*>("menuSession");
    if (!sessionMenu) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    Vexa* vexa = GetVexa();
    const bool inSession = vexa->inSession;
    const bool host = vexa->owner;

    // The guest permissions are the host's to give.
    const std::pair<const char*, bool> permissions[] = {
        {"actionGuests_can_control", state->GuestCanControl()},
        {"actionGuests_can_control_volume", state->GuestCanControlVolume()},
        {"actionGuests_can_export_encrypted_media", state->GuestCanExportEncrpytedMedia()}};
    // They live in the internal session menu, not in "Session".
    for (const auto& [name, allowed] : permissions) {
        if (QAction* action = menuAction(name)) {
            // Outside a session the permissions can be set in advance, and within one only by the
            // host. The tick is set either way, so a guest can still see what is allowed.
            action->setEnabled(!inSession || host);
            action->setChecked(allowed);
        }
    }
    if (QAction* owner = menuAction("actionBecomeSessionOwner")) {
        // Only a guest in a session can take over ownership. The host already has it.
        owner->setEnabled(inSession && !host);
    }
    if (QAction* checkerboard = menuAction("actionCheckerboard")) {
        checkerboard->setChecked(state->renderBackgroundCheckerBoard);
    }

    // Someone outside a session or hosting one may do everything. A guest needs the matching
    // permission, and control and volume are granted separately.
    const bool mayControl = !inSession || host || state->GuestCanControl();
    const bool mayChangeVolume = !inSession || host || state->GuestCanControlVolume();
    if (timelineWidget) {
        // The options are read, changed in one field and written back, so the timeline's other
        // settings are kept.
        vl::timelineui::ItemOptions options = timelineWidget->itemOptions();
        options.inputEnabled = mayControl;
        timelineWidget->setItemOptions(options);
    }
    ui->toolButtonVolume->setEnabled(mayChangeVolume);
    ui->loopButton->setEnabled(mayControl);

    // This emits the playlist dialog's own signal, leaving the update to whatever is connected to
    // it.
    emit playListDialog->updateUINow();
    // The service browsers not made yet are brought up to date when they are made.
    if (shotgunBrowserWindow.made()) {
        shotgunBrowserWindow->updateUserInterface();
        orvaneBrowserDialog->updateUserInterface();
    }

    // Integrations entries with nothing to act on yet: the views to refresh come with the
    // tracking service's sign-in (never before its settings window is made), the Flow logout
    // with a Flow session, and the image-sequence publish has no command.
    ui->actionRefresh_Views->setEnabled(orvaneDialog.made() && orvaneDialog->signInValidated);
    ui->actionLogout->setEnabled(ShotgunInstance()->HasSession());
    ui->actionPublish_mirelo_image_sequence->setEnabled(false);

    // The current item's flags, from the member shown when it is a sequence.
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int id = media->currentMovieId;
    const bool itemCurrent = NoItem != id;
    bool premultiplied = false;
    bool flipped = false;
    bool flopped = false;
    bool sequence = false;
    {
        // Limited to this block: the flags are copied out, so the menu actions below are changed
        // without holding the playlist.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (itemCurrent) {
            Movie* movie = playlist->GetMovie(id);
            premultiplied = movie->premultiplied;
            sequence = movie->IsSequence();
            // In a sequence, flip and flop come from the member at the current frame, while the
            // premultiplied flag above is the sequence item's own.
            Movie* shown =
                sequence ? media->SequenceFrameToSourceMovie(media->GetCurrentFrame()) : movie;
            flipped = shown->flipped;
            flopped = shown->flopped;
        }
    }

    for (const ActionContext& record : actionContextList) {
        QAction* action = menuAction(record.actionName);
        if (!action) {
            continue;
        }
        // Each need disables the action only if the record asks for it. An action that needs media
        // is off without a current item, and one with neither need stays on even for a guest
        // without control.
        bool enabled = (!record.needsControl || mayControl) && (!record.needsMedia || itemCurrent);
        if ("actionExport_OTIO_File" == record.actionName) {
            // Narrows the general rule further: this export also needs the current item to be a
            // sequence.
            enabled = enabled && sequence;
        }
        action->setEnabled(enabled);
        const std::pair<const char*, bool> checks[] = {{"actionPremultiplied", premultiplied},
                                                       {"actionFlip", flipped},
                                                       {"actionFlop", flopped}};
        for (const auto& [name, checked] : checks) {
            if (record.actionName == QLatin1String(name)) {
                // Only a checkable action can show a tick, so this comes before setChecked. The
                // tick follows the item even while the action is disabled.
                action->setCheckable(true);
                action->setChecked(checked);
            }
        }
    }

    // A guest without control keeps no editing dialog open (one not made yet is not open).
    if (!mayControl) {
        // made() gives null for a dialog that does not exist, so this test does not create one
        // just to close it.
        for (QDialog* dialog : std::initializer_list<QDialog*>{
                 colourGlueDialog.made(), timeCodeDialog.made(), audioChannelsDialog.made(),
                 audioSyncDialog.made(), maskingDialog.made(), ghostingDialog.made(),
                 compareDialog.made(), video360Dialog.made(), sequenceDialog.made()}) {
            if (dialog) {
                dialog->close();
            }
        }
        if (BrowserForm* filePicker = browserForms[0].get()) {
            filePicker->close();
        }
    }
}
