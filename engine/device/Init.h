#pragma once

#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace device {

//! Starts the device layer once per context: the timeline layer, then the video-output
//! devices system. Repeated calls add nothing.
void init(const std::shared_ptr<system::Context>&);

} // namespace device
} // namespace vl
