#pragma once

#include "engine/timeline/LUTOptions.h"

#include <string>

namespace vl {
namespace timeline_gl {

//! GLSL 4.10 sources of the renderer's programs.
std::string vertexSource();
std::string meshFragmentSource();
std::string colorMeshVertexSource();
std::string colorMeshFragmentSource();
std::string textFragmentSource();
std::string textureFragmentSource();
std::string imageFragmentSource();
std::string differenceFragmentSource();

//! The display program with the colour transforms' definitions and call lines; the LUT call
//! comes first with timeline::LUTOrder::PreColorConfig, after the OCIO call otherwise. Empty
//! texts leave their places empty.
std::string displayFragmentSource(const std::string& ocioDef, const std::string& ocio,
                                  const std::string& lutDef, const std::string& lut,
                                  timeline::LUTOrder);

} // namespace timeline_gl
} // namespace vl
