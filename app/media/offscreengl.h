#pragma once

#include <memory>

class QOpenGLContext;
class QOffscreenSurface;

//! A private OpenGL context made current on an offscreen surface of its own, for one render on
//! the GUI thread (thumbnails, frame grabs). The destructor releases the context and deletes the
//! surface, then the context; whoever draws next with another context makes that one current.
class OffscreenGL {
public:
    //! Makes the context and the surface, makes the context current and loads the OpenGL entry
    //! points for it. Throws std::runtime_error when any of that fails.
    OffscreenGL();
    ~OffscreenGL();

    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    QOpenGLContext* context() const { return _context.get(); }

private:
    std::unique_ptr<QOpenGLContext> _context;
    std::unique_ptr<QOffscreenSurface> _surface;
};

//! Reads width x height pixels of the bound framebuffer as 8-bit RGBA, top row first, into an
//! image that owns its pixels.
class QImage;
QImage readFramebufferRGBA(int width, int height);
//! As `readFramebufferRGBA`, but a picture whose every pixel is opaque comes as 8-bit RGB
//! (`QImage::Format_RGB888`): a thumbnail kept for each playlist item then takes three bytes a
//! pixel, not four.
QImage readFramebufferPicture(int width, int height);
