#pragma once

#include "engine/timeline/ImageOptions.h"

namespace vl {
namespace gl {

//! Texture filtering comes from the timeline's image options.
using timeline::ImageFilter;
using timeline::ImageFilters;

} // namespace gl
} // namespace vl
