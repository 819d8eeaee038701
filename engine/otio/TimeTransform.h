#pragma once

#include "engine/otio/TimeRange.h"

namespace opentime {

//! Maps times: scales a time's value, adds an offset and, when the transform has a rate
//! greater than 0, counts the result at that rate.
class TimeTransform {
public:
    explicit constexpr TimeTransform(RationalTime offset = RationalTime{}, double scale = 1,
                                     double rate = -1) noexcept
        : _offset{offset}
        , _scale{scale}
        , _rate{rate} {}

    constexpr RationalTime offset() const noexcept { return _offset; }
    constexpr double scale() const noexcept { return _scale; }
    constexpr double rate() const noexcept { return _rate; }

    constexpr RationalTime applied_to(RationalTime other) const noexcept {
        const RationalTime result = RationalTime{other.value() * _scale, other.rate()} + _offset;
        const double targetRate = _rate > 0 ? _rate : result.rate();
        return targetRate > 0 ? result.rescaled_to(targetRate) : result;
    }

    //! The range between the mapped start and the mapped exclusive end.
    constexpr TimeRange applied_to(TimeRange other) const noexcept {
        return TimeRange::range_from_start_end_time(applied_to(other.start_time()),
                                                    applied_to(other.end_time_exclusive()));
    }

    //! The transform that applies `other`'s offset and scale together with this one's; this
    //! transform's rate wins when it has one.
    constexpr TimeTransform applied_to(TimeTransform other) const noexcept {
        return TimeTransform{_offset + other._offset, _scale * other._scale,
                             _rate > 0 ? _rate : other._rate};
    }

    friend constexpr bool operator==(TimeTransform lhs, TimeTransform rhs) noexcept {
        return lhs._offset == rhs._offset && lhs._scale == rhs._scale && lhs._rate == rhs._rate;
    }
    friend constexpr bool operator!=(TimeTransform lhs, TimeTransform rhs) noexcept {
        return !(lhs == rhs);
    }

private:
    RationalTime _offset;
    double _scale;
    double _rate;
};

} // namespace opentime

namespace otime = opentime;
