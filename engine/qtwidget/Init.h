#pragma once

#include "engine/qt/System.h"

#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace qtwidget {

//! Starts the Qt widget layer once per context: the timeline widget and toolkit modules, the
//! Qt layer with the surface format, then the layer's own system and file-browser system.
//! Repeated calls add nothing.
void init(qt::DefaultSurfaceFormat, const std::shared_ptr<system::Context>&);

//! Hands the engine's built-in fonts to Qt's application fonts and logs the families added.
void initFonts(const std::shared_ptr<system::Context>&);

} // namespace qtwidget
} // namespace vl
