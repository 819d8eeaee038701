#pragma once

#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace timelineui {

//! Initialises the timeline module, then the toolkit module, in the context.
void init(const std::shared_ptr<system::Context>&);

} // namespace timelineui
} // namespace vl
