/*
 * Shows a player's timeline as a tree of items inside a scroll widget and manages its zoom,
 * scrolling and input. Setting a player or changing its timeline rebuilds the tree in
 * _timelineUpdate, which hands the stored options to the new items, so settings made without a
 * player are kept. The scale is in pixels per second; zooming clamps it between the scale that
 * fits the whole timeline and a maximum, then passes it to each item. Changes of the current time
 * scroll the view to keep that time visible, unless the user is scrubbing or dragging.
 */
#include "engine/timelineui/TimelineWidget.h"

#include "engine/timelineui/IItem.h"
#include "engine/timelineui/TimelineItem.h"

#include "engine/ui/ScrollWidget.h"

#include "engine/timeline/Player.h"

#include "engine/core/Context.h"

#include <algorithm>

namespace vl {
namespace timelineui {

namespace {

// Scroll lasts from an accepted press with the scroll modifier until the release. While it is set,
// _scrollUpdate leaves the view alone so that playback does not fight the drag.
enum class MouseMode { None, Scroll };

//! Calls the function for every item of the subtree, parents first.
template <typename F>
void forEachItem(const std::shared_ptr<ui::IWidget>& widget, const F& function) {
    if (auto item = std::dynamic_pointer_cast<IItem>(widget)) {
        function(*item);
    }
    // A widget that is not an IItem is skipped itself, but its children are still visited, so
    // items nested inside plain layout widgets are reached too.
    for (const auto& child : widget->getChildren()) {
        forEachItem(child, function);
    }
}

} // namespace

struct TimelineWidget::Private {
    // One instance lives as long as the widget and is shared with every rebuilt item tree. Its
    // caches therefore outlive the items and have to be cleared by hand when the player, the scale
    // or the relevant display options change.
    std::shared_ptr<ItemData> itemData;
    std::shared_ptr<timeline::Player> player;
    std::shared_ptr<observer::Value<bool>> editable;
    // While true, a resize fits the timeline to the viewport again. Dragging or zooming in turns
    // it off, and the view then keeps its scale.
    std::shared_ptr<observer::Value<bool>> frameView;
    std::shared_ptr<observer::Value<bool>> scrollToCurrentFrame;
    ui::KeyModifier scrollKeyModifier = ui::KeyModifier::Control;
    float mouseWheelScale = 1.1F;
    std::shared_ptr<observer::Value<bool>> stopOnScrub;
    // This and timeScrub mirror the values of the current timeline item. Outside observers attach
    // to these copies and so stay connected when the item is replaced.
    std::shared_ptr<observer::Value<bool>> scrub;
    std::shared_ptr<observer::Value<opentime::RationalTime>> timeScrub;
    std::vector<int> frameMarkers;
    std::shared_ptr<observer::Value<ItemOptions>> itemOptions;
    std::shared_ptr<observer::Value<DisplayOptions>> displayOptions;
    opentime::TimeRange timeRange = time::invalidTimeRange;
    opentime::RationalTime currentTime = time::invalidTime;
    // Pixels per second. The starting value only holds until a player is set or the first layout
    // runs frameView.
    double scale = 500.0;
    // Asks the next setGeometry to fit the view whatever frameView says. It is set at the start
    // and again when the display scale changes.
    bool sizeInit = true;
    std::shared_ptr<ui::ScrollWidget> scrollWidget;
    std::shared_ptr<TimelineItem> timelineItem;
    MouseMode mouseMode = MouseMode::None;
    // Scroll position at the moment of the press; a drag is measured from here.
    math::Vector2i pressScrollPos;

    std::shared_ptr<observer::ValueObserver<bool>> timelineObserver;
    std::shared_ptr<observer::ValueObserver<opentime::RationalTime>> currentTimeObserver;
    std::shared_ptr<observer::ValueObserver<bool>> scrubObserver;
    std::shared_ptr<observer::ValueObserver<opentime::RationalTime>> timeScrubObserver;
};

void TimelineWidget::_init(const std::shared_ptr<timeline::ITimeUnitsModel>& timeUnitsModel,
                           const std::shared_ptr<system::Context>& context,
                           const std::shared_ptr<ui::IWidget>& parent) {
    IWidget::_init("vl::ui::TimelineWidget", context, parent);
    auto& p = *_p;
    _setMouseHover(true);
    // The base handler accepts presses of button 0 with this modifier, and mousePressEvent relies
    // on that acceptance.
    _setMousePress(true, 0, static_cast<int>(p.scrollKeyModifier));

    p.itemData = std::make_shared<ItemData>();
    p.itemData->timeUnitsModel = timeUnitsModel;
    p.editable = observer::Value<bool>::create(false);
    p.frameView = observer::Value<bool>::create(true);
    p.scrollToCurrentFrame = observer::Value<bool>::create(true);
    p.stopOnScrub = observer::Value<bool>::create(true);
    p.scrub = observer::Value<bool>::create(false);
    p.timeScrub = observer::Value<opentime::RationalTime>::create(time::invalidTime);
    p.itemOptions = observer::Value<ItemOptions>::create(ItemOptions());
    p.displayOptions = observer::Value<DisplayOptions>::create(DisplayOptions());

    // The thumbnail generators of the items make their own hidden windows: one shared window
    // would be current on two threads while a released generator is still ending.
    p.scrollWidget = ui::ScrollWidget::create(context, ui::ScrollType::Both, shared_from_this());
    // The wheel zooms in scrollEvent, so the scroll widget must not use it for scrolling.
    p.scrollWidget->setScrollEventsEnabled(false);
    p.scrollWidget->setBorder(false);
}

TimelineWidget::TimelineWidget()
    : _p(new Private) {}

TimelineWidget::~TimelineWidget() {}

std::shared_ptr<TimelineWidget>
TimelineWidget::create(const std::shared_ptr<timeline::ITimeUnitsModel>& timeUnitsModel,
                       const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<ui::IWidget>& parent) {
    // Construction takes two steps because _init calls shared_from_this, which works only once a
    // shared_ptr owns the object.
    auto out = std::shared_ptr<TimelineWidget>(new TimelineWidget);
    out->_init(timeUnitsModel, context, parent);
    return out;
}

void TimelineWidget::setPlayer(const std::shared_ptr<timeline::Player>& value) {
    auto& p = *_p;
    if (value == p.player) {
        return;
    }
    // The cached info, thumbnails and waveforms belong to the previous player's media, so they go
    // before the new player's items can look at them.
    p.itemData->info.clear();
    p.itemData->thumbnailImages.clear();
    p.itemData->waveformMeshes.clear();
    p.timeRange = time::invalidTimeRange;
    // The observers are dropped before the player is exchanged, so no callback from the old player
    // or its item can reach the widget in its half-changed state.
    p.timelineObserver.reset();
    p.currentTimeObserver.reset();
    p.scrubObserver.reset();
    p.timeScrubObserver.reset();
    p.scrollWidget->setWidget(nullptr);
    p.timelineItem.reset();

    p.player = value;
    // Computed before the tree is built, because _timelineUpdate creates the items with the stored
    // scale and does not work it out again.
    p.scale = _getTimelineScale();
    if (!p.player) {
        _timelineUpdate();
        return;
    }
    p.timeRange = p.player->getTimeRange();
    // The callbacks hold a weak pointer because the widget owns the observers: a shared pointer in
    // the lambda would form a cycle and the widget would never be destroyed.
    std::weak_ptr<TimelineWidget> weak =
        std::dynamic_pointer_cast<TimelineWidget>(shared_from_this());
    if (p.player->getTimeline()) {
        // With a player set, this callback is what builds and rebuilds the item tree; setPlayer
        // calls _timelineUpdate directly only when the player is null.
        p.timelineObserver = observer::ValueObserver<bool>::create(
            p.player->getTimeline()->observeTimelineChanges(), [weak](bool) {
                if (auto widget = weak.lock()) {
                    widget->_timelineUpdate();
                }
            });
    }
    p.currentTimeObserver = observer::ValueObserver<opentime::RationalTime>::create(
        p.player->observeCurrentTime(), [weak](const opentime::RationalTime& value) {
            if (auto widget = weak.lock()) {
                widget->_p->currentTime = value;
                widget->_scrollUpdate();
            }
        });
}

bool TimelineWidget::isEditable() const {
    return _p->editable->get();
}

std::shared_ptr<observer::IValue<bool>> TimelineWidget::observeEditable() const {
    return _p->editable;
}

void TimelineWidget::setEditable(bool value) {
    auto& p = *_p;
    // Without an item the value is just stored; _timelineUpdate applies it when it creates the
    // next one.
    if (p.editable->setIfChanged(value) && p.timelineItem) {
        p.timelineItem->setEditable(value);
    }
}

void TimelineWidget::frameView() {
    auto& p = *_p;
    // Returns to the start and applies the fit scale once. The frameView flag is left untouched,
    // so a caller that wants later resizes to fit as well must set it.
    p.scrollWidget->setScrollPos(math::Vector2i(0, 0), true);
    const double scale = _getTimelineScale();
    if (scale != p.scale) {
        p.scale = scale;
        _setItemScale();
        _setSizeUpdate();
        _setDrawUpdate();
    }
}

bool TimelineWidget::hasFrameView() const {
    return _p->frameView->get();
}

std::shared_ptr<observer::IValue<bool>> TimelineWidget::observeFrameView() const {
    return _p->frameView;
}

void TimelineWidget::setFrameView(bool value) {
    // Only a change from false to true fits the view. Setting false keeps the current scale and
    // scroll position and just stops later resizes from fitting.
    if (_p->frameView->setIfChanged(value) && value) {
        frameView();
    }
}

bool TimelineWidget::areScrollBarsVisible() const {
    return _p->scrollWidget->areScrollBarsVisible();
}

void TimelineWidget::setScrollBarsVisible(bool value) {
    _p->scrollWidget->setScrollBarsVisible(value);
}

bool TimelineWidget::hasScrollToCurrentFrame() const {
    return _p->scrollToCurrentFrame->get();
}

std::shared_ptr<observer::IValue<bool>> TimelineWidget::observeScrollToCurrentFrame() const {
    return _p->scrollToCurrentFrame;
}

void TimelineWidget::setScrollToCurrentFrame(bool value) {
    // Switching it on brings the current time into view at once instead of waiting for the next
    // time change; when switched off, _scrollUpdate returns early.
    if (_p->scrollToCurrentFrame->setIfChanged(value)) {
        _scrollUpdate();
    }
}

ui::KeyModifier TimelineWidget::getScrollKeyModifier() const {
    return _p->scrollKeyModifier;
}

void TimelineWidget::setScrollKeyModifier(ui::KeyModifier value) {
    // The modifier is held in two places, here and in the base class's press filter.
    // mousePressEvent checks both, so they have to change together.
    _p->scrollKeyModifier = value;
    _setMousePress(true, 0, static_cast<int>(value));
}

float TimelineWidget::getMouseWheelScale() const {
    return _p->mouseWheelScale;
}

void TimelineWidget::setMouseWheelScale(float value) {
    _p->mouseWheelScale = value;
}

bool TimelineWidget::hasStopOnScrub() const {
    return _p->stopOnScrub->get();
}

std::shared_ptr<observer::IValue<bool>> TimelineWidget::observeStopOnScrub() const {
    return _p->stopOnScrub;
}

void TimelineWidget::setStopOnScrub(bool value) {
    auto& p = *_p;
    if (p.stopOnScrub->setIfChanged(value) && p.timelineItem) {
        p.timelineItem->setStopOnScrub(value);
    }
}

std::shared_ptr<observer::IValue<bool>> TimelineWidget::observeScrub() const {
    return _p->scrub;
}

std::shared_ptr<observer::IValue<opentime::RationalTime>> TimelineWidget::observeTimeScrub() const {
    return _p->timeScrub;
}

const std::vector<int>& TimelineWidget::getFrameMarkers() const {
    return _p->frameMarkers;
}

void TimelineWidget::setFrameMarkers(const std::vector<int>& value) {
    auto& p = *_p;
    if (value == p.frameMarkers) {
        return;
    }
    p.frameMarkers = value;
    if (p.timelineItem) {
        p.timelineItem->setFrameMarkers(value);
    }
}

const ItemOptions& TimelineWidget::getItemOptions() const {
    return _p->itemOptions->get();
}

std::shared_ptr<observer::IValue<ItemOptions>> TimelineWidget::observeItemOptions() const {
    return _p->itemOptions;
}

void TimelineWidget::setItemOptions(const ItemOptions& value) {
    auto& p = *_p;
    if (p.itemOptions->setIfChanged(value) && p.timelineItem) {
        _setItemOptions(p.timelineItem, value);
    }
}

const DisplayOptions& TimelineWidget::getDisplayOptions() const {
    return _p->displayOptions->get();
}

std::shared_ptr<observer::IValue<DisplayOptions>> TimelineWidget::observeDisplayOptions() const {
    return _p->displayOptions;
}

void TimelineWidget::setDisplayOptions(const DisplayOptions& value) {
    auto& p = *_p;
    // This has to be a copy taken before setIfChanged: the comparisons below need the old sizes
    // after the stored value has been overwritten.
    const DisplayOptions previous = p.displayOptions->get();
    if (!p.displayOptions->setIfChanged(value)) {
        return;
    }
    // Each cache is cleared only when an option that shapes its contents changes, so other display
    // changes keep the finished thumbnails and waveforms. Clearing comes before the items receive
    // the options, so they cannot pick up entries of the old size.
    if (value.thumbnailHeight != previous.thumbnailHeight) {
        p.itemData->thumbnailImages.clear();
    }
    if (value.waveformWidth != previous.waveformWidth ||
        value.waveformHeight != previous.waveformHeight ||
        value.waveformKind != previous.waveformKind) {
        p.itemData->waveformMeshes.clear();
    }
    if (p.timelineItem) {
        _setDisplayOptions(p.timelineItem, value);
    }
}

void TimelineWidget::setViewZoom(double value) {
    setViewZoom(value, math::Vector2i(_geometry.getWidth() / 2, _geometry.getHeight() / 2));
}

void TimelineWidget::setViewZoom(double value, const math::Vector2i& focus) {
    _setViewZoom(value, _p->scale, focus, _p->scrollWidget->getScrollPos());
}

double TimelineWidget::getScale() const {
    return _p->scale;
}

const std::shared_ptr<TimelineItem>& TimelineWidget::getTimelineItem() const {
    // Null without a player. Each timeline change replaces the item, so a caller should ask again
    // rather than keep the pointer.
    return _p->timelineItem;
}

const std::shared_ptr<ItemData>& TimelineWidget::getItemData() const {
    return _p->itemData;
}

const std::shared_ptr<ui::ScrollWidget>& TimelineWidget::getScrollWidget() const {
    return _p->scrollWidget;
}

void TimelineWidget::setGeometry(const math::Box2<int>& value) {
    const math::Box2<int> previous = _geometry;
    IWidget::setGeometry(value);
    auto& p = *_p;
    // The scroll widget needs its geometry first, because the fit scale computed below is derived
    // from its viewport.
    p.scrollWidget->setGeometry(value);
    if (p.sizeInit) {
        p.sizeInit = false;
        frameView();
    } else if (value != previous && p.frameView->get()) {
        frameView();
    } else if (p.timelineItem) {
        const math::Box2<int> viewport = p.scrollWidget->getViewport();
        // Reached when the size is unchanged or the view is not framed. If the whole timeline fits
        // in the viewport, framing is switched back on; setIfChanged is true only on that switch,
        // so the fit runs once and not on every layout.
        if (p.timelineItem->getSizeHint().w <= viewport.max.x - viewport.min.x &&
            p.frameView->setIfChanged(true)) {
            frameView();
        }
    }
}

void TimelineWidget::tickEvent(bool parentsVisible, bool parentsEnabled,
                               const ui::TickEvent& event) {
    IWidget::tickEvent(parentsVisible, parentsEnabled, event);
}

void TimelineWidget::sizeHintEvent(const ui::SizeHintEvent& event) {
    // Remembered before the base class handles the event, so that a new display scale can be
    // noticed and the next setGeometry fits the view again.
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if (displayScale != _displayScale) {
        p.sizeInit = true;
    }
    const int border =
        event.style ? event.style->getSizeRole(ui::SizeRole::Border, _displayScale) : 0;
    _sizeHint.w =
        event.style ? event.style->getSizeRole(ui::SizeRole::ScrollArea, _displayScale) : 0;
    // The height asks for the item's minimum plus a border above and below. The width stays at the
    // generic scroll area size, since the timeline scrolls horizontally. Without an item both
    // hints are equal.
    _sizeHint.h = p.timelineItem ? p.timelineItem->getMinimumHeight() + border * 2 : _sizeHint.w;
}

void TimelineWidget::mouseMoveEvent(ui::MouseMoveEvent& event) {
    IWidget::mouseMoveEvent(event);
    auto& p = *_p;
    if (MouseMode::Scroll == p.mouseMode) {
        const math::Vector2i offset = event.pos - getMousePressPos();
        // The offset is taken from the press and not from the last move, so rounding cannot build
        // up. The content follows the pointer: pressed at scroll 200 and dragged 30 pixels right,
        // the view scrolls to 170.
        p.scrollWidget->setScrollPos(p.pressScrollPos - offset, true);
        p.frameView->setIfChanged(false);
    }
}

void TimelineWidget::mousePressEvent(ui::MouseClickEvent& event) {
    IWidget::mousePressEvent(event);
    auto& p = *_p;
    // Only a press the base handler took (the scroll modifier exactly) has a press position
    // of its own to scroll from; a press with more modifiers starts nothing.
    if (event.accept && p.itemOptions->get().inputEnabled && 0 == event.button &&
        (event.modifiers & static_cast<int>(p.scrollKeyModifier))) {
        takeKeyFocus();
        p.mouseMode = MouseMode::Scroll;
        p.pressScrollPos = p.scrollWidget->getScrollPos();
    } else {
        p.mouseMode = MouseMode::None;
    }
}

void TimelineWidget::mouseReleaseEvent(ui::MouseClickEvent& event) {
    IWidget::mouseReleaseEvent(event);
    _p->mouseMode = MouseMode::None;
}

void TimelineWidget::scrollEvent(ui::ScrollEvent& event) {
    auto& p = *_p;
    if (!p.itemOptions->get().inputEnabled) {
        return;
    }
    event.accept = true;
    // Each event multiplies or divides by the same factor, so opposite steps cancel out: with 1.1,
    // a scale of 100 becomes 110 and then 100 again. _setViewZoom applies the limits.
    const double scale =
        event.value.y > 0.F ? p.scale * p.mouseWheelScale : p.scale / p.mouseWheelScale;
    setViewZoom(scale, event.pos);
}

void TimelineWidget::keyPressEvent(ui::KeyEvent& event) {
    auto& p = *_p;
    if (!p.itemOptions->get().inputEnabled || event.modifiers != 0) {
        return;
    }
    switch (event.key) {
        case ui::Key::Minus:
            event.accept = true;
            setViewZoom(p.scale * .5, event.pos);
            break;
        case ui::Key::_0:
            event.accept = true;
            // This asks for one pixel per second. Where the fit scale is 1 or more, the request is
            // clamped to it and the whole timeline is shown.
            setViewZoom(1.0, event.pos);
            break;
        case ui::Key::Equal:
            event.accept = true;
            setViewZoom(p.scale * 2.0, event.pos);
            break;
        case ui::Key::Backspace:
            event.accept = true;
            setFrameView(true);
            break;
        default:
            break;
    }
}

void TimelineWidget::keyReleaseEvent(ui::KeyEvent& event) {
    event.accept = true;
}

void TimelineWidget::_releaseMouse() {
    IWidget::_releaseMouse();
    _p->mouseMode = MouseMode::None;
}

void TimelineWidget::_timelineUpdate() {
    auto& p = *_p;
    // Saved before the old item is removed and restored for the new one, so an edit of the
    // timeline does not make the view jump.
    const math::Vector2i scrollPos = p.scrollWidget->getScrollPos();
    // These observe values of the item that is about to be released, so they go first.
    p.scrubObserver.reset();
    p.timeScrubObserver.reset();
    p.scrollWidget->setWidget(nullptr);
    p.timelineItem.reset();

    auto context = _context.lock();
    if (p.player && context) {
        // The shared data is filled before the item is created, because the item receives it in
        // its create call.
        p.itemData->speed = p.player->getDefaultSpeed();
        p.itemData->directory = p.player->getPath().getDirectory();
        p.itemData->options = p.player->getOptions();
        const opentimelineio::Stack* stack = nullptr;
        if (p.player->getTimeline() && p.player->getTimeline()->getTimeline()) {
            // Stays null when the player has no timeline; the item is then created with a null
            // stack.
            stack = p.player->getTimeline()->getTimeline()->tracks();
        }
        p.timelineItem =
            TimelineItem::create(p.player, stack, p.scale, p.itemOptions->get(),
                                 p.displayOptions->get(), p.itemData, nullptr, context);
        p.timelineItem->setEditable(p.editable->get());
        p.timelineItem->setStopOnScrub(p.stopOnScrub->get());
        p.timelineItem->setFrameMarkers(p.frameMarkers);
        p.scrollWidget->setScrollPos(scrollPos, true);
        p.scrollWidget->setWidget(p.timelineItem);

        std::weak_ptr<TimelineWidget> weak =
            std::dynamic_pointer_cast<TimelineWidget>(shared_from_this());
        p.scrubObserver = observer::ValueObserver<bool>::create(
            p.timelineItem->observeScrub(), [weak](bool value) {
                if (auto widget = weak.lock()) {
                    // The mirror is updated first because _scrollUpdate reads it: during a scrub
                    // the view stays put, and when the scrub ends it catches up with the current
                    // time.
                    widget->_p->scrub->setIfChanged(value);
                    widget->_scrollUpdate();
                }
            });
        p.timeScrubObserver = observer::ValueObserver<opentime::RationalTime>::create(
            p.timelineItem->observeTimeScrub(), [weak](const opentime::RationalTime& value) {
                if (auto widget = weak.lock()) {
                    widget->_p->timeScrub->setIfChanged(value);
                }
            });
    }
}

void TimelineWidget::_scrollUpdate() {
    auto& p = *_p;
    // The rate test is written as a negation so that NaN is rejected as well. Passing it also
    // guarantees that the rate used as a divisor below is above 0.
    if (!p.timelineItem || !p.scrollToCurrentFrame->get() || p.scrub->get() ||
        MouseMode::Scroll == p.mouseMode || !(p.currentTime.rate() > 0.0)) {
        return;
    }
    const int x = p.timelineItem->timeToPos(p.currentTime);
    const math::Box2<int> viewport = p.scrollWidget->getViewport();
    // The current time may move freely within the middle 80 percent. For a viewport width of 1000
    // the margin is 100 pixels on either side, and the view scrolls only when the time enters a
    // margin or leaves the viewport.
    const int margin = static_cast<int>(viewport.getWidth() * .1);
    int edge = 0;
    if (x < viewport.min.x + margin) {
        edge = viewport.min.x + margin;
    } else if (x > viewport.max.x - margin) {
        edge = viewport.max.x - margin;
    } else {
        return;
    }
    const opentime::RationalTime& start = p.timeRange.start_time();
    // Both times are brought to the higher of the two rates before subtracting. Frame 48 at rate
    // 24 and a start of 30 at rate 30 become 60 and 30, so the difference is 30 / 30 = 1 second.
    const double rate = std::max(p.currentTime.rate(), start.rate());
    const double value = p.currentTime.value_rescaled_to(rate) - start.value_rescaled_to(rate);
    const double seconds = 1.0 == rate ? value : value / rate;
    math::Vector2i scrollPos = p.scrollWidget->getScrollPos();
    // Solves for the scroll position that puts the current time exactly on the edge. With 12
    // seconds, a scale of 100, a geometry starting at 0 and an edge of 900, the result is 1200 -
    // 900 = 300.
    scrollPos.x = static_cast<int>(seconds * p.scale + _geometry.min.x - edge);
    p.scrollWidget->setScrollPos(scrollPos, true);
}

double TimelineWidget::_getTimelineScale() const {
    const auto& p = *_p;
    double out = 1.0;
    if (p.player) {
        const double duration = toSeconds(p.player->getTimeRange().duration());
        const math::Box2<int> viewport = p.scrollWidget->getViewport();
        // The bounds are inclusive, hence the 1: 0 to 999 is 1000 pixels, and a timeline of 10
        // seconds then gets a scale of 100.
        const int width = viewport.max.x - viewport.min.x + 1;
        // Before the first layout the viewport is empty; a scale of 0 would map every pixel
        // to no time at all.
        if (duration > 0.0 && width > 0) {
            out = width / duration;
        }
    }
    return out;
}

double TimelineWidget::_getTimelineScaleMax() const {
    const auto& p = *_p;
    double out = 1.0;
    if (p.player) {
        const math::Box2<int> viewport = p.scrollWidget->getViewport();
        const double width = std::max(1, viewport.max.x - viewport.min.x + 1);
        const double duration = toSeconds(p.player->getTimeRange().duration());
        // From one second upwards, the closest zoom shows one second across the viewport. A
        // shorter timeline gets its own fit scale as the maximum, so it cannot be enlarged beyond
        // filling the view: 0.5 seconds in 1000 pixels gives 2000 for both.
        if (duration < 1.0) {
            out = duration > 0.0 ? width / duration : 1.0;
        } else {
            out = width;
        }
    }
    return out;
}

void TimelineWidget::_setViewZoom(double zoom, double previous, const math::Vector2i& focus,
                                  const math::Vector2i& scrollPos) {
    auto& p = *_p;
    const double fit = p.player ? _getTimelineScale() : 1.0;
    // The inner std::max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. Without a player the scale is fixed at 1.
    const double scale =
        p.player ? std::clamp(zoom, fit, std::max(fit, _getTimelineScaleMax())) : 1.0;
    // A request that clamps to the present scale ends here, leaving the scroll position and the
    // frameView flag as they are.
    if (scale == p.scale) {
        return;
    }
    p.scale = scale;
    _setItemScale();
    // Keeps the content under the focus in place. Going from scale 100 to 200 with the focus at
    // 300 and a scroll of 50, content position 350 moves to 700, so the new scroll is 700 - 300 =
    // 400. The vertical position does not change.
    const math::Vector2i pos(static_cast<int>(scale / previous * (focus.x + scrollPos.x) - focus.x),
                             scrollPos.y);
    p.scrollWidget->setScrollPos(pos, false);
    // Tests the requested zoom, not the clamped one: zooming out to the fit scale or past it
    // counts as framing, which also resets the scroll position and makes later resizes fit.
    const bool fitted = zoom <= fit;
    p.frameView->setIfChanged(fitted);
    if (fitted) {
        frameView();
    }
}

void TimelineWidget::_setItemScale() {
    auto& p = *_p;
    // Cleared before the items learn the new scale, so that none of them reuses a mesh made for
    // the old one. Thumbnails are kept.
    p.itemData->waveformMeshes.clear();
    if (p.timelineItem) {
        _setItemScale(p.timelineItem, p.scale);
    }
}

void TimelineWidget::_setItemScale(const std::shared_ptr<ui::IWidget>& widget, double value) {
    forEachItem(widget, [value](IItem& item) { item.setScale(value); });
}

void TimelineWidget::_setItemOptions(const std::shared_ptr<ui::IWidget>& widget,
                                     const ItemOptions& value) {
    forEachItem(widget, [&value](IItem& item) { item.setOptions(value); });
}

void TimelineWidget::_setDisplayOptions(const std::shared_ptr<ui::IWidget>& widget,
                                        const DisplayOptions& value) {
    forEachItem(widget, [&value](IItem& item) { item.setDisplayOptions(value); });
}

} // namespace timelineui
} // namespace vl
