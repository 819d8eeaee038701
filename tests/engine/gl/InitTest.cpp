/*
 * Checks that setting up OpenGL gives a context one window system object, both when the set-up is
 * called directly and when the IO layer's set-up triggers it.
 */
#include "engine/gl/Init.h"

#include "engine/gl/GLFWSystem.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(GLInit, RegistersOneGLFWSystemPerContext) {
    auto context = vl::system::Context::create();
    vl::gl::init(context);
    auto system = context->getSystem<vl::gl::GLFWSystem>();
    ASSERT_TRUE(system);
    // A second init must keep the system already there; a replacement would make the pointers
    // differ.
    vl::gl::init(context);
    EXPECT_EQ(system, context->getSystem<vl::gl::GLFWSystem>());
    EXPECT_EQ("vl::gl::GLFWSystem", system->getName());
}

TEST(GLInit, TheIOLayersInitRunsItWithoutBeingToldTo) {
    // Nothing here installs the GL set-up: it registers itself when the program starts.
    auto context = vl::system::Context::create();
    vl::io::init(context);
    EXPECT_TRUE(context->getSystem<vl::gl::GLFWSystem>());
    EXPECT_TRUE(context->getSystem<vl::io::System>());
}
