/*
 * Creates 2D textures, uploads pixels to them and maps pixel types and filters to their GL
 * constants through one table. An upload goes either straight from the caller's memory or through
 * a pixel-unpack buffer, a choice fixed when the texture is created. Both paths leave the texture
 * bound to GL_TEXTURE_2D of the active unit, and they leave the unpack alignment and byte swapping
 * set for the last pixels. Helpers for capability scopes, error names and detecting software
 * rendering complete the code; all but the plain lookups need a current GL context.
 */
#include "engine/gl/Texture.h"

#include "engine/gl/GL.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vl {
namespace gl {

namespace {

// The first three values describe storage and upload, the last two reading back. A zero means that
// the operation has no format for that pixel type, as with reading back the two-channel types.
struct PixelFormat {
    GLenum format;
    GLenum internalFormat;
    GLenum type;
    GLenum readFormat;
    GLenum readType;
};

// Indexed by image::PixelType. The 32-bit unsigned types are kept as 32-bit floats, the
// non-integer internal formats GL accepts with those formats, sampled as normalised values.
const std::array<PixelFormat, static_cast<std::size_t>(image::PixelType::Count)> pixelFormats = {{
    {0, 0, 0, 0, 0},
    {GL_RED, GL_R8, GL_UNSIGNED_BYTE, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RED, GL_R16, GL_UNSIGNED_SHORT, GL_RED, GL_UNSIGNED_SHORT},
    {GL_RED, GL_R32F, GL_UNSIGNED_INT, GL_RED, GL_UNSIGNED_INT},
    {GL_RED, GL_R16F, GL_HALF_FLOAT, GL_RED, GL_HALF_FLOAT},
    {GL_RED, GL_R32F, GL_FLOAT, GL_RED, GL_FLOAT},
    {GL_RG, GL_RG8, GL_UNSIGNED_BYTE, 0, 0},
    {GL_RG, GL_RG16, GL_UNSIGNED_SHORT, 0, 0},
    {GL_RG, GL_RG32F, GL_UNSIGNED_INT, 0, 0},
    {GL_RG, GL_RG16F, GL_HALF_FLOAT, 0, 0},
    {GL_RG, GL_RG32F, GL_FLOAT, 0, 0},
    {GL_RGB, GL_RGB8, GL_UNSIGNED_BYTE, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGB10, GL_UNSIGNED_INT_10_10_10_2, GL_RGBA, GL_UNSIGNED_INT_10_10_10_2},
    {GL_RGB, GL_RGB16, GL_UNSIGNED_SHORT, GL_RGB, GL_UNSIGNED_SHORT},
    {GL_RGB, GL_RGB32F, GL_UNSIGNED_INT, GL_RGB, GL_UNSIGNED_INT},
    {GL_RGB, GL_RGB16F, GL_HALF_FLOAT, GL_RGB, GL_HALF_FLOAT},
    {GL_RGB, GL_RGB32F, GL_FLOAT, GL_RGB, GL_FLOAT},
    {GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA16, GL_UNSIGNED_SHORT, GL_RGBA, GL_UNSIGNED_SHORT},
    {GL_RGBA, GL_RGBA32F, GL_UNSIGNED_INT, GL_RGBA, GL_UNSIGNED_INT},
    {GL_RGBA, GL_RGBA16F, GL_HALF_FLOAT, GL_RGBA, GL_HALF_FLOAT},
    {GL_RGBA, GL_RGBA32F, GL_FLOAT, GL_RGBA, GL_FLOAT},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {GL_BGRA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 0, 0},
}};

// A value outside the table gets the all-zero entry of None, so the lookups return 0 instead of
// reading past the array.
const PixelFormat& getPixelFormat(image::PixelType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < pixelFormats.size() ? pixelFormats[i] : pixelFormats[0];
}

} // namespace

unsigned getTextureFormat(image::PixelType type) {
    return getPixelFormat(type).format;
}

unsigned getTextureInternalFormat(image::PixelType type) {
    return getPixelFormat(type).internalFormat;
}

unsigned getTextureType(image::PixelType type) {
    return getPixelFormat(type).type;
}

unsigned getTextureFilter(ImageFilter value) {
    return ImageFilter::Nearest == value ? GL_NEAREST : GL_LINEAR;
}

unsigned getReadPixelsFormat(image::PixelType type) {
    return getPixelFormat(type).readFormat;
}

unsigned getReadPixelsType(image::PixelType type) {
    return getPixelFormat(type).readType;
}

bool TextureOptions::operator==(const TextureOptions& other) const {
    return filters == other.filters && pbo == other.pbo;
}

bool TextureOptions::operator!=(const TextureOptions& other) const {
    return !(*this == other);
}

// A pboID of 0 means that uploads are direct. pboByteCount is the buffer's fixed capacity and the
// limit that _copy() checks against.
struct Texture::Private {
    image::Info info;
    GLuint pboID = 0;
    GLuint id = 0;
    uint64_t pboByteCount = 0;
};

Texture::Texture()
    : _p(new Private) {}

void Texture::_init(const image::Info& info, const TextureOptions& options) {
    auto& p = *_p;
    p.info = info;
    // Checked before any GL object is made, so a refused description leaves nothing to free.
    if (info.size.w <= 0 || info.size.h <= 0 || image::PixelType::None == info.pixelType) {
        throw std::runtime_error("Invalid texture");
    }
    // The buffer is a request, not a promise: with another alignment or byte order, pboID stays 0
    // and _copy() takes the direct path.
    if (options.pbo && 1 == info.layout.alignment && memory::Endian::LSB == info.layout.endian) {
        p.pboByteCount = image::getDataByteCount(info);
        glGenBuffers(1, &p.pboID);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, p.pboID);
        // A null pointer reserves the storage without filling it.
        glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(p.pboByteCount), nullptr,
                     GL_STREAM_DRAW);
        // Must be unbound before glTexImage2D below: with an unpack buffer bound, GL would read
        // the null pointer there as offset 0 into the buffer instead of as no data.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    glGenTextures(1, &p.id);
    glBindTexture(GL_TEXTURE_2D, p.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The minifying filter has to be set because GL's default expects mipmaps, and a texture with
    // just level 0 would then be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(getTextureFilter(options.filters.minify)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(getTextureFilter(options.filters.magnify)));
    // Allocates level 0 only; its pixels are undefined until the first copy.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(getTextureInternalFormat(info.pixelType)),
                 info.size.w, info.size.h, 0, getTextureFormat(info.pixelType),
                 getTextureType(info.pixelType), nullptr);
}

// Tests for 0 because _init() can throw before either object exists.
Texture::~Texture() {
    if (_p->pboID) {
        glDeleteBuffers(1, &_p->pboID);
        _p->pboID = 0;
    }
    if (_p->id) {
        glDeleteTextures(1, &_p->id);
        _p->id = 0;
    }
}

bool isSoftwareRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when no context is current; that counts as not being a software
    // renderer.
    if (!renderer) {
        return false;
    }
    const std::string name(renderer);
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
        // Searches for a part of the name, since drivers add details around it: "llvmpipe (LLVM)"
        // matches "llvmpipe".
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<Texture> Texture::create(const image::Info& info, const TextureOptions& options) {
    // Ownership comes before _init(), so the destructor also runs when that throws.
    auto out = std::shared_ptr<Texture>(new Texture);
    out->_init(info, options);
    return out;
}

const image::Info& Texture::getInfo() const {
    return _p->info;
}

const image::Size& Texture::getSize() const {
    return _p->info.size;
}

int Texture::getWidth() const {
    return _p->info.size.w;
}

int Texture::getHeight() const {
    return _p->info.size.h;
}

image::PixelType Texture::getPixelType() const {
    return _p->info.pixelType;
}

unsigned Texture::getID() const {
    return _p->id;
}

void Texture::copy(const std::shared_ptr<image::Image>& image) {
    copy(image, 0, 0);
}

// A null image is ignored and the texture keeps its pixels.
void Texture::copy(const std::shared_ptr<image::Image>& image, int x, int y) {
    if (image) {
        _copy(image->getData(), image->getDataByteCount(), image->getInfo(), x, y);
    }
}

// The byte count is worked out from the description alone, so the data must really hold that many
// bytes.
void Texture::copy(const uint8_t* data, const image::Info& info) {
    _copy(data, image::getDataByteCount(info), info, 0, 0);
}

namespace {

// These settings belong to the context and not to the texture, so they are set again before each
// upload; otherwise the values of an earlier upload would apply.
void setUnpack(const image::Info& info) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, info.layout.alignment);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, memory::Endian::MSB == info.layout.endian);
}

} // namespace

// Sends pixels to the rectangle at (x, y) that has the size given in info. The format also comes
// from info and not from the texture, and GL converts to the texture's internal format.
void Texture::_copy(const uint8_t* data, uint64_t byteCount, const image::Info& info, int x,
                    int y) {
    auto& p = *_p;
    const GLenum format = getTextureFormat(info.pixelType);
    const GLenum type = getTextureType(info.pixelType);
    if (p.pboID) {
        // The buffer was sized for the texture's own pixels: never write past it.
        if (byteCount > p.pboByteCount) {
            throw std::runtime_error("The pixels do not fit the texture's pixel buffer");
        }
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, p.pboID);
        // If mapping fails, the upload is skipped and the texture keeps its pixels.
        if (void* buffer = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY)) {
            if (data && byteCount > 0) {
                std::memcpy(buffer, data, byteCount);
            }
            // GL refuses to read from a buffer that is still mapped, so this must come before
            // glTexSubImage2D.
            glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
            glBindTexture(GL_TEXTURE_2D, p.id);
            setUnpack(info);
            // With the unpack buffer bound, the null pointer means offset 0 in that buffer, where
            // the pixels were just written.
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, info.size.w, info.size.h, format, type,
                            nullptr);
        }
        // Left bound, the buffer would turn the memory pointers of later direct uploads into
        // offsets.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    } else {
        glBindTexture(GL_TEXTURE_2D, p.id);
        setUnpack(info);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, info.size.w, info.size.h, format, type, data);
    }
}

void Texture::bind() {
    glBindTexture(GL_TEXTURE_2D, _p->id);
}

struct SetAndRestore::Private {
    GLenum id = 0;
    GLboolean previous = GL_FALSE;
};

SetAndRestore::SetAndRestore(unsigned id, bool value)
    : _p(new Private) {
    _p->id = id;
    // The former state must be read before it is changed. Nested scopes on one capability unwind
    // correctly because the inner one ends first.
    glGetBooleanv(id, &_p->previous);
    if (value) {
        glEnable(id);
    } else {
        glDisable(id);
    }
}

SetAndRestore::~SetAndRestore() {
    if (_p->previous) {
        glEnable(_p->id);
    } else {
        glDisable(_p->id);
    }
}

std::string getErrorLabel(unsigned value) {
    switch (value) {
        case GL_NO_ERROR:
            return "GL_NO_ERROR";
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return std::string();
    }
}

} // namespace gl
} // namespace vl
