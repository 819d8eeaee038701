#pragma once

#include "engine/core/Enum.h"
#include "engine/core/ObserverValue.h"
#include "engine/otio/ErrorStatus.h"
#include "engine/otio/RationalTime.h"

#include <memory>
#include <string>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace timeline {

//! How times are shown and read.
enum class TimeUnits {
    Frames,
    Seconds,
    Timecode,
};
VL_ENUM_DECLARE(TimeUnits);

//! The text of a time: the whole frame number, the seconds with two decimals, or the time code
//! ("--:--:--:--" for an invalid time).
std::string timeToText(const opentime::RationalTime&, TimeUnits);

//! The time of a text at a rate. Only time codes report failures, through the error status;
//! frames and seconds that are no number give 0.
opentime::RationalTime textToTime(const std::string& text, double rate, TimeUnits,
                                  opentime::ErrorStatus* = nullptr);

//! The width template of a unit ("000000", "000000.00", "00:00:00;00").
std::string formatString(TimeUnits);

//! The regular expression that accepts typed input of a unit. Time codes take ":" or, for
//! drop-frame counting, ";" before the frames.
std::string validator(TimeUnits);

//! Tells the user interface which units are in force and how a time is labelled.
class ITimeUnitsModel : public std::enable_shared_from_this<ITimeUnitsModel> {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    ITimeUnitsModel();

public:
    virtual ~ITimeUnitsModel() = 0;

    //! Set to true with notification on every change of units.
    std::shared_ptr<observer::IValue<bool>> observeTimeUnitsChanged() const;

    //! The text of a time in the model's current style.
    virtual std::string getLabel(const opentime::RationalTime&) const = 0;

protected:
    std::shared_ptr<observer::Value<bool>> _timeUnitsChanged;
};

//! The time-units model of the engine: its units start as time code.
class TimeUnitsModel : public ITimeUnitsModel {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    TimeUnitsModel();

public:
    ~TimeUnitsModel() override;

    static std::shared_ptr<TimeUnitsModel> create(const std::shared_ptr<system::Context>&);

    TimeUnits getTimeUnits() const;
    std::shared_ptr<observer::IValue<TimeUnits>> observeTimeUnits() const;
    void setTimeUnits(TimeUnits);

    std::string getLabel(const opentime::RationalTime&) const override;

private:
    std::shared_ptr<observer::Value<TimeUnits>> _timeUnits;
};

} // namespace timeline
} // namespace vl
