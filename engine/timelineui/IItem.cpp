/*
 * Maps between time and pixels for the items of a timeline and holds the state they have in
 * common. Positions are measured from the left edge of the geometry, which stands for the start of
 * the time range, with the scale giving pixels per second. Setters compare first and ask for
 * layout or drawing only on a real change. Duration texts come from the shared time-units model,
 * whose changes reach subclasses through a virtual hook.
 */
#include "engine/timelineui/IItem.h"

#include "engine/core/Format.h"

#include <cmath>

namespace vl {
namespace timelineui {

// For example, 48 at rate 24 gives 2 seconds.
double toSeconds(const opentime::RationalTime& value) {
    return 1.0 == value.rate() ? value.value() : value.value() / value.rate();
}

IItem::IItem() = default;

IItem::~IItem() = default;

void IItem::_init(const std::string& objectName, const opentime::TimeRange& timeRange,
                  const opentime::TimeRange& trimmedRange, double scale, const ItemOptions& options,
                  const DisplayOptions& displayOptions, const std::shared_ptr<ItemData>& data,
                  const std::shared_ptr<system::Context>& context,
                  const std::shared_ptr<ui::IWidget>& parent) {
    IWidget::_init(objectName, context, parent);
    _timeRange = timeRange;
    _trimmedRange = trimmedRange;
    _scale = scale;
    _options = options;
    _displayOptions = displayOptions;
    _data = data;
    // The subscription comes last because its callback runs at once, and an override of the hook
    // may read the fields set above.
    if (_data && _data->timeUnitsModel) {
        _timeUnitsObserver = observer::ValueObserver<bool>::create(
            _data->timeUnitsModel->observeTimeUnitsChanged(), [this](bool) { _timeUnitsUpdate(); });
    }
}

const opentime::TimeRange& IItem::getTimeRange() const {
    return _timeRange;
}

const opentime::TimeRange& IItem::getTrimmedRange() const {
    return _trimmedRange;
}

double IItem::getScale() const {
    return _scale;
}

void IItem::setScale(double value) {
    if (value == _scale) {
        return;
    }
    _scale = value;
    _setSizeUpdate();
    _setDrawUpdate();
}

const ItemOptions& IItem::getOptions() const {
    return _options;
}

void IItem::setOptions(const ItemOptions& value) {
    _options = value;
}

const DisplayOptions& IItem::getDisplayOptions() const {
    return _displayOptions;
}

void IItem::setDisplayOptions(const DisplayOptions& value) {
    if (value == _displayOptions) {
        return;
    }
    _displayOptions = value;
    _setSizeUpdate();
    _setDrawUpdate();
}

ui::ColorRole IItem::getSelectRole() const {
    return _selectRole;
}

void IItem::setSelectRole(ui::ColorRole value) {
    if (value == _selectRole) {
        return;
    }
    _selectRole = value;
    _setDrawUpdate();
}

opentime::RationalTime IItem::posToTime(float x) const {
    const math::Box2<int>& g = getGeometry();
    if (g.max.x < g.min.x) {
        return time::invalidTime;
    }
    const double offset = static_cast<double>(x - static_cast<float>(g.min.x));
    const opentime::RationalTime& start = _timeRange.start_time();
    const opentime::RationalTime& duration = _timeRange.duration();
    // The width of the whole range in pixels, from which the offset becomes a fraction of the
    // duration. With 48 frames at 24 and a scale of 100 the width is 200, so an offset of 51 gives
    // 12.24, rounded to frame 12.
    const double width = toSeconds(duration) * _scale;
    const double value = offset / width * duration.value();
    opentime::RationalTime out = start + opentime::RationalTime(value, duration.rate());
    out = opentime::RationalTime(std::round(out.value()), out.rate());
    // The inclusive end is the last frame, not the one after it: a range of 48 frames from 0
    // clamps to 47. The comparisons use seconds, so the start and the result may have different
    // rates.
    const opentime::RationalTime end = _timeRange.end_time_inclusive();
    if (toSeconds(out) < toSeconds(start)) {
        out = start;
    } else if (toSeconds(out) > toSeconds(end)) {
        out = end;
    }
    return out;
}

int IItem::timeToPos(const opentime::RationalTime& value) const {
    // The fraction of a pixel is cut off, not rounded. With a start of 24 at rate 24, a scale of
    // 100 and a left edge of 10, time 36 lies at 60.
    return static_cast<int>(toSeconds(value - _timeRange.start_time()) * _scale +
                            getGeometry().min.x);
}

math::Box2<int> IItem::_getClipRect(const math::Box2<int>& box, double scale) {
    // Both corners are scaled from one integer centre. For x from 0 to 99 and a factor of 2, the
    // centre is 50 and the result runs from -50 to 148.
    const int hw = static_cast<int>((box.max.x - box.min.x + 1) * 0.5);
    const int hh = static_cast<int>((box.max.y - box.min.y + 1) * 0.5);
    const math::Vector2i c(box.min.x + hw, box.min.y + hh);
    return math::Box2<int>(
        math::Vector2i(static_cast<int>(c.x - hw * scale), static_cast<int>(c.y - hh * scale)),
        math::Vector2i(static_cast<int>(c.x + (box.max.x - c.x) * scale),
                       static_cast<int>(c.y + (box.max.y - c.y) * scale)));
}

std::string IItem::_getDurationLabel(const opentime::RationalTime& value) const {
    opentime::RationalTime duration = value;
    // Keeps the length in seconds while changing the rate: 48 frames at 24 become 60 at a speed of
    // 30.
    if (_data && duration.rate() != _data->speed) {
        duration =
            opentime::RationalTime(duration.value() * _data->speed / duration.rate(), _data->speed);
    }
    // Without a time-units model the label is empty.
    const std::string label =
        _data && _data->timeUnitsModel ? _data->timeUnitsModel->getLabel(duration) : std::string();
    return string::Format("{0}").arg(label);
}

void IItem::_timeUnitsUpdate() {}

// The payload shares ownership, so the item outlives its removal from the widget tree for as long
// as the payload exists.
DragAndDropData::DragAndDropData(const std::shared_ptr<IItem>& item)
    : _item(item) {}

DragAndDropData::~DragAndDropData() = default;

const std::shared_ptr<IItem>& DragAndDropData::getItem() const {
    return _item;
}

} // namespace timelineui
} // namespace vl
