/*
 * Builds triangle meshes for rectangles, checkerboards and spheres. Each builder fills the
 * attribute arrays and then writes triangles whose corners refer to them by index plus one,
 * because 0 is kept for a missing attribute. Both box overloads go through quad, and checkers
 * takes its grid lines from edges. The functions share no state and return the mesh by value.
 */
#include "engine/core/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vl {
namespace geom {

Vertex2::Vertex2(size_t position, size_t textureCoord, size_t color)
    : position(position)
    , textureCoord(textureCoord)
    , color(color) {}

Vertex3::Vertex3(size_t position, size_t textureCoord, size_t normal, size_t color)
    : position(position)
    , textureCoord(textureCoord)
    , normal(normal)
    , color(color) {}

namespace {

TriangleMesh2 quad(float x0, float y0, float x1, float y1, bool flipVertical) {
    TriangleMesh2 out;
    out.positions = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (flipVertical) {
        out.textureCoords = {{0.F, 1.F}, {1.F, 1.F}, {1.F, 0.F}, {0.F, 0.F}};
    } else {
        out.textureCoords = {{0.F, 0.F}, {1.F, 0.F}, {1.F, 1.F}, {0.F, 1.F}};
    }
    // The two triangles share the diagonal between corners 1 and 3 and run the same way round,
    // 1-2-3 and 3-4-1. Positions and texture coordinates are listed in the same corner order, so
    // one index serves both.
    out.triangles = {Triangle2{{Vertex2(1, 1), Vertex2(2, 2), Vertex2(3, 3)}},
                     Triangle2{{Vertex2(3, 3), Vertex2(4, 4), Vertex2(1, 1)}}};
    return out;
}

// Grid lines from "from" up to and including "to": edges(0, 10, 4) gives 0, 4, 8, 10, so the last
// cell is narrower. When "from" is not below "to", the result is just "to".
std::vector<int> edges(int from, int to, int step) {
    // A step below 1 would never reach the end; it is taken as 1.
    const int64_t increment = std::max(step, 1);
    std::vector<int> out;
    // The counter is 64 bits wide because adding the step near the largest int would overflow an
    // int.
    for (int64_t v = from; v < to; v += increment) {
        out.push_back(static_cast<int>(v));
    }
    out.push_back(to);
    return out;
}

} // namespace

TriangleMesh2 box(const math::Box2<float>& value, bool flipVertical) {
    return quad(value.min.x, value.min.y, value.max.x, value.max.y, flipVertical);
}

TriangleMesh2 box(const math::Box2<int>& value, bool flipVertical) {
    return quad(static_cast<float>(value.min.x), static_cast<float>(value.min.y),
                static_cast<float>(value.max.x + 1), static_cast<float>(value.max.y + 1),
                flipVertical);
}

TriangleMesh2 checkers(const math::Box2<int>& value, const image::Color4f& color0,
                       const image::Color4f& color1, const math::Size2<int>& checkerSize) {
    TriangleMesh2 out;
    const std::vector<int> xs = edges(value.min.x, value.max.x, checkerSize.w);
    const std::vector<int> ys = edges(value.min.y, value.max.y, checkerSize.h);
    out.positions.reserve(xs.size() * ys.size());
    for (int y : ys) {
        for (int x : xs) {
            out.positions.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
    }
    out.colors = {{color0.r, color0.g, color0.b, color0.a},
                  {color1.r, color1.g, color1.b, color1.a}};
    const size_t nx = xs.size();
    // edges returns at least one value, so neither subtraction can wrap below zero. A single line
    // in either direction gives no triangles.
    out.triangles.reserve((nx - 1) * (ys.size() - 1) * 2);
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        for (size_t j = 0; j + 1 < nx; ++j) {
            // Colour index of the cell, counted from 1: cell (0, 0) gets 1 (color0), and its right
            // and lower neighbours get 2 (color1).
            const size_t k = 1 + (i + j) % 2;
            // Indices from 0 of the cell's first corner in row i and in the next row; the + 1 and
            // + 2 below make them count from 1. With nx = 3, i = 1, j = 0: a = 3, b = 6, and the
            // triangles are 4-5-8 and 8-7-4.
            const size_t a = i * nx + j;
            const size_t b = (i + 1) * nx + j;
            out.triangles.push_back(
                Triangle2{{Vertex2(a + 1, 0, k), Vertex2(a + 2, 0, k), Vertex2(b + 2, 0, k)}});
            out.triangles.push_back(
                Triangle2{{Vertex2(b + 2, 0, k), Vertex2(b + 1, 0, k), Vertex2(a + 1, 0, k)}});
        }
    }
    return out;
}

TriangleMesh3 sphere(float radius, size_t xResolution, size_t yResolution) {
    TriangleMesh3 out;
    // A ring has one point more than it has segments: the first and last share a place but need u
    // = 0 and u = 1.
    const size_t w = xResolution + 1;
    out.positions.reserve(w * (yResolution + 1));
    out.textureCoords.reserve(w * (yResolution + 1));
    for (size_t i = 0; i <= yResolution; ++i) {
        const float v =
            yResolution > 0 ? static_cast<float>(i) / static_cast<float>(yResolution) : 0.F;
        const float theta = v * 3.1415927F;
        const float sinTheta = std::sin(theta);
        const float cosTheta = std::cos(theta);
        for (size_t j = 0; j <= xResolution; ++j) {
            const float u =
                xResolution > 0 ? static_cast<float>(j) / static_cast<float>(xResolution) : 0.F;
            const float phi = u * 6.2831855F;
            out.positions.emplace_back(std::cos(phi) * (sinTheta * radius), radius * cosTheta,
                                       (sinTheta * radius) * std::sin(phi));
            out.textureCoords.emplace_back(u, 1.F - v);
        }
    }
    out.triangles.reserve(2 * xResolution * yResolution);
    for (size_t k = 0; k < yResolution; ++k) {
        for (size_t j = 0; j < xResolution; ++j) {
            // Opposite corners of a cell, counted from 1: o on the upper ring, l on the lower ring
            // one point further. With xResolution 4, the first cell has o = 1 and l = 7, giving
            // triangles 7-6-1 and 1-2-7.
            const size_t o = k * w + j + 1;
            const size_t l = o + w + 1;
            out.triangles.push_back(
                Triangle3{{Vertex3(l, l), Vertex3(l - 1, l - 1), Vertex3(o, o)}});
            out.triangles.push_back(
                Triangle3{{Vertex3(o, o), Vertex3(o + 1, o + 1), Vertex3(l, l)}});
        }
    }
    return out;
}

} // namespace geom
} // namespace vl
