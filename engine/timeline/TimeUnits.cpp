/*
 * Converts times to text and back in frames, seconds or time code, and holds the units currently
 * chosen. The free functions keep no state and take the units as an argument. TimeUnitsModel
 * stores the units and passes them to timeToText() for its labels, and it signals each change
 * through the flag of its base class.
 */
#include "engine/timeline/TimeUnits.h"

#include "engine/core/Format.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <cstdlib>

namespace vl {
namespace timeline {

VL_ENUM_IMPL(TimeUnits, "Frames", "Seconds", "Timecode");

std::string timeToText(const opentime::RationalTime& time, TimeUnits units) {
    const bool valid = time.is_valid_time();
    std::string out;
    switch (units) {
        case TimeUnits::Frames:
            // The cast drops a fraction, so 12.7 reads "12"; an invalid time reads "0".
            out = string::Format("{0}").arg(valid ? static_cast<int>(time.value()) : 0);
            break;
        case TimeUnits::Seconds:
            // Frame 36 at rate 24 gives 1.5 and reads "1.50".
            out = string::Format("{0}").arg(valid ? time.value() / time.rate() : 0.0, 2);
            break;
        case TimeUnits::Timecode:
            if (valid) {
                out = time.to_timecode(time.rate(), opentime::IsDropFrameRate::InferFromRate);
            }
            // Catches both an invalid time and a conversion that returned no text.
            if (out.empty()) {
                out = "--:--:--:--";
            }
            break;
        default:
            break;
    }
    return out;
}

opentime::RationalTime textToTime(const std::string& text, double rate, TimeUnits units,
                                  opentime::ErrorStatus* errorStatus) {
    opentime::RationalTime out = time::invalidTime;
    switch (units) {
        case TimeUnits::Frames:
            // Reading stops at the first character that is no digit, so "12abc" gives frame 12.
            out = opentime::RationalTime(
                static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)), rate);
            break;
        case TimeUnits::Seconds:
            // Seconds are stored as frames at the rate: "1.5" at 24 becomes value 36. A fraction
            // of a frame is kept.
            out = opentime::RationalTime(std::strtod(text.c_str(), nullptr) * rate, rate);
            break;
        case TimeUnits::Timecode:
            out = opentime::RationalTime::from_timecode(text, rate, errorStatus);
            break;
        default:
            break;
    }
    return out;
}

std::string formatString(TimeUnits units) {
    switch (units) {
        case TimeUnits::Frames:
            return "000000";
        case TimeUnits::Seconds:
            return "000000.00";
        case TimeUnits::Timecode:
            return "00:00:00;00";
        default:
            break;
    }
    return std::string();
}

std::string validator(TimeUnits units) {
    switch (units) {
        case TimeUnits::Frames:
            return "[0-9]*";
        case TimeUnits::Seconds:
            // ".5" and "12.5" match the first form and "12" the second; "12." matches neither as a
            // whole.
            return "[0-9]*\\.[0-9]+|[0-9]+";
        case TimeUnits::Timecode:
            return "[0-9][0-9]:[0-9][0-9]:[0-9][0-9][:;][0-9][0-9]";
        default:
            break;
    }
    return std::string();
}

void ITimeUnitsModel::_init(const std::shared_ptr<system::Context>&) {
    _timeUnitsChanged = observer::Value<bool>::create(false);
}

ITimeUnitsModel::ITimeUnitsModel() {}

ITimeUnitsModel::~ITimeUnitsModel() {}

std::shared_ptr<observer::IValue<bool>> ITimeUnitsModel::observeTimeUnitsChanged() const {
    return _timeUnitsChanged;
}

void TimeUnitsModel::_init(const std::shared_ptr<system::Context>& context) {
    // The base creates the change flag that setTimeUnits() writes to, so it has to run too.
    ITimeUnitsModel::_init(context);
    _timeUnits = observer::Value<TimeUnits>::create(TimeUnits::Timecode);
}

TimeUnitsModel::TimeUnitsModel() {}

TimeUnitsModel::~TimeUnitsModel() {}

std::shared_ptr<TimeUnitsModel>
TimeUnitsModel::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<TimeUnitsModel>(new TimeUnitsModel);
    out->_init(context);
    return out;
}

TimeUnits TimeUnitsModel::getTimeUnits() const {
    return _timeUnits->get();
}

std::shared_ptr<observer::IValue<TimeUnits>> TimeUnitsModel::observeTimeUnits() const {
    return _timeUnits;
}

void TimeUnitsModel::setTimeUnits(TimeUnits value) {
    // Setting the same units again signals nothing. The new units are stored before the flag is
    // raised, so an observer that calls getLabel() gets the new style.
    if (_timeUnits->setIfChanged(value)) {
        _timeUnitsChanged->setAlways(true);
    }
}

std::string TimeUnitsModel::getLabel(const opentime::RationalTime& time) const {
    return timeToText(time, _timeUnits->get());
}

} // namespace timeline
} // namespace vl
