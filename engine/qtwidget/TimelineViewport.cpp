/*
 * Hosts one toolkit viewport inside a Qt widget and carries traffic both ways. Calls from the Qt
 * side go straight to the hosted viewport; no setting is cached here, so the getters ask it for
 * the current values. Changes come back through callbacks and observers set up in the constructor,
 * whose lambdas capture this and emit the Qt signals. The destructor takes those connections down
 * before it lets go of the viewport.
 */
#include "engine/qtwidget/TimelineViewport.h"

#include "engine/timelineui/TimelineViewport.h"

#include "engine/qt/TimelinePlayer.h"

#include "engine/core/ObserverList.h"
#include "engine/core/ObserverValue.h"

namespace vl {
namespace qtwidget {

// Holding the observers here keeps the value callbacks connected for as long as the widget lives.
struct TimelineViewport::Private {
    std::shared_ptr<timelineui::TimelineViewport> viewport;
    std::shared_ptr<observer::ValueObserver<double>> fpsObserver;
    std::shared_ptr<observer::ValueObserver<size_t>> droppedFramesObserver;
    std::shared_ptr<observer::ListObserver<image::Color4f>> colorPickersObserver;
};

TimelineViewport::TimelineViewport(const std::shared_ptr<ui::Style>& style,
                                   const std::shared_ptr<system::Context>& context, QWidget* parent)
    : ContainerWidget(style, context, parent)
    , _p(new Private) {
    auto& p = *_p;
    p.viewport = timelineui::TimelineViewport::create(context);
    setWidget(p.viewport);

    // These three callbacks are stored in the viewport and leave no handle here, so the destructor
    // has to clear them one by one with null.
    p.viewport->setCompareCallback(
        [this](const timeline::CompareOptions& value) { Q_EMIT compareOptionsChanged(value); });
    p.viewport->setViewPosAndZoomCallback([this](const math::Vector2i& pos, double zoom) {
        Q_EMIT viewPosAndZoomChanged(pos, zoom);
    });
    p.viewport->setFrameViewCallback([this](bool value) { Q_EMIT frameViewChanged(value); });
    // SkipNow leaves out the call on creation, so no signal goes out for the starting value; a
    // listener reads that with getFPS().
    p.fpsObserver = observer::ValueObserver<double>::create(
        p.viewport->observeFPS(), [this](double value) { Q_EMIT fpsChanged(value); },
        observer::CallbackAction::SkipNow);
    p.droppedFramesObserver = observer::ValueObserver<size_t>::create(
        p.viewport->observeDroppedFrames(),
        [this](size_t value) { Q_EMIT droppedFramesChanged(value); },
        observer::CallbackAction::SkipNow);
    p.colorPickersObserver = observer::ListObserver<image::Color4f>::create(
        p.viewport->observeColorPickers(),
        [this](const std::vector<image::Color4f>& value) {
            // Calling front() on an empty vector is undefined, so clearing the pickers emits
            // nothing and listeners keep the last colour they were given. With three pickers, only
            // the first colour is sent.
            if (!value.empty()) {
                Q_EMIT colorPickerChanged(value.front());
            }
        },
        observer::CallbackAction::SkipNow);
}

// setWidget() was given the same shared pointer, so the viewport may outlive the last reset here,
// and the ContainerWidget destructor still runs after this body. A callback arriving then would
// emit from an object whose derived part is gone, so the observers and callbacks go first.
TimelineViewport::~TimelineViewport() {
    auto& p = *_p;
    p.fpsObserver.reset();
    p.droppedFramesObserver.reset();
    p.colorPickersObserver.reset();
    p.viewport->setCompareCallback(nullptr);
    p.viewport->setViewPosAndZoomCallback(nullptr);
    p.viewport->setFrameViewCallback(nullptr);
    p.viewport.reset();
}

image::PixelType TimelineViewport::colorBuffer() const {
    return _p->viewport->getColorBuffer();
}

const math::Vector2i& TimelineViewport::viewPos() const {
    return _p->viewport->getViewPos();
}

double TimelineViewport::viewZoom() const {
    return _p->viewport->getViewZoom();
}

bool TimelineViewport::hasFrameView() const {
    return _p->viewport->hasFrameView();
}

double TimelineViewport::getFPS() const {
    return _p->viewport->getFPS();
}

size_t TimelineViewport::getDroppedFrames() const {
    return _p->viewport->getDroppedFrames();
}

void TimelineViewport::setOCIOOptions(const timeline::OCIOOptions& value) {
    _p->viewport->setOCIOOptions(value);
}

void TimelineViewport::setLUTOptions(const timeline::LUTOptions& value) {
    _p->viewport->setLUTOptions(value);
}

void TimelineViewport::setImageOptions(const std::vector<timeline::ImageOptions>& value) {
    _p->viewport->setImageOptions(value);
}

void TimelineViewport::setDisplayOptions(const std::vector<timeline::DisplayOptions>& value) {
    _p->viewport->setDisplayOptions(value);
}

void TimelineViewport::setCompareOptions(const timeline::CompareOptions& value) {
    _p->viewport->setCompareOptions(value);
}

void TimelineViewport::setBackgroundOptions(const timeline::BackgroundOptions& value) {
    _p->viewport->setBackgroundOptions(value);
}

void TimelineViewport::setColorBuffer(image::PixelType value) {
    _p->viewport->setColorBuffer(value);
}

// An empty pointer is passed on as a null player, because value->player() needs an object to call.
void TimelineViewport::setPlayer(const QSharedPointer<qt::TimelinePlayer>& value) {
    _p->viewport->setPlayer(value ? value->player() : nullptr);
}

void TimelineViewport::setViewPosAndZoom(const math::Vector2i& pos, double zoom) {
    _p->viewport->setViewPosAndZoom(pos, zoom);
}

void TimelineViewport::setViewZoom(double zoom, const math::Vector2i& focus) {
    _p->viewport->setViewZoom(zoom, focus);
}

void TimelineViewport::setFrameView(bool value) {
    _p->viewport->setFrameView(value);
}

void TimelineViewport::viewZoom1To1() {
    _p->viewport->viewZoom1To1();
}

void TimelineViewport::viewZoomIn() {
    _p->viewport->viewZoomIn();
}

void TimelineViewport::viewZoomOut() {
    _p->viewport->viewZoomOut();
}

} // namespace qtwidget
} // namespace vl
