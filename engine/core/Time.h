#pragma once

#include "engine/otio/RationalTime.h"
#include "engine/otio/TimeRange.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace vl {
namespace time {

//! The time that stands for no time at all.
inline constexpr opentime::RationalTime invalidTime(-1, -1);

//! The range whose start and duration are both invalidTime.
inline constexpr opentime::TimeRange invalidTimeRange(invalidTime, invalidTime);

//! Whether a range's start and duration are valid times. Never test with == against
//! invalidTimeRange or invalidTime: compared that way, the invalid time equals a time of one
//! second at any rate.
inline bool isValid(const opentime::TimeRange& range) {
    return range.start_time().is_valid_time() && range.duration().is_valid_time();
}

//! Blocks the calling thread for the duration, going on after a signal interrupts the sleep;
//! returns at once for a duration of 0 or less.
void sleep(const std::chrono::microseconds&);

//! Sleeps for what is left of "timeout" after the time from t0 to t1, so that a loop noting t0
//! at the start of a pass and t1 at its end starts a pass every "timeout".
void sleep(const std::chrono::microseconds& timeout,
           const std::chrono::steady_clock::time_point& t0,
           const std::chrono::steady_clock::time_point& t1);

//! The numerator and denominator a writer stores for a frame rate: 24, 30, 60 and their NTSC
//! variants when within 0.01 of the rate, the rate itself over 1 when it is whole, else a close
//! rational (n000/1001 first).
std::pair<int, int> toRational(double rate);

//! The time of every frame of the range, counted at the duration's rate; empty when the start
//! or the duration is not a valid time.
std::vector<opentime::RationalTime> frames(const opentime::TimeRange&);

//! The range cut at whole seconds, at the duration's rate; empty for the invalid range.
std::vector<opentime::TimeRange> seconds(const opentime::TimeRange&);

//! SMPTE timecode packed as eight binary-coded decimal digits, hours in the top byte.
uint32_t timeToTimecode(int hour, int minute, int second, int frame);
void timecodeToTime(uint32_t timecode, int& hour, int& minute, int& second, int& frame);

//! "HH:MM:SS:FF".
std::string timecodeToString(uint32_t timecode);
//! Reads four ":"-separated numbers; throws vl::error::ParseError for another count and the
//! standard integer conversion errors for a piece without a number.
void stringToTimecode(const std::string&, uint32_t& timecode);

//! Film keycode: manufacturer id, film type, prefix, count and perforation offset, as
//! "id:type:prefix:count:offset".
std::string keycodeToString(int id, int type, int prefix, int count, int offset);
void stringToKeycode(const std::string&, int& id, int& type, int& prefix, int& count, int& offset);

} // namespace time
} // namespace vl

namespace opentime {

//! "value/rate" in fixed notation (the stream is left in fixed notation).
std::ostream& operator<<(std::ostream&, const RationalTime&);
//! "start value/duration value/duration rate" in fixed notation.
std::ostream& operator<<(std::ostream&, const TimeRange&);
std::istream& operator>>(std::istream&, RationalTime&);
std::istream& operator>>(std::istream&, TimeRange&);

//! [value, rate] and [[start value, start rate], [duration value, duration rate]].
void to_json(nlohmann::json&, const RationalTime&);
void to_json(nlohmann::json&, const TimeRange&);
void from_json(const nlohmann::json&, RationalTime&);
void from_json(const nlohmann::json&, TimeRange&);

} // namespace opentime
