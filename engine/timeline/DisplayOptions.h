#pragma once

#include "engine/timeline/ImageOptions.h"

#include "engine/core/Enum.h"
#include "engine/core/Image.h"
#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"

#include <cstdint>

namespace vl {
namespace timeline {

//! Which channels are displayed.
enum class Channels : int32_t {
    Color, //!< red, green and blue as they are
    Red,   //!< red shown in all three colour channels
    Green,
    Blue,
    Alpha,
};
VL_ENUM_DECLARE(Channels);

//! Flipping of the displayed frame.
struct Mirror {
    bool x = false; //!< horizontally
    bool y = false; //!< vertically

    bool operator==(const Mirror&) const = default;
};

//! Colour adjustment. The renderer adds `add` to red, green and blue and then applies the
//! matrix of color(); invert follows when set. Nothing runs unless enabled.
struct Color {
    bool enabled = false;
    math::Vector3<float> add = math::Vector3<float>(0.F, 0.F, 0.F);
    //! Per-channel gain.
    math::Vector3<float> brightness = math::Vector3<float>(1.F, 1.F, 1.F);
    //! Per-channel contrast about 0.5.
    math::Vector3<float> contrast = math::Vector3<float>(1.F, 1.F, 1.F);
    //! Per-channel saturation; 0 gives grey.
    math::Vector3<float> saturation = math::Vector3<float>(1.F, 1.F, 1.F);
    //! Hue rotation in turns.
    float tint = 0.F;
    bool invert = false;

    bool operator==(const Color&) const = default;
};

//! Levels adjustment; the renderer uses the reciprocal of gamma as the exponent.
struct Levels {
    bool enabled = false;
    float inLow = 0.F;
    float inHigh = 1.F;
    float gamma = 1.F;
    float outLow = 0.F;
    float outHigh = 1.F;

    bool operator==(const Levels&) const = default;
};

//! The display transform for high-dynamic-range images.
struct EXRDisplay {
    bool enabled = false;
    //! Exposure in stops.
    float exposure = 0.F;
    //! Subtracted from each channel before the exposure.
    float defog = 0.F;
    //! Start and end of the highlight knee, in stops.
    float kneeLow = 0.F;
    float kneeHigh = 5.F;

    bool operator==(const EXRDisplay&) const = default;
};

//! Compression of channel values above 1 - value toward 1.
struct SoftClip {
    bool enabled = false;
    float value = 0.F;

    bool operator==(const SoftClip&) const = default;
};

//! How one frame is displayed. The default changes nothing in the picture. The renderer
//! applies output video levels, colour, invert, levels, EXR display, soft clip, colour
//! management and last the channel view.
struct DisplayOptions {
    Channels channels = Channels::Color;
    Mirror mirror;
    Color color;
    Levels levels;
    EXRDisplay exrDisplay;
    SoftClip softClip;
    //! Filters of the renderer's intermediate buffer for the frame.
    ImageFilters imageFilters;
    //! LegalRange scales the displayed colour to (64 .. 940) / 1023.
    image::VideoLevels videoLevels = image::VideoLevels::FullRange;

    bool operator==(const DisplayOptions&) const = default;
};

//! The colour matrices. Group k of a matrix holds the weights of output channel k (red, green,
//! blue, then the fourth) on the input (r, g, b, 1); the fourth group is (0, 0, 0, 1).
math::Matrix4x4<float> brightness(const math::Vector3<float>&);
math::Matrix4x4<float> contrast(const math::Vector3<float>&);
math::Matrix4x4<float> saturation(const math::Vector3<float>&);
math::Matrix4x4<float> tint(float);

//! The combined matrix of a colour adjustment: brightness first, then contrast, saturation and
//! tint. Only those four fields are read.
math::Matrix4x4<float> color(const Color&);

} // namespace timeline
} // namespace vl
