#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Range.h"
#include "engine/core/Vector.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>

namespace vl {
namespace image {

//! Transfer function of a frame.
enum class HDR_EOTF : int32_t {
    SDR,
    HDR,
    ST2084,

    Count,
    First = SDR
};
VL_ENUM_DECLARE(HDR_EOTF);

//! Index of an entry of HDRData::primaries.
enum class HDRPrimaries : int32_t {
    Red,
    Green,
    Blue,
    White,

    Count,
    First = Red
};
VL_ENUM_DECLARE(HDRPrimaries);

//! HDR metadata of a frame. The movie reader stores its compact JSON text in the image tag
//! "hdr".
struct HDRData {
    HDR_EOTF eotf = HDR_EOTF::SDR;

    //! CIE 1931 x, y chromaticities of the mastering display, indexed by HDRPrimaries; the
    //! defaults are BT.2020 with the D65 white point.
    std::array<math::Vector2<float>, static_cast<size_t>(HDRPrimaries::Count)> primaries = {
        math::Vector2<float>(.708F, .292F), math::Vector2<float>(.17F, .797F),
        math::Vector2<float>(.131F, .046F), math::Vector2<float>(.3127F, .329F)};

    //! Luminance of the mastering display in candela per square metre.
    math::Range<float> displayMasteringLuminance = math::Range<float>(0.F, 1000.F);

    float maxCLL = 1000.F; //!< maximum content light level
    float maxFALL = 400.F; //!< maximum frame-average light level

    bool operator==(const HDRData&) const;
    bool operator!=(const HDRData&) const;
};

//! The JSON object with the keys "eotf", "primaries", "displayMasteringLuminance", "maxCLL"
//! and "maxFALL".
void to_json(nlohmann::json&, const HDRData&);
void from_json(const nlohmann::json&, HDRData&);

} // namespace image
} // namespace vl
