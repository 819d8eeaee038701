/*
 * Checks how hidden GLFW windows treat OpenGL contexts: what creation leaves current, rendering on
 * two threads, sharing objects, and respecting a context that GLFW does not know about. The
 * fixture supplies the window and context used throughout. Which context is current is state of
 * the calling thread, so the tests release or switch it in a set order before they look at it.
 */
#include "engine/gl/GLFWWindow.h"

#include "engine/gl/OffscreenBuffer.h"
#include "tests/engine/gl/GLTestSupport.h"

#include <GLFW/glfw3.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace vl;

using GLFWWindowTest = mirelo::test::GLTest;

TEST_F(GLFWWindowTest, HiddenWindowWithoutOptionsHasNoCurrentContext) {
    // With the fixture's context still current, the null check after creation would say nothing
    // about the new window.
    window->doneCurrent();
    auto hidden = gl::GLFWWindow::create("hidden", math::Size2<int>(1, 1), context);
    EXPECT_EQ(math::Size2<int>(1, 1), hidden->getSize());
    EXPECT_EQ(GLFW_FALSE, glfwGetWindowAttrib(hidden->getGLFW(), GLFW_VISIBLE));
    EXPECT_EQ(nullptr, glfwGetCurrentContext());
    EXPECT_FALSE(hidden->isFloatOnTop());
    EXPECT_FALSE(hidden->isFullScreen());
    EXPECT_FALSE(hidden->shouldClose());
    hidden->makeCurrent();
    EXPECT_EQ(hidden->getGLFW(), glfwGetCurrentContext());
    // glGetString returns null without a current context, so this shows that the context is usable
    // and not merely recorded by GLFW.
    EXPECT_NE(nullptr, glGetString(GL_VERSION));
    hidden->doneCurrent();
    EXPECT_EQ(nullptr, glfwGetCurrentContext());
}

TEST_F(GLFWWindowTest, TwoThreadsRenderInTheirOwnContexts) {
    window->doneCurrent();
    // GLFW allows window creation on the main thread only, so both are made here and just their
    // contexts move to the workers.
    const std::array<std::shared_ptr<gl::GLFWWindow>, 2> windows = {
        gl::GLFWWindow::create("worker 0", math::Size2<int>(1, 1), context),
        gl::GLFWWindow::create("worker 1", math::Size2<int>(1, 1), context)};
    // Each worker writes only its own element, so no lock is needed; the results are read after
    // the joins.
    std::array<bool, 2> current = {false, false};
    std::array<std::array<uint8_t, 4>, 2> pixels = {};
    std::array<std::thread, 2> threads;
    for (size_t i = 0; i < 2; ++i) {
        threads[i] = std::thread([&, i] {
            windows[i]->makeCurrent();
            current[i] = glfwGetCurrentContext() == windows[i]->getGLFW();
            gl::OffscreenBufferOptions options;
            options.colorPixelType = image::PixelType::RGBA_U8;
            auto buffer = gl::OffscreenBuffer::create(math::Size2<int>(1, 1), options);
            {
                // The inner scope ends the binding before the buffer is released, and the buffer
                // goes while its context is still current, as deleting GL objects requires.
                gl::OffscreenBufferBinding binding(buffer);
                glViewport(0, 0, 1, 1);
                // Worker 0 clears to red and worker 1 to green, so a mix-up of contexts would show
                // in the pixels.
                glClearColor(i ? 0.F : 1.F, i ? 1.F : 0.F, 0.F, 1.F);
                glClear(GL_COLOR_BUFFER_BIT);
                glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels[i].data());
            }
            buffer.reset();
            windows[i]->doneCurrent();
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(current[0]);
    EXPECT_TRUE(current[1]);
    EXPECT_EQ((std::array<uint8_t, 4>{255, 0, 0, 255}), pixels[0]);
    EXPECT_EQ((std::array<uint8_t, 4>{0, 255, 0, 255}), pixels[1]);
}

TEST_F(GLFWWindowTest, SharedContextSeesTheOtherContextsObjects) {
    auto shared = gl::GLFWWindow::create("shared", math::Size2<int>(1, 1), context, 0, window);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; glIsTexture reports true once the name has been bound.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Completes the texture's creation before another context asks for it.
    glFinish();
    shared->makeCurrent();
    EXPECT_TRUE(glIsTexture(texture));
    // Gives the thread back to the fixture's window after the switch.
    window->makeCurrent();
    glDeleteTextures(1, &texture);
}

TEST_F(GLFWWindowTest, MakingAWindowKeepsAContextMadeCurrentOutsideGLFW) {
    // As another toolkit (Qt) does it: the context is current through GLX itself, so GLFW does
    // not know it. Making a hidden window must leave it current, or that toolkit draws with none.
    void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!gl) {
        MIRELO_SKIP_MISSING() << "No GLX library";
    }
    using GetPointer = void* (*)();
    using GetDrawable = unsigned long (*)();
    using MakeCurrent = int (*)(void*, unsigned long, unsigned long, void*);
    // The functions are looked up at run time with hand-written signatures, so the test needs no
    // GLX headers: pointers pass as void*, drawables as unsigned long.
    const auto getContext = reinterpret_cast<GetPointer>(dlsym(gl, "glXGetCurrentContext"));
    const auto getDisplay = reinterpret_cast<GetPointer>(dlsym(gl, "glXGetCurrentDisplay"));
    const auto getDrawable = reinterpret_cast<GetDrawable>(dlsym(gl, "glXGetCurrentDrawable"));
    const auto makeCurrent = reinterpret_cast<MakeCurrent>(dlsym(gl, "glXMakeContextCurrent"));
    ASSERT_TRUE(getContext && getDisplay && getDrawable && makeCurrent);

    // GLFW makes the context current just long enough to read its GLX handles. It is then released
    // and made current again through GLX alone, which leaves GLFW's own record empty.
    window->makeCurrent();
    void* display = getDisplay();
    const unsigned long drawable = getDrawable();
    void* own = getContext();
    ASSERT_NE(nullptr, own);
    window->doneCurrent();
    ASSERT_EQ(nullptr, getContext());
    ASSERT_TRUE(makeCurrent(display, drawable, drawable, own));
    ASSERT_EQ(nullptr, glfwGetCurrentContext());

    auto hidden = gl::GLFWWindow::create("hidden", math::Size2<int>(1, 1), context);
    EXPECT_EQ(own, getContext());
    // The drawable counts as well: the right context on another drawable would draw in the wrong
    // place.
    EXPECT_EQ(drawable, getDrawable());
    // Released through GLX, the way it was made current, and before dlclose ends the use of these
    // pointers.
    makeCurrent(display, 0, 0, nullptr);
    dlclose(gl);
}
