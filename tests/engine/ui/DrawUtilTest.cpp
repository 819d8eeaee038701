/*
 * Checks the triangle meshes built for rectangles, borders, shadows and circles: first their
 * sizes, then selected points and corner indices. Two conventions run through the numbers. Corner
 * indices in triangles count from 1, with 0 for none, while the position lists count from 0, so
 * index 19 is positions[18]. A box includes its max pixel, so a box from 0 to 9 has its far edge
 * at 10.
 */
#include "engine/ui/DrawUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace vl::ui;
using vl::math::Box2;
using vl::math::Vector2f;
using vl::math::Vector2i;

namespace {

//! Every corner index lies inside its list (or is 0 for none).
void expectValidIndices(const vl::geom::TriangleMesh2& mesh) {
    for (const auto& t : mesh.triangles) {
        for (const auto& v : t.vertices) {
            EXPECT_GE(v.position, 1u);
            EXPECT_LE(v.position, mesh.positions.size());
            // These shapes carry no texture coordinates. Colours have no lower bound because 0 is
            // allowed; a mesh without colours has an empty list, which forces 0.
            EXPECT_EQ(0u, v.textureCoord);
            EXPECT_LE(v.color, mesh.colors.size());
        }
    }
}

} // namespace

TEST(DrawUtil, MeshCounts) {
    const Box2<int> box(Vector2i(0, 0), Vector2i(9, 9));
    struct Case {
        std::string name;
        vl::geom::TriangleMesh2 mesh;
        size_t positions;
        size_t colors;
        size_t triangles;
    };
    // With N points per corner, a rounded rect has 4 (N + 1) positions, as each corner adds its
    // centre, and 4 (N - 1) + 10 triangles: 36 and 38 for 8, 12 and 14 for 2. A rounded border has
    // an outer and an inner point for each, 4 * 8 * 2 = 64.
    const std::vector<Case> cases = {
        {"rect", rect(box, 0, 8), 4, 0, 2},
        {"rect rounded", rect(box, 4, 8), 36, 0, 38},
        {"rect rounded 2", rect(box, 4, 2), 12, 0, 14},
        {"border", border(box, 1, 0, 8), 8, 0, 8},
        {"border rounded", border(box, 1, 4, 8), 64, 0, 64},
        {"shadow", shadow(box, 4, .2F, 8), 36, 2, 38},
        {"circle 8", circle(Vector2i(5, 5), 4, 8), 24, 0, 8},
        {"circle 7", circle(Vector2i(5, 5), 4, 7), 24, 0, 8},
        {"circle 1", circle(Vector2i(5, 5), 4, 1), 3, 0, 1},
        {"circle 360", circle(Vector2i(5, 5), 4, 360), 1080, 0, 360},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.positions, c.mesh.positions.size()) << c.name;
        EXPECT_EQ(c.colors, c.mesh.colors.size()) << c.name;
        EXPECT_EQ(c.triangles, c.mesh.triangles.size()) << c.name;
        EXPECT_TRUE(c.mesh.textureCoords.empty()) << c.name;
        expectValidIndices(c.mesh);
    }
}

TEST(DrawUtil, SquareShapesCoverThePixelsOfTheBox) {
    const Box2<int> box(Vector2i(0, 0), Vector2i(9, 9));
    const auto r = rect(box, 0, 8);
    const std::vector<Vector2f> corners = {{0.F, 0.F}, {10.F, 0.F}, {10.F, 10.F}, {0.F, 10.F}};
    EXPECT_EQ(corners, r.positions);
    EXPECT_EQ(1u, r.triangles[0].vertices[0].position);
    EXPECT_EQ(3u, r.triangles[0].vertices[2].position);
    EXPECT_EQ(4u, r.triangles[1].vertices[1].position);

    const auto b = border(box, 1, 0, 8);
    // The four outer points come first, so the inner ones start at offset 4, one border width
    // inside the edges at 0 and 10.
    const std::vector<Vector2f> inner = {{1.F, 1.F}, {9.F, 1.F}, {9.F, 9.F}, {1.F, 9.F}};
    EXPECT_EQ(inner, std::vector<Vector2f>(b.positions.begin() + 4, b.positions.end()));
    // The first band joins the top outer edge to the top inner edge.
    EXPECT_EQ(1u, b.triangles[0].vertices[0].position);
    EXPECT_EQ(2u, b.triangles[0].vertices[1].position);
    EXPECT_EQ(5u, b.triangles[0].vertices[2].position);
    EXPECT_EQ(8u, b.triangles[7].vertices[2].position);
}

TEST(DrawUtil, RoundedCornersStartAtTheBottomRight) {
    const Box2<int> box(Vector2i(10, 20), Vector2i(49, 39));
    // The far edges are at 50 and 40, so radius 4 puts the bottom right centre at (46, 36).
    const auto r = rect(box, 4, 8);
    // Corner 0's centre, then its first arc point at 0 degrees.
    EXPECT_EQ(Vector2f(46.F, 36.F), r.positions[0]);
    EXPECT_FLOAT_EQ(50.F, r.positions[1].x);
    EXPECT_FLOAT_EQ(36.F, r.positions[1].y);
    // Its last arc point at 90 degrees lies on the bottom edge.
    EXPECT_NEAR(46.F, r.positions[8].x, 1e-4F);
    EXPECT_NEAR(40.F, r.positions[8].y, 1e-4F);
    // Corner 2 (top left) has its centre at index 2 (N + 1) + 1.
    EXPECT_EQ(Vector2f(14.F, 24.F), r.positions[18]);

    const auto b = border(box, 2, 4, 8);
    // Outer and inner points alternate, at radius 4 and 2.
    EXPECT_FLOAT_EQ(50.F, b.positions[0].x);
    EXPECT_FLOAT_EQ(48.F, b.positions[1].x);
    // The last joining triangles close the loop back to the first pair.
    const auto& last = b.triangles.back();
    EXPECT_EQ(1u, last.vertices[0].position);
    EXPECT_EQ(2u, last.vertices[1].position);
    EXPECT_EQ(64u, last.vertices[2].position);
}

TEST(DrawUtil, ShadowFadesFromTheCornerCentres) {
    const Box2<int> box(Vector2i(0, 0), Vector2i(99, 49));
    const auto mesh = shadow(box, 15, .2F, 8);
    ASSERT_EQ(2u, mesh.colors.size());
    EXPECT_EQ(vl::math::Vector4f(0.F, 0.F, 0.F, .2F), mesh.colors[0]);
    EXPECT_EQ(vl::math::Vector4f(0.F, 0.F, 0.F, 0.F), mesh.colors[1]);
    // A set, because several triangles share each centre.
    std::set<size_t> opaque;
    for (const auto& t : mesh.triangles) {
        for (const auto& v : t.vertices) {
            ASSERT_NE(0u, v.color);
            if (1 == v.color) {
                opaque.insert(v.position);
            }
        }
    }
    // The corner centres, N + 1 = 9 apart. Only they use colour 1, the dark one, so the shadow
    // fades out towards every arc point.
    EXPECT_EQ((std::set<size_t>{1, 10, 19, 28}), opaque);
    EXPECT_EQ(Vector2f(85.F, 35.F), mesh.positions[0]);
}

TEST(DrawUtil, CircleSegmentsEndAtFullTurn) {
    // 360 / 7 is cut to 51 degrees, and seven such steps end at 357, so an eighth segment closes
    // the gap. Its three points start at positions[21].
    const auto mesh = circle(Vector2i(0, 0), 10, 7);
    // Eight segments of 51 degrees, the last from 357 to 360.
    const float a = 357.F / 360.F * 6.2831855F;
    EXPECT_NEAR(10.F * std::cos(a), mesh.positions[22].x, 1e-4F);
    EXPECT_NEAR(10.F * std::sin(a), mesh.positions[22].y, 1e-4F);
    EXPECT_NEAR(10.F, mesh.positions[23].x, 1e-4F);
    EXPECT_NEAR(0.F, mesh.positions[23].y, 1e-4F);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Vector2f(0.F, 0.F), mesh.positions[i * 3]);
    }
    // A single segment runs from 0 to 360 degrees, so its two rim points coincide, up to rounding.
    const auto one = circle(Vector2i(0, 0), 10, 1);
    EXPECT_NEAR(one.positions[1].x, one.positions[2].x, 1e-4F);
    EXPECT_NEAR(one.positions[1].y, one.positions[2].y, 1e-4F);
}
