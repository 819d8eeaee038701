#pragma once

#include "engine/core/Box.h"
#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vl {
namespace geom {

//! The attributes of one corner of a 2D triangle: indices into the mesh's arrays counted from
//! 1; 0 means the corner has no such attribute.
struct Vertex2 {
    Vertex2() = default;
    Vertex2(size_t position, size_t textureCoord = 0, size_t color = 0);

    size_t position = 0;
    size_t textureCoord = 0;
    size_t color = 0;

    bool operator==(const Vertex2&) const = default;
};

//! The attributes of one corner of a 3D triangle, indexed as for Vertex2.
struct Vertex3 {
    Vertex3() = default;
    Vertex3(size_t position, size_t textureCoord = 0, size_t normal = 0, size_t color = 0);

    size_t position = 0;
    size_t textureCoord = 0;
    size_t normal = 0;
    size_t color = 0;

    bool operator==(const Vertex3&) const = default;
};

//! Three corners in drawing order.
struct Triangle2 {
    std::array<Vertex2, 3> vertices;

    bool operator==(const Triangle2&) const = default;
};

struct Triangle3 {
    std::array<Vertex3, 3> vertices;

    bool operator==(const Triangle3&) const = default;
};

//! An indexed 2D triangle mesh.
struct TriangleMesh2 {
    std::vector<math::Vector2<float>> positions;
    std::vector<math::Vector4<float>> colors;
    std::vector<math::Vector2<float>> textureCoords;
    std::vector<Triangle2> triangles;

    bool operator==(const TriangleMesh2&) const = default;
};

//! An indexed 3D triangle mesh.
struct TriangleMesh3 {
    std::vector<math::Vector3<float>> positions;
    std::vector<math::Vector4<float>> colors;
    std::vector<math::Vector2<float>> textureCoords;
    std::vector<math::Vector3<float>> normals;
    std::vector<Triangle3> triangles;

    bool operator==(const TriangleMesh3&) const = default;
};

//! A quad over the box with texture coordinates from (0, 0) at the minimum corner to (1, 1);
//! the flip exchanges the vertical texture coordinates.
TriangleMesh2 box(const math::Box2<float>&, bool flipVertical = false);

//! The same for an integer box, which includes its maximum pixel: the quad reaches to the
//! maximum corner plus one.
TriangleMesh2 box(const math::Box2<int>&, bool flipVertical = false);

//! A checkerboard over the box in two colours, starting with color0 at the minimum corner; the
//! last column and row of cells are cut at the box's maximum corner. The checker size must be
//! at least 1 by 1.
TriangleMesh2 checkers(const math::Box2<int>&, const image::Color4f& color0,
                       const image::Color4f& color1, const math::Size2<int>& checkerSize);

//! A sphere around the origin with texture coordinates, in rings from the top pole (0, radius,
//! 0) to the bottom pole, the seam and the poles repeated per segment. A resolution of 0 gives
//! one segment (or ring) of points and no triangles.
TriangleMesh3 sphere(float radius, size_t xResolution, size_t yResolution);

} // namespace geom
} // namespace vl
