#pragma once

#include "engine/core/Enum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl {
namespace timeline {

//! Where a LUT is applied relative to the OpenColorIO conversion.
enum class LUTOrder : int32_t {
    PostColorConfig, //!< after the conversion
    PreColorConfig,  //!< before the conversion
};
VL_ENUM_DECLARE(LUTOrder);

//! An additional LUT file, read through OpenColorIO's file transform. The renderer applies it
//! only when enabled and a file is named.
struct LUTOptions {
    bool enabled = false;
    std::string fileName;
    LUTOrder order = LUTOrder::PostColorConfig;

    bool operator==(const LUTOptions&) const = default;
};

//! The names of the LUT formats OpenColorIO reads, in its index order.
std::vector<std::string> getLUTFormatNames();

//! The extensions of the same formats in the same order, each with a leading "."; a format
//! without an extension is listed as empty.
std::vector<std::string> getLUTFormatExtensions();

} // namespace timeline
} // namespace vl
