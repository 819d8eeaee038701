/*
 * Puts a toolkit timeline widget into a Qt container and decides when it gets its player. Settings
 * pass straight through to the toolkit widget, which is also where the getters read them. Four
 * observers turn its values into Qt signals. A player given while the widget is hidden is parked
 * in pendingPlayer, and the next show event hands it over through the same setPlayer() path.
 */
#include "engine/qtwidget/TimelineWidget.h"

#include "engine/timelineui/TimelineWidget.h"

#include <QEvent>

namespace vl {
namespace qtwidget {

struct TimelineWidget::Private {
    std::shared_ptr<timelineui::TimelineWidget> timelineWidget;
    std::shared_ptr<observer::ValueObserver<bool>> editableObserver;
    std::shared_ptr<observer::ValueObserver<bool>> frameViewObserver;
    std::shared_ptr<observer::ValueObserver<bool>> scrubObserver;
    std::shared_ptr<observer::ValueObserver<opentime::RationalTime>> timeScrubObserver;
    //! The player given while the widget was out of sight, for its next show.
    std::shared_ptr<timeline::Player> pendingPlayer;
    //! Whether the toolkit widget holds a player.
    bool hasPlayer = false;
};

TimelineWidget::TimelineWidget(const std::shared_ptr<timeline::ITimeUnitsModel>& timeUnitsModel,
                               const std::shared_ptr<ui::Style>& style,
                               const std::shared_ptr<system::Context>& context, QWidget* parent)
    : ContainerWidget(style, context, parent)
    , _p(new Private) {
    auto& p = *_p;
    p.timelineWidget = timelineui::TimelineWidget::create(timeUnitsModel, context);
    setWidget(p.timelineWidget);

    // Unlike observers made with SkipNow, these four report at once, so the first signals go out
    // before a caller has had the chance to connect. Starting values such as the editable state
    // have to be read through the getters.
    p.editableObserver = observer::ValueObserver<bool>::create(
        p.timelineWidget->observeEditable(), [this](bool value) { Q_EMIT editableChanged(value); });
    p.frameViewObserver = observer::ValueObserver<bool>::create(
        p.timelineWidget->observeFrameView(),
        [this](bool value) { Q_EMIT frameViewChanged(value); });
    p.scrubObserver = observer::ValueObserver<bool>::create(
        p.timelineWidget->observeScrub(), [this](bool value) { Q_EMIT scrubChanged(value); });
    p.timeScrubObserver = observer::ValueObserver<opentime::RationalTime>::create(
        p.timelineWidget->observeTimeScrub(),
        [this](const opentime::RationalTime& value) { Q_EMIT timeScrubbed(value); });
}

// Defined here, where Private is a complete type, because the unique_ptr must be able to delete
// it. Members are destroyed in reverse order, so the observers go before this reference to the
// toolkit widget, and all of them before the ContainerWidget part.
TimelineWidget::~TimelineWidget() {}

// Only a non-null player waits for the widget to be shown; null takes effect at once, hidden or
// not. Hiding the widget does not by itself take its player away.
void TimelineWidget::setPlayer(const std::shared_ptr<timeline::Player>& player) {
    auto& p = *_p;
    if (player && !isVisible()) {
        p.pendingPlayer = player;
        // The old player is detached now, so the hidden toolkit widget does not go on showing it
        // while the new one waits.
        if (p.hasPlayer) {
            p.timelineWidget->setPlayer(nullptr);
            p.hasPlayer = false;
        }
        return;
    }
    // Drops a player still waiting from an earlier call. Without this, clearing the player while
    // hidden would be undone by the next show.
    p.pendingPlayer.reset();
    p.timelineWidget->setPlayer(player);
    p.hasPlayer = player != nullptr;
}

bool TimelineWidget::event(QEvent* event) {
    if (QEvent::Show == event->type() && _p->pendingPlayer) {
        // setPlayer() resets pendingPlayer before it uses its argument, so passing the member
        // itself by reference would end in a null player. The move into a temporary keeps the
        // player alive and leaves nothing pending for later shows. Qt marks the widget visible
        // before it sends this event, so the player is not parked again.
        setPlayer(std::shared_ptr<timeline::Player>(std::move(_p->pendingPlayer)));
    }
    return ContainerWidget::event(event);
}

bool TimelineWidget::isEditable() const {
    return _p->timelineWidget->isEditable();
}

bool TimelineWidget::hasFrameView() const {
    return _p->timelineWidget->hasFrameView();
}

bool TimelineWidget::areScrollBarsVisible() const {
    return _p->timelineWidget->areScrollBarsVisible();
}

bool TimelineWidget::hasScrollToCurrentFrame() const {
    return _p->timelineWidget->hasScrollToCurrentFrame();
}

ui::KeyModifier TimelineWidget::scrollKeyModifier() const {
    return _p->timelineWidget->getScrollKeyModifier();
}

float TimelineWidget::mouseWheelScale() const {
    return _p->timelineWidget->getMouseWheelScale();
}

bool TimelineWidget::hasStopOnScrub() const {
    return _p->timelineWidget->hasStopOnScrub();
}

std::vector<int> TimelineWidget::frameMarkers() const {
    return _p->timelineWidget->getFrameMarkers();
}

timelineui::ItemOptions TimelineWidget::itemOptions() const {
    return _p->timelineWidget->getItemOptions();
}

timelineui::DisplayOptions TimelineWidget::displayOptions() const {
    return _p->timelineWidget->getDisplayOptions();
}

void TimelineWidget::setEditable(bool value) {
    _p->timelineWidget->setEditable(value);
}

void TimelineWidget::setFrameView(bool value) {
    _p->timelineWidget->setFrameView(value);
}

void TimelineWidget::setScrollBarsVisible(bool value) {
    _p->timelineWidget->setScrollBarsVisible(value);
}

void TimelineWidget::setScrollToCurrentFrame(bool value) {
    _p->timelineWidget->setScrollToCurrentFrame(value);
}

void TimelineWidget::setScrollKeyModifier(ui::KeyModifier value) {
    _p->timelineWidget->setScrollKeyModifier(value);
}

void TimelineWidget::setMouseWheelScale(float value) {
    _p->timelineWidget->setMouseWheelScale(value);
}

void TimelineWidget::setStopOnScrub(bool value) {
    _p->timelineWidget->setStopOnScrub(value);
}

void TimelineWidget::setFrameMarkers(const std::vector<int>& value) {
    _p->timelineWidget->setFrameMarkers(value);
}

// The input flag takes two routes: inside the options to the toolkit widget, and to this container
// through setInputEnabled(). Both have to be kept in step.
void TimelineWidget::setItemOptions(const timelineui::ItemOptions& value) {
    _p->timelineWidget->setItemOptions(value);
    setInputEnabled(value.inputEnabled);
}

void TimelineWidget::setDisplayOptions(const timelineui::DisplayOptions& value) {
    _p->timelineWidget->setDisplayOptions(value);
}

} // namespace qtwidget
} // namespace vl
