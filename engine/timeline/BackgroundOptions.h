#pragma once

#include "engine/core/Color.h"
#include "engine/core/Size.h"

#include <cstdint>

namespace vl {
namespace timeline {

//! What is drawn behind each frame's box.
enum class BackgroundType : int32_t {
    Solid,
    Checkers,
    Gradient,
};

//! The background drawn behind the frames.
struct BackgroundOptions {
    BackgroundType type = BackgroundType::Solid;
    //! The solid colour; the first checker and gradient colour.
    image::Color4f color0 = image::Color4f(0.F, 0.F, 0.F, 1.F);
    //! The second checker and gradient colour.
    image::Color4f color1 = image::Color4f(0.F, 0.F, 0.F, 1.F);
    //! Size of one checker square in pixels.
    math::Size2<int> checkersSize = math::Size2<int>(100, 100);

    bool operator==(const BackgroundOptions&) const = default;
};

} // namespace timeline
} // namespace vl
