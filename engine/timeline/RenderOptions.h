#pragma once

#include "engine/core/Color.h"
#include "engine/core/Image.h"

#include <cstddef>

namespace vl {
namespace timeline {

//! How a render pass begins.
struct RenderOptions {
    //! Clear the viewport at the start of the pass.
    bool clear = true;
    image::Color4f clearColor = image::Color4f(0.F, 0.F, 0.F, 0.F);
    //! Pixel type of the renderer's intermediate buffers. An 8-bit type is the least they
    //! hold: a picture of more than 8 bits a sample, or a colour transform (OCIO, a LUT,
    //! grading), is drawn through half-float buffers so that the transform sees the values
    //! below 0, above 1 and between the 8-bit steps.
    image::PixelType colorBuffer = image::PixelType::RGBA_U8;
    //! Byte limit of the renderer's texture cache; a cache above a new limit drops textures
    //! at once.
    size_t textureCacheByteCount = 256 * 1024 * 1024;

    bool operator==(const RenderOptions&) const = default;
};

} // namespace timeline
} // namespace vl
