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
    _surface->setFormat(_context->format());
    _surface->create();
    if (!_context->makeCurrent(_surface.get())) {
        throw std::runtime_error("Cannot make the OpenGL context current");
    }
    vl::gl::initGLAD();
}

OffscreenGL::~OffscreenGL() {
    if (_context && QOpenGLContext::currentContext() == _context.get()) {
        _context->doneCurrent();
    }
    _surface.reset();
    _context.reset();
}

QImage readFramebufferRGBA(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const QImage rows(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
    // OpenGL gives the bottom row first; the flipped copy owns its pixels.
    return rows.mirrored(false, true);
}
