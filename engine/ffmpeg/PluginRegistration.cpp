#include "engine/ffmpeg/Plugin.h"

// The movie plugin installs its factory in the I/O layer when the program starts, so every
// vl::io::init() of a program that links this module finds it, whichever module's init the
// program calls. The module's link options name the symbol below, so the linker keeps this
// file in every such program.
extern "C" void vl_ffmpeg_plugin_registration() {}

namespace vl {
namespace ffmpeg {
namespace {

const bool registered = (registerPlugin(), true);

} // namespace
} // namespace ffmpeg
} // namespace vl
