#pragma once

#include "engine/core/Box.h"
#include "engine/core/Mesh.h"
#include "engine/core/Vector.h"

#include <cstddef>

namespace vl {
namespace ui {

//! Triangle meshes in window pixels covering the pixels of a box exactly: their outer edges lie
//! at min and at max + 1. Rounded corners use "resolution" points per quarter arc (at least
//! 2).

//! A filled box, with rounded corners when the radius is not 0.
geom::TriangleMesh2 rect(const math::Box2<int>&, int radius = 0, size_t resolution = 8);

//! An outline inside the box, "width" pixels thick, rounded when the radius is not 0.
geom::TriangleMesh2 border(const math::Box2<int>&, int width, int radius = 0,
                           size_t resolution = 8);

//! A filled disc of "resolution" angular steps (1 to 360) over the whole circle.
geom::TriangleMesh2 circle(const math::Vector2<int>& center, int radius, size_t resolution = 120);

//! A rounded box with two vertex colours: black at "opacity" over the inner box between the
//! corner centres, falling to transparent at the rim over "radius" pixels. Drawn with
//! IRender::drawColorMesh.
geom::TriangleMesh2 shadow(const math::Box2<int>&, int radius, float opacity = .2F,
                           size_t resolution = 8);

} // namespace ui
} // namespace vl
