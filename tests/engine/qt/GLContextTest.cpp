#include "QtGLSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWSystem.h"
#include "engine/gl/GLFWWindow.h"
#include "engine/gl/Init.h"
#include "engine/gl/OffscreenBuffer.h"

#include "engine/core/Context.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace vl;

// The application's windows draw through Qt's OpenGL contexts while worker threads draw
// through hidden GLFW windows on the same display; neither may disturb the other.
TEST(QtGLContext, HiddenGLFWWindowAndQtContextWorkSideBySide) {
    qt::test::QtGLContext qtContext;
    std::string reason;
    if (!qtContext.isValid(reason)) {
        MIRELO_SKIP_MISSING() << reason;
    }
    EXPECT_GE(qtContext.getVersion(), 41);

    auto context = system::Context::create();
    gl::init(context);
    auto glfw = context->getSystem<gl::GLFWSystem>();
    if (!glfw || !glfw->isInitialized()) {
        MIRELO_SKIP_MISSING() << "No display can be opened for GLFW";
    }
    auto window = gl::GLFWWindow::create("QtGLContextTest", math::Size2<int>(1, 1), context,
                                         gl::GLFWWindowMakeCurrent);
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    auto buffer = gl::OffscreenBuffer::create(math::Size2<int>(2, 2), options);
    {
        gl::OffscreenBufferBinding binding(buffer);
        glViewport(0, 0, 2, 2);
        glClearColor(1.F, 0.F, 0.F, 1.F);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    window->doneCurrent();

    // Qt's context, made current while the GLFW window lives, draws into its own surface.
    ASSERT_TRUE(qtContext.clear(0.F, 1.F, 0.F, 1.F));

    // Back in the GLFW context its buffer still holds what it drew.
    window->makeCurrent();
    std::array<uint8_t, 4> pixel = {};
    {
        gl::OffscreenBufferBinding binding(buffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    }
    EXPECT_EQ((std::array<uint8_t, 4>{255, 0, 0, 255}), pixel);
    buffer.reset();
    window->doneCurrent();
}
