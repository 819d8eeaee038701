#include "engine/gl/Init.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWSystem.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"

#include <dlfcn.h>

// The GL set-up installs itself in the I/O layer when the program starts, so every
// vl::io::init() of a program that links this module runs it, whichever module's init the
// program calls. The module's link options name the symbol below, so the linker keeps this
// file in every such program.
extern "C" void vl_gl_init_registration() {}

namespace vl {
namespace gl {

namespace {

const bool registered = (io::setGLInit(&init), true);

} // namespace

int initGLAD() {
    // The loader opens the GL library for each load and closes it afterwards; the program's
    // own OpenGL goes through other libraries, so each close unmapped it and each load mapped
    // and linked it again (several milliseconds of every new context). Held open here once,
    // the loader's open and close only count.
    static void* const library = [] {
        void* out = ::dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
        return out ? out : ::dlopen("libGL.so", RTLD_LAZY | RTLD_LOCAL);
    }();
    (void)library;
    return gladLoaderLoadGL();
}

void init(const std::shared_ptr<system::Context>& context) {
    if (!context || context->getSystem<GLFWSystem>()) {
        return;
    }
    context->addSystem(GLFWSystem::create(context));
}

} // namespace gl
} // namespace vl
