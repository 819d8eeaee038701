#pragma once

#include "engine/otio/ErrorStatus.h"

#include <cmath>
#include <string>

namespace opentime {

//! How a time code chooses between drop-frame and non-drop-frame counting.
enum IsDropFrameRate : int { InferFromRate = -1, ForceNo = 0, ForceYes = 1 };

//! A time as a value counted at a rate (units per second), both doubles.
//!
//! Sums and differences are taken at the larger of the two rates; comparisons compare the
//! times in seconds. A time whose rate is not greater than 0, or whose value or rate is NaN,
//! is invalid.
class RationalTime {
public:
    explicit constexpr RationalTime(double value = 0, double rate = 1) noexcept
        : _value(value)
        , _rate(rate) {}

    constexpr double value() const noexcept { return _value; }
    constexpr double rate() const noexcept { return _rate; }

    bool is_invalid_time() const noexcept {
        return std::isnan(_value) || std::isnan(_rate) || _rate <= 0;
    }
    bool is_valid_time() const noexcept { return !is_invalid_time(); }

    //! The same time counted at another rate (value 0 for a time of rate 0).
    constexpr RationalTime rescaled_to(double new_rate) const noexcept {
        return RationalTime{value_rescaled_to(new_rate), new_rate};
    }
    constexpr RationalTime rescaled_to(RationalTime rt) const noexcept {
        return rescaled_to(rt._rate);
    }

    //! The value of this time counted at another rate; 0 for a time of rate 0.
    constexpr double value_rescaled_to(double new_rate) const noexcept {
        // A time without a rate counts nothing at any rate.
        return new_rate == _rate ? _value : 0 == _rate ? 0 : (_value * new_rate) / _rate;
    }
    constexpr double value_rescaled_to(RationalTime rt) const noexcept {
        return value_rescaled_to(rt._rate);
    }

    //! Whether the two times differ by at most `delta`, counted at the other time's rate.
    bool almost_equal(RationalTime other, double delta = 0) const noexcept {
        return std::fabs(value_rescaled_to(other._rate) - other._value) <= delta;
    }

    //! Whether value and rate are both the same (1/24 is not strictly equal to 2/48).
    constexpr bool strictly_equal(RationalTime other) const noexcept {
        return _value == other._value && _rate == other._rate;
    }

    //! The value rounded down, up or to the nearest whole unit, at the same rate.
    RationalTime floor() const noexcept { return RationalTime{std::floor(_value), _rate}; }
    RationalTime ceil() const noexcept { return RationalTime{std::ceil(_value), _rate}; }
    RationalTime round() const noexcept { return RationalTime{std::round(_value), _rate}; }

    //! The duration from `start_time` to `end_time_exclusive`, at the start's rate.
    static constexpr RationalTime duration_from_start_end_time(RationalTime start_time,
                                                               RationalTime end_time_exclusive) {
        return start_time._rate == end_time_exclusive._rate
                   ? RationalTime{end_time_exclusive._value - start_time._value, start_time._rate}
                   : RationalTime{end_time_exclusive.value_rescaled_to(start_time) -
                                      start_time._value,
                                  start_time._rate};
    }

    //! The duration from `start_time` through the unit at `end_time_inclusive`.
    static constexpr RationalTime
    duration_from_start_end_time_inclusive(RationalTime start_time,
                                           RationalTime end_time_inclusive) {
        return start_time._rate == end_time_inclusive._rate
                   ? RationalTime{end_time_inclusive._value - start_time._value + 1,
                                  start_time._rate}
                   : RationalTime{end_time_inclusive.value_rescaled_to(start_time) -
                                      start_time._value + 1,
                                  start_time._rate};
    }

    //! Whether `rate` is one of the rates time codes are written at (an exact match), or one
    //! of the rounded names of such a rate (23.97, 23.976, 23.98, 29.97, 47.95, 59.94).
    static bool is_valid_timecode_rate(double rate);
    //! The time-code rate closest to `rate`; a rounded name gives the exact rate it names
    //! (23.976 gives 24000/1001).
    static double nearest_valid_timecode_rate(double rate);
    //! Whether time codes at `rate` count drop frame by default (29.97 and 59.94).
    static bool is_drop_frame_rate(double rate);

    //! A whole frame at `rate`; the fraction of `frame` is dropped toward zero.
    static RationalTime from_frames(double frame, double rate);
    static constexpr RationalTime from_seconds(double seconds, double rate) {
        return RationalTime{seconds, 1}.rescaled_to(rate);
    }
    static constexpr RationalTime from_seconds(double seconds) { return RationalTime{seconds, 1}; }

    //! The whole frame the time falls in (fraction dropped toward zero), at its own rate or at
    //! `rate`. Values a rounding error short of a whole frame count as that frame.
    int to_frames() const;
    int to_frames(double rate) const;

    constexpr double to_seconds() const noexcept { return value_rescaled_to(1); }

    //! The time code of the frame the time falls in, at `rate`: "HH:MM:SS:FF", or
    //! "HH:MM:SS;FF" when counted drop frame. Hours are not wrapped at 24. On error the text is
    //! empty and `error_status` says why.
    std::string to_timecode(double rate, IsDropFrameRate drop_frame,
                            ErrorStatus* error_status = nullptr) const;
    std::string to_timecode(ErrorStatus* error_status = nullptr) const {
        return to_timecode(_rate, IsDropFrameRate::InferFromRate, error_status);
    }

    //! As `to_timecode`, with the time rounded to the nearest frame at `rate` first.
    std::string to_nearest_timecode(double rate, IsDropFrameRate drop_frame,
                                    ErrorStatus* error_status = nullptr) const;
    std::string to_nearest_timecode(ErrorStatus* error_status = nullptr) const {
        return to_nearest_timecode(_rate, IsDropFrameRate::InferFromRate, error_status);
    }

    //! The time in seconds as "HH:MM:SS.micro", to the nearest microsecond, the trailing zeros
    //! of the fraction dropped (at least one digit kept) and "-" before a negative time; empty
    //! for an invalid time. `from_time_string` reads it back to the same time within a
    //! microsecond.
    std::string to_time_string() const;

    //! Reads a time code ("HH:MM:SS:FF"; a ";" anywhere marks drop-frame counting) at `rate`.
    //! On error the result is invalid and `error_status` says why.
    static RationalTime from_timecode(std::string const& timecode, double rate,
                                      ErrorStatus* error_status = nullptr);

    //! Reads "HH:MM:SS.fraction" (as `to_time_string` writes it) as a time at `rate`.
    static RationalTime from_time_string(std::string const& time_string, double rate,
                                         ErrorStatus* error_status = nullptr);

    RationalTime& operator+=(RationalTime other) noexcept {
        if (_rate < other._rate) {
            _value = other._value + value_rescaled_to(other._rate);
            _rate = other._rate;
        } else {
            _value += other.value_rescaled_to(_rate);
        }
        return *this;
    }

    RationalTime& operator-=(RationalTime other) noexcept {
        if (_rate < other._rate) {
            _value = value_rescaled_to(other._rate) - other._value;
            _rate = other._rate;
        } else {
            _value -= other.value_rescaled_to(_rate);
        }
        return *this;
    }

    friend constexpr RationalTime operator+(RationalTime lhs, RationalTime rhs) noexcept {
        return lhs._rate < rhs._rate
                   ? RationalTime{lhs.value_rescaled_to(rhs._rate) + rhs._value, rhs._rate}
                   : RationalTime{rhs.value_rescaled_to(lhs._rate) + lhs._value, lhs._rate};
    }

    friend constexpr RationalTime operator-(RationalTime lhs, RationalTime rhs) noexcept {
        return lhs._rate < rhs._rate
                   ? RationalTime{lhs.value_rescaled_to(rhs._rate) - rhs._value, rhs._rate}
                   : RationalTime{lhs._value - rhs.value_rescaled_to(lhs._rate), lhs._rate};
    }

    friend constexpr bool operator>(RationalTime lhs, RationalTime rhs) noexcept {
        return (lhs._value / lhs._rate) > (rhs._value / rhs._rate);
    }
    friend constexpr bool operator>=(RationalTime lhs, RationalTime rhs) noexcept {
        return (lhs._value / lhs._rate) >= (rhs._value / rhs._rate);
    }
    friend constexpr bool operator<(RationalTime lhs, RationalTime rhs) noexcept {
        return (lhs._value / lhs._rate) < (rhs._value / rhs._rate);
    }
    friend constexpr bool operator<=(RationalTime lhs, RationalTime rhs) noexcept {
        return (lhs._value / lhs._rate) <= (rhs._value / rhs._rate);
    }
    //! Equal when the left value counted at the right rate is the right value.
    friend constexpr bool operator==(RationalTime lhs, RationalTime rhs) noexcept {
        return lhs.value_rescaled_to(rhs._rate) == rhs._value;
    }
    friend constexpr bool operator!=(RationalTime lhs, RationalTime rhs) noexcept {
        return !(lhs == rhs);
    }

private:
    friend class TimeRange;

    double _value;
    double _rate;
};

} // namespace opentime

namespace otime = opentime;
