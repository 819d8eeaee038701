#pragma once

#include "engine/otio/RationalTime.h"

namespace opentime {

//! The tolerance, in seconds, of the range relations: half a sample at 192 kHz.
constexpr double DEFAULT_EPSILON_s = 1.0 / (2 * 192000.0);

//! A span of time: a start time and a duration. The end is exclusive.
//!
//! The relations between two ranges compare their ends in seconds. Where a relation needs one
//! end strictly before another, "strictly" means by at least `epsilon_s`; where it needs two
//! ends to meet, they may be up to `epsilon_s` apart.
class TimeRange {
public:
    explicit constexpr TimeRange() noexcept
        : _start_time{}
        , _duration{} {}
    explicit constexpr TimeRange(RationalTime start_time) noexcept
        : _start_time{start_time}
        , _duration{RationalTime{0, start_time.rate()}} {}
    explicit constexpr TimeRange(RationalTime start_time, RationalTime duration) noexcept
        : _start_time{start_time}
        , _duration{duration} {}
    explicit constexpr TimeRange(double start_time, double duration, double rate) noexcept
        : _start_time{start_time, rate}
        , _duration{duration, rate} {}

    constexpr RationalTime start_time() const noexcept { return _start_time; }
    constexpr RationalTime duration() const noexcept { return _duration; }

    //! The start plus the duration, at the duration's rate.
    constexpr RationalTime end_time_exclusive() const noexcept {
        return _duration + _start_time.rescaled_to(_duration);
    }

    //! The last whole unit inside the range: the exclusive end less one unit, or rounded down
    //! when the duration is fractional; the start for a range of one unit or less.
    RationalTime end_time_inclusive() const noexcept;

    constexpr TimeRange duration_extended_by(RationalTime other) const noexcept {
        return TimeRange{_start_time, _duration + other};
    }

    //! The smallest range covering both ranges.
    TimeRange extended_by(TimeRange other) const noexcept;

    //! The time limited to lie within the range (start to inclusive end).
    RationalTime clamped(RationalTime other) const noexcept;
    //! The other range limited to lie within this one.
    TimeRange clamped(TimeRange other) const noexcept;

    //! Whether the time lies in the range: start <= other < exclusive end.
    constexpr bool contains(RationalTime other) const noexcept {
        return _start_time <= other && other < end_time_exclusive();
    }
    //! Whether the other range lies strictly inside this one: it starts after this start and
    //! ends before this end, both by at least `epsilon_s`: [ this [ other ] ]. A range does
    //! not contain itself, nor a range that shares its start or its end.
    bool contains(TimeRange other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;

    //! The same as `contains(RationalTime)`.
    constexpr bool overlaps(RationalTime other) const noexcept { return contains(other); }
    //! Whether this range starts strictly before the other, ends strictly after the other's
    //! start, and the other ends strictly after this one: [ this [ ] other ].
    bool overlaps(TimeRange other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;

    //! Whether the ranges share a stretch of time: each starts strictly before the other ends.
    //! Ranges that only meet do not intersect.
    bool intersects(TimeRange other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;

    //! Whether this range ends strictly before the other starts (a gap of at least epsilon).
    bool before(TimeRange other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;
    //! Whether this range ends strictly before the time.
    bool before(RationalTime other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;

    //! Whether the other range starts where this one ends (0 to epsilon later).
    bool meets(TimeRange other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;

    //! Whether both ranges start together and this one ends strictly first.
    bool begins(TimeRange other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;
    //! Whether this range starts at the time.
    bool begins(RationalTime other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;

    //! Whether both ranges end together and this one starts strictly later.
    bool finishes(TimeRange other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;
    //! Whether this range ends (exclusively) at the time.
    bool finishes(RationalTime other, double epsilon_s = DEFAULT_EPSILON_s) const noexcept;

    //! Equal when the starts and the durations each differ by less than DEFAULT_EPSILON_s.
    friend bool operator==(TimeRange lhs, TimeRange rhs) noexcept;
    friend bool operator!=(TimeRange lhs, TimeRange rhs) noexcept { return !(lhs == rhs); }

    static constexpr TimeRange range_from_start_end_time(RationalTime start_time,
                                                         RationalTime end_time_exclusive) {
        return TimeRange{
            start_time, RationalTime::duration_from_start_end_time(start_time, end_time_exclusive)};
    }

    static constexpr TimeRange
    range_from_start_end_time_inclusive(RationalTime start_time, RationalTime end_time_inclusive) {
        return TimeRange{start_time, RationalTime::duration_from_start_end_time_inclusive(
                                         start_time, end_time_inclusive)};
    }

private:
    RationalTime _start_time;
    RationalTime _duration;
};

} // namespace opentime

namespace otime = opentime;
