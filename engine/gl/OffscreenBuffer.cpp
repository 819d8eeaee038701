/*
 * Builds a framebuffer object with an optional colour texture and an optional depth/stencil render
 * buffer, and binds it for a limited scope. create() allocates the attachments, attaches them
 * under a temporary OffscreenBufferBinding and throws std::runtime_error if GL cannot complete the
 * framebuffer. doCreate() tells a caller that keeps a buffer whether to make a new one, since size
 * and options are fixed at creation. Everything here, destruction included, needs a suitable GL
 * context current on the calling thread.
 */
#include "engine/gl/OffscreenBuffer.h"

#include "engine/gl/GL.h"
#include "engine/gl/Texture.h"

#include <stdexcept>

namespace vl {
namespace gl {

VL_ENUM_IMPL(OffscreenDepth, "None", "16", "24", "32");
VL_ENUM_IMPL(OffscreenStencil, "None", "8");
VL_ENUM_IMPL(OffscreenSampling, "None", "2", "4", "8", "16");

// doCreate() relies on this to notice changed settings, so an option left out of the comparison
// would not cause a buffer to be rebuilt.
bool OffscreenBufferOptions::operator==(const OffscreenBufferOptions& other) const {
    return colorPixelType == other.colorPixelType && colorFiltering == other.colorFiltering &&
           depthBits == other.depthBits && stencilBits == other.stencilBits &&
           sampleCount == other.sampleCount;
}

bool OffscreenBufferOptions::operator!=(const OffscreenBufferOptions& other) const {
    return !(*this == other);
}

// A zero id means that the object was not made; the destructor and the attachment steps in _init()
// test for it.
struct OffscreenBuffer::Private {
    math::Size2<int> size;
    OffscreenBufferOptions options;
    GLuint id = 0;
    GLuint colorID = 0;
    GLuint depthStencilID = 0;
};

OffscreenBuffer::OffscreenBuffer()
    : _p(new Private) {}

namespace {

// Gives the render buffer format for the pair, or 0 when neither depth nor stencil is wanted, in
// which case _init() makes no render buffer.
GLenum getDepthStencilFormat(OffscreenDepth depth, OffscreenStencil stencil) {
    const bool s = OffscreenStencil::_8 == stencil;
    switch (depth) {
        case OffscreenDepth::None:
            return s ? GL_STENCIL_INDEX8 : 0;
        case OffscreenDepth::_16:
            // There is no packed 16-bit depth with stencil: a depth-only format at the
            // depth-stencil attachment point would be refused and leave neither buffer attached.
            return s ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
        case OffscreenDepth::_24:
            return s ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
        case OffscreenDepth::_32:
            return s ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
        default:
            return 0;
    }
}

} // namespace

// The object must already be owned by a shared_ptr, because shared_from_this() is used below. If a
// step throws, the pointer in create() destroys the object, and the destructor frees whatever ids
// were made up to then.
void OffscreenBuffer::_init(const math::Size2<int>& size, const OffscreenBufferOptions& options) {
    auto& p = *_p;
    p.size = size;
    p.options = options;

    GLenum target = GL_TEXTURE_2D;
    // 0 stands for no multisampling and selects the plain 2D texture path.
    GLsizei samples = 0;
    switch (options.sampleCount) {
        case OffscreenSampling::_2:
            samples = 2;
            break;
        case OffscreenSampling::_4:
            samples = 4;
            break;
        case OffscreenSampling::_8:
            samples = 8;
            break;
        case OffscreenSampling::_16:
            samples = 16;
            break;
        default:
            break;
    }
    if (samples > 0) {
        target = GL_TEXTURE_2D_MULTISAMPLE;
    }

    if (options.colorPixelType != image::PixelType::None) {
        glGenTextures(1, &p.colorID);
        if (!p.colorID) {
            throw std::runtime_error("Cannot create color texture");
        }
        glBindTexture(target, p.colorID);
        const auto internalFormat = getTextureInternalFormat(options.colorPixelType);
        if (samples > 0) {
            // Fixed sample locations, as render buffers have: a texture without them makes a
            // framebuffer with a depth or stencil render buffer incomplete.
            glTexImage2DMultisample(target, samples, internalFormat, size.w, size.h, GL_TRUE);
        } else {
            // These parameters are set only here because multisample textures have no sampler
            // state, and GL reports an error for setting it. Only level 0 is allocated below, so
            // GL's default minification filter, which uses mipmaps, would leave the texture
            // incomplete.
            glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                            static_cast<GLint>(getTextureFilter(options.colorFiltering.minify)));
            glTexParameteri(target, GL_TEXTURE_MAG_FILTER,
                            static_cast<GLint>(getTextureFilter(options.colorFiltering.magnify)));
            glTexImage2D(target, 0, static_cast<GLint>(internalFormat), size.w, size.h, 0,
                         getTextureFormat(options.colorPixelType),
                         getTextureType(options.colorPixelType), nullptr);
        }
    }

    const GLenum depthStencilFormat = getDepthStencilFormat(options.depthBits, options.stencilBits);
    if (depthStencilFormat) {
        glGenRenderbuffers(1, &p.depthStencilID);
        if (!p.depthStencilID) {
            throw std::runtime_error("Cannot create render buffer");
        }
        glBindRenderbuffer(GL_RENDERBUFFER, p.depthStencilID);
        // The sample count must equal that of the colour texture for the framebuffer to be
        // complete. With 0 samples the call acts as plain glRenderbufferStorage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthStencilFormat, size.w,
                                         size.h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }

    glGenFramebuffers(1, &p.id);
    if (!p.id) {
        throw std::runtime_error("Cannot create frame buffer");
    }
    // Binds the new framebuffer for the attachment calls and puts the previous one back when
    // _init() ends, also when the check below throws.
    const OffscreenBufferBinding binding(shared_from_this());
    if (p.colorID) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, p.colorID, 0);
    }
    if (p.depthStencilID) {
        GLenum attachment = GL_DEPTH_ATTACHMENT;
        if (OffscreenStencil::_8 == options.stencilBits) {
            // A stencil-only buffer goes to the stencil point: the depth-stencil point takes
            // only packed depth-stencil formats.
            attachment = OffscreenDepth::None == options.depthBits ? GL_STENCIL_ATTACHMENT
                                                                   : GL_DEPTH_STENCIL_ATTACHMENT;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, p.depthStencilID);
    }
    // Options with neither colour, depth nor stencil end here too, as a framebuffer without
    // attachments is not complete.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("Cannot initialize frame buffer");
    }
}

OffscreenBuffer::~OffscreenBuffer() {
    if (_p->id) {
        glDeleteFramebuffers(1, &_p->id);
        _p->id = 0;
    }
    if (_p->colorID) {
        glDeleteTextures(1, &_p->colorID);
        _p->colorID = 0;
    }
    if (_p->depthStencilID) {
        glDeleteRenderbuffers(1, &_p->depthStencilID);
        _p->depthStencilID = 0;
    }
}

std::shared_ptr<OffscreenBuffer> OffscreenBuffer::create(const math::Size2<int>& size,
                                                         const OffscreenBufferOptions& options) {
    auto out = std::shared_ptr<OffscreenBuffer>(new OffscreenBuffer);
    out->_init(size, options);
    return out;
}

const math::Size2<int>& OffscreenBuffer::getSize() const {
    return _p->size;
}

int OffscreenBuffer::getWidth() const {
    return _p->size.w;
}

int OffscreenBuffer::getHeight() const {
    return _p->size.h;
}

const OffscreenBufferOptions& OffscreenBuffer::getOptions() const {
    return _p->options;
}

unsigned OffscreenBuffer::getID() const {
    return _p->id;
}

// 0 when the options ask for no colour. With multisampling the id names a
// GL_TEXTURE_2D_MULTISAMPLE texture, which cannot be bound as GL_TEXTURE_2D.
unsigned OffscreenBuffer::getColorID() const {
    return _p->colorID;
}

// Stays in effect until something else is bound, unlike OffscreenBufferBinding. The viewport is
// left alone, so the caller has to set it to the buffer's size.
void OffscreenBuffer::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, _p->id);
}

// An empty size neither asks for a first buffer nor replaces one for its size: a 640x480 buffer
// with equal options is kept when 0x480 is requested.
bool doCreate(const std::shared_ptr<OffscreenBuffer>& buffer, const math::Size2<int>& size,
              const OffscreenBufferOptions& options) {
    const bool valid = size.w > 0 && size.h > 0;
    if (valid && !buffer) {
        return true;
    }
    if (valid && buffer && buffer->getSize() != size) {
        return true;
    }
    // Reached when the size gives no reason to rebuild; without a buffer the result is false.
    return buffer && buffer->getOptions() != options;
}

// The buffer must not be null, as its id is read at once.
OffscreenBufferBinding::OffscreenBufferBinding(const std::shared_ptr<OffscreenBuffer>& buffer)
    : _buffer(buffer) {
    // The previous binding has to be read before the next line replaces it. Bindings can be
    // nested, provided they are destroyed in reverse order, as scoped objects are.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _buffer->getID());
}

OffscreenBufferBinding::~OffscreenBufferBinding() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previous));
}

} // namespace gl
} // namespace vl
