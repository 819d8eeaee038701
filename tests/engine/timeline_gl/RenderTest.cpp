#include "engine/timeline_gl/RenderPrivate.h"

#include "tests/engine/gl/GLTestSupport.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

//! Opens the renderer's state to the tests.
class TestRender : public timeline_gl::Render {
public:
    static std::shared_ptr<TestRender> create(const std::shared_ptr<system::Context>& context) {
        auto out = std::shared_ptr<TestRender>(new TestRender);
        out->_init(context, nullptr);
        return out;
    }

    Private& p() { return *_p; }
};

class RenderTest : public mirelo::test::GLTest {};

} // namespace

TEST_F(RenderTest, FirstBeginCompilesEveryProgramAndASecondCompilesNone) {
    auto render = TestRender::create(context);
    render->begin(math::Size2<int>(16, 16));
    const auto shaders = render->p().shaders;
    for (const char* name : {"rect", "mesh", "colorMesh", "text", "texture", "image", "wipe",
                             "overlay", "difference", "dissolve", "display"}) {
        ASSERT_TRUE(shaders.count(name) && shaders.at(name)) << name;
    }
    EXPECT_EQ(11U, shaders.size());
    const auto vbos = render->p().vbos;
    render->end();

    render->begin(math::Size2<int>(16, 16));
    EXPECT_EQ(shaders, render->p().shaders);
    for (const char* name : {"rect", "texture", "image", "wipe", "video"}) {
        ASSERT_TRUE(render->p().vbos.count(name)) << name;
        EXPECT_NE(vbos.at(name), render->p().vbos.at(name)) << name;
        EXPECT_TRUE(render->p().vaos.at(name)) << name;
    }
    render->end();
}
