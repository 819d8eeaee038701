// The engine timeline strip of the main window: its style and display options, its place
// below the viewer, its visibility and the preferences pushed into it.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "app/media/vlrcontroller.h"
#include "app/media/vlrtimeunitsmodel.h"
#include "app/sidepanel/timelinecontainer.h"
#include "app/sidepanel/timelineslider.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"

#include <engine/qtwidget/TimelineWidget.h>
#include <engine/qtwidget/Util.h>
#include <engine/ui/Style.h>

#include "ui_mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QPalette>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

vl::image::Color4f brighter(const vl::image::Color4f& colour, float amount) {
    return vl::image::Color4f(colour.r + amount, colour.g + amount, colour.b + amount, colour.a);
}

} // namespace

void MainWindow::setupTimelineStrip() {
    auto context = GetVlrController()->GetContext();
    if (!context) {
        // Nothing can draw the strip: the plain slider stays the only timeline.
        UpdateTimelineLayout();
        return;
    }
    timelineStyle = vl::ui::Style::create(context);
    const QPalette colours = palette();
    using vl::image::Color4f;
    using vl::ui::ColorRole;
    timelineStyle->setColorRole(ColorRole::Window,
                                vl::qtwidget::fromQt(colours.color(QPalette::Window)));
    timelineStyle->setColorRole(ColorRole::Text,
                                vl::qtwidget::fromQt(colours.color(QPalette::WindowText)));
    timelineStyle->setColorRole(
        ColorRole::Button, brighter(vl::qtwidget::fromQt(colours.color(QPalette::Button)), .1F));
    timelineStyle->setColorRole(ColorRole::Base,
                                vl::qtwidget::fromQt(colours.color(QPalette::Base)));
    const Color4f clip(.12F, .14F, .16F, 1.F);
    for (const ColorRole role :
         {ColorRole::VideoClip, ColorRole::VideoGap, ColorRole::AudioClip, ColorRole::AudioGap}) {
        timelineStyle->setColorRole(role, clip);
    }
    timelineStyle->setColorRole(ColorRole::InOut, Color4f(.43F, .52F, .62F, 1.F));
    timelineStyle->setColorRole(ColorRole::VideoCache, Color4f(.314F, .314F, .314F, 1.F));
    timelineStyle->setColorRole(ColorRole::FrameMarker, Color4f(.24F, .24F, .24F, 1.F));

    timelineWidget = new vl::qtwidget::TimelineWidget(GetVlrController()->GetTimeUnitsModel(),
                                                      timelineStyle, context);
    timelineWidget->setObjectName("TimelineWidget");
    timelineWidget->setScrollBarsVisible(false);
    timelineWidget->setScrollKeyModifier(vl::ui::KeyModifier::Shift);
    timelineWidget->setStopOnScrub(false);
    vl::timelineui::DisplayOptions options;
    options.inOutDisplay = vl::timelineui::InOutDisplay::OutsideRange;
    options.cacheDisplay = vl::timelineui::CacheDisplay::VideoOnly;
    options.tracks = {0};
    options.trackInfo = false;
    options.clipInfo = false;
    options.regularFont = "Roboto-Regular";
    options.monoFont = "Roboto-Regular";
    timelineWidget->setDisplayOptions(options);
    timelineWidget->hide();
    connect(timelineWidget, &vl::qtwidget::TimelineWidget::timeScrubbed, this,
            &MainWindow::timelineWidgetTimeScrubbed, Qt::DirectConnection);
    UpdateTimelineLayout();
}

void MainWindow::UpdateTimelineLayout() {
    if (!viewerStack || !timelinePage || !timelineSplitter) {
        return;
    }
    // Adding a widget to the other container moves it there.
    QWidget* strip = timelineWidgetPlaced ? timelineWidget : nullptr;
    if (timelineWidget && timelineWidget->displayOptions().tracks.empty()) {
        ui->stackedWidget->setCurrentWidget(timelineSplitter);
        timelineSplitter->addWidget(viewerStack);
        if (strip) {
            timelineSplitter->addWidget(strip);
        }
        timelineSplitter->setStretchFactor(0, 1);
    } else {
        ui->stackedWidget->setCurrentWidget(timelinePage);
        timelinePageLayout->removeWidget(viewerStack);
        timelinePageLayout->addWidget(viewerStack, 100);
        if (strip) {
            timelinePageLayout->removeWidget(strip);
            timelinePageLayout->addWidget(strip, 0);
        }
    }
}

void MainWindow::placeTimelineWidget() {
    if (!timelineWidget || timelineWidgetPlaced) {
        return;
    }
    timelineWidgetPlaced = true;
    // The strip is an OpenGL widget: with it the window's contents are composed through
    // OpenGL, which costs every repaint of the window (the first frame's too), so a strip that
    // is never shown stays out of the window. In a window already on screen Qt makes the
    // window's native window anew for it, and the viewer's own OpenGL window, a child of that
    // native window, would go with it: the viewer's container leaves the window for that
    // moment and comes back to its page, and the window's state is given to the new native
    // window.
    QWidget* viewer = nullptr;
    int viewerIndex = -1;
    const int currentIndex = viewerStack->currentIndex();
    if (windowHandle() && ViewController::instance) {
        viewer = GetViewController()->GetRenderTargetWidget();
        viewerIndex = viewer ? viewerStack->indexOf(viewer) : -1;
    }
    const Qt::WindowStates states = windowState() & ~Qt::WindowActive;
    if (viewerIndex >= 0) {
        viewerStack->removeWidget(viewer);
        viewer->setParent(nullptr);
    }
    UpdateTimelineLayout();
    if (viewerIndex >= 0) {
        viewerStack->insertWidget(viewerIndex, viewer);
        viewerStack->setCurrentIndex(currentIndex);
    }
    if (QWindow* native = windowHandle()) {
        if (native->windowStates() != states) {
            native->setWindowStates(states);
        }
        // The new native window is mapped above the dialogs that were open over the window
        // (the release notes, the sign-in window): they come back on top, and those that
        // belong to the window are tied to its new native window.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == this || !top->isVisible() || !qobject_cast<QDialog*>(top)) {
                continue;
            }
            if (top->windowHandle() && top->parentWidget() &&
                top->parentWidget()->window() == this) {
                top->windowHandle()->setTransientParent(native);
            }
            top->raise();
        }
    }
}

void MainWindow::updateTimelineWidgetSettings() {
    if (!timelineWidget) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    timelineWidget->setScrollToCurrentFrame(state->visualTimelineScrollToCurrentFrame);
    vl::timelineui::DisplayOptions options = timelineWidget->displayOptions();
    options.tracks.clear();
    if (0 == state->visualTimelineStyle) {
        options.tracks.push_back(0);
    }
    options.clipInfo = 1 == state->visualTimelineStyle;
    options.thumbnails = state->visualTimelineShowThumbnail;
    switch (state->visualTimelineThumbnailSize) {
        case 0:
            options.thumbnailHeight = 100;
            break;
        case 1:
            options.thumbnailHeight = 200;
            break;
        case 2:
            options.thumbnailHeight = 300;
            break;
        default:
            break;
    }
    options.waveformHeight = options.thumbnailHeight / 2;
    OcioController* colour = GetOcioController();
    options.ocio = colour->GetOCIOOptions();
    options.lut = colour->GetLUTOptions();
    timelineWidget->setDisplayOptions(options);
    UpdateTimelineLayout();
}

void MainWindow::updateTimelineWidgetVisibility() {
    if (!timelineWidget || !viewerStack) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    const bool pdf = dynamic_cast<MediaPDF*>(GetMediaController()->currentMedia) != nullptr;
    const bool startPanel = 0 == viewerStack->currentIndex();
    bool slider = true;
    bool strip = false;
    if (pdf || startPanel) {
        slider = !isFullScreen();
    } else if (isFullScreen()) {
        slider = false;
        strip = state->visualTimelineShow && state->visualTimelineShowFullscreen;
    } else {
        slider = !state->visualTimelineShow;
        strip = state->visualTimelineShow;
    }
    if (strip) {
        placeTimelineWidget();
    }
    ui->timelineContainer->setVisible(slider);
    ui->timelineSlider->setVisible(slider);
    timelineWidget->setVisible(strip);
}

bool MainWindow::IsTimelineWidgetVisible() const {
    return timelineWidget && !timelineWidget->isHidden();
}

void MainWindow::on_visualTimelineToolButton_clicked() {
    ApplicationState* state = GetApplicationState();
    state->visualTimelineShow = !state->visualTimelineShow;
    updateTimelineWidgetVisibility();
    // The preferences dialog shows the same switch; it refreshes only while it is shown.
    RefreshForMedia("preferencesDialog");
}

void MainWindow::on_actionEdit_Timeline_triggered(bool on) {
    if (timelineWidget) {
        timelineWidget->setEditable(on);
    }
}

void MainWindow::on_actionEdit_Associated_Clips_triggered(bool on) {
    if (timelineWidget) {
        vl::timelineui::ItemOptions options = timelineWidget->itemOptions();
        options.editAssociatedClips = on;
        timelineWidget->setItemOptions(options);
    }
}

void MainWindow::UpdateTimeline() {
    ui->timelineSlider->update();
    ui->timelineContainer->update();
}

void MainWindow::timelineWidgetTimeScrubbed(const opentime::RationalTime& time) {
    MediaController* media = GetMediaController();
    auto* engineMedia = dynamic_cast<MediaVlr*>(media->currentMedia);
    if (!engineMedia) {
        return;
    }
    const int frame = engineMedia->Media_ConvertRationalToFrame(time);
    ui->timelineSlider->SetState(media->GetUnmodifiedPlaySpeed(), frame);
}
