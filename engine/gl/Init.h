#pragma once

#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace gl {

//! Loads the OpenGL function pointers for the context current on the calling thread. Call it
//! once for every new context, after it is first made current. Returns the loader's version
//! code of the context (0 when the functions could not be loaded).
int initGLAD();

//! Registers the GL layer's GLFW system with the context unless one is registered already.
void init(const std::shared_ptr<system::Context>&);

} // namespace gl
} // namespace vl
