/*
 * Checks the generated box, checkerboard and sphere meshes by their point positions, colours,
 * texture coordinates and triangles. Triangles refer to points by one-based indices, with 0
 * standing for an attribute that is not used, so the tests subtract one before looking a position
 * up. Exact index lists fix the layout for small meshes, and winding checks over the whole mesh
 * make sure that neighbouring triangles face the same way. Zero sizes and resolutions are covered
 * as well.
 */
#include "engine/core/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vl;
using vl::geom::Triangle2;
using vl::geom::Triangle3;
using vl::geom::Vertex2;
using vl::geom::Vertex3;

namespace {

//! Twice the signed area of a triangle of the mesh: positive for counter-clockwise corners in
//! a y-up frame.
float signedArea(const geom::TriangleMesh2& mesh, const Triangle2& t) {
    // Indices in a triangle start at 1, hence the subtraction; an index of 0 would wrap around
    // here.
    const auto& a = mesh.positions[t.vertices[0].position - 1];
    const auto& b = mesh.positions[t.vertices[1].position - 1];
    const auto& c = mesh.positions[t.vertices[2].position - 1];
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

} // namespace

TEST(Mesh, BoxQuadCoversFloatBoxAndIntegerBoxWithItsLastPixel) {
    const auto floatQuad = geom::box(math::Box2<float>(math::Vector2f(0, 0), math::Vector2f(9, 9)));
    EXPECT_EQ(floatQuad.positions, (std::vector<math::Vector2f>{{0, 0}, {9, 0}, {9, 9}, {0, 9}}));
    // An integer box includes its last pixel, so the quad reaches one past max: 0 to 9 covers ten
    // pixels and ends at 10. The float box ends at its max.
    const auto intQuad = geom::box(math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(9, 9)));
    EXPECT_EQ(intQuad.positions, (std::vector<math::Vector2f>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // One is added to max only: x runs from -5 to 4 + 1 = 5 and y from 3 to 7 + 1 = 8.
    const auto offset = geom::box(math::Box2<int>(math::Vector2i(-5, 3), math::Vector2i(4, 7)));
    EXPECT_EQ(offset.positions, (std::vector<math::Vector2f>{{-5, 3}, {5, 3}, {5, 8}, {-5, 8}}));

    for (const auto& quad : {floatQuad, intQuad}) {
        EXPECT_TRUE(quad.colors.empty());
        EXPECT_EQ(quad.textureCoords,
                  (std::vector<math::Vector2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        // The two triangles share the diagonal between corners 1 and 3. Position and texture index
        // are equal because both lists hold the same four corners in the same order.
        const std::vector<Triangle2> triangles = {
            Triangle2{{Vertex2(1, 1), Vertex2(2, 2), Vertex2(3, 3)}},
            Triangle2{{Vertex2(3, 3), Vertex2(4, 4), Vertex2(1, 1)}}};
        EXPECT_EQ(quad.triangles, triangles);
        // Both triangles wind the same way.
        EXPECT_GT(signedArea(quad, quad.triangles[0]), 0.F);
        EXPECT_GT(signedArea(quad, quad.triangles[1]), 0.F);
    }
}

TEST(Mesh, BoxFlipExchangesOnlyTheVerticalTextureCoordinate) {
    for (const bool isInt : {false, true}) {
        const auto plain = isInt ? geom::box(math::Box2<int>(0, 0, 10, 10))
                                 : geom::box(math::Box2<float>(0, 0, 10, 10));
        const auto flipped = isInt ? geom::box(math::Box2<int>(0, 0, 10, 10), true)
                                   : geom::box(math::Box2<float>(0, 0, 10, 10), true);
        // Each v becomes 1 - v while u stays, so the image turns upside down without changing the
        // geometry or the winding.
        EXPECT_EQ(flipped.textureCoords,
                  (std::vector<math::Vector2f>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
        EXPECT_EQ(flipped.positions, plain.positions);
        EXPECT_EQ(flipped.triangles, plain.triangles);
    }
}

TEST(Mesh, CheckersAlternateColoursOverCellsCutAtTheBox) {
    const image::Color4f dark(0.1F, 0.2F, 0.3F, 1.F);
    const image::Color4f light(0.9F, 0.8F, 0.7F, 0.5F);
    const auto mesh =
        geom::checkers(math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(100, 100)), dark, light,
                       math::Size2<int>(30, 30));
    // Edges fall every 30 units and the last cell is cut to 10. The grid ends at max itself, 100,
    // and not one past it as the integer box quad does.
    const std::vector<float> edges = {0, 30, 60, 90, 100};
    // Five edges per axis give 5 * 5 = 25 points, and 4 * 4 cells of two triangles give the 32
    // below.
    ASSERT_EQ(mesh.positions.size(), 25u);
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = 0; j < edges.size(); ++j) {
            // Points run along x first, so the row is the slower index: point (row 1, column 0) is
            // at 5.
            EXPECT_EQ(mesh.positions[i * edges.size() + j], math::Vector2f(edges[j], edges[i]));
        }
    }
    EXPECT_EQ(mesh.colors,
              (std::vector<math::Vector4f>{{0.1F, 0.2F, 0.3F, 1.F}, {0.9F, 0.8F, 0.7F, 0.5F}}));
    EXPECT_TRUE(mesh.textureCoords.empty());
    ASSERT_EQ(mesh.triangles.size(), 32u);
    // The first cell (minimum corner) and its right-hand neighbour.
    EXPECT_EQ(mesh.triangles[0],
              (Triangle2{{Vertex2(1, 0, 1), Vertex2(2, 0, 1), Vertex2(7, 0, 1)}}));
    EXPECT_EQ(mesh.triangles[1],
              (Triangle2{{Vertex2(7, 0, 1), Vertex2(6, 0, 1), Vertex2(1, 0, 1)}}));
    EXPECT_EQ(mesh.triangles[2].vertices[0].color, 2u);
    EXPECT_EQ(mesh.triangles[3].vertices[0].color, 2u);
    // Cell (row i, column j) has colour 1 + (i + j) mod 2 and both its triangles wind alike.
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        const size_t cell = t / 2;
        // Two triangles per cell and four cells per row: triangle 10 belongs to cell 5, which is
        // row 1, column 1, and gets colour 1 + 2 % 2 = 1.
        const size_t expected = 1 + (cell / 4 + cell % 4) % 2;
        for (const auto& v : mesh.triangles[t].vertices) {
            EXPECT_EQ(v.color, expected) << t;
        }
        EXPECT_GT(signedArea(mesh, mesh.triangles[t]), 0.F) << t;
    }
}

TEST(Mesh, CheckersOfAnEmptyWidthHaveNoTriangles) {
    const auto mesh =
        geom::checkers(math::Box2<int>(math::Vector2i(5, 0), math::Vector2i(5, 20)),
                       image::Color4f(0, 0, 0), image::Color4f(1, 1, 1), math::Size2<int>(10, 10));
    // A zero width leaves a single column of edge points at x = 5. Without a second column no cell
    // can be formed, though both colours are still stored.
    EXPECT_EQ(mesh.positions, (std::vector<math::Vector2f>{{5, 0}, {5, 10}, {5, 20}}));
    EXPECT_EQ(mesh.colors.size(), 2u);
    EXPECT_TRUE(mesh.triangles.empty());

    // A checker size of 0 would never reach the box's end; it is taken as 1.
    const auto fine =
        geom::checkers(math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(3, 2)),
                       image::Color4f(0, 0, 0), image::Color4f(1, 1, 1), math::Size2<int>(0, 0));
    // With a size of 1, the 3x2 box has 4 * 3 edge points and 6 cells of two triangles.
    EXPECT_EQ(fine.positions.size(), 4u * 3u);
    EXPECT_EQ(fine.triangles.size(), 3u * 2u * 2u);
}

TEST(Mesh, SphereRunsFromTheTopPoleWithARepeatedSeam) {
    const auto mesh = geom::sphere(1.F, 4, 2);
    // Four segments need five points per row, as the seam is stored twice, and two bands need
    // three rows: 5 * 3 = 15.
    ASSERT_EQ(mesh.positions.size(), 15u);
    ASSERT_EQ(mesh.textureCoords.size(), 15u);
    EXPECT_TRUE(mesh.colors.empty());
    EXPECT_TRUE(mesh.normals.empty());
    ASSERT_EQ(mesh.triangles.size(), 16u);

    EXPECT_EQ(mesh.positions[0], math::Vector3f(0, 1, 0));
    EXPECT_EQ(mesh.textureCoords[0], math::Vector2f(0, 1));
    // Index 5 is the first point of the second row, the equator.
    const math::Vector3f middle = mesh.positions[5];
    EXPECT_NEAR(middle.x, 1.F, 1e-6F);
    EXPECT_NEAR(middle.y, 0.F, 1e-6F);
    EXPECT_NEAR(middle.z, 0.F, 1e-6F);
    EXPECT_EQ(mesh.textureCoords[5], math::Vector2f(0, 0.5F));
    // The seam: segment 4 lies on segment 0, with u = 1.
    EXPECT_NEAR(mesh.positions[9].x, middle.x, 1e-6F);
    // The seam point comes from a full turn computed in floating point, so it may miss the
    // starting point by a rounding error.
    EXPECT_NEAR(mesh.positions[9].z, middle.z, 1e-5F);
    EXPECT_EQ(mesh.textureCoords[9], math::Vector2f(1, 0.5F));
    EXPECT_NEAR(mesh.positions[14].y, -1.F, 1e-6F);
    EXPECT_EQ(mesh.textureCoords[14], math::Vector2f(1, 0));
    for (const auto& p : mesh.positions) {
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.F, 1e-5F);
    }

    // Points 1 and 2 both lie on the top pole and differ only in u, so triangle 1 below has no
    // area while triangle 0 does.
    EXPECT_EQ(mesh.triangles[0], (Triangle3{{Vertex3(7, 7), Vertex3(6, 6), Vertex3(1, 1)}}));
    EXPECT_EQ(mesh.triangles[1], (Triangle3{{Vertex3(1, 1), Vertex3(2, 2), Vertex3(7, 7)}}));
    // The last triangle uses points 9 and 10 of the middle row and 15, the last point, at the
    // bottom pole.
    EXPECT_EQ(mesh.triangles[15], (Triangle3{{Vertex3(9, 9), Vertex3(10, 10), Vertex3(15, 15)}}));

    // Every triangle that is not collapsed at a pole faces the same way relative to the centre.
    const auto fine = geom::sphere(10.F, 16, 8);
    int outward = 0;
    int inward = 0;
    for (const auto& t : fine.triangles) {
        const auto& a = fine.positions[t.vertices[0].position - 1];
        const auto& b = fine.positions[t.vertices[1].position - 1];
        const auto& c = fine.positions[t.vertices[2].position - 1];
        const math::Vector3f u = b - a;
        const math::Vector3f v = c - a;
        // The cross product of two edges is perpendicular to the triangle, and its length is near
        // zero when the triangle has collapsed.
        const math::Vector3f n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length < 1e-3F) {
            continue;
        }
        // The sum of the corners points from the centre towards the triangle, so the sign of this
        // dot product tells outward from inward. Only the sign matters, so nothing is normalised.
        const float facing =
            n.x * (a.x + b.x + c.x) + n.y * (a.y + b.y + c.y) + n.z * (a.z + b.z + c.z);
        (facing > 0 ? outward : inward) += 1;
    }
    // Without this, a mesh in which every triangle was skipped would pass the next check.
    EXPECT_GT(outward + inward, 0);
    EXPECT_TRUE(0 == outward || 0 == inward) << outward << " outward, " << inward << " inward";
}

TEST(Mesh, SphereOfZeroResolutionHasPointsButNoTriangles) {
    // A zero resolution still gives one row or column of points, for example 1 * 5 for (0, 4). The
    // NaN check guards against a position derived from 0 / 0.
    for (const auto& [x, y] : {std::pair<size_t, size_t>{0, 4}, {4, 0}, {0, 0}}) {
        const auto mesh = geom::sphere(10.F, x, y);
        EXPECT_EQ(mesh.positions.size(), (x + 1) * (y + 1));
        EXPECT_TRUE(mesh.triangles.empty());
        for (const auto& p : mesh.positions) {
            EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
        }
    }
    EXPECT_EQ(geom::sphere(10.F, 128, 128).triangles.size(), 2u * 128u * 128u);
}
