#pragma once

#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ui {

//! Registers the toolkit with the context: the I/O system (with the GL layer and the movie
//! plugin), then the file-browser, message-dialog and thumbnail systems, each only once.
//! Throws "Cannot create window" when the thumbnail generator's hidden window cannot be made.
void init(const std::shared_ptr<system::Context>&);

} // namespace ui
} // namespace vl
