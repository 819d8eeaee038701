/*
 * Draws rectangles, meshes, glyph text and a texture through the fixture's render object into
 * small targets and compares the pixels read back with positions worked out by hand. A test makes
 * its target, puts the draws between begin and end, and reads the pixels after end, while frame
 * statistics are looked up with the frame still open. Two helpers turn a picture into numbers: the
 * count and bounding box of covered pixels, and the covered columns. Both judge a pixel by its
 * alpha, so they rely on the untouched target having an alpha of one half or less.
 */
#include "tests/engine/timeline_gl/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

using namespace vl;
using image::Color4f;
using image::PixelType;
using mirelo::test::expectColor;
using mirelo::test::Pixels;
using mirelo::test::RenderTest;

namespace {

const Color4f white(1.F, 1.F, 1.F, 1.F);

//! Counts the pixels whose alpha is above one half and gives their bounding box.
size_t covered(const Pixels& pixels, math::Box2<int>& box) {
    size_t out = 0;
    // The box starts inside out, so the first covered pixel sets both corners. A picture without
    // coverage returns 0 and leaves the box inverted. Both corners are inclusive.
    box = math::Box2<int>(math::Vector2i(pixels.w, pixels.h), math::Vector2i(-1, -1));
    for (int y = 0; y < pixels.h; ++y) {
        for (int x = 0; x < pixels.w; ++x) {
            if (pixels.at(x, y).a > .5F) {
                ++out;
                box.min.x = std::min(box.min.x, x);
                box.min.y = std::min(box.min.y, y);
                box.max.x = std::max(box.max.x, x);
                box.max.y = std::max(box.max.y, y);
            }
        }
    }
    return out;
}

// Repeats one triangle, so the count changes how many vertices are uploaded but not which pixels
// are covered. Vertex indices start at 1: index 1 is positions[0].
geom::TriangleMesh2 triangles(size_t count) {
    geom::TriangleMesh2 out;
    out.positions = {{0.F, 0.F}, {5.F, 0.F}, {0.F, 5.F}};
    for (size_t i = 0; i < count; ++i) {
        out.triangles.push_back(
            geom::Triangle2{{geom::Vertex2(1), geom::Vertex2(2), geom::Vertex2(3)}});
    }
    return out;
}

} // namespace

TEST_F(RenderTest, RectCoversExactlyItsPixels) {
    makeTarget(math::Size2<int>(20, 20));
    render->begin(math::Size2<int>(20, 20));
    render->drawRect(math::Box2<int>(math::Vector2i(3, 4), math::Vector2i(12, 13)), white);
    EXPECT_EQ(1U, render->p().currentStats.rects);
    render->end();
    math::Box2<int> box;
    // The corners are inclusive: x from 3 to 12 and y from 4 to 13 are ten pixels each way, 100 in
    // all.
    EXPECT_EQ(100U, covered(read(), box));
    EXPECT_EQ(math::Box2<int>(math::Vector2i(3, 4), math::Vector2i(12, 13)), box);
}

TEST_F(RenderTest, MeshesAreDrawnAtTheirPositionThroughABufferThatOnlyGrows) {
    makeTarget(math::Size2<int>(32, 32));
    render->begin(math::Size2<int>(32, 32));
    render->drawMesh(triangles(4), math::Vector2i(10, 20), white);
    const auto small = render->p().vbos.at("mesh");
    // The size counts vertices, not bytes: 4 triangles of 3 vertices make 12, and 10 make 30. The
    // 12 vertices of the third draw fit in 30, so that draw must keep the large buffer.
    EXPECT_EQ(12U, small->getSize());
    render->drawMesh(triangles(10), math::Vector2i(10, 20), white);
    const auto large = render->p().vbos.at("mesh");
    EXPECT_NE(small, large);
    EXPECT_EQ(30U, large->getSize());
    render->drawMesh(triangles(4), math::Vector2i(10, 20), white);
    EXPECT_EQ(large, render->p().vbos.at("mesh"));
    EXPECT_EQ(3U, render->p().currentStats.meshes);
    // Statistics add up over the draws of a frame: 4 + 10 + 4 triangles.
    EXPECT_EQ(18U, render->p().currentStats.meshTriangles);
    render->end();

    // The triangle (0, 0), (5, 0), (0, 5) lands at (10, 20), (15, 20), (10, 25); the mesh
    // buffer outlives the frame.
    const auto pixels = read();
    EXPECT_GT(pixels.at(10, 20).a, .5F);
    EXPECT_GT(pixels.at(12, 21).a, .5F);
    // Coverage is decided at pixel centres. Relative to the triangle, (12, 21) has its centre at
    // (2.5, 1.5), whose sum 4 is below 5 and so inside; (15, 20) gives 5.5 + .5 = 6 and is
    // outside, although a corner of the triangle touches it.
    for (const auto& outside :
         {math::Vector2i(9, 20), math::Vector2i(10, 19), math::Vector2i(15, 20),
          math::Vector2i(10, 25), math::Vector2i(14, 24)}) {
        EXPECT_LT(pixels.at(outside.x, outside.y).a, .5F) << outside.x << "," << outside.y;
    }
    render->begin(math::Size2<int>(32, 32));
    EXPECT_EQ(large, render->p().vbos.at("mesh"));
    render->end();
}

TEST_F(RenderTest, ColorMeshMultipliesTheVertexColours) {
    makeTarget(math::Size2<int>(8, 8));
    auto mesh = geom::box(math::Box2<int>(0, 0, 8, 8));
    // The single colour is shared by all vertices through the 1-based index 1. Multiplied by the
    // draw colour it gives (1 * .5, .5 * 1, 0 * 1, 1).
    mesh.colors = {{1.F, .5F, 0.F, 1.F}};
    for (auto& t : mesh.triangles) {
        for (auto& v : t.vertices) {
            v.color = 1;
        }
    }
    render->begin(math::Size2<int>(8, 8));
    render->drawColorMesh(mesh, math::Vector2i(), Color4f(.5F, 1.F, 1.F, 1.F));
    render->end();
    expectColor(Color4f(.5F, .5F, 0.F, 1.F), read().at(4, 4), 1e-4F, "colour mesh");
}

namespace {

// Makes a glyph whose texels are all at full coverage. A zero width or height leaves the image
// null, which stands for a blank such as a space.
std::shared_ptr<image::Glyph> makeGlyph(uint32_t code, int size, int w, int h,
                                        const math::Vector2i& offset, int advance) {
    auto out = std::make_shared<image::Glyph>();
    out->info = image::GlyphInfo(code, image::FontInfo("NotoSans-Regular", size));
    if (w > 0 && h > 0) {
        out->image = image::Image::create(w, h, PixelType::L_U8);
        std::memset(out->image->getData(), 255, out->image->getDataByteCount());
    }
    out->offset = offset;
    out->advance = advance;
    return out;
}

//! The columns that hold coverage, left to right.
std::vector<int> coveredColumns(const Pixels& pixels) {
    std::vector<int> out;
    for (int x = 0; x < pixels.w; ++x) {
        for (int y = 0; y < pixels.h; ++y) {
            if (pixels.at(x, y).a > .5F) {
                out.push_back(x);
                // One covered pixel is enough, and leaving here keeps a column from being listed
                // twice.
                break;
            }
        }
    }
    return out;
}

} // namespace

TEST_F(RenderTest, TextDrawsGlyphCoverageFromTheAtlasAtThePen) {
    makeTarget(math::Size2<int>(32, 16));
    const auto a = makeGlyph('a', 12, 3, 3, math::Vector2i(1, 3), 5);
    render->begin(math::Size2<int>(32, 16));
    // The null glyph must neither draw nor move the pen. Two glyphs remain, with two triangles
    // each, and both share one atlas item.
    render->drawText({a, nullptr, a}, math::Vector2i(2, 10), Color4f(1.F, .5F, 0.F, 1.F));
    EXPECT_EQ(1U, render->p().currentStats.text);
    EXPECT_EQ(4U, render->p().currentStats.textTriangles);
    render->end();
    EXPECT_EQ(1U, render->p().glyphIDs.size());

    // Each glyph covers its image below the top at offset.y above the baseline, the second
    // one advance pixels further along.
    const auto pixels = read();
    math::Box2<int> box;
    EXPECT_EQ(18U, covered(pixels, box));
    // The first glyph starts at x = 2 + 1 = 3 and y = 10 - 3 = 7. The second adds the advance of 5
    // and starts at x = 8, so the columns end at 10.
    EXPECT_EQ(math::Box2<int>(math::Vector2i(3, 7), math::Vector2i(10, 9)), box);
    EXPECT_EQ((std::vector<int>{3, 4, 5, 8, 9, 10}), coveredColumns(pixels));
    expectColor(Color4f(1.F, .5F, 0.F, 1.F), pixels.at(4, 8), .02F, "glyph");

    // One code in another size is another atlas item; a blank glyph only moves the pen.
    const auto bigger = makeGlyph('a', 14, 1, 1, math::Vector2i(0, 1), 1);
    const auto space = makeGlyph(' ', 12, 0, 0, math::Vector2i(), 4);
    render->begin(math::Size2<int>(32, 16));
    render->drawText({space, bigger}, math::Vector2i(2, 10), white);
    render->end();
    EXPECT_EQ(2U, render->p().glyphIDs.size());
    EXPECT_EQ((std::vector<int>{6}), coveredColumns(read()));
}

TEST_F(RenderTest, TextMovesThePenByTheHintingDeltas) {
    struct Case {
        int32_t rsbDelta;
        int32_t lsbDelta;
        int x;
    };
    // Without deltas the second glyph stands at 4 + 3 = 7. What counts is the first glyph's
    // rsbDelta minus the second's lsbDelta: above 32 the pen goes back a pixel, below -31 it goes
    // on by one. So 40 gives 6, -40 gives 8, while 32 and -31 still give 7; an lsbDelta of -33
    // makes the difference 33 and gives 6.
    const std::vector<Case> cases = {
        {40, 0, 6}, {0, 40, 8}, {-40, 0, 8}, {32, 0, 7}, {-31, 0, 7}, {0, -32, 7}, {0, -33, 6},
    };
    makeTarget(math::Size2<int>(16, 8));
    for (const auto& c : cases) {
        auto first = makeGlyph('a', 12, 1, 2, math::Vector2i(0, 2), 3);
        auto second = makeGlyph('b', 12, 1, 2, math::Vector2i(0, 2), 3);
        first->rsbDelta = c.rsbDelta;
        second->lsbDelta = c.lsbDelta;
        render->begin(math::Size2<int>(16, 8));
        render->drawText({first, second}, math::Vector2i(4, 4), white);
        render->end();
        std::stringstream ss;
        ss << c.rsbDelta << " " << c.lsbDelta;
        EXPECT_EQ((std::vector<int>{4, c.x}), coveredColumns(read())) << ss.str();
    }
}

TEST_F(RenderTest, TextureIsStretchedOverTheBoxAndTinted) {
    makeTarget(math::Size2<int>(8, 8));
    auto pixelsImage = image::Image::create(1, 1, PixelType::RGBA_U8);
    const uint8_t texel[] = {255, 255, 255, 255};
    std::memcpy(pixelsImage->getData(), texel, 4);
    auto texture = gl::Texture::create(pixelsImage->getInfo());
    texture->copy(pixelsImage);
    render->begin(math::Size2<int>(8, 8));
    // Box2 built from four numbers takes a position and a size, unlike the two inclusive corners
    // used above: 4x4 gives 16 pixels. The texel is white, so the tint comes out unchanged.
    render->drawTexture(texture->getID(), math::Box2<int>(2, 2, 4, 4), Color4f(0.F, 1.F, 0.F, 1.F));
    EXPECT_EQ(1U, render->p().currentStats.textures);
    render->end();
    const auto pixels = read();
    math::Box2<int> box;
    EXPECT_EQ(16U, covered(pixels, box));
    expectColor(Color4f(0.F, 1.F, 0.F, 1.F), pixels.at(3, 3), 1e-4F, "texture");
}
