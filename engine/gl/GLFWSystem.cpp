/*
 * Sets up error reporting when the system is created, and puts off glfwInit() until
 * isInitialized() is first asked. The outcome of that one attempt is kept in the private state,
 * which the destructor reads to decide whether GLFW has to be terminated.
 */
#include "engine/gl/GLFWSystem.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

// GLFW goes after the GL loader's header, which stands in for the system's GL header.
#include "engine/gl/GL.h"

#include <GLFW/glfw3.h>

#include <iostream>
#include <mutex>

namespace vl {
namespace gl {

namespace {

void errorCallback(int, const char* description) {
    std::cerr << "GLFW ERROR: " << (description ? description : "") << std::endl;
}

} // namespace

struct GLFWSystem::Private {
    std::weak_ptr<log::System> log;
    std::once_flag start;
    bool glfwInitialized = false;
};

GLFWSystem::GLFWSystem()
    : _p(new Private) {}

void GLFWSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::gl::GLFWSystem", context);

    // GLFW allows this call and glfwGetVersion() before glfwInit(), so errors from the later start
    // are already printed.
    glfwSetErrorCallback(errorCallback);

    int major = 0;
    int minor = 0;
    int revision = 0;
    glfwGetVersion(&major, &minor, &revision);
    _log(string::Format("GLFW version: {0}.{1}.{2}").arg(major).arg(minor).arg(revision));
    // GLFW itself (its display connection and extensions) starts with the first window.
    if (context) {
        _p->log = context->getSystem<log::System>();
    }
}

GLFWSystem::~GLFWSystem() {
    if (_p->glfwInitialized) {
        glfwTerminate();
    }
}

std::shared_ptr<GLFWSystem> GLFWSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<GLFWSystem>(new GLFWSystem);
    out->_init(context);
    return out;
}

bool GLFWSystem::isInitialized() const {
    auto& p = *_p;
    // Concurrent callers wait for the one attempt; a failed one is not repeated, so later calls
    // keep returning false.
    std::call_once(p.start, [&p] {
        if (glfwInit()) {
            p.glfwInitialized = true;
        } else if (auto logSystem = p.log.lock()) {
            logSystem->print("vl::gl::GLFWSystem", "Cannot initialize GLFW", log::Type::Error);
        }
    });
    return p.glfwInitialized;
}

} // namespace gl
} // namespace vl
