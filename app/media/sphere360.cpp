/*
 * Supplies what is needed to show a picture on the inside or outside of a textured sphere:
 * geometry, matrix and fragment shader. `makeSphere` builds the mesh and uploads it, so it needs a
 * current OpenGL context. `transform` and `textureFragmentSource` only compute values and keep no
 * state.
 */
#include "app/media/sphere360.h"

#include <engine/core/Mesh.h>
#include <engine/gl/Mesh.h>

#include <cmath>

namespace sphere360 {

namespace {

constexpr float TwoPi = 6.2831855F;

float radians(float degrees) {
    return degrees / 360.0F * TwoPi;
}

} // namespace

void makeSphere(vl::geom::TriangleMesh3& mesh, std::shared_ptr<vl::gl::VBO>& vbo,
                std::shared_ptr<vl::gl::VAO>& vao) {
    mesh = vl::geom::sphere(10.0F, 128, 128);
    vbo.reset();
    vao.reset();
    // An empty mesh leaves both pointers null; without this return, size() - 1 below would wrap
    // around.
    if (mesh.triangles.empty()) {
        return;
    }
    const auto bytes = vl::gl::convert(mesh, vl::gl::VBOType::Pos3_F32_UV_U16,
                                       vl::math::Range<size_t>(0, mesh.triangles.size() - 1));
    // Three vertices a triangle, with no index buffer.
    vbo = vl::gl::VBO::create(mesh.triangles.size() * 3, vl::gl::VBOType::Pos3_F32_UV_U16);
    vbo->copy(bytes);
    vao = vl::gl::VAO::create(vl::gl::VBOType::Pos3_F32_UV_U16, vbo->getID());
}

vl::math::Matrix4x4<float> transform(float xDegrees, float yDegrees, float fovDegrees,
                                     float aspect) {
    const float ax = radians(xDegrees);
    const float ay = radians(yDegrees);
    // Only the four rotation elements are set, so the rest must come from the default matrix being
    // the identity.
    vl::math::Matrix4x4<float> rx;
    rx.e[4 * 1 + 1] = std::cos(ax);
    rx.e[4 * 1 + 2] = std::sin(ax);
    rx.e[4 * 2 + 1] = -std::sin(ax);
    rx.e[4 * 2 + 2] = std::cos(ax);
    vl::math::Matrix4x4<float> ry;
    ry.e[4 * 0 + 0] = std::cos(ay);
    ry.e[4 * 0 + 2] = -std::sin(ay);
    ry.e[4 * 2 + 0] = std::sin(ay);
    ry.e[4 * 2 + 2] = std::cos(ay);

    // The field of view is vertical: 90 degrees gives f = 1, and an aspect of 2 then scales x by
    // 0.5. It must lie between 0 and 180, and the aspect must not be 0.
    const float f = 1.0F / std::tan(radians(fovDegrees) * 0.5F);
    const float nearPlane = 0.1F;
    const float farPlane = 10000.0F;
    vl::math::Matrix4x4<float> projection(0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F,
                                          0.F, 0.F, 0.F, 0.F, 0.F);
    projection.e[4 * 0 + 0] = f / aspect;
    projection.e[4 * 1 + 1] = f;
    projection.e[4 * 2 + 2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    // Puts -z into w, which gives the perspective divide.
    projection.e[4 * 2 + 3] = -1.0F;
    projection.e[4 * 3 + 2] = -2.0F * farPlane * nearPlane / (farPlane - nearPlane);
    return projection * (rx * ry);
}

std::string textureFragmentSource() {
    // `fTexture` must match the vertex shader's output name.
    return "#version 410\n"
           "\n"
           "in vec2 fTexture;\n"
           "out vec4 fColor;\n"
           "\n"
           "uniform sampler2D textureSampler;\n"
           "\n"
           "void main()\n"
           "{\n"
           "    fColor = texture(textureSampler, fTexture);\n"
           "}\n";
}

} // namespace sphere360
