#pragma once

#include "engine/gl/GL.h"
#include "engine/gl/GLFWSystem.h"
#include "engine/gl/GLFWWindow.h"
#include "engine/gl/Init.h"

#include "engine/core/Context.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace mirelo::test {

//! Gives each test a hidden 1x1 window whose context is current on the test's thread, or
//! skips the test when no display can be opened.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = vl::system::Context::create();
        vl::gl::init(context);
        auto system = context->getSystem<vl::gl::GLFWSystem>();
        if (!system || !system->isInitialized()) {
            MIRELO_SKIP_MISSING() << "No display can be opened for OpenGL (GLFW cannot initialize)";
        }
        try {
            window = vl::gl::GLFWWindow::create("GLTest", vl::math::Size2<int>(1, 1), context,
                                                vl::gl::GLFWWindowMakeCurrent);
        } catch (const std::exception& e) {
            MIRELO_SKIP_MISSING() << "No OpenGL 4.1 core context: " << e.what();
        }
    }

    void TearDown() override {
        if (window) {
            window->doneCurrent();
        }
        window.reset();
        context.reset();
    }

    std::shared_ptr<vl::system::Context> context;
    std::shared_ptr<vl::gl::GLFWWindow> window;
};

} // namespace mirelo::test
