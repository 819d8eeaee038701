#pragma once

#include <engine/core/Matrix.h>

#include <memory>
#include <string>

namespace vl {
namespace geom {
struct TriangleMesh3;
}
namespace gl {
class VBO;
class VAO;
} // namespace gl
} // namespace vl

//! The pieces the 360-degree view shares between the viewer and the frame grabs: the inside of
//! a sphere of radius 10 textured with a flat frame, seen from its centre.
namespace sphere360 {

//! Makes the sphere (128 x 128 divisions) and, in the current OpenGL context, its vertex buffer
//! and array (positions and texture coordinates). Replaces what the arguments held.
void makeSphere(vl::geom::TriangleMesh3& mesh, std::shared_ptr<vl::gl::VBO>& vbo,
                std::shared_ptr<vl::gl::VAO>& vao);

//! The camera's model-view-projection matrix: the perspective of a vertical field of view of
//! `fovDegrees` at the aspect width / height (near 0.1, far 10000) times the rotations by
//! `xDegrees` about the x axis and `yDegrees` about the y axis.
vl::math::Matrix4x4<float> transform(float xDegrees, float yDegrees, float fovDegrees,
                                     float aspect);

//! The fragment program of textured meshes: the colour of "textureSampler" at the vertex's
//! texture coordinate.
std::string textureFragmentSource();

} // namespace sphere360
