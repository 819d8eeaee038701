/*
 * Builds triangle meshes for boxes, outlines, discs and shadows from a list of positions and
 * triangles that name them by index, counting from 1. Filled rounded boxes and shadows share one
 * layout, written by roundedCorners and relied on by roundedBands, so both must run on the same
 * mesh with the same point count. Angles grow from the right towards positive y, which is
 * clockwise where y points down.
 */
#include "engine/ui/DrawUtil.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl {
namespace ui {

namespace {

using geom::Triangle2;
using geom::TriangleMesh2;
using geom::Vertex2;
using math::Vector2f;

Triangle2 triangle(size_t a, size_t b, size_t c) {
    Triangle2 out;
    out.vertices = {Vertex2(a), Vertex2(b), Vertex2(c)};
    return out;
}

// Pairs each position index with a colour index. rect passes colour 0 for a mesh without colours,
// while shadow passes 1 and 2 for its two entries.
Triangle2 triangle(size_t a, size_t ca, size_t b, size_t cb, size_t c, size_t cc) {
    Triangle2 out;
    out.vertices = {Vertex2(a, 0, ca), Vertex2(b, 0, cb), Vertex2(c, 0, cc)};
    return out;
}

//! The point at an angle in degrees on the circle; the same float steps for every shape.
Vector2f arcPoint(float cx, float cy, float r, float degrees) {
    const float radians = degrees / 360.F * 6.2831855F;
    return Vector2f(cx + r * std::cos(radians), cy + r * std::sin(radians));
}

// Spreads the points over a quarter with both ends included, so resolution must be at least 2 or
// the division is by zero. With 8 points, j = 7 in quarter 0 gives 90 degrees, the same angle as j
// = 0 in quarter 1.
float arcAngle(size_t j, size_t resolution, int quarter) {
    return static_cast<float>(j) / static_cast<float>(resolution - 1) * 90.F +
           90.F * static_cast<float>(quarter);
}

struct Corner {
    float x = 0.F;
    float y = 0.F;
};

//! The corner centres in the order bottom right, bottom left, top left, top right, which is
//! also the order of their quarters.
std::array<Corner, 4> corners(const math::Box2<int>& box, int radius) {
    const float x = static_cast<float>(box.min.x);
    const float y = static_cast<float>(box.min.y);
    const float w = static_cast<float>(box.getWidth());
    const float h = static_cast<float>(box.getHeight());
    const float r = static_cast<float>(radius);
    return {Corner{x + w - r, y + h - r}, Corner{x + r, y + h - r}, Corner{x + r, y + r},
            Corner{x + w - r, y + r}};
}

//! The positions of a rounded box (centre, then arc points, per corner) and the fan of each
//! corner, with the given colour indices for centres and arc points.
void roundedCorners(TriangleMesh2& out, const math::Box2<int>& box, int radius, size_t resolution,
                    size_t centerColor, size_t arcColor) {
    const size_t n = resolution;
    const auto c = corners(box, radius);
    const float r = static_cast<float>(radius);
    for (int q = 0; q < 4; ++q) {
        // Each corner takes n + 1 positions, so with n = 8 the centres are vertices 1, 10, 19 and
        // 28. This holds only if the mesh had no positions before the call.
        const size_t center = 1 + q * (n + 1);
        out.positions.push_back(Vector2f(c[q].x, c[q].y));
        for (size_t j = 0; j < n; ++j) {
            out.positions.push_back(arcPoint(c[q].x, c[q].y, r, arcAngle(j, n, q)));
        }
        for (size_t k = 1; k < n; ++k) {
            out.triangles.push_back(
                triangle(center, centerColor, center + k, arcColor, center + k + 1, arcColor));
        }
    }
}

//! The ten triangles that fill the bands between the arcs and the middle between the
//! centres; "c" (centre) and "a" (arc) are the colour indices.
void roundedBands(TriangleMesh2& out, size_t n, size_t c, size_t a) {
    // With n = 8 the bottom band joins centre 1, its last arc point 9, the next centre 10 and that
    // corner's first arc point 11. Left, top and right follow, the right one wrapping from 36 back
    // to 2 and 1. The last two triangles fill the rectangle between the four centres.
    out.triangles.push_back(triangle(1, c, n + 1, a, n + 2, c));
    out.triangles.push_back(triangle(n + 1, a, n + 3, a, n + 2, c));
    out.triangles.push_back(triangle(n + 2, c, 2 * n + 2, a, 2 * n + 3, c));
    out.triangles.push_back(triangle(2 * n + 2, a, 2 * n + 4, a, 2 * n + 3, c));
    out.triangles.push_back(triangle(2 * n + 3, c, 3 * n + 3, a, 3 * n + 4, c));
    out.triangles.push_back(triangle(3 * n + 3, a, 3 * n + 5, a, 3 * n + 4, c));
    out.triangles.push_back(triangle(3 * n + 4, c, 4 * n + 4, a, 2, a));
    out.triangles.push_back(triangle(2, a, 1, c, 3 * n + 4, c));
    out.triangles.push_back(triangle(1, c, n + 2, c, 2 * n + 3, c));
    out.triangles.push_back(triangle(2 * n + 3, c, 3 * n + 4, c, 1, c));
}

} // namespace

TriangleMesh2 rect(const math::Box2<int>& box, int radius, size_t resolution) {
    TriangleMesh2 out;
    if (0 == radius) {
        const float x = static_cast<float>(box.min.x);
        const float y = static_cast<float>(box.min.y);
        const float w = static_cast<float>(box.getWidth());
        const float h = static_cast<float>(box.getHeight());
        out.positions = {Vector2f(x, y), Vector2f(x + w, y), Vector2f(x + w, y + h),
                         Vector2f(x, y + h)};
        out.triangles = {triangle(1, 2, 3), triangle(3, 4, 1)};
        return out;
    }
    const size_t n = std::max(resolution, size_t(2));
    roundedCorners(out, box, radius, n, 0, 0);
    roundedBands(out, n, 0, 0);
    return out;
}

TriangleMesh2 border(const math::Box2<int>& box, int width, int radius, size_t resolution) {
    TriangleMesh2 out;
    const float x = static_cast<float>(box.min.x);
    const float y = static_cast<float>(box.min.y);
    const float w = static_cast<float>(box.getWidth());
    const float h = static_cast<float>(box.getHeight());
    const float b = static_cast<float>(width);
    if (0 == radius) {
        // Vertices 1 to 4 are the outer corners and 5 to 8 the inner ones in the same order; two
        // triangles fill each side.
        out.positions = {Vector2f(x, y),
                         Vector2f(x + w, y),
                         Vector2f(x + w, y + h),
                         Vector2f(x, y + h),
                         Vector2f(x + b, y + b),
                         Vector2f(x + w - b, y + b),
                         Vector2f(x + w - b, y + h - b),
                         Vector2f(x + b, y + h - b)};
        out.triangles = {triangle(1, 2, 5), triangle(2, 6, 5), triangle(2, 3, 6),
                         triangle(3, 7, 6), triangle(3, 4, 7), triangle(4, 8, 7),
                         triangle(4, 1, 8), triangle(1, 5, 8)};
        return out;
    }
    const size_t n = std::max(resolution, size_t(2));
    const auto c = corners(box, radius);
    const float r = static_cast<float>(radius);
    for (int q = 0; q < 4; ++q) {
        for (size_t j = 0; j < n; ++j) {
            const float a = arcAngle(j, n, q);
            out.positions.push_back(arcPoint(c[q].x, c[q].y, r, a));
            out.positions.push_back(arcPoint(c[q].x, c[q].y, r - b, a));
        }
        for (size_t j = 0; j + 1 < n; ++j) {
            // Points alternate outer and inner, 2n per quarter. With n = 8, q = 1 and j = 0 the
            // offset is 16, so the piece uses outer 17 and 19 and inner 18 and 20.
            const size_t o = 2 * n * q + 2 * j;
            out.triangles.push_back(triangle(o + 1, o + 3, o + 2));
            out.triangles.push_back(triangle(o + 3, o + 4, o + 2));
        }
    }
    // The straight sides reuse the arc ends: with n = 8 and q = 1, points 15 and 16 end one arc
    // and 17 and 18 begin the next. The fourth side is written apart because it wraps from 63 and
    // 64 to 1 and 2.
    for (size_t q = 1; q < 4; ++q) {
        const size_t last = 2 * n * q;
        out.triangles.push_back(triangle(last - 1, last + 1, last));
        out.triangles.push_back(triangle(last + 1, last + 2, last));
    }
    out.triangles.push_back(triangle(8 * n - 1, 1, 8 * n));
    out.triangles.push_back(triangle(1, 2, 8 * n));
    return out;
}

TriangleMesh2 circle(const math::Vector2<int>& center, int radius, size_t resolution) {
    TriangleMesh2 out;
    // The clamp keeps the step between 1 and 360, so the division is defined and the loop
    // advances. Steps are whole degrees: 120 gives 3, and 7 gives 51 with eight wedges, the last
    // running from 357 to the cap of 360.
    const int step = 360 / static_cast<int>(std::clamp(resolution, size_t(1), size_t(360)));
    const float cx = static_cast<float>(center.x);
    const float cy = static_cast<float>(center.y);
    const float r = static_cast<float>(radius);
    for (int a = 0; a < 360; a += step) {
        const size_t n = out.positions.size();
        out.positions.push_back(Vector2f(cx, cy));
        out.positions.push_back(arcPoint(cx, cy, r, static_cast<float>(a)));
        out.positions.push_back(arcPoint(cx, cy, r, static_cast<float>(std::min(a + step, 360))));
        out.triangles.push_back(triangle(n + 1, n + 2, n + 3));
    }
    return out;
}

TriangleMesh2 shadow(const math::Box2<int>& box, int radius, float opacity, size_t resolution) {
    TriangleMesh2 out;
    // Colour 1 goes to the centres and colour 2 to the arc points. With radius 0 the arcs collapse
    // onto the centres, and only the two middle triangles have any area.
    out.colors.push_back(math::Vector4f(0.F, 0.F, 0.F, opacity));
    out.colors.push_back(math::Vector4f(0.F, 0.F, 0.F, 0.F));
    const size_t n = std::max(resolution, size_t(2));
    roundedCorners(out, box, radius, n, 1, 2);
    roundedBands(out, n, 1, 2);
    return out;
}

} // namespace ui
} // namespace vl
