/*
 * Sets up and tears down a private OpenGL context, and copies the bound framebuffer into images.
 * The read functions use whichever context is current, so an OffscreenGL, or another context, has
 * to be current when they are called. Both turn OpenGL's bottom-up rows into top-down ones.
 */
#include "app/media/offscreengl.h"

#include <engine/gl/GL.h>
#include <engine/gl/Init.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <stdexcept>
#include <vector>

OffscreenGL::OffscreenGL() {
    _context = std::make_unique<QOpenGLContext>();
    if (!_context->create()) {
        throw std::runtime_error("Cannot create an OpenGL context");
    }
    _surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, since the two must be compatible for
    // makeCurrent.
    _surface->setFormat(_context->format());
    _surface->create();
    if (!_context->makeCurrent(_surface.get())) {
        throw std::runtime_error("Cannot make the OpenGL context current");
    }
    // Entry points can be loaded only while a context is current, hence last.
    vl::gl::initGLAD();
}

OffscreenGL::~OffscreenGL() {
    // Releases only its own context; if another one has become current since, that one stays so.
    if (_context && QOpenGLContext::currentContext() == _context.get()) {
        _context->doneCurrent();
    }
    _surface.reset();
    _context.reset();
}

namespace {

std::vector<uint8_t> readFramebuffer(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
    // Rows without padding: the callers count on exactly width * 4 bytes a row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace

QImage readFramebufferRGBA(int width, int height) {
    std::vector<uint8_t> pixels = readFramebuffer(width, height);
    // This image only wraps the vector's memory, which ends with the function, so it must not be
    // returned itself.
    const QImage rows(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
    // OpenGL gives the bottom row first; the flipped copy owns its pixels.
    return rows.mirrored(false, true);
}

QImage readFramebufferPicture(int width, int height) {
    std::vector<uint8_t> pixels = readFramebuffer(width, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        // One pixel that is not opaque is enough to keep the alpha channel for the whole picture.
        if (pixels[4 * i + 3] != 255) {
            const QImage rows(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
            return rows.mirrored(false, true);
        }
    }
    QImage out(width, height, QImage::Format_RGB888);
    if (out.isNull()) {
        return out;
    }
    for (int y = 0; y < height; ++y) {
        // Picture row 0 comes from the last row read: with a height of 144, y = 0 takes row 143.
        const uint8_t* in = pixels.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        // scanLine is needed because QImage pads rows to four bytes: 5 pixels take 15 bytes but
        // the next row starts at 16.
        uint8_t* line = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            line[3 * x] = in[4 * x];
            line[3 * x + 1] = in[4 * x + 1];
            line[3 * x + 2] = in[4 * x + 2];
        }
    }
    return out;
}
