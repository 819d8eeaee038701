/*
 * Drives a TestRender through pairs of begin() and end() and checks what it keeps from one frame
 * to the next: shaders, vertex buffers, viewport, clip rectangle, transform, texture cache and
 * statistics. Results are compared through the renderer's private data, through GL queries or
 * through pixels read back. The pixel tests bind a target with makeTarget() before begin(), since
 * the renderer draws into whatever framebuffer is bound.
 */
#include "tests/engine/timeline_gl/RenderTestSupport.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace vl;
using mirelo::test::expectColor;
using mirelo::test::RenderTest;

TEST_F(RenderTest, FirstBeginCompilesEveryProgramAndASecondCompilesNone) {
    render->begin(math::Size2<int>(16, 16));
    // Copied rather than referenced, so that the second begin() can be compared with the entries
    // the first one left.
    const auto shaders = render->p().shaders;
    for (const char* name : {"rect", "mesh", "colorMesh", "text", "texture", "image", "wipe",
                             "overlay", "difference", "dissolve", "display"}) {
        ASSERT_TRUE(shaders.count(name) && shaders.at(name)) << name;
    }
    // The eleven names above plus this count rule out any further program.
    EXPECT_EQ(11U, shaders.size());
    const auto vbos = render->p().vbos;
    render->end();

    render->begin(math::Size2<int>(16, 16));
    EXPECT_EQ(shaders, render->p().shaders);
    // Unlike the shaders, these buffers must be new objects after the second begin().
    for (const char* name : {"rect", "texture", "image", "wipe", "video"}) {
        ASSERT_TRUE(render->p().vbos.count(name)) << name;
        EXPECT_NE(vbos.at(name), render->p().vbos.at(name)) << name;
        EXPECT_TRUE(render->p().vaos.at(name)) << name;
    }
    EXPECT_EQ(3U, render->p().vbos.at("wipe")->getSize());
    EXPECT_EQ(6U, render->p().vbos.at("video")->getSize());
    render->end();
}

TEST_F(RenderTest, BoxesFlipAgainstTheRenderHeight) {
    makeTarget(math::Size2<int>(200, 100));
    render->begin(math::Size2<int>(200, 100));
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(0, box[0]);
    EXPECT_EQ(0, box[1]);
    EXPECT_EQ(200, box[2]);
    EXPECT_EQ(100, box[3]);

    // The maximum corner is inclusive: columns 10 to 109 are 100 wide and rows 20 to 69 are 50
    // high. GL counts rows from the bottom, so the lower edge becomes 100 - 1 - 69 = 30.
    const math::Box2<int> value(math::Vector2i(10, 20), math::Vector2i(109, 69));
    render->setViewport(value);
    EXPECT_EQ(value, render->getViewport());
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(10, box[0]);
    EXPECT_EQ(30, box[1]);
    EXPECT_EQ(100, box[2]);
    EXPECT_EQ(50, box[3]);

    render->setClipRect(value);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(10, box[0]);
    EXPECT_EQ(30, box[1]);
    EXPECT_EQ(100, box[2]);
    EXPECT_EQ(50, box[3]);

    // An inverted box is only stored.
    const math::Box2<int> inverted(math::Vector2i(50, 0), math::Vector2i(40, 10));
    // Its width would be 40 - 50 + 1 = -9, and glScissor rejects negative sizes. GL must therefore
    // keep the earlier box while getClipRect() returns the new one.
    render->setClipRect(inverted);
    EXPECT_EQ(inverted, render->getClipRect());
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(10, box[0]);
    EXPECT_EQ(30, box[1]);

    render->setClipRectEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    render->setClipRectEnabled(false);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    render->end();
}

TEST_F(RenderTest, TransformPutsPixelZeroAtTheTopLeft) {
    render->begin(math::Size2<int>(1920, 1080));
    const auto m = render->getTransform();
    const auto a = m * math::Vector4<float>(0.F, 0.F, 0.F, 1.F);
    // The far corner is one past the last pixel, so the full picture spans -1 to 1 in clip space,
    // with y falling as pixel rows go down.
    const auto b = m * math::Vector4<float>(1920.F, 1080.F, 0.F, 1.F);
    EXPECT_FLOAT_EQ(-1.F, a.x);
    EXPECT_FLOAT_EQ(1.F, a.y);
    EXPECT_FLOAT_EQ(1.F, b.x);
    EXPECT_FLOAT_EQ(-1.F, b.y);
    render->end();
}

TEST_F(RenderTest, ClearCoversTheWholeTargetAndKeepsTheClip) {
    makeTarget(math::Size2<int>(8, 8));
    timeline::RenderOptions options;
    options.clearColor = image::Color4f(1.F, 0.F, 0.F, 1.F);
    render->begin(math::Size2<int>(8, 8), options);
    // glClear obeys the scissor test. With this 2 x 2 clip still in force, the next begin() would
    // clear only a corner unless it lifts the clip for the clear and puts it back afterwards.
    render->setClipRectEnabled(true);
    render->setClipRect(math::Box2<int>(0, 0, 2, 2));
    render->end();

    options.clearColor = image::Color4f(0.F, 1.F, 0.F, 1.F);
    render->begin(math::Size2<int>(8, 8), options);
    EXPECT_TRUE(render->getClipRectEnabled());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    render->end();
    const auto pixels = read();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            expectColor(options.clearColor, pixels.at(x, y), 0.F, "pixel");
        }
    }

    // Without the clear flag the target keeps what it held.
    options.clear = false;
    options.clearColor = image::Color4f(0.F, 0.F, 1.F, 1.F);
    render->begin(math::Size2<int>(8, 8), options);
    render->end();
    // Green is left from the frame before; blue would mean that begin() cleared anyway.
    expectColor(image::Color4f(0.F, 1.F, 0.F, 1.F), read().at(5, 5), 0.F, "kept");
}

TEST_F(RenderTest, BeginTrimsTheTextureCacheToItsLimitLeastRecentlyUsedFirst) {
    makeTarget(math::Size2<int>(4, 4));
    std::vector<std::shared_ptr<image::Image>> images;
    for (int i = 0; i < 3; ++i) {
        images.push_back(image::Image::create(4, 4, image::PixelType::RGBA_U8));
    }
    // A 4 x 4 image with four 8-bit channels takes 64 bytes, so the limits used here are 192 and
    // then 128.
    const size_t byteCount = images[0]->getDataByteCount();
    timeline::RenderOptions options;
    options.textureCacheByteCount = byteCount * 3;
    render->begin(math::Size2<int>(4, 4), options);
    for (const auto& i : images) {
        render->drawImage(i, math::Box2<int>(0, 0, 4, 4), image::Color4f(1.F, 1.F, 1.F));
    }
    // The order of use is now 0, 1, 2, 0, which makes image 1 the oldest. Eviction by order of
    // insertion would drop image 0 instead.
    render->drawImage(images[0], math::Box2<int>(0, 0, 4, 4), image::Color4f(1.F, 1.F, 1.F));
    render->end();
    const auto cache = render->getTextureCache();
    EXPECT_EQ(byteCount * 3, cache->getSize());

    options.textureCacheByteCount = byteCount * 2;
    // The second pass starts with the cache already at its limit, so begin() must evict nothing
    // more.
    for (int pass = 0; pass < 2; ++pass) {
        render->begin(math::Size2<int>(4, 4), options);
        render->end();
        EXPECT_TRUE(cache->contains(images[0])) << pass;
        EXPECT_FALSE(cache->contains(images[1])) << pass;
        EXPECT_TRUE(cache->contains(images[2])) << pass;
    }
}

TEST_F(RenderTest, EndKeepsTheLastSixtyFramesAndLogsWholeAverages) {
    makeTarget(math::Size2<int>(4, 4));
    // Frame n draws n rectangles, so a record's count tells which frame it came from. Frames 0 to
    // 60 are one too many for 60 records, which leaves frame 1 at the front and frame 60 at the
    // back.
    for (size_t frame = 0; frame < 61; ++frame) {
        render->begin(math::Size2<int>(4, 4));
        for (size_t i = 0; i < frame; ++i) {
            render->drawRect(math::Box2<int>(0, 0, 1, 1), image::Color4f(1.F, 1.F, 1.F));
        }
        // An empty mesh still counts as a mesh drawn but adds no triangles.
        render->drawMesh(geom::TriangleMesh2(), math::Vector2i(), image::Color4f(1.F, 1.F, 1.F));
        render->end();
    }
    const auto& stats = render->p().stats;
    ASSERT_EQ(60U, stats.size());
    EXPECT_EQ(1U, stats.front().rects);
    EXPECT_EQ(60U, stats.back().rects);
    EXPECT_EQ(1U, stats.back().meshes);
    EXPECT_EQ(0U, stats.back().meshTriangles);
    EXPECT_EQ(0U, render->p().currentStats.rects);

    // The statistics are logged once ten seconds have passed since the last log.
    auto log = context->getSystem<log::System>();
    ASSERT_TRUE(log);
    log->tick();
    // Moving the timer back makes the interval elapse without waiting for it.
    render->p().logTimer -= std::chrono::seconds(11);
    // This frame has one rectangle and no mesh, and it pushes out frame 1. Both averages then have
    // a fraction, which the log must cut off.
    render->begin(math::Size2<int>(4, 4));
    render->drawRect(math::Box2<int>(0, 0, 1, 1), image::Color4f(1.F, 1.F, 1.F));
    render->end();
    // Logging has to restart the timer, or every later frame would log again.
    EXPECT_LT(std::chrono::steady_clock::now() - render->p().logTimer, std::chrono::seconds(5));
    log->tick();
    bool found = false;
    for (const auto& item : log->observeLog()->get()) {
        // rfind() with position 0 can match only at the start of the prefix.
        if (item.prefix.rfind("vl::timeline::GLRender ", 0) == 0) {
            found = true;
            // Frames 2 to 60 and the last one: (2 + ... + 60 + 1) / 60 = 30.5 rectangles, 59 / 60
            // meshes.
            EXPECT_NE(std::string::npos, item.message.find("\n    Average rectangle count: 30\n"))
                << item.message;
            EXPECT_NE(std::string::npos, item.message.find("\n    Average mesh count: 0\n"))
                << item.message;
            EXPECT_NE(std::string::npos, item.message.find("\n    Glyph IDs: 0")) << item.message;
        }
    }
    // Without this check the loop would pass when no message matched at all.
    EXPECT_TRUE(found);
}
