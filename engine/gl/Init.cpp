#include "engine/gl/Init.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWSystem.h"

#include "engine/core/Context.h"

namespace vl {
namespace gl {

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
