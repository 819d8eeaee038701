#pragma once

#include "engine/gl/ImageFilter.h"

#include "engine/core/Enum.h"
#include "engine/core/Image.h"
#include "engine/core/Size.h"

#include <cstdint>
#include <memory>

namespace vl {
namespace gl {

//! Depth buffer bits; 32 is a float depth buffer.
enum class OffscreenDepth : int32_t {
    None,
    _16,
    _24,
    _32,

    Count,
    First = None
};
VL_ENUM_DECLARE(OffscreenDepth);

enum class OffscreenStencil : int32_t {
    None,
    _8,

    Count,
    First = None
};
VL_ENUM_DECLARE(OffscreenStencil);

//! Multisampling of every attachment.
enum class OffscreenSampling : int32_t {
    None,
    _2,
    _4,
    _8,
    _16,

    Count,
    First = None
};
VL_ENUM_DECLARE(OffscreenSampling);

struct OffscreenBufferOptions {
    image::PixelType colorPixelType = image::PixelType::None; //!< None: no colour attachment
    ImageFilters colorFiltering;                              //!< single-sampled only
    OffscreenDepth depthBits = OffscreenDepth::None;
    OffscreenStencil stencilBits = OffscreenStencil::None;
    OffscreenSampling sampleCount = OffscreenSampling::None;

    bool operator==(const OffscreenBufferOptions&) const;
    bool operator!=(const OffscreenBufferOptions&) const;
};

//! A GL framebuffer with an optional colour texture and depth/stencil render buffer.
class OffscreenBuffer : public std::enable_shared_from_this<OffscreenBuffer> {
protected:
    OffscreenBuffer();
    void _init(const math::Size2<int>&, const OffscreenBufferOptions&);

public:
    ~OffscreenBuffer();
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;

    //! Makes a complete framebuffer or throws std::runtime_error ("Cannot create color
    //! texture", "Cannot create render buffer", "Cannot create frame buffer" or "Cannot
    //! initialize frame buffer"), leaving no GL object behind.
    static std::shared_ptr<OffscreenBuffer> create(const math::Size2<int>&,
                                                   const OffscreenBufferOptions&);

    const math::Size2<int>& getSize() const;
    int getWidth() const;
    int getHeight() const;
    const OffscreenBufferOptions& getOptions() const;
    unsigned getID() const;
    unsigned getColorID() const;

    //! Binds the framebuffer, saving nothing.
    void bind();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! Whether a buffer must be made anew for the size and options: a valid size with no buffer
//! or with a buffer of another size, or a buffer with other options.
bool doCreate(const std::shared_ptr<OffscreenBuffer>&, const math::Size2<int>&,
              const OffscreenBufferOptions&);

//! Binds a buffer for a scope and binds the former framebuffer again at the end.
class OffscreenBufferBinding {
public:
    explicit OffscreenBufferBinding(const std::shared_ptr<OffscreenBuffer>&);
    ~OffscreenBufferBinding();
    OffscreenBufferBinding(const OffscreenBufferBinding&) = delete;
    OffscreenBufferBinding& operator=(const OffscreenBufferBinding&) = delete;

private:
    std::shared_ptr<OffscreenBuffer> _buffer;
    int _previous = 0;
};

} // namespace gl
} // namespace vl
