#pragma once

#include <cstdint>

namespace vl {
namespace gl {

//! Texture filtering: the nearest texel or bilinear.
enum class ImageFilter : int32_t {
    Nearest,
    Linear,
};

//! The filters used when a texture is minified and when it is magnified.
struct ImageFilters {
    ImageFilter minify = ImageFilter::Linear;
    ImageFilter magnify = ImageFilter::Linear;

    bool operator==(const ImageFilters&) const = default;
};

} // namespace gl
} // namespace vl
