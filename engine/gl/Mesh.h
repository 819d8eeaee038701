#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Mesh.h"
#include "engine/core/Range.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vl {
namespace gl {

//! Vertex layouts: fields laid end to end, little-endian. U16 texture coordinates are
//! normalised, U10 is a signed 2-10-10-10 reversed normal, U8 colours are normalised.
enum class VBOType : int32_t {
    Pos2_F32,
    Pos2_F32_UV_U16,
    Pos2_F32_Color_F32,
    Pos3_F32,
    Pos3_F32_UV_U16,
    Pos3_F32_UV_U16_Normal_U10,
    Pos3_F32_UV_U16_Normal_U10_Color_U8,
    Pos3_F32_UV_F32_Normal_F32,
    Pos3_F32_UV_F32_Normal_F32_Color_F32,
    Pos3_F32_Color_U8,

    Count,
    First = Pos2_F32
};
VL_ENUM_DECLARE(VBOType);

//! Bytes of one vertex of the layout.
std::size_t getByteCount(VBOType);

//! Packs the triangles in the closed index range into vertices of the layout, three a
//! triangle. A 2D mesh fills the 2D layouts and a 3D mesh the 3D ones; any other layout gives
//! zeros of the full size. A missing attribute is written as zeros, a missing colour as opaque
//! white.
std::vector<uint8_t> convert(const geom::TriangleMesh2&, VBOType, const math::Range<std::size_t>&);
std::vector<uint8_t> convert(const geom::TriangleMesh3&, VBOType, const math::Range<std::size_t>&);

//! The same over every triangle; a mesh without triangles gives an empty array.
std::vector<uint8_t> convert(const geom::TriangleMesh2&, VBOType);
std::vector<uint8_t> convert(const geom::TriangleMesh3&, VBOType);

//! A GL vertex buffer for a number of vertices of one layout.
class VBO : public std::enable_shared_from_this<VBO> {
protected:
    VBO();
    void _init(std::size_t size, VBOType);

public:
    ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    static std::shared_ptr<VBO> create(std::size_t size, VBOType);

    //! The vertex count.
    std::size_t getSize() const;
    VBOType getType() const;
    unsigned getID() const;

    //! Uploads the bytes from byte 0 of the buffer.
    void copy(const std::vector<uint8_t>&);
    //! Uploads the first "size" bytes at byte "offset" of the buffer.
    void copy(const std::vector<uint8_t>&, std::size_t offset, std::size_t size);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! A GL vertex array that describes a layout over a vertex buffer; it does not own the buffer.
class VAO : public std::enable_shared_from_this<VAO> {
protected:
    VAO();
    void _init(VBOType, unsigned vbo);

public:
    ~VAO();
    VAO(const VAO&) = delete;
    VAO& operator=(const VAO&) = delete;

    static std::shared_ptr<VAO> create(VBOType, unsigned vbo);

    unsigned getID() const;

    void bind();
    //! glDrawArrays with the offset and count in vertices.
    void draw(unsigned mode, std::size_t offset, std::size_t count);

private:
    unsigned _id = 0;
};

} // namespace gl
} // namespace vl
