#include "engine/gl/Init.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWSystem.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"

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

void initGLAD() {
    gladLoaderLoadGL();
}

void init(const std::shared_ptr<system::Context>& context) {
    if (!context || context->getSystem<GLFWSystem>()) {
        return;
    }
    context->addSystem(GLFWSystem::create(context));
}

} // namespace gl
} // namespace vl
