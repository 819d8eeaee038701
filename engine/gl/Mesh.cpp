/*
 * Packs triangle meshes into interleaved vertex bytes on the CPU, and wraps the GL buffer and
 * vertex array that hold and describe such bytes. The convert() functions look up each corner's
 * attributes and write them with the small field writers; the result goes to VBO::copy(), and a
 * VAO built on that buffer's id tells GL where each field lies. Byte counts, packing order and
 * attribute offsets are stated separately here, so a change to a layout has to be made in all of
 * them. The GL classes work on the context current on the calling thread, including in their
 * destructors.
 */
#include "engine/gl/Mesh.h"

#include "engine/gl/GL.h"

#include <algorithm>
#include <cstring>

namespace vl {
namespace gl {

VL_ENUM_IMPL(VBOType, "Pos2_F32", "Pos2_F32_UV_U16", "Pos2_F32_Color_F32", "Pos3_F32",
             "Pos3_F32_UV_U16", "Pos3_F32_UV_U16_Normal_U10", "Pos3_F32_UV_U16_Normal_U10_Color_U8",
             "Pos3_F32_UV_F32_Normal_F32", "Pos3_F32_UV_F32_Normal_F32_Color_F32",
             "Pos3_F32_Color_U8");

// The table is indexed by the enumerator's value, so its order must follow the enum. Each entry is
// the sum of the field sizes: Pos3_F32_UV_U16_Normal_U10 is 12 + 4 + 4 = 20. A value outside the
// table, such as Count, gives 0.
std::size_t getByteCount(VBOType value) {
    static const std::size_t data[] = {8, 12, 24, 12, 16, 20, 24, 32, 48, 16};
    const auto i = static_cast<std::size_t>(value);
    return i < sizeof(data) / sizeof(data[0]) ? data[i] : 0;
}

namespace {

// Little-endian field writers; the result is laid out byte by byte so it does not depend on
// the host's order.
inline uint8_t* putF32(uint8_t* p, float value) {
    uint32_t bits = 0;
    // Copying the bits avoids reading a float through an integer pointer, which is undefined. 1.0F
    // has the bits 0x3F800000 and is written as 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return p + 4;
}

// Low byte first, so 0x1234 becomes 34 12. Like the other writers it returns the position after
// the field, which lets calls be chained.
inline uint8_t* putU16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    return p + 2;
}

inline uint8_t* putU32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return p + 4;
}

// Maps 0..1 to 0..65535 and truncates: 0.5 gives 32767.5, stored as 32767. Values outside that
// range are clamped, so texture coordinates that repeat beyond 1 do not survive this format.
inline uint16_t toU16(float value) {
    const float v = value * 65535.F;
    // Compare in float before converting, so out-of-range values cannot overflow.
    if (!(v > 0.F)) {
        // The negated comparison also catches NaN, which compares false with everything and so
        // becomes 0.
        return 0;
    }
    if (v >= 65535.F) {
        return 65535;
    }
    return static_cast<uint16_t>(v);
}

// The same clamping and truncation for 8 bits: 0.5 gives 127.5, stored as 127, and NaN gives 0.
inline uint8_t toU8(float value) {
    const float v = value * 255.F;
    if (!(v > 0.F)) {
        return 0;
    }
    if (v >= 255.F) {
        return 255;
    }
    return static_cast<uint8_t>(v);
}

// Scales -1..1 to -511..511 and keeps the low ten bits as two's complement. For -1 the integer is
// -511, and masking gives 0x201. Larger magnitudes stop at 511 and -512, the limits of a signed
// ten-bit field.
inline uint32_t toU10Field(float value) {
    const float v = value * 511.F;
    int i = 0;
    if (v >= 511.F) {
        i = 511;
    } else if (v <= -512.F) {
        // Only NaN differs from itself; it skips this branch and leaves i at 0, because converting
        // it to int is undefined.
        i = -512;
    } else if (v == v) {
        i = static_cast<int>(v);
    }
    return static_cast<uint32_t>(i) & 0x3FF;
}

// x takes the lowest ten bits, then y, then z; the top two bits stay 0. The normal (0, 0, 1) packs
// to 0x1FF00000.
inline uint32_t packNormal(const math::Vector3<float>& n) {
    return toU10Field(n.x) | (toU10Field(n.y) << 10) | (toU10Field(n.z) << 20);
}

// Mesh indices count from 1, with 0 meaning that the vertex lacks the attribute: index 1 reads
// list[0]. There is no upper bound check, so an index must not exceed the list's size.
template <typename T>
inline T getOr(const std::vector<T>& list, std::size_t index, const T& missing) {
    return index > 0 ? list[index - 1] : missing;
}

const math::Vector4<float> white(1.F, 1.F, 1.F, 1.F);

uint8_t* putColorF32(uint8_t* p, const math::Vector4<float>& c) {
    p = putF32(p, c.x);
    p = putF32(p, c.y);
    p = putF32(p, c.z);
    return putF32(p, c.w);
}

uint8_t* putColorU8(uint8_t* p, const math::Vector4<float>& c) {
    p[0] = toU8(c.x);
    p[1] = toU8(c.y);
    p[2] = toU8(c.z);
    p[3] = toU8(c.w);
    return p + 4;
}

// Both ends belong to the range, hence the + 1: 2 to 4 is three triangles. A range therefore
// cannot express "none", and callers must deal with an empty mesh beforehand.
std::size_t getTriangleCount(const math::Range<std::size_t>& range) {
    return range.getMax() - range.getMin() + 1;
}

} // namespace

std::vector<uint8_t> convert(const geom::TriangleMesh2& mesh, VBOType type,
                             const math::Range<std::size_t>& range) {
    const std::size_t byteCount = getByteCount(type);
    // Sized for the whole result up front, so the loop writes through raw pointers without growing
    // the array. Triangles 0 to 1 in a 12-byte layout take 12 * 3 * 2 = 72 bytes.
    std::vector<uint8_t> out(byteCount * 3 * getTriangleCount(range), 0);
    switch (type) {
        case VBOType::Pos2_F32:
        case VBOType::Pos2_F32_UV_U16:
        case VBOType::Pos2_F32_Color_F32:
            break;
        default:
            return out;
    }
    uint8_t* p = out.data();
    // The range's maximum must be below the number of triangles, since the access is unchecked.
    for (std::size_t i = range.getMin(); i <= range.getMax(); ++i) {
        for (const auto& v : mesh.triangles[i].vertices) {
            // q walks the fields of one vertex while p advances by the full vertex size, so each
            // vertex starts on its own stride.
            uint8_t* q = p;
            const auto pos = getOr(mesh.positions, v.position, math::Vector2<float>());
            q = putF32(q, pos.x);
            q = putF32(q, pos.y);
            if (VBOType::Pos2_F32_UV_U16 == type) {
                const auto uv = getOr(mesh.textureCoords, v.textureCoord, math::Vector2<float>());
                q = putU16(q, toU16(uv.x));
                q = putU16(q, toU16(uv.y));
            } else if (VBOType::Pos2_F32_Color_F32 == type) {
                q = putColorF32(q, getOr(mesh.colors, v.color, white));
            }
            p += byteCount;
        }
    }
    return out;
}

std::vector<uint8_t> convert(const geom::TriangleMesh3& mesh, VBOType type,
                             const math::Range<std::size_t>& range) {
    const std::size_t byteCount = getByteCount(type);
    std::vector<uint8_t> out(byteCount * 3 * getTriangleCount(range), 0);
    switch (type) {
        case VBOType::Pos3_F32:
        case VBOType::Pos3_F32_UV_U16:
        case VBOType::Pos3_F32_UV_U16_Normal_U10:
        case VBOType::Pos3_F32_UV_U16_Normal_U10_Color_U8:
        case VBOType::Pos3_F32_UV_F32_Normal_F32:
        case VBOType::Pos3_F32_UV_F32_Normal_F32_Color_F32:
            break;
        default:
            return out;
    }
    // These flags select which fields are written below. The order of the writes is the layout
    // itself: position, texture coordinate, normal, colour.
    const bool uvU16 = VBOType::Pos3_F32_UV_U16 == type ||
                       VBOType::Pos3_F32_UV_U16_Normal_U10 == type ||
                       VBOType::Pos3_F32_UV_U16_Normal_U10_Color_U8 == type;
    const bool normalU10 = VBOType::Pos3_F32_UV_U16_Normal_U10 == type ||
                           VBOType::Pos3_F32_UV_U16_Normal_U10_Color_U8 == type;
    const bool floats = VBOType::Pos3_F32_UV_F32_Normal_F32 == type ||
                        VBOType::Pos3_F32_UV_F32_Normal_F32_Color_F32 == type;
    uint8_t* p = out.data();
    for (std::size_t i = range.getMin(); i <= range.getMax(); ++i) {
        for (const auto& v : mesh.triangles[i].vertices) {
            uint8_t* q = p;
            const auto pos = getOr(mesh.positions, v.position, math::Vector3<float>());
            q = putF32(q, pos.x);
            q = putF32(q, pos.y);
            q = putF32(q, pos.z);
            // The position-only layout skips the other lookups, so its texture and normal indices
            // are not read at all.
            if (VBOType::Pos3_F32 != type) {
                const auto uv = getOr(mesh.textureCoords, v.textureCoord, math::Vector2<float>());
                const auto n = getOr(mesh.normals, v.normal, math::Vector3<float>());
                if (uvU16) {
                    q = putU16(q, toU16(uv.x));
                    q = putU16(q, toU16(uv.y));
                }
                if (normalU10) {
                    q = putU32(q, v.normal > 0 ? packNormal(n) : 0);
                }
                if (VBOType::Pos3_F32_UV_U16_Normal_U10_Color_U8 == type) {
                    q = putColorU8(q, getOr(mesh.colors, v.color, white));
                }
                if (floats) {
                    q = putF32(q, uv.x);
                    q = putF32(q, uv.y);
                    q = putF32(q, n.x);
                    q = putF32(q, n.y);
                    q = putF32(q, n.z);
                    if (VBOType::Pos3_F32_UV_F32_Normal_F32_Color_F32 == type) {
                        q = putColorF32(q, getOr(mesh.colors, v.color, white));
                    }
                }
            }
            p += byteCount;
        }
    }
    return out;
}

std::vector<uint8_t> convert(const geom::TriangleMesh2& mesh, VBOType type) {
    // Without this return, size() - 1 would wrap around to the largest std::size_t and the range
    // would run far past the array.
    if (mesh.triangles.empty()) {
        return {};
    }
    return convert(mesh, type, math::Range<std::size_t>(0, mesh.triangles.size() - 1));
}

std::vector<uint8_t> convert(const geom::TriangleMesh3& mesh, VBOType type) {
    if (mesh.triangles.empty()) {
        return {};
    }
    return convert(mesh, type, math::Range<std::size_t>(0, mesh.triangles.size() - 1));
}

// An id of 0 means that no GL buffer exists, which is what the destructor tests.
struct VBO::Private {
    std::size_t size = 0;
    VBOType type = VBOType::First;
    GLuint id = 0;
};

VBO::VBO()
    : _p(new Private) {}

void VBO::_init(std::size_t size, VBOType type) {
    _p->size = size;
    _p->type = type;
    glGenBuffers(1, &_p->id);
    glBindBuffer(GL_ARRAY_BUFFER, _p->id);
    // A null pointer reserves storage without filling it, so the contents are undefined until
    // copy() is called. Six Pos3_F32 vertices reserve 72 bytes. The buffer stays bound to
    // GL_ARRAY_BUFFER afterwards.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizei>(getByteCount(type) * size), nullptr,
                 GL_DYNAMIC_DRAW);
}

VBO::~VBO() {
    if (_p->id) {
        glDeleteBuffers(1, &_p->id);
        _p->id = 0;
    }
}

std::shared_ptr<VBO> VBO::create(std::size_t size, VBOType type) {
    // The constructor is protected, out of reach of std::make_shared, so the object is allocated
    // here and handed to the pointer directly.
    auto out = std::shared_ptr<VBO>(new VBO);
    out->_init(size, type);
    return out;
}

std::size_t VBO::getSize() const {
    return _p->size;
}

VBOType VBO::getType() const {
    return _p->type;
}

unsigned VBO::getID() const {
    return _p->id;
}

void VBO::copy(const std::vector<uint8_t>& data) {
    copy(data, 0, data.size());
}

// The offset applies to the GL buffer only; reading begins at the start of data, which must hold
// at least size bytes. Offset plus size must stay within the storage reserved by _init(), or GL
// rejects the upload.
void VBO::copy(const std::vector<uint8_t>& data, std::size_t offset, std::size_t size) {
    glBindBuffer(GL_ARRAY_BUFFER, _p->id);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizei>(size),
                    data.data());
}

VAO::VAO() = default;

namespace {

// One vertex field as glVertexAttribPointer takes it. With normalized set, integers reach the
// shader as fractions, so an unsigned short of 65535 reads as 1.0.
struct Attribute {
    GLint components;
    GLenum type;
    GLboolean normalized;
    std::size_t offset;
};

// An entry's place in the list becomes its shader location, so the order matters as well as the
// offsets. Colour is at location 1 in Pos2_F32_Color_F32 but at 3 after a texture coordinate and a
// normal, where its offset is 12 + 8 + 12 = 32.
std::vector<Attribute> getAttributes(VBOType type) {
    switch (type) {
        case VBOType::Pos2_F32:
            return {{2, GL_FLOAT, GL_FALSE, 0}};
        case VBOType::Pos2_F32_UV_U16:
            return {{2, GL_FLOAT, GL_FALSE, 0}, {2, GL_UNSIGNED_SHORT, GL_TRUE, 8}};
        case VBOType::Pos2_F32_Color_F32:
            return {{2, GL_FLOAT, GL_FALSE, 0}, {4, GL_FLOAT, GL_FALSE, 8}};
        case VBOType::Pos3_F32:
            return {{3, GL_FLOAT, GL_FALSE, 0}};
        case VBOType::Pos3_F32_UV_U16:
            return {{3, GL_FLOAT, GL_FALSE, 0}, {2, GL_UNSIGNED_SHORT, GL_TRUE, 12}};
        case VBOType::Pos3_F32_UV_F32_Normal_F32:
            return {{3, GL_FLOAT, GL_FALSE, 0},
                    {2, GL_FLOAT, GL_FALSE, 12},
                    {3, GL_FLOAT, GL_FALSE, 20}};
        case VBOType::Pos3_F32_UV_F32_Normal_F32_Color_F32:
            return {{3, GL_FLOAT, GL_FALSE, 0},
                    {2, GL_FLOAT, GL_FALSE, 12},
                    {3, GL_FLOAT, GL_FALSE, 20},
                    {4, GL_FLOAT, GL_FALSE, 32}};
        case VBOType::Pos3_F32_Color_U8:
            return {{3, GL_FLOAT, GL_FALSE, 0}, {4, GL_UNSIGNED_BYTE, GL_TRUE, 12}};
        default:
            return {};
    }
}

} // namespace

void VAO::_init(VBOType type, unsigned vbo) {
    glGenVertexArrays(1, &_id);
    glBindVertexArray(_id);
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time of
    // the call, so this has to come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(getByteCount(type));
    GLuint location = 0;
    for (const auto& a : getAttributes(type)) {
        glVertexAttribPointer(location, a.components, a.type, a.normalized, stride,
                              reinterpret_cast<const void*>(a.offset));
        glEnableVertexAttribArray(location);
        ++location;
    }
}

VAO::~VAO() {
    if (_id) {
        glDeleteVertexArrays(1, &_id);
        _id = 0;
    }
}

std::shared_ptr<VAO> VAO::create(VBOType type, unsigned vbo) {
    auto out = std::shared_ptr<VAO>(new VAO);
    out->_init(type, vbo);
    return out;
}

unsigned VAO::getID() const {
    return _id;
}

void VAO::bind() {
    glBindVertexArray(_id);
}

// Draws from whichever vertex array is bound, not necessarily this one, so bind() has to come
// first. Two triangles need a count of 6.
void VAO::draw(unsigned mode, std::size_t offset, std::size_t count) {
    glDrawArrays(mode, static_cast<GLint>(offset), static_cast<GLsizei>(count));
}

} // namespace gl
} // namespace vl
