#include "app/media/thumbnailworkers.h"

#include "app/media/offscreengl.h"

#include <engine/gl/GL.h>
#include <engine/gl/Init.h>
#include <engine/timeline_gl/Render.h>

#include <QCoreApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

//! What workers ended after the application leave to the process's end: held here, so it stays
//! reachable (freeing it would call into a windowing system that is gone).
struct LeftToTheEnd {
    std::mutex mutex;
    std::vector<std::shared_ptr<vl::timeline_gl::Render>> renders;
    std::vector<std::unique_ptr<QOpenGLFramebufferObject>> framebuffers;
    std::vector<std::unique_ptr<QOpenGLContext>> contexts;
    std::vector<std::unique_ptr<QOffscreenSurface>> surfaces;
};

LeftToTheEnd& leftToTheEnd() {
    static auto* left = new LeftToTheEnd;
    return *left;
}

//! A worker's drawing state, made at its first thumbnail and kept until the thread ends.
struct WorkerGL {
    QOffscreenSurface* surface = nullptr;
    std::unique_ptr<QOpenGLContext> context;
    std::shared_ptr<vl::timeline_gl::Render> render;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    bool failed = false;

    //! Frees the OpenGL objects with the context current; after the application has gone (its
    //! windowing system with it) they are left to the process's end instead.
    void release(bool applicationAlive) {
        if (!applicationAlive) {
            LeftToTheEnd& left = leftToTheEnd();
            const std::lock_guard<std::mutex> lock(left.mutex);
            left.renders.push_back(std::move(render));
            left.framebuffers.push_back(std::move(framebuffer));
            left.contexts.push_back(std::move(context));
            return;
        }
        if (context && context->makeCurrent(surface)) {
            framebuffer.reset();
            render.reset();
            context->doneCurrent();
        }
        framebuffer.reset();
        render.reset();
        context.reset();
    }

    bool makeCurrent() {
        if (failed) {
            return false;
        }
        if (!context) {
            context = std::make_unique<QOpenGLContext>();
            if (!context->create()) {
                failed = true;
                return false;
            }
        }
        if (!context->makeCurrent(surface)) {
            failed = true;
            return false;
        }
        if (!render) {
            // The loader's entry points are shared by every context of the process; two
            // workers starting together load them one after the other.
            static std::mutex loading;
            std::lock_guard<std::mutex> lock(loading);
            vl::gl::initGLAD();
        }
        return true;
    }
};

thread_local WorkerGL* threadGL = nullptr;

} // namespace

struct ThumbnailWorkers::Private {
    std::vector<std::unique_ptr<QOffscreenSurface>> surfaces;
    std::vector<std::thread> threads;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    int running = 0;
    bool stopping = false;
    bool applicationAlive = true;

    void loop(QOffscreenSurface* surface) {
        WorkerGL gl;
        gl.surface = surface;
        threadGL = &gl;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) {
                    gl.release(applicationAlive);
                    break;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
                ++running;
            }
            job();
            // The job's captures go before the job counts as ended.
            job = nullptr;
            std::lock_guard<std::mutex> lock(mutex);
            --running;
        }
        threadGL = nullptr;
    }
};

ThumbnailWorkers::ThumbnailWorkers(int threadCount)
    : p(std::make_unique<Private>()) {
    // Without contexts on other threads every thumbnail is drawn where it is asked for.
    if (!QOpenGLContext::supportsThreadedOpenGL()) {
        threadCount = 0;
    }
    for (int i = 0; i < threadCount; ++i) {
        // Offscreen surfaces may be backed by a window: made here, on the GUI thread.
        auto surface = std::make_unique<QOffscreenSurface>();
        surface->create();
        if (!surface->isValid()) {
            break;
        }
        p->surfaces.push_back(std::move(surface));
    }
    for (const auto& surface : p->surfaces) {
        QOffscreenSurface* raw = surface.get();
        p->threads.emplace_back([this, raw] { p->loop(raw); });
    }
}

ThumbnailWorkers::~ThumbnailWorkers() {
    // Made by an owner that may outlive the application object (a static one ends after main).
    const bool applicationAlive = QCoreApplication::instance() != nullptr;
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        p->stopping = true;
        p->applicationAlive = applicationAlive;
        p->jobs.clear();
    }
    p->wake.notify_all();
    for (std::thread& thread : p->threads) {
        thread.join();
    }
    if (!applicationAlive) {
        LeftToTheEnd& left = leftToTheEnd();
        const std::lock_guard<std::mutex> lock(left.mutex);
        for (auto& surface : p->surfaces) {
            left.surfaces.push_back(std::move(surface));
        }
    }
    p->surfaces.clear();
}

int ThumbnailWorkers::threadCount() const {
    return static_cast<int>(p->threads.size());
}

int ThumbnailWorkers::pending() const {
    std::lock_guard<std::mutex> lock(p->mutex);
    return static_cast<int>(p->jobs.size()) + p->running;
}

void ThumbnailWorkers::run(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        p->jobs.push_back(std::move(job));
    }
    p->wake.notify_one();
}

int ThumbnailWorkers::threadCountFor(int cores) {
    return std::clamp(cores / 2, 1, 4);
}

bool ThumbnailWorkers::onWorkerThread() {
    return threadGL != nullptr;
}

QImage ThumbnailWorkers::draw(const std::shared_ptr<vl::system::Context>& context,
                              const vl::timeline::VideoData& video, int width, int height) {
    WorkerGL* gl = threadGL;
    if (!gl || width <= 0 || height <= 0 || !gl->makeCurrent()) {
        return QImage();
    }
    if (!gl->framebuffer || gl->framebuffer->width() != width ||
        gl->framebuffer->height() != height) {
        gl->framebuffer = std::make_unique<QOpenGLFramebufferObject>(width, height, GL_TEXTURE_2D);
    }
    gl->framebuffer->bind();
    try {
        if (!gl->render) {
            gl->render = vl::timeline_gl::Render::create(context);
        }
        const vl::math::Size2<int> size(width, height);
        // Each frame is drawn once: a texture cache would keep every thumbnail's frame and its
        // textures for the worker's life (up to its size, by default far more than a long
        // playlist's thumbnails).
        vl::timeline::RenderOptions options;
        options.textureCacheByteCount = 0;
        gl->render->begin(size, options);
        gl->render->drawVideo({video}, {vl::math::Box2<int>(0, 0, width, height)});
        gl->render->end();
    } catch (...) {
        // A renderer that failed mid-frame is not drawn with again.
        gl->render.reset();
        gl->framebuffer->release();
        throw;
    }
    QImage image = readFramebufferPicture(width, height);
    gl->framebuffer->release();
    return image;
}
