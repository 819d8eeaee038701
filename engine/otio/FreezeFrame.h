#pragma once

#include "engine/otio/LinearTimeWarp.h"

namespace opentimelineio {

//! Holds the first frame of an item: a time warp with a scalar of 0.
class FreezeFrame : public LinearTimeWarp {
public:
    struct Schema {
        static auto constexpr name = "FreezeFrame";
        static int constexpr version = 1;
    };
    using Parent = LinearTimeWarp;

    FreezeFrame(std::string const& name = std::string(),
                AnyDictionary const& metadata = AnyDictionary());

protected:
    ~FreezeFrame() override;
};

} // namespace opentimelineio
