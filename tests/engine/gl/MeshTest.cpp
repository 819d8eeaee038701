/*
 * Checks how 2D and 3D triangle meshes are packed into the interleaved byte arrays that vertex
 * buffers hold, and that OpenGL can draw the result. The conversion tests need no window: they
 * build a small mesh, convert it to one layout and decode fields at byte offsets worked out by
 * hand, as vertex index times stride plus the field's place in the vertex. The tests on the window
 * fixture need its current context, because they create buffers, query attribute state and read
 * drawn pixels back.
 */
#include "engine/gl/Mesh.h"

#include "engine/gl/OffscreenBuffer.h"
#include "engine/gl/Shader.h"
#include "tests/engine/gl/GLTestSupport.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace vl;
using vl::gl::VBOType;

namespace {

float getF32(const std::vector<uint8_t>& data, size_t offset) {
    // Bytes are joined lowest first, so 0, 0, 128, 63 become 0x3F800000, which is 1.0. The top
    // byte is widened to unsigned before its shift because 128 or more shifted by 24 as an int
    // would reach the sign bit.
    const uint32_t bits = data[offset] | (data[offset + 1] << 8) | (data[offset + 2] << 16) |
                          (static_cast<uint32_t>(data[offset + 3]) << 24);
    float out = 0.F;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules a pointer
    // cast would.
    std::memcpy(&out, &bits, 4);
    return out;
}

uint16_t getU16(const std::vector<uint8_t>& data, size_t offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

uint32_t getU32(const std::vector<uint8_t>& data, size_t offset) {
    return data[offset] | (data[offset + 1] << 8) | (data[offset + 2] << 16) |
           (static_cast<uint32_t>(data[offset + 3]) << 24);
}

geom::TriangleMesh2 triangle2() {
    geom::TriangleMesh2 mesh;
    mesh.positions = {{0.F, 0.F}, {1.F, 0.F}, {0.F, 1.F}};
    geom::Triangle2 t;
    // Mesh indices count from one, so vertex 1 is positions[0]; an attribute index left at 0 means
    // the vertex has none.
    t.vertices = {geom::Vertex2(1), geom::Vertex2(2), geom::Vertex2(3)};
    mesh.triangles.push_back(t);
    return mesh;
}

geom::TriangleMesh3 triangle3() {
    geom::TriangleMesh3 mesh;
    mesh.positions = {{0.F, 0.F, 0.F}, {1.F, 0.F, 0.F}, {0.F, 1.F, 0.F}};
    geom::Triangle3 t;
    t.vertices = {geom::Vertex3(1), geom::Vertex3(2), geom::Vertex3(3)};
    mesh.triangles.push_back(t);
    return mesh;
}

} // namespace

TEST(VBOType, ByteCountsFollowTheLayouts) {
    // Paired with the enumeration by position, so a reordered or inserted layout must be matched
    // here.
    const std::vector<size_t> expected = {8, 12, 24, 12, 16, 20, 24, 32, 48, 16};
    const auto types = gl::getVBOTypeEnums();
    // Stops the test before the loop could index past the end of the expected sizes.
    ASSERT_EQ(expected.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(expected[i], gl::getByteCount(types[i])) << gl::getLabel(types[i]);
    }
}

TEST(VBOType, ReadsLabelsIgnoringCaseAndRejectsOthers) {
    VBOType value = VBOType::Pos2_F32;
    std::stringstream ss("pos3_f32_uv_u16");
    ss >> value;
    EXPECT_EQ(VBOType::Pos3_F32_UV_U16, value);
    EXPECT_EQ(VBOType::Pos3_F32_UV_U16, nlohmann::json("POS3_F32_UV_U16").get<VBOType>());
    std::stringstream bad("Pos4_F32");
    EXPECT_THROW(bad >> value, error::ParseError);
    // A failed read leaves the target as it was, still holding the value from the first stream.
    EXPECT_EQ(VBOType::Pos3_F32_UV_U16, value);
    // A JSON number is refused by its type before any label lookup, hence a different exception
    // from the one for an unknown label.
    EXPECT_THROW(nlohmann::json(4).get<VBOType>(), nlohmann::json::type_error);
    EXPECT_EQ(nlohmann::json("Pos2_F32_Color_F32"), nlohmann::json(VBOType::Pos2_F32_Color_F32));
}

TEST(VBOConvert, MissingColoursAreOpaqueWhiteFloats) {
    const auto data = gl::convert(triangle2(), VBOType::Pos2_F32_Color_F32);
    // Each vertex takes 8 bytes of position and 16 of colour, so three vertices at a stride of 24
    // make 72.
    ASSERT_EQ(72U, data.size());
    const float positions[3][2] = {{0.F, 0.F}, {1.F, 0.F}, {0.F, 1.F}};
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_EQ(positions[v][0], getF32(data, v * 24));
        EXPECT_EQ(positions[v][1], getF32(data, v * 24 + 4));
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(1.F, getF32(data, v * 24 + 8 + c * 4));
        }
    }
}

TEST(VBOConvert, TextureCoordinatesTruncateAndSaturateToU16) {
    auto mesh = triangle2();
    // The first pair lies outside 0 to 1 on both sides to test clamping: 1.5 becomes 65535 and
    // -0.2 becomes 0 instead of wrapping round.
    mesh.textureCoords = {{1.5F, -0.2F}, {0.5F, 1.F}};
    mesh.triangles[0].vertices[0].textureCoord = 1;
    mesh.triangles[0].vertices[1].textureCoord = 2;
    const auto data = gl::convert(mesh, VBOType::Pos2_F32_UV_U16);
    ASSERT_EQ(36U, data.size());
    EXPECT_EQ(65535, getU16(data, 8));
    EXPECT_EQ(0, getU16(data, 10));
    // 0.5 * 65535 is 32767.5, and the fraction is dropped; rounding would give 32768. The stride
    // is 12, with the coordinates 8 bytes into the vertex.
    EXPECT_EQ(32767, getU16(data, 12 + 8));
    EXPECT_EQ(65535, getU16(data, 12 + 10));
    EXPECT_EQ(0, getU16(data, 24 + 8)); // no texture coordinate
}

TEST(VBOConvert, NormalsPackIntoSigned10BitFields) {
    auto mesh = triangle3();
    mesh.normals = {{0.F, 0.F, 1.F}, {-1.F, 0.F, 0.F}};
    mesh.colors = {{1.F, 0.5F, 0.F, 1.F}};
    mesh.triangles[0].vertices[0].normal = 1;
    mesh.triangles[0].vertices[1].normal = 2;
    mesh.triangles[0].vertices[0].color = 1;
    const auto data = gl::convert(mesh, VBOType::Pos3_F32_UV_U16_Normal_U10_Color_U8);
    ASSERT_EQ(72U, data.size());
    // The stride is 24, with the packed normal at byte 16 and the colour at byte 20. A z of 1
    // scales to 511 and sits in bits 20 to 29.
    EXPECT_EQ(511U << 20, getU32(data, 16));
    // An x of -1 scales to -511, which in ten-bit two's complement is 1024 - 511 = 513, in the
    // lowest bits.
    EXPECT_EQ(513U, getU32(data, 24 + 16));
    // The third vertex names no normal, so its field is zero.
    EXPECT_EQ(0U, getU32(data, 48 + 16));
    const std::vector<uint8_t> color(data.begin() + 20, data.begin() + 24);
    // 0.5 * 255 is 127.5 and truncates to 127.
    EXPECT_EQ((std::vector<uint8_t>{255, 127, 0, 255}), color);
    // Byte 44 is the colour of the second vertex, 24 + 20; it names no colour and so gets opaque
    // white.
    const std::vector<uint8_t> white(data.begin() + 44, data.begin() + 48);
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), white);
}

TEST(VBOConvert, OtherKindOfLayoutGivesZerosOfFullSize) {
    // A 2D mesh put into a 3D layout, or the reverse, yields no error but a zeroed array of the
    // size a draw call would expect: 3 vertices of 16 bytes here, and 3 of 24 below.
    const auto a = gl::convert(triangle2(), VBOType::Pos3_F32_UV_U16);
    EXPECT_EQ(std::vector<uint8_t>(48, 0), a);
    const auto b = gl::convert(triangle3(), VBOType::Pos2_F32_Color_F32);
    EXPECT_EQ(std::vector<uint8_t>(72, 0), b);
}

TEST(VBOConvert, RangeSelectsTriangles) {
    geom::TriangleMesh2 mesh;
    for (size_t i = 0; i < 5; ++i) {
        mesh.positions.push_back({static_cast<float>(i), 0.F});
        geom::Triangle2 t;
        // All three corners share one position, so the x of any vertex in the output tells which
        // triangle it came from.
        t.vertices = {geom::Vertex2(i + 1), geom::Vertex2(i + 1), geom::Vertex2(i + 1)};
        mesh.triangles.push_back(t);
    }
    // Both ends of the range are included: triangles 2 and 3 give six vertices of 8 bytes, and the
    // second triangle starts at vertex 3.
    const auto data = gl::convert(mesh, VBOType::Pos2_F32, math::Range<size_t>(2, 3));
    ASSERT_EQ(6U * 8U, data.size());
    EXPECT_EQ(2.F, getF32(data, 0));
    EXPECT_EQ(3.F, getF32(data, 3 * 8));
}

TEST(VBOConvert, EmptyMeshGivesEmptyArray) {
    EXPECT_TRUE(gl::convert(geom::TriangleMesh2(), VBOType::Pos2_F32).empty());
    EXPECT_TRUE(gl::convert(geom::TriangleMesh3(), VBOType::Pos3_F32).empty());
}

using VBOTest = mirelo::test::GLTest;

TEST_F(VBOTest, ArrayEnablesTheLayoutsAttributes) {
    auto vbo = gl::VBO::create(3, VBOType::Pos3_F32_UV_F32_Normal_F32);
    EXPECT_NE(0U, vbo->getID());
    EXPECT_EQ(3U, vbo->getSize());
    auto vao = gl::VAO::create(vbo->getType(), vbo->getID());
    EXPECT_NE(0U, vao->getID());
    for (GLuint location = 0; location < 5; ++location) {
        GLint enabled = 0;
        // This query reads the vertex array bound at the time. Nothing binds it here, so the
        // checks rely on create leaving the new array bound.
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        // The layout has position, texture coordinate and normal, so locations 0 to 2 are enabled
        // and 3 and 4 are not.
        EXPECT_EQ(location < 3, enabled != 0) << location;
    }
    GLint offset = 0;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &offset);
    // The stride is 12 bytes of position, 8 of texture coordinates and 12 of normal.
    EXPECT_EQ(32, offset);
}

TEST_F(VBOTest, DrawsAConvertedMesh) {
    // A quad over the whole viewport with one colour at each corner.
    geom::TriangleMesh2 mesh;
    mesh.positions = {{-1.F, -1.F}, {1.F, -1.F}, {1.F, 1.F}, {-1.F, 1.F}};
    mesh.colors = {{1.F, 0.F, 0.F, 1.F}};
    geom::Triangle2 a;
    // The arguments are position, texture coordinate and colour indices; the 0 leaves out the
    // texture coordinate, and all corners share the one red entry.
    a.vertices = {geom::Vertex2(1, 0, 1), geom::Vertex2(2, 0, 1), geom::Vertex2(3, 0, 1)};
    geom::Triangle2 b;
    b.vertices = {geom::Vertex2(3, 0, 1), geom::Vertex2(4, 0, 1), geom::Vertex2(1, 0, 1)};
    mesh.triangles = {a, b};
    auto shader = gl::Shader::create("#version 410\n"
                                     "layout(location = 0) in vec2 vPos;\n"
                                     "layout(location = 1) in vec4 vColor;\n"
                                     "out vec4 fColor;\n"
                                     "void main() { gl_Position = vec4(vPos, 0.0, 1.0); "
                                     "fColor = vColor; }\n",
                                     "#version 410\n"
                                     "in vec4 fColor;\n"
                                     "out vec4 outColor;\n"
                                     "void main() { outColor = fColor; }\n");
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    auto buffer = gl::OffscreenBuffer::create(math::Size2<int>(4, 4), options);
    // Drawing and reading back both go to the bound framebuffer, so the binding has to last until
    // the pixels are read.
    gl::OffscreenBufferBinding binding(buffer);
    glViewport(0, 0, 4, 4);
    // Clearing to blue makes an undrawn pixel fail both checks below: its red would be 0 and its
    // blue 255.
    glClearColor(0.F, 0.F, 1.F, 1.F);
    glClear(GL_COLOR_BUFFER_BIT);
    shader->bind();
    // The buffer must hold as many vertices as the two triangles convert to, and the conversion
    // takes its layout from the buffer so that the two agree.
    auto vbo = gl::VBO::create(6, VBOType::Pos2_F32_Color_F32);
    vbo->copy(gl::convert(mesh, vbo->getType()));
    auto vao = gl::VAO::create(vbo->getType(), vbo->getID());
    vao->bind();
    vao->draw(GL_TRIANGLES, 0, 6);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(255, pixels[i * 4]) << i;
        EXPECT_EQ(0, pixels[i * 4 + 2]) << i;
    }
}
