#pragma once

#include "engine/gl/ImageFilter.h"

#include "engine/core/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vl {
namespace gl {

//! GL format, internal format and type of the textures of each pixel type; 0 where the pixel
//! type has no texture of its own (None and the planar YUV types).
unsigned getTextureFormat(image::PixelType);
unsigned getTextureInternalFormat(image::PixelType);
unsigned getTextureType(image::PixelType);

//! GL_NEAREST or GL_LINEAR.
unsigned getTextureFilter(ImageFilter);

//! The format and type that read pixels of the type back with glReadPixels; 0 where they
//! cannot be read back.
unsigned getReadPixelsFormat(image::PixelType);
unsigned getReadPixelsType(image::PixelType);

//! Whether the current context draws in software (llvmpipe, softpipe, SwiftShader): its
//! textures live in the process's own memory, where an upload buffer beside each one doubles a
//! frame's memory and adds a copy, and buys no transfer running beside the drawing.
bool isSoftwareRenderer();

struct TextureOptions {
    ImageFilters filters;
    bool pbo = false; //!< upload through a pixel-unpack buffer

    bool operator==(const TextureOptions&) const;
    bool operator!=(const TextureOptions&) const;
};

//! A 2D GL texture made for one image description, without mipmaps.
class Texture : public std::enable_shared_from_this<Texture> {
protected:
    Texture();
    void _init(const image::Info&, const TextureOptions&);

public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    //! Throws std::runtime_error "Invalid texture" for an empty size or the None pixel type.
    //! The pixel-unpack buffer is made only for rows aligned to 1 byte in the machine's order.
    static std::shared_ptr<Texture> create(const image::Info&,
                                           const TextureOptions& = TextureOptions());

    const image::Info& getInfo() const;
    const image::Size& getSize() const;
    int getWidth() const;
    int getHeight() const;
    image::PixelType getPixelType() const;
    unsigned getID() const;

    //! Copy pixels into the texture with their top-left pixel at (x, y). The size, type,
    //! alignment and byte order come from the pixels' own Info. Through a pixel-unpack buffer,
    //! pixels larger than the buffer are refused with std::runtime_error and nothing is
    //! uploaded.
    void copy(const std::shared_ptr<image::Image>&);
    void copy(const std::shared_ptr<image::Image>&, int x, int y);
    void copy(const uint8_t* data, const image::Info&);

    //! Binds the texture to GL_TEXTURE_2D of the active unit.
    void bind();

private:
    void _copy(const uint8_t* data, uint64_t byteCount, const image::Info&, int x, int y);

    struct Private;
    std::unique_ptr<Private> _p;
};

//! Sets a GL capability for a scope and puts back its former state at the end.
class SetAndRestore {
public:
    SetAndRestore(unsigned id, bool value);
    ~SetAndRestore();
    SetAndRestore(const SetAndRestore&) = delete;
    SetAndRestore& operator=(const SetAndRestore&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! "GL_INVALID_ENUM" and the other error names; the empty text for any other code.
std::string getErrorLabel(unsigned);

} // namespace gl
} // namespace vl
