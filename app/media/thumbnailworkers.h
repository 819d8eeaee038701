#pragma once

#include <functional>
#include <memory>

class QImage;

namespace vl::system {
class Context;
}
namespace vl::timeline {
struct VideoData;
}

//! Threads that render playlist thumbnails away from the GUI thread, so adding many items never
//! stalls the window. Each thread keeps one OpenGL context (current on an offscreen surface the
//! GUI thread made for it, as Qt asks), one engine renderer and one frame buffer for every
//! thumbnail it draws: a thumbnail costs its decode and its draw, not a new context, a driver
//! load and a shader compile each time.
//!
//! Made and destroyed on the GUI thread. Jobs run in the order given, on the first free thread;
//! the destructor drops the queued jobs and waits for the running ones.
class ThumbnailWorkers {
public:
    explicit ThumbnailWorkers(int threadCount);
    ~ThumbnailWorkers();
    ThumbnailWorkers(const ThumbnailWorkers&) = delete;
    ThumbnailWorkers& operator=(const ThumbnailWorkers&) = delete;

    int threadCount() const;
    //! Jobs given and not yet ended (queued or running).
    int pending() const;
    void run(std::function<void()> job);

    //! The threads a machine of this many cores gets: the decoders have threads of their own.
    static int threadCountFor(int cores);

    //! On a worker thread: draws the frame over a picture of width x height with the thread's
    //! renderer and returns it, top row first. Elsewhere (or when the thread has no OpenGL) a
    //! null image, and the caller draws with a context of its own.
    static QImage draw(const std::shared_ptr<vl::system::Context>& context,
                       const vl::timeline::VideoData& video, int width, int height);
    //! Whether the calling thread is one of the workers.
    static bool onWorkerThread();

private:
    struct Private;
    std::unique_ptr<Private> p;
};
