#pragma once

namespace vl {
namespace timeline {

//! Texture filtering.
enum class ImageFilter {
    Nearest,
    Linear,
};

//! The filters of an image's textures.
struct ImageFilters {
    ImageFilter minify = ImageFilter::Linear;
    ImageFilter magnify = ImageFilter::Linear;

    bool operator==(const ImageFilters&) const = default;
};

//! How an image's video levels are taken.
enum class InputVideoLevels {
    FromFile,   //!< as the image's information says
    FullRange,  //!< full range whatever the image says
    LegalRange, //!< legal range whatever the image says
};

//! How an image's alpha blends over what is below it.
enum class AlphaBlend {
    None,          //!< the image replaces what is below
    Straight,      //!< colours not multiplied by alpha
    Premultiplied, //!< colours already multiplied by alpha
};

//! How the renderer draws one image.
struct ImageOptions {
    InputVideoLevels videoLevels = InputVideoLevels::FromFile;
    AlphaBlend alphaBlend = AlphaBlend::Straight;
    ImageFilters imageFilters;
    //! Keep the image's textures in the renderer's texture cache for later draws.
    bool cache = true;

    bool operator==(const ImageOptions&) const = default;
};

} // namespace timeline
} // namespace vl
