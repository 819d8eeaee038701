#pragma once

#include "engine/otio/Effect.h"

namespace opentimelineio {

//! An effect that changes the timing of an item.
class TimeEffect : public Effect {
public:
    struct Schema {
        static auto constexpr name = "TimeEffect";
        static int constexpr version = 1;
    };
    using Parent = Effect;

    TimeEffect(std::string const& name = std::string(),
               std::string const& effect_name = std::string(),
               AnyDictionary const& metadata = AnyDictionary());

protected:
    ~TimeEffect() override;
};

} // namespace opentimelineio
