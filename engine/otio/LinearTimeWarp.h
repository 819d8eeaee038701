/*
 * Declares a time effect whose only state of its own is a speed factor, saved and loaded along
 * with the fields of its parent.
 */
#pragma once

#include "engine/otio/TimeEffect.h"

namespace opentimelineio {

//! Plays an item at `time_scalar` times its speed.
class LinearTimeWarp : public TimeEffect {
public:
    struct Schema {
        static auto constexpr name = "LinearTimeWarp";
        static int constexpr version = 1;
    };
    using Parent = TimeEffect;

    LinearTimeWarp(std::string const& name = std::string(),
                   std::string const& effect_name = std::string(), double time_scalar = 1,
                   AnyDictionary const& metadata = AnyDictionary());

    double time_scalar() const noexcept { return _time_scalar; }
    // Stored without a range check, so zero and negative factors are kept as given.
    void set_time_scalar(double time_scalar) noexcept { _time_scalar = time_scalar; }

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~LinearTimeWarp() override;

private:
    // The default of 1 leaves the speed unchanged.
    double _time_scalar = 1;
};

} // namespace opentimelineio
