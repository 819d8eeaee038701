/*
 * Computes inclusive ends, covering and clamped ranges, and the relations between ranges. The
 * relations first turn the ends into seconds, so ranges counted at different rates compare
 * directly, and then apply the tolerance through the two helpers or an absolute difference.
 * Extending and clamping stay in RationalTime and add no tolerance of their own.
 */
#include "engine/otio/TimeRange.h"

#include <algorithm>

namespace opentime {

namespace {

// lhs exceeds rhs by at least epsilon.
bool greaterThan(double lhs, double rhs, double epsilon) {
    // The test is >=, so with an epsilon of 0 equal values already count as greater; the same
    // holds for lessThan.
    return lhs - rhs >= epsilon;
}

// lhs falls short of rhs by at least epsilon.
bool lessThan(double lhs, double rhs, double epsilon) {
    return rhs - lhs >= epsilon;
}

struct Ends {
    double start;
    double end;
};

Ends ends(const TimeRange& range) {
    return {range.start_time().to_seconds(), range.end_time_exclusive().to_seconds()};
}

} // namespace

RationalTime TimeRange::end_time_inclusive() const noexcept {
    const RationalTime et = end_time_exclusive();
    // A duration of 10 from 5 ends exclusively at 15, and 15 - 5 is more than 1, so the result is
    // 14. With a duration of 10.5 the end 15.5 is floored to 15. A duration of 1 or less falls
    // through and returns the start, at the start's own rate.
    if ((et - _start_time.rescaled_to(_duration)).value() > 1) {
        return _duration.value() != std::floor(_duration.value())
                   ? et.floor()
                   : et - RationalTime{1, _duration.rate()};
    }
    return _start_time;
}

TimeRange TimeRange::extended_by(TimeRange other) const noexcept {
    const RationalTime newStart = std::min(_start_time, other._start_time);
    // Any gap between the ranges is covered too: 0 to 5 and 8 to 10 give 0 to 10.
    const RationalTime newEnd = std::max(end_time_exclusive(), other.end_time_exclusive());
    return TimeRange{newStart, RationalTime::duration_from_start_end_time(newStart, newEnd)};
}

RationalTime TimeRange::clamped(RationalTime other) const noexcept {
    return std::min(std::max(other, _start_time), end_time_inclusive());
}

TimeRange TimeRange::clamped(TimeRange other) const noexcept {
    const TimeRange r{std::max(other._start_time, _start_time), other._duration};
    const RationalTime end = std::min(r.end_time_exclusive(), end_time_exclusive());
    return TimeRange{r._start_time, end - r._start_time};
}

bool TimeRange::contains(TimeRange other, double epsilon_s) const noexcept {
    const Ends a = ends(*this);
    const Ends b = ends(other);
    return greaterThan(b.start, a.start, epsilon_s) && lessThan(b.end, a.end, epsilon_s);
}

bool TimeRange::overlaps(TimeRange other, double epsilon_s) const noexcept {
    const Ends a = ends(*this);
    const Ends b = ends(other);
    // The relation has a direction: 0 to 10 overlaps 5 to 15, but 5 to 15 does not overlap 0 to
    // 10, because its start is not the earlier one. Use intersects when the order does not matter.
    return lessThan(a.start, b.start, epsilon_s) && greaterThan(a.end, b.start, epsilon_s) &&
           greaterThan(b.end, a.end, epsilon_s);
}

bool TimeRange::intersects(TimeRange other, double epsilon_s) const noexcept {
    const Ends a = ends(*this);
    const Ends b = ends(other);
    return lessThan(a.start, b.end, epsilon_s) && greaterThan(a.end, b.start, epsilon_s);
}

bool TimeRange::before(TimeRange other, double epsilon_s) const noexcept {
    return greaterThan(other._start_time.to_seconds(), end_time_exclusive().to_seconds(),
                       epsilon_s);
}

bool TimeRange::before(RationalTime other, double epsilon_s) const noexcept {
    return greaterThan(other.to_seconds(), end_time_exclusive().to_seconds(), epsilon_s);
}

bool TimeRange::meets(TimeRange other, double epsilon_s) const noexcept {
    const double delta = other._start_time.to_seconds() - end_time_exclusive().to_seconds();
    // The tolerance is one-sided: a start even slightly before this end makes delta negative and
    // fails.
    return delta <= epsilon_s && delta >= 0;
}

bool TimeRange::begins(TimeRange other, double epsilon_s) const noexcept {
    const Ends a = ends(*this);
    const Ends b = ends(other);
    return std::fabs(b.start - a.start) <= epsilon_s && lessThan(a.end, b.end, epsilon_s);
}

bool TimeRange::begins(RationalTime other, double epsilon_s) const noexcept {
    return std::fabs(other.to_seconds() - _start_time.to_seconds()) <= epsilon_s;
}

bool TimeRange::finishes(TimeRange other, double epsilon_s) const noexcept {
    const Ends a = ends(*this);
    const Ends b = ends(other);
    return std::fabs(a.end - b.end) <= epsilon_s && greaterThan(a.start, b.start, epsilon_s);
}

bool TimeRange::finishes(RationalTime other, double epsilon_s) const noexcept {
    return std::fabs(other.to_seconds() - end_time_exclusive().to_seconds()) <= epsilon_s;
}

bool operator==(TimeRange lhs, TimeRange rhs) noexcept {
    const RationalTime start = lhs._start_time - rhs._start_time;
    const RationalTime duration = lhs._duration - rhs._duration;
    // Working in seconds makes 24 units at rate 24 equal to 48 at rate 48. Because of the
    // tolerance, two ranges can each equal a third without equalling each other.
    return std::fabs(start.to_seconds()) < DEFAULT_EPSILON_s &&
           std::fabs(duration.to_seconds()) < DEFAULT_EPSILON_s;
}

} // namespace opentime
