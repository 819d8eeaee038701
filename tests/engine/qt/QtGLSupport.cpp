/*
 * Gives tests an OpenGL context made by Qt that draws to an offscreen surface. The constructor
 * tries to create it and records the result, so a test asks isValid first and can skip where there
 * is none. The context is current only within a call.
 */
#include "QtGLSupport.h"

#include "QtTestSupport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace vl::qt::test {

struct QtGLContext::Private {
    QOffscreenSurface surface;
    // Declared after the surface, so it is destroyed before it.
    QOpenGLContext context;
    bool valid = false;
};

QtGLContext::QtGLContext() {
    // QOffscreenSurface needs a running QGuiApplication.
    app();
    _p = std::make_unique<Private>();
    QSurfaceFormat format;
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    _p->surface.setFormat(format);
    _p->surface.create();
    _p->context.setFormat(format);
    _p->valid = _p->context.create() && _p->context.makeCurrent(&_p->surface);
    if (_p->valid) {
        _p->context.doneCurrent();
    }
}

QtGLContext::~QtGLContext() {
    _p->context.doneCurrent();
}

bool QtGLContext::isValid(std::string& reason) const {
    if (!_p->valid) {
        reason = "Qt cannot make an OpenGL context on this platform";
    }
    return _p->valid;
}

int QtGLContext::getVersion() const {
    const auto version = _p->context.format().version();
    // Version 4.1 becomes 41.
    return version.first * 10 + version.second;
}

bool QtGLContext::clear(float r, float g, float b, float a) {
    if (!_p->context.makeCurrent(&_p->surface) ||
        QOpenGLContext::currentContext() != &_p->context) {
        return false;
    }
    QOpenGLFunctions* f = _p->context.functions();
    f->glClearColor(r, g, b, a);
    f->glClear(GL_COLOR_BUFFER_BIT);
    // Waits until the drawing is done before the context is released.
    f->glFinish();
    _p->context.doneCurrent();
    return true;
}

} // namespace vl::qt::test
