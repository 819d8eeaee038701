/*
 * Lays out, paints and handles the playback and annotation controls drawn over the viewer. Paint
 * works out each position afresh from the viewer size and control height, and the pointer handlers
 * then test the hit rectangles that the last paint left behind. Actions on the main window go
 * through the function hooks in `calls`, while playback, volume and drawing settings are also
 * reached through the controllers and the shared application state. Visibility rests on
 * controlsShown and hideAfter: pointer activity moves hideAfter forward, and the check made at the
 * start of Paint hides the controls and closes the menus once it has passed.
 */
#include "app/sidepanel/fullscreencontrols.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/session/vexa.h"
#include "app/sidepanel/fullscreencontrolelements.h"
#include "app/sidepanel/fullscreencontroltimeline.h"
#include "app/sidepanel/sidebar.h"
#include "app/sidepanel/timelinebar.h"
#include "app/viewer/viewcontroller.h"

#include <QDateTime>
#include <QPainter>
#include <QSinglePointEvent>

#include <cmath>

namespace {

constexpr int volumeMessageId = 4;
const QColor barColour(41, 41, 41, 196);
const QColor panelColour(55, 55, 55);
const QColor plateColour(71, 71, 71);

// The save and restore keep the caller's pen and brush unchanged by the fill.
void roundedFill(QPainter& painter, const QRectF& rect, const QColor& colour) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, 8, 8, Qt::AbsoluteSize);
    painter.restore();
}

FullScreenControls::MainWindowCalls mainWindowCalls() {
    FullScreenControls::MainWindowCalls calls;
    // Wraps a main window action as a hook without arguments. The window is looked up when the
    // hook runs, not when it is made, and without a window the hook does nothing.
    const auto with = [](auto member) {
        return [member] {
            if (MainWindow* window = getMainWindow()) {
                member(window);
            }
        };
    };
    calls.stepBack = with([](MainWindow* window) { window->on_stepBackButton_clicked(); });
    calls.stepForward = with([](MainWindow* window) { window->on_stepForwardButton_clicked(); });
    calls.showColourPicker = with([](MainWindow* window) { window->showColourPicker(); });
    calls.showComments = with([](MainWindow* window) {
        window->ShowSidebar(true);
        window->getSidebar()->SetSidebarView(2);
        if (window->playListDialog) {
            emit window->playListDialog->updateUINow();
        }
    });
    calls.toggleSidebar = with([](MainWindow* window) {
        window->ShowSidebar(!window->IsSidebarVisible());
        if (window->playListDialog) {
            emit window->playListDialog->updateUINow();
        }
    });
    calls.loop = with([](MainWindow* window) { window->LoopButtonClicked(); });
    calls.leaveFullScreen = with([](MainWindow* window) { window->on_fullscreenButton_clicked(); });
    // Hooks that take an argument or return a value cannot use `with`, so they make the same
    // window check themselves.
    calls.setVolume = [](int volume) {
        if (MainWindow* window = getMainWindow()) {
            window->SetVolumeForFullScreen(volume);
        }
    };
    calls.playbackSpeedChange = [](float speed) {
        if (MainWindow* window = getMainWindow()) {
            window->PlaybackSpeedChange(speed);
        }
    };
    calls.setActiveDrawingTool = [](int tool) {
        if (MainWindow* window = getMainWindow()) {
            window->setActiveDrawingTool(tool);
        }
    };
    calls.setupSubtitles = [](const QString& id) {
        if (MainWindow* window = getMainWindow()) {
            window->SetupSubtitles(id);
        }
    };
    // Without a main window the answer is false, and paintLeftGroup then leaves the approval
    // controls out.
    calls.showApproval = [] {
        MainWindow* window = getMainWindow();
        return window && window->ShowMireloApproval();
    };
    calls.updateApproval = [](int code) {
        if (MainWindow* window = getMainWindow()) {
            window->UpdateApprovalInMirelo(code);
        }
    };
    return calls;
}

} // namespace

FullScreenControls::FullScreenControls(QObject* parent)
    : QObject(parent)
    , calls(mainWindowCalls())
    , clock([] { return QDateTime::currentSecsSinceEpoch(); }) {
    timeline = new FullScreenControlTimeline();
    // Lets the timeline find out whether a pointer event falls in a menu, which only this class
    // knows. The lambda captures this, so the timeline must not outlive the object; the destructor
    // deletes it.
    timeline->pointerInMenu = [this](QSinglePointEvent* event) { return MouseEventInMenu(event); };
    // The bar's buttons are made at 0, 0 and get their real places when they are painted, so their
    // hit rectangles mean nothing before the first Paint.
    stepBackButton = new FullScreenControlButton(0, 0, 32, 32, ":/Resources/backwards.svg", "");
    playButton = new FullScreenControlButton(0, 0, 32, 32, ":/Resources/player_play.svg", "");
    stepForwardButton = new FullScreenControlButton(0, 0, 32, 32, ":/Resources/forward.svg", "");
    playBackground = new FullScreenControlImage(
        0, 0, 48, 48, ":/Resources/fullscreen_player_play_background.svg");
    loopButton = new FullScreenControlButton(0, 0, 24, 24, ":/Resources/player_loop.svg", "");
    speedButton =
        new FullScreenControlButton(0, 0, 24, 24, ":/Resources/player_playback_options.svg", "");
    // The empty path leaves this button without a pixmap, which is what allows its text to be
    // centred in paintLeftGroup.
    versionsButton = new FullScreenControlButton(0, 0, 24, 24, "", tr("v1"));
    subtitlesButton =
        new FullScreenControlButton(0, 0, 24, 24, ":/Resources/closed_caption.svg", "");
    sidePanelButton =
        new FullScreenControlButton(0, 0, 24, 24, ":/Resources/sidebar_right.svg", "");
    commentsButton = new FullScreenControlButton(0, 0, 24, 24, ":/Resources/comment.svg", "");
    fullScreenButton =
        new FullScreenControlButton(0, 0, 24, 24, ":/Resources/player_view_normal.svg", "");
    timeFormatButton =
        new FullScreenControlButton(0, 0, 24, 24, ":/Resources/player_time_format.svg", "");
    QString empty;
    timeText = new FullScreenControlText(0, 0, empty);
    approvalButton = new FullScreenControlButton(0, 0, 24, 24, ":/Resources/ra_approved.svg", "");
    approvalLabel = new FullScreenControlText(0, 0, empty);
    volumeButton = new FullScreenControlButton(0, 0, 24, 24, ":/Resources/volume_up.svg", "");
    menuCell = new FullScreenControlImage(0, 0, 40, 40, ":/Resources/annotation_brush.svg");
    toolButton = new FullScreenControlButton(0, 0, 24, 24, ":/Resources/annotation_brush.svg", "");
    colourButton = new FullScreenControlButton(0, 0, 24, 24, ":/Resources/laser.svg", "");
    lineSizeButton =
        new FullScreenControlButton(0, 0, 30, 30, ":/Resources/annotation_brushsize.svg", "");

    // Icons that change with the state are rendered once here; painting then only swaps pixmaps
    // instead of parsing SVGs again.
    playIcon = SVGToPixmap(":/Resources/player_play.svg", 32, 32);
    pauseIcon = SVGToPixmap(":/Resources/player_pause.svg", 32, 32);
    loopIcon = SVGToPixmap(":/Resources/player_loop.svg", 24, 24);
    volumeOffIcon = SVGToPixmap(":/Resources/volume_off.svg", 24, 24);
    volumeMidIcon = SVGToPixmap(":/Resources/volume_mid.svg", 24, 24);
    volumeUpIcon = SVGToPixmap(":/Resources/volume_up.svg", 24, 24);
    subtitlesIcon = SVGToPixmap(":/Resources/closed_caption.svg", 24, 24);
    noSubtitlesIcon = SVGToPixmap(":/Resources/closed_caption_grey.svg", 24, 24);
    checkIcon = SVGToPixmap(":/Resources/check.svg", 24, 24);
    closeIcon = SVGToPixmap(":/Resources/close.svg", 24, 24);
    // The keys are the codes that ViewController::GetCurrentDrawingTool() returns; paintRightGroup
    // looks the current one up to choose the tool button's icon.
    const std::pair<int, const char*> tools[] = {
        {0, ":/Resources/annotation_brush.svg"},
        {1, ":/Resources/annotation_arrow.svg"},
        {2, ":/Resources/annotation_rectangle.svg"},
        {3, ":/Resources/annotation_text.svg"},
        {4, ":/Resources/zoom.svg"},
        {5, ":/Resources/colourpicker.svg"},
        {6, ":/Resources/annotation_line.svg"},
        {7, ":/Resources/annotation_laser.svg"},
        {8, ":/Resources/annotation_circle.svg"},
        {9, ":/Resources/annotation_move.svg"},
        {10, ":/Resources/annotation_cross.svg"},
        {998, ":/Resources/annotation_circle.svg"},
        {999, ":/Resources/annotation_erase.svg"},
    };
    for (const auto& [code, path] : tools) {
        toolIcons[code] = SVGToPixmap(path, 24, 24);
    }

    buildFixedMenus();
    // Needs colourButton to exist, because it puts the swatch on it.
    UpdateColourPickerImage();
    versionLabel = tr("v1");
    approvalColour = panelColour;
    controlsShown = false;
    CloseMenus();
}

FullScreenControls::~FullScreenControls() {
    delete timeline;
    // The buttons, images and texts are plain classes without a QObject parent, so nothing else
    // deletes them. A control added to the constructor has to be added here too.
    for (FullScreenControlButton* button :
         {stepBackButton, playButton, stepForwardButton, loopButton, speedButton, versionsButton,
          subtitlesButton, sidePanelButton, commentsButton, fullScreenButton, timeFormatButton,
          approvalButton, volumeButton, toolButton, colourButton, lineSizeButton}) {
        delete button;
    }
    delete playBackground;
    delete menuCell;
    delete timeText;
    delete approvalLabel;
    // The menus own their entries, so these are freed menu by menu.
    for (Menu* menu : {&speedMenu, &toolsMenu, &lineSizeMenu, &timeFormatMenu, &approvalMenu,
                       &versionsMenu, &subtitlesMenu}) {
        deleteEntries(menu->entries);
    }
}

// Takes the path by value so that string literals can be passed; the function it forwards to needs
// a QString it can bind by reference.
QPixmap FullScreenControls::SVGToPixmap(QString path, int width, int height) {
    return FullScreenControlImage::SVGToPixmap(path, width, height);
}

void FullScreenControls::SetPixmapAndColorForButton(FullScreenControlButton* button, QColor& colour,
                                                    QPixmap& pixmap) {
    button->textColour = colour;
    button->pixmap = pixmap;
}

QSize FullScreenControls::viewerSize() const {
    const auto& size = timelinebar::GetEntries().viewerSize;
    // Without the hook the result is a default QSize, whose width and height are both -1 rather
    // than 0.
    return size ? size() : QSize();
}

int FullScreenControls::controlHeight() const {
    const auto& height = timelinebar::GetEntries().controlBackgroundHeight;
    return height ? height() : 0;
}

// The strip along the bottom of the viewer that reacts to the pointer. A viewer of 1920 x 1080
// with a control height of 60 gives an area starting at y 1020. It is recomputed before each use,
// since the viewer's size can change between events.
void FullScreenControls::recomputeControlArea() {
    const QSize size = viewerSize();
    controlArea =
        QRect(QPoint(0, size.height() - controlHeight()), QPoint(size.width(), size.height()));
}

qint64 FullScreenControls::now() const {
    // The clock is a replaceable function that counts whole seconds; the system time serves when
    // it is empty.
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

void FullScreenControls::refresh() {
    // With the clock at 1000 and a fullscreenControlTime of 3, hideAfter becomes 1003. The check
    // in CheckShowFullScreenTimer is strict, so the controls stay through second 1003 and go at
    // 1004.
    hideAfter = now() + GetApplicationState()->fullscreenControlTime;
}

// The common ending of a handled press: restarts the hide delay, closes open menus and reports the
// event as consumed.
bool FullScreenControls::finish() {
    refresh();
    CloseMenus();
    return true;
}

QColor FullScreenControls::drawingColour() {
    const ApplicationState* state = GetApplicationState();
    // A component above 255 is outside QColor's range, so an invalid colour is returned instead.
    if (state->rV2 > 255 || state->gV2 > 255 || state->bV2 > 255) {
        return QColor();
    }
    return QColor(state->rV2, state->gV2, state->bV2);
}

void FullScreenControls::UpdateColourPickerImage() {
    // Remembered so that paintRightGroup can compare it with the current colour and rebuild the
    // swatch only after a change.
    lastDrawingColour = drawingColour();
    QImage image(20, 20, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is converted to a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(lastDrawingColour);
        painter.drawEllipse(QRect(QPoint(0, 0), QPoint(19, 19)));
    }
    colourSwatch = QPixmap::fromImage(image);
    colourButton->pixmap = colourSwatch;
}

// Showing and hiding.

void FullScreenControls::CheckShowFullScreen(QSinglePointEvent* event) {
    // Only a pointer inside the control area shows the controls or extends their time; elsewhere
    // the running delay is left alone.
    recomputeControlArea();
    if (controlArea.contains(ApplicationController::EventGetPos(event))) {
        controlsShown = true;
        refresh();
    }
}

void FullScreenControls::CheckShowFullScreenTimer() {
    // Hidden controls have nothing to time out, so their menus and timeline flags are not reset
    // again on each paint.
    if (!controlsShown) {
        return;
    }
    timelinebar::displayLinkStart();
    if (hideAfter < now()) {
        CloseMenus();
        controlsShown = false;
        timelinebar::clearPreview();
        timeline->ResetInOutHandleFlags();
    }
}

void FullScreenControls::MouseLeaveEvent() {
    timeline->ResetInOutHandleFlags();
}

void FullScreenControls::HideFullScreenControls() {
    controlsShown = false;
    CloseMenus();
    timeline->ResetInOutHandleFlags();
}

// Painting.

void FullScreenControls::Paint(QPainter& painter) {
    // The hide delay is checked as part of painting, so it takes effect with a repaint and not at
    // an exact moment.
    CheckShowFullScreenTimer();
    const QSize size = viewerSize();
    const int width = size.width();
    const int hb = controlHeight();
    // The bar reaches 8 pixels above the control height: with a viewer 1080 high and hb 60 it
    // starts at 1012.
    const int barTop = size.height() - hb - 8;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, barTop, width + 1, hb + 9), barColour);
    timeline->Paint(painter);

    const ApplicationState* state = GetApplicationState();
    // The vertical centre shared by all the buttons. With barTop 1012 and hb 60, the visual
    // timeline case gives 1012 + 34 + 8 = 1054. Otherwise the slider's height is taken off first:
    // a slider of 20 gives 1012 + 20 + 24 + 8 = 1064, the middle of the space below it, moved down
    // by 8.
    int cy = 0;
    if (state->visualTimelineShow && state->visualTimelineShowFullscreen) {
        cy = barTop + (hb + 8) / 2 + 8;
    } else {
        const int s = timeline->SliderContentRect().height();
        cy = barTop + s + (hb + 8 - s) / 2 + 8;
    }
    paintLeftGroup(painter, cy);
    // Painted after the left group so that an open menu lies over its buttons. The tools and line
    // size menus wait for the right group for the same reason.
    paintOpenMenus(painter,
                   {&timeFormatMenu, &speedMenu, &versionsMenu, &subtitlesMenu, &approvalMenu});

    const int cx = width / 2;
    playBackground->x = cx - playBackground->width / 2;
    playBackground->y = cy - playBackground->height / 2;
    playBackground->Paint(painter);
    // Any speed other than exactly 0, a negative one included, shows the pause icon.
    playButton->pixmap = 0.0 == GetMediaController()->GetPlaySpeed() ? playIcon : pauseIcon;
    playButton->SetXY(cx - playButton->width / 2, cy - playButton->height / 2);
    playButton->Paint(painter);
    // Leaves 25 pixels on both sides of the play button. In a viewer 1920 wide the play button
    // covers 944 to 975, step back starts at 887 and step forward at 1001.
    stepBackButton->SetXY(cx - playButton->width / 2 - stepBackButton->width - 25,
                          cy - stepBackButton->height / 2);
    stepBackButton->Paint(painter);
    stepForwardButton->SetXY(cx + playButton->width / 2 + 25, cy - stepForwardButton->height / 2);
    stepForwardButton->Paint(painter);
    // Keeps one button width free at the right edge; the volume button starts the same distance
    // from the left edge.
    fullScreenButton->SetXY(width - 2 * fullScreenButton->width, cy - fullScreenButton->height / 2);
    fullScreenButton->Paint(painter);

    paintRightGroup(painter, cy, width);
    paintOpenMenus(painter, {&toolsMenu, &lineSizeMenu});
}

void FullScreenControls::paintLeftGroup(QPainter& painter, int cy) {
    const ApplicationState* state = GetApplicationState();
    MediaController* media = GetMediaController();
    // The three icons match the steps of NextVolume: 0 is off, 1 to 64 is medium and anything
    // higher is full.
    if (0 == state->volume) {
        volumeButton->pixmap = volumeOffIcon;
    } else if (state->volume <= 64) {
        volumeButton->pixmap = volumeMidIcon;
    } else {
        volumeButton->pixmap = volumeUpIcon;
    }
    volumeButton->SetXY(fullScreenButton->width, cy - fullScreenButton->height / 2);
    volumeButton->Paint(painter);

    QString time;
    // A value of -1 means there is no frame or no frame count to show, so dashes in the layout of
    // the chosen time format take the place of the time. An unlisted style leaves the text empty.
    if (-1 == media->GetCurrentFrame() || -1 == media->GetNumberOfFrames()) {
        switch (state->timeCodeStyle) {
            case 0:
                time = "- / -";
                break;
            case 1:
                time = "--:--:--";
                break;
            case 2:
                time = "--:--:--:--";
                break;
            case 3:
                time = "- + -";
                break;
            default:
                break;
        }
    } else {
        time = media->GetFrameTimeString();
    }
    // Set before anything is placed, because the panel's width and every button to the right of
    // the time depend on the measured text.
    timeText->SetText(time);
    const int tw = timeText->width;
    const int th = timeText->height;

    FullScreenControlButton* tf = timeFormatButton;
    tf->SetXY(volumeButton->x + volumeButton->RenderWidth() + 20, cy - tf->height / 2);
    // One panel behind the time format button, the time and the four buttons after it. With 24
    // pixel buttons and a time 100 wide it runs from 63 to 343; the time format button sits at 68
    // and the subtitles button ends at 339.
    roundedFill(painter,
                QRectF(volumeButton->x + volumeButton->RenderWidth() + 15, tf->y - 4,
                       5 * tf->height + tw + 60, tf->height + 8),
                panelColour);
    tf->Paint(painter);
    timeText->x = tf->x + tf->width + 10;
    timeText->y = cy + th / 3;
    timeText->Paint(painter);

    int x = tf->x + tf->width + tw + 30;
    const QRectF plate(x - 2, tf->y - 2, tf->height + 4, tf->height + 4);
    // Unlike its neighbours, the loop button has a plate only while looping is on, so the plate
    // itself shows the state.
    if (state->loop) {
        roundedFill(painter, plate, plateColour);
    }
    loopButton->pixmap = loopIcon;
    loopButton->SetXY(x, cy - loopButton->height / 2);
    loopButton->Paint(painter);

    x += loopButton->width + 7;
    speedButton->SetXY(x, cy - loopButton->height / 2);
    roundedFill(painter,
                QRectF(x - 2, speedButton->y - 2, speedButton->height + 4, speedButton->height + 4),
                plateColour);
    speedButton->Paint(painter);

    x += loopButton->width + 7;
    roundedFill(painter, QRectF(x - 2, tf->y - 2, tf->height + 4, tf->height + 4), plateColour);
    bool versions = false;
    bool subtitles = false;
    // GetMovie's result is dereferenced below, so an invalid movie id has to be kept out here.
    // Both flags then stay false and the two buttons are drawn grey.
    if (media->currentMovieId != MovieIndex_Invalid) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        // The asset id is copied while the playlist is locked, so it can be examined after the
        // unlock without touching the movie again.
        const std::string asset = playlist->GetMovie(media->currentMovieId)->mireloAssetId;
        playlist->UnLock();
        // Versions need an asset id, one that does not begin with the temporary prefix (rfind with
        // position 0 tests only the start), and permission to view them.
        versions = !asset.empty() && 0 != asset.rfind("MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_", 0) &&
                   MireloInstance()->canViewVersions();
        subtitles = !MireloInstance()->subtitles.empty();
    }
    versionsButton->textColour = versions ? QColor(Qt::white) : QColor(Qt::gray);
    // SetText ignores an empty value, so the button keeps its last label if versionLabel is empty.
    versionsButton->SetText(versionLabel);
    versionsButton->centreText = true;
    versionsButton->SetXY(x, cy - loopButton->height / 2);
    versionsButton->Paint(painter);

    x += loopButton->width + 7;
    roundedFill(painter, QRectF(x - 2, tf->y - 2, tf->height + 4, tf->height + 4), plateColour);
    subtitlesButton->pixmap = subtitles ? subtitlesIcon : noSubtitlesIcon;
    subtitlesButton->SetXY(x, cy - loopButton->height / 2);
    subtitlesButton->Paint(painter);

    if (calls.showApproval && calls.showApproval()) {
        FullScreenControlButton* a = approvalButton;
        // The label gets at least 80 pixels, so a short status does not pull the button in. With x
        // 315 and a label 50 wide, the label starts at 365 and the button at 315 + 50 + 80 + 15 =
        // 460.
        const int m = std::max(80, approvalLabel->width);
        a->SetXY(x + 50 + m + 15, cy - a->height / 2);
        roundedFill(painter, QRectF(x + 42, a->y - 4, m + a->width + 32, a->height + 8),
                    panelColour);
        approvalLabel->x = x + 50;
        approvalLabel->y = cy + approvalLabel->height / 3;
        approvalLabel->Paint(painter);
        roundedFill(painter, QRectF(x + 50 + m + 14, a->y - 2, a->width + 4, a->height + 4),
                    approvalColour);
        a->Paint(painter);
    }
}

void FullScreenControls::paintRightGroup(QPainter& painter, int cy, int width) {
    FullScreenControlButton* tf = timeFormatButton;
    // Used only for its width, which sets the spacing of the group. The second to last tools entry
    // is read only when there are more than 9, which also keeps the index in range.
    const FullScreenControlButton* arrow =
        toolsMenu.entries.size() > 9 ? toolsMenu.entries[toolsMenu.entries.size() - 2] : toolButton;
    const double u = arrow->width;
    // Works back from the right edge: five slots of one and a half button widths, plus two and a
    // half full screen button widths. With 24 pixel buttons in a viewer 1920 wide, r is 1920 -
    // (180 + 60) = 1680.
    const int r = static_cast<int>(width - (u * 1.5 * 5 + fullScreenButton->width * 2.5));
    roundedFill(painter, QRectF(r - 4, tf->y - 4, u * 1.5 * 5 + 6, tf->height + 8), panelColour);
    roundedFill(painter, QRectF(r - 2, tf->y - 2, tf->height + 4, tf->height + 4), plateColour);
    if (ViewController::instance) {
        // A tool code without an icon leaves the previous one in place.
        const auto icon = toolIcons.find(ViewController::instance->GetCurrentDrawingTool());
        if (icon != toolIcons.end()) {
            toolButton->pixmap = icon->second;
        }
    }
    toolButton->SetXY(r, cy - toolButton->height / 2);
    toolButton->Paint(painter);
    if (drawingColour() != lastDrawingColour) {
        UpdateColourPickerImage();
    }
    // d is the running offset from r, growing by one and a half widths of each button. With widths
    // of 24, and 30 for the line size button, the offsets are 36 for colour, 72 for line size, 117
    // for comments and 153 for the side panel.
    int d = static_cast<int>(toolButton->width * 1.5);
    colourButton->SetXY(r + d, cy - toolButton->height / 2);
    colourButton->Paint(painter);
    d = static_cast<int>(toolButton->width * 1.5 + d);
    lineSizeButton->SetXY(r + d, cy - lineSizeButton->height / 2);
    lineSizeButton->Paint(painter);
    d = static_cast<int>(lineSizeButton->width * 1.5 + d);
    commentsButton->SetXY(r + d, cy - commentsButton->height / 2);
    commentsButton->Paint(painter);
    sidePanelButton->SetXY(r + static_cast<int>(commentsButton->width * 1.5 + d),
                           cy - sidePanelButton->height / 2);
    sidePanelButton->Paint(painter);
}

// Pointer input.

bool FullScreenControls::MousePressEvent(QSinglePointEvent* event) {
    lastPointerPos = ApplicationController::EventGetPos(event);
    if (stepBackButton->ButtonPressed(event)) {
        if (calls.stepBack) {
            calls.stepBack();
        }
        return finish();
    }
    if (playButton->ButtonPressed(event)) {
        GetMediaController()->TogglePlay();
        return finish();
    }
    if (stepForwardButton->ButtonPressed(event)) {
        if (calls.stepForward) {
            calls.stepForward();
        }
        return finish();
    }
    if (volumeButton->ButtonPressed(event)) {
        return VolumeButtonPressed();
    }
    // Entries of an open menu come before the buttons tested below, so a press where they overlap
    // picks the entry. A press that misses the entries goes on to the later tests.
    if (toolsMenu.open) {
        if (FullScreenControlButton* entry = entryHit(toolsMenu, event)) {
            if (calls.setActiveDrawingTool) {
                calls.setActiveDrawingTool(entry->data.toInt());
            }
            return finish();
        }
    }
    if (lineSizeMenu.open) {
        if (FullScreenControlButton* entry = entryHit(lineSizeMenu, event)) {
            GetApplicationState()->lineWidth = entry->data.toInt();
            return finish();
        }
    }
    if (colourButton->ButtonPressed(event)) {
        if (calls.showColourPicker) {
            calls.showColourPicker();
        }
        return finish();
    }
    if (commentsButton->ButtonPressed(event)) {
        if (calls.showComments) {
            calls.showComments();
        }
        return finish();
    }
    if (sidePanelButton->ButtonPressed(event)) {
        if (calls.toggleSidebar) {
            calls.toggleSidebar();
        }
        return finish();
    }
    if (timeFormatMenu.open) {
        if (FullScreenControlButton* entry = entryHit(timeFormatMenu, event)) {
            GetApplicationState()->timeCodeStyle = entry->data.toInt();
            return finish();
        }
    }
    if (loopButton->ButtonPressed(event)) {
        if (calls.loop) {
            calls.loop();
        }
        return finish();
    }
    // Two results are involved: the return value says whether the menus settled the press, and
    // consumed is then what is reported to the caller.
    bool consumed = false;
    if (chooseFromMenus(event, consumed)) {
        return consumed;
    }
    // Tested after the menu entries, so an entry lying over the timeline receives the press.
    if (timeline->ButtonPressed(event)) {
        return finish();
    }
    return toggleMenus(event);
}

bool FullScreenControls::MouseReleaseEvent(QSinglePointEvent* event) {
    lastPointerPos = ApplicationController::EventGetPos(event);
    // Passed on wherever the pointer is, since a press that began on the timeline can be released
    // away from it.
    timeline->ButtonReleased(event);
    // This button acts on release; MousePressEvent makes no test of its own for it.
    if (fullScreenButton->ButtonPressed(event)) {
        if (calls.leaveFullScreen) {
            calls.leaveFullScreen();
        }
        refresh();
        return true;
    }
    recomputeControlArea();
    // Inside the control area the release counts as handled even when no control was hit.
    return controlArea.contains(lastPointerPos);
}

bool FullScreenControls::MouseMoveEvent(QSinglePointEvent* event) {
    lastPointerPos = ApplicationController::EventGetPos(event);
    recomputeControlArea();
    // Only the timeline and the menus restart the hide delay here. Other moves in the control area
    // are reported as handled, but their delay is extended by CheckShowFullScreen.
    if (timeline->MouseMoved(event) || MouseEventInMenu(event)) {
        refresh();
        return true;
    }
    return controlArea.contains(lastPointerPos);
}

bool FullScreenControls::VolumeButtonPressed() {
    const Vexa* vexa = GetVexa();
    // In a session, a guest without permission gets a message instead of a change. The press is
    // still consumed, but the volume, the hide delay and the open menus stay as they are.
    if (vexa->inSession && !vexa->owner && !GetApplicationState()->GuestCanControlVolume()) {
        if (ViewController::instance) {
            QString text = tr("Volume controls disabled by the host.");
            ViewController::instance->ShowOnScreenMessage(text, volumeMessageId);
        }
        return true;
    }
    refresh();
    // The media controller keeps the setting and plays at it.
    const int volume = NextVolume(GetApplicationState()->volume);
    GetMediaController()->SetVolume(volume);
    if (calls.setVolume) {
        calls.setVolume(volume);
    }
    CloseMenus();
    return true;
}

// Steps down from full and wraps round: 128, 64, 0, then 128 again. Values in between go to the
// next lower step, so 100 becomes 64 and 30 becomes 0; a negative value is treated like 0.
int FullScreenControls::NextVolume(int volume) {
    if (volume <= 0) {
        return 128;
    }
    return volume <= 64 ? 0 : 64;
}
