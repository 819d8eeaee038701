/*
 * Answers requests for media information, thumbnails and waveforms on three worker threads, one
 * for each kind. A get call fills a record, hands its promise's future to the caller and pushes
 * the record to that kind's worker. The worker's serve() loop then looks in the shared
 * ThumbnailCache, makes the value from the media on a miss, fulfils the promise and stores good
 * values. The first request starts everything through _start(), which waits until the thumbnail
 * thread has tried to make its renderer. Ending goes through stop() or the destructor: the loops
 * leave, and each worker drains its own queue so that no future is left waiting.
 */
#include "engine/ui/ThumbnailGenerator.h"

#include "engine/ui/ThumbnailCache.h"

#include "engine/timeline_gl/Render.h"

#include "engine/timeline/Timeline.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWWindow.h"
#include "engine/gl/OffscreenBuffer.h"

#include "engine/io/System.h"

#include "engine/core/AudioResample.h"
#include "engine/core/Context.h"
#include "engine/core/Image.h"
#include "engine/core/LRUCache.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace vl {
namespace ui {

namespace {

// The longest sleep of an idle worker before it looks at its running flag again. It also bounds
// the delay when a notification comes just before the wait begins.
const std::chrono::milliseconds requestTimeout(5);

//! One queued request of any kind: the fields the three kinds share, the kind's own fields
//! and its promise.
template <typename T>
struct Record {
    uint64_t id = 0;
    file::Path path;
    std::vector<file::MemoryRead> memoryRead;
    io::Options options;
    int height = 0;
    opentime::RationalTime time = time::invalidTime;
    math::Size2<int> size;
    opentime::TimeRange timeRange = time::invalidTimeRange;
    // The record owns the promise, so destroying a record that was not answered makes its future
    // report a broken promise. cancel() relies on this.
    std::promise<T> promise;
};

//! The queue of one kind with its worker thread.
template <typename T>
struct Worker {
    std::list<std::shared_ptr<Record<T>>> queue;
    // Guarded by the mutex and separate from running: running ends the loop, stopped closes the
    // queue. A record pushed after stop() but before drain() is still queued, and drain() answers
    // it.
    bool stopped = false;
    std::mutex mutex;
    std::condition_variable cv;
    std::thread thread;
    // Atomic because the worker reads it in its loop without the mutex, while stop() clears it
    // from another thread.
    std::atomic<bool> running = false;
    std::atomic<bool> finished = false;

    //! Queues the record, or answers it with the empty value when the worker has stopped.
    void push(const std::shared_ptr<Record<T>>& record) {
        // The decision is made under the mutex, together with the queueing, so a record either
        // gets into the queue before drain() empties it or is answered here. The promise is
        // fulfilled after the lock is released.
        bool wasStopped = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wasStopped = stopped;
            if (!wasStopped) {
                queue.push_back(record);
            }
        }
        if (wasStopped) {
            record->promise.set_value(T());
        } else {
            cv.notify_one();
        }
    }

    //! The next record, waiting up to the request time-out for one.
    std::shared_ptr<Record<T>> take() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate handles spurious wake-ups and lets stop() end the wait early. On a
        // time-out or a stop with an empty queue the result is null, and serve() goes back to
        // check the running flag.
        cv.wait_for(lock, requestTimeout, [this] { return !queue.empty() || !running; });
        std::shared_ptr<Record<T>> out;
        if (!queue.empty()) {
            out = queue.front();
            queue.pop_front();
        }
        return out;
    }

    // Ids with no record in this queue are ignored, so the same list can be given to all three
    // workers. A record that take() has removed is no longer found here and keeps its promise.
    void cancel(const std::vector<uint64_t>& ids) {
        std::unique_lock<std::mutex> lock(mutex);
        queue.remove_if([&ids](const std::shared_ptr<Record<T>>& record) {
            return std::find(ids.begin(), ids.end(), record->id) != ids.end();
        });
    }

    // Closes the queue without answering what is in it, so a later drain() is still needed if
    // records may be queued.
    void setStopped() {
        std::unique_lock<std::mutex> lock(mutex);
        stopped = true;
    }

    //! Answers every queued record with the empty value.
    void drain() {
        std::list<std::shared_ptr<Record<T>>> records;
        {
            std::unique_lock<std::mutex> lock(mutex);
            stopped = true;
            // Closing and emptying the queue happen under one lock, so no record can slip in
            // between and stay unanswered. A moved-from list has an unspecified content, hence the
            // clear(). The promises are then fulfilled without the mutex held.
            records = std::move(queue);
            queue.clear();
        }
        for (auto& record : records) {
            record->promise.set_value(T());
        }
    }

    //! Runs passes while the running flag is set. A pass takes one record and answers it from
    //! the cache or with a value made from the media while the context exists (an exception
    //! gives the empty value), then hands the answer on, with whether it is good, to be stored.
    template <typename Key, typename Get, typename Make, typename Done>
    void serve(const std::weak_ptr<system::Context>& context, const std::shared_ptr<io::System>& io,
               Key key, Get get, Make make, Done done) {
        while (running) {
            const auto record = take();
            if (!record) {
                continue;
            }
            const std::string recordKey = key(*record);
            T value = T();
            // A cached value is served even when the context is gone; the context matters only for
            // making a new one.
            bool good = get(recordKey, value);
            if (!good && io && !context.expired()) {
                try {
                    good = make(*record, io, value);
                } catch (const std::exception&) {
                    // The call may have filled part of the value before it threw, so it is reset
                    // to keep the promise of an empty value on failure.
                    value = T();
                    good = false;
                }
            }
            // The requester is answered before the value is stored, so it may briefly not find the
            // value in the cache. A repeated request is not affected: it waits in this same queue
            // until done() has returned. A cache hit also passes through done() as good and is
            // added again under its key.
            record->promise.set_value(value);
            done(*record, recordKey, value, good);
        }
    }

    void start(std::function<void()> run) {
        // Must be set before the thread exists, or serve() could see false and return at once. The
        // thread keeps a pointer to this worker, so the worker must stay in place until join().
        running = true;
        thread = std::thread([this, run] {
            run();
            // Set after the run function has returned, that is after its drain(), so a finished
            // worker has no queued record left to answer.
            finished = true;
        });
    }

    void stop() {
        running = false;
        cv.notify_one();
    }

    // Waits for the record in hand. A worker that was never started has no joinable thread, and
    // the call then returns at once.
    void join() {
        stop();
        if (thread.joinable()) {
            thread.join();
        }
    }
};

//! A worker's strong reference to the context for the length of a scope (only timeline
//! thumbnails need one). When it is the last one at the end of the scope, the context (which
//! owns generators through its thumbnail system) is released on a short-lived thread of its
//! own: released on the worker, it would make the worker wait for itself.
class ContextLock {
public:
    explicit ContextLock(const std::weak_ptr<system::Context>& context)
        : _context(context.lock()) {}

    ~ContextLock() {
        // A count of 1 means that this object holds the last reference. The pointer is moved into
        // the thread's function, so nothing is left for the member's own destructor to release
        // here.
        if (_context && 1 == _context.use_count()) {
            std::thread([context = std::move(_context)]() mutable { context.reset(); }).detach();
        }
    }

    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;

    const std::shared_ptr<system::Context>& get() const { return _context; }

private:
    std::shared_ptr<system::Context> _context;
};

typedef memory::LRUCache<std::string, std::shared_ptr<io::IRead>> IOCache;

//! The reader of a path from a thread's cache, opened and kept on a miss. A path that cannot
//! be opened is not kept, and neither is a reader that failed (see dropReader()), so the next
//! request tries again.
std::shared_ptr<io::IRead> getReader(IOCache& ioCache, const std::shared_ptr<io::System>& io,
                                     const file::Path& path,
                                     const std::vector<file::MemoryRead>& memoryRead,
                                     const io::Options& options) {
    // The key is made from the path alone; memoryRead and options count here only when the reader
    // is opened. dropReader() must build its key in the same way to find the entry.
    const std::string key = path.get(-1, file::PathType::Full);
    std::shared_ptr<io::IRead> out;
    if (!ioCache.get(key, out)) {
        out = io->read(path, memoryRead, options);
        if (out) {
            ioCache.add(key, out);
        }
    }
    return out;
}

//! Forgets the reader of a path whose request failed: a reader reads the media information
//! once, so one made while the file was missing or incomplete would fail for good.
void dropReader(IOCache& ioCache, const file::Path& path) {
    ioCache.remove(path.get(-1, file::PathType::Full));
}

// The width follows from the first video layer's shape and pixel aspect ratio, with the fraction
// cut off. For example, 300 x 200 with square pixels has an aspect of 1.5, so a height of 25 gives
// 37.5 and a width of 37. A layer of height 0 gives a width of 0, which the render methods turn
// into a null image.
math::Size2<int> thumbnailSize(const io::Info& info, int height) {
    math::Size2<int> out;
    if (!info.video.empty()) {
        const auto& size = info.video.front().size;
        const float aspect = size.h > 0 ? static_cast<float>(size.w) / static_cast<float>(size.h) *
                                              size.pixelAspectRatio
                                        : 0.F;
        out.h = height;
        out.w = static_cast<int>(static_cast<float>(height) * aspect);
    }
    return out;
}

//! Reads the bound buffer into a new image in OpenGL's row order, bottom row first, which is
//! what an image without mirroring holds; the renderers draw it upright.
std::shared_ptr<image::Image> readPixels(const math::Size2<int>& size) {
    auto out = image::Image::create(size.w, size.h, image::PixelType::RGBA_U8);
    // Rows are written without padding between them, whatever alignment was set before. The caller
    // must keep its buffer binding alive until this function returns.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_UNSIGNED_BYTE, out->getData());
    return out;
}

bool isValid(const opentime::TimeRange& value) {
    return value.start_time().is_valid_time() && value.duration().is_valid_time();
}

} // namespace

struct ThumbnailGenerator::Private {
    // Weak because the context owns generators: a strong reference kept here would form a cycle,
    // and neither would be released.
    std::weak_ptr<system::Context> context;
    std::shared_ptr<ThumbnailCache> cache;
    std::shared_ptr<gl::GLFWWindow> window;
    //! The context's I/O system, held so that the workers need not hold the context.
    std::shared_ptr<io::System> io;
    //! The context while the thumbnail thread makes its renderer.
    std::shared_ptr<system::Context> startContext;
    // Can be fulfilled only once, which holds because the started flag lets the thumbnail thread
    // be started only once.
    std::promise<void> renderReady;
    // One counter serves all three kinds, so an id names a single request and cancelRequests()
    // need not know its kind. The first id is 1; 0 stays the value of a request not yet numbered.
    std::atomic<uint64_t> requestId = 0;

    Worker<io::Info> info;
    Worker<std::shared_ptr<image::Image>> thumbnail;
    Worker<std::shared_ptr<geom::TriangleMesh2>> waveform;

    //! The window and the threads are made at the first request (on the requesting thread),
    //! so that a generator nobody asks anything of costs no window and no threads.
    std::mutex startMutex;
    // Guarded by startMutex. It is also set when the generator is stopped before any request or
    // finds its context gone, so true does not mean that threads exist.
    bool started = false;

    // The renderer and the buffer are made, used and released on the thumbnail thread, where the
    // window's GL context is current. The two reader caches below likewise belong to one thread
    // each once the workers run, so this code takes no lock around them.
    std::shared_ptr<timeline_gl::Render> render;
    std::shared_ptr<gl::OffscreenBuffer> buffer;
    IOCache thumbnailIOCache;
    IOCache waveformIOCache;

    std::shared_ptr<image::Image> makeThumbnail(const Record<std::shared_ptr<image::Image>>&,
                                                const std::shared_ptr<io::System>&);
    std::shared_ptr<image::Image> renderImage(const math::Size2<int>&,
                                              const std::shared_ptr<image::Image>&);
    std::shared_ptr<image::Image> renderTimeline(const file::Path&, int height, const io::Options&);
    //! Makes the buffer anew when the size or the options changed.
    void makeBuffer(const math::Size2<int>&);
    std::shared_ptr<geom::TriangleMesh2>
    makeWaveform(const Record<std::shared_ptr<geom::TriangleMesh2>>&,
                 const std::shared_ptr<io::System>&);
};

ThumbnailGenerator::ThumbnailGenerator()
    : _p(new Private) {}

// Runs before any thread exists, so nothing is locked. Each of the two reader caches is limited to
// 16 readers.
void ThumbnailGenerator::_init(const std::shared_ptr<ThumbnailCache>& cache,
                               const std::shared_ptr<system::Context>& context,
                               const std::shared_ptr<gl::GLFWWindow>& window) {
    auto& p = *_p;
    p.context = context;
    p.cache = cache;
    p.window = window;
    p.io = io::System::create(context);
    p.thumbnailIOCache.setMax(16);
    p.waveformIOCache.setMax(16);
}

// Called at the head of every request. The mutex is held to the end, so a stop() from another
// thread either comes first and prevents the start or waits until all three workers run.
void ThumbnailGenerator::_start() {
    auto& p = *_p;
    std::unique_lock<std::mutex> lock(p.startMutex);
    if (p.started) {
        return;
    }
    p.started = true;
    auto context = p.context.lock();
    if (!context) {
        _stopUnstarted();
        return;
    }
    if (!p.window) {
        try {
            // GLFW allows windows to be created only on the main thread, so this cannot move to
            // the thumbnail thread. One pixel is enough because the drawing goes to an offscreen
            // buffer.
            p.window = gl::GLFWWindow::create("vl::ui::ThumbnailGenerator", math::Size2<int>(1, 1),
                                              context, 0);
        } catch (const std::exception& e) {
            // Media information and waveforms need no window; thumbnails come back null.
            context->log("vl::ui::ThumbnailGenerator", e.what(), log::Type::Error);
        }
    }
    p.info.start([this] { _infoRun(); });
    // Set before the thread starts, so the thread is sure to see it. It is cleared only after the
    // wait below, when the thread no longer uses it; the strong reference is therefore dropped on
    // the requesting thread.
    p.startContext = context;
    auto renderReady = p.renderReady.get_future();
    p.thumbnail.start([this] { _thumbnailRun(); });
    renderReady.wait();
    p.startContext.reset();
    p.waveform.start([this] { _waveformRun(); });
}

// Puts the workers in the state of ended ones without any thread: isFinished() becomes true and
// every push is answered with the empty value. Both callers hold startMutex and have set started.
void ThumbnailGenerator::_stopUnstarted() {
    auto& p = *_p;
    for (auto* finished : {&p.info.finished, &p.thumbnail.finished, &p.waveform.finished}) {
        *finished = true;
    }
    p.info.setStopped();
    p.thumbnail.setStopped();
    p.waveform.setStopped();
}

ThumbnailGenerator::~ThumbnailGenerator() {
    auto& p = *_p;
    // The threads use the members of Private through this object, so all three must have ended
    // before the members are destroyed. Must not run on one of the workers, as a thread cannot
    // join itself.
    p.info.join();
    p.thumbnail.join();
    p.waveform.join();
}

std::shared_ptr<ThumbnailGenerator>
ThumbnailGenerator::create(const std::shared_ptr<ThumbnailCache>& cache,
                           const std::shared_ptr<system::Context>& context,
                           const std::shared_ptr<gl::GLFWWindow>& window) {
    auto out = std::shared_ptr<ThumbnailGenerator>(new ThumbnailGenerator);
    out->_init(cache, context, window);
    return out;
}

InfoRequest ThumbnailGenerator::getInfo(const file::Path& path,
                                        const std::vector<file::MemoryRead>& memoryRead,
                                        const io::Options& options) {
    _start();
    auto record = std::make_shared<Record<io::Info>>();
    record->id = ++_p->requestId;
    record->path = path;
    record->memoryRead = memoryRead;
    record->options = options;
    InfoRequest out;
    out.id = record->id;
    // The future is taken and the fields are filled before the push, because from then on the
    // worker may read and answer the record at any moment without a lock.
    out.future = record->promise.get_future();
    _p->info.push(record);
    return out;
}

InfoRequest ThumbnailGenerator::getInfo(const file::Path& path, const io::Options& options) {
    return getInfo(path, {}, options);
}

ThumbnailRequest ThumbnailGenerator::getThumbnail(const file::Path& path,
                                                  const std::vector<file::MemoryRead>& memoryRead,
                                                  int height, const opentime::RationalTime& time,
                                                  const io::Options& options) {
    _start();
    auto record = std::make_shared<Record<std::shared_ptr<image::Image>>>();
    record->id = ++_p->requestId;
    record->path = path;
    record->memoryRead = memoryRead;
    record->options = options;
    record->height = height;
    record->time = time;
    ThumbnailRequest out;
    out.id = record->id;
    // The request repeats what was asked, so the caller can match the answer with its own state
    // without keeping a separate record.
    out.height = height;
    out.time = time;
    out.future = record->promise.get_future();
    _p->thumbnail.push(record);
    return out;
}

ThumbnailRequest ThumbnailGenerator::getThumbnail(const file::Path& path, int height,
                                                  const opentime::RationalTime& time,
                                                  const io::Options& options) {
    return getThumbnail(path, {}, height, time, options);
}

WaveformRequest ThumbnailGenerator::getWaveform(const file::Path& path,
                                                const std::vector<file::MemoryRead>& memoryRead,
                                                const math::Size2<int>& size,
                                                const opentime::TimeRange& timeRange,
                                                const io::Options& options) {
    _start();
    auto record = std::make_shared<Record<std::shared_ptr<geom::TriangleMesh2>>>();
    record->id = ++_p->requestId;
    record->path = path;
    record->memoryRead = memoryRead;
    record->options = options;
    record->size = size;
    record->timeRange = timeRange;
    WaveformRequest out;
    out.id = record->id;
    out.size = size;
    out.timeRange = timeRange;
    out.future = record->promise.get_future();
    _p->waveform.push(record);
    return out;
}

WaveformRequest ThumbnailGenerator::getWaveform(const file::Path& path,
                                                const math::Size2<int>& size,
                                                const opentime::TimeRange& timeRange,
                                                const io::Options& options) {
    return getWaveform(path, {}, size, timeRange, options);
}

void ThumbnailGenerator::cancelRequests(const std::vector<uint64_t>& ids) {
    _p->info.cancel(ids);
    _p->thumbnail.cancel(ids);
    _p->waveform.cancel(ids);
}

void ThumbnailGenerator::stop() {
    {
        std::unique_lock<std::mutex> lock(_p->startMutex);
        if (!_p->started) {
            // Nothing was ever asked: no thread to end, and none is started later.
            _p->started = true;
            _stopUnstarted();
            return;
        }
    }
    // Only clears the flags and wakes the threads. Each thread answers its remaining queue at the
    // end of its own run method, so isFinished() may stay false for a while.
    _p->info.stop();
    _p->thumbnail.stop();
    _p->waveform.stop();
}

bool ThumbnailGenerator::isFinished() const {
    return _p->info.finished && _p->thumbnail.finished && _p->waveform.finished;
}

void ThumbnailGenerator::_infoRun() {
    auto& p = *_p;
    p.info.serve(
        p.context, p.io,
        [](const Record<io::Info>& record) {
            return ThumbnailCache::getInfoKey(record.path, record.options);
        },
        [&p](const std::string& key, io::Info& value) { return p.cache->getInfo(key, value); },
        [](const Record<io::Info>& record, const std::shared_ptr<io::System>& io, io::Info& value) {
            // The reader lives for this one request, as the result itself is cached. The get()
            // below blocks this worker until the reader has answered, which holds up information
            // requests but not the other two kinds.
            if (auto reader = io->read(record.path, record.memoryRead, record.options)) {
                value = reader->getInfo().get();
            }
            // Information without video or audio is a failed read.
            return !value.video.empty() || value.audio.sampleRate > 0;
        },
        [&p](const Record<io::Info>&, const std::string& key, const io::Info& value, bool good) {
            if (good) {
                p.cache->addInfo(key, value);
            }
        });
    p.info.drain();
}

// The order matters here: the GL context is made current first, then the renderer is made, then
// _start() is released, and only then are requests served. At the end the GL objects go before the
// context is given up.
void ThumbnailGenerator::_thumbnailRun() {
    auto& p = *_p;
    if (p.window) {
        p.window->makeCurrent();
    }
    // The renderer is made while _start() waits and holds the context, so that this thread
    // never owns the context.
    try {
        if (p.startContext && p.window) {
            p.render = timeline_gl::Render::create(p.startContext);
        }
    } catch (const std::exception& e) {
        // Without a renderer every thumbnail comes back null.
        p.startContext->log("vl::ui::ThumbnailGenerator", e.what(), log::Type::Error);
    }
    // Reached with or without a renderer, since _start() is blocked until this call. After it,
    // startContext must not be touched on this thread.
    p.renderReady.set_value();
    typedef Record<std::shared_ptr<image::Image>> ImageRecord;
    p.thumbnail.serve(
        p.context, p.io,
        [](const ImageRecord& record) {
            return ThumbnailCache::getThumbnailKey(record.height, record.path, record.time,
                                                   record.options);
        },
        [&p](const std::string& key, std::shared_ptr<image::Image>& value) {
            return p.cache->getThumbnail(key, value);
        },
        [&p](const ImageRecord& record, const std::shared_ptr<io::System>& io,
             std::shared_ptr<image::Image>& value) {
            value = p.makeThumbnail(record, io);
            return value != nullptr;
        },
        [&p](const ImageRecord& record, const std::string& key,
             const std::shared_ptr<image::Image>& value, bool good) {
            if (good) {
                p.cache->addThumbnail(key, value);
            } else {
                // Forgets the reader also when the request ended with an exception, since serve()
                // reports that as not good.
                dropReader(p.thumbnailIOCache, record.path);
            }
        });
    // Closing the queue first means that requests arriving during the clean-up are answered at
    // once. The buffer and the renderer must go while the context is still current, because their
    // GL objects are deleted through it. Records queued earlier are answered last, by drain().
    p.thumbnail.setStopped();
    p.buffer.reset();
    p.render.reset();
    if (p.window) {
        p.window->doneCurrent();
    }
    p.thumbnail.drain();
}

void ThumbnailGenerator::_waveformRun() {
    auto& p = *_p;
    typedef Record<std::shared_ptr<geom::TriangleMesh2>> MeshRecord;
    p.waveform.serve(
        p.context, p.io,
        [](const MeshRecord& record) {
            return ThumbnailCache::getWaveformKey(record.size, record.path, record.timeRange,
                                                  record.options);
        },
        [&p](const std::string& key, std::shared_ptr<geom::TriangleMesh2>& value) {
            return p.cache->getWaveform(key, value);
        },
        [&p](const MeshRecord& record, const std::shared_ptr<io::System>& io,
             std::shared_ptr<geom::TriangleMesh2>& value) {
            value = p.makeWaveform(record, io);
            return value != nullptr;
        },
        [&p](const MeshRecord& record, const std::string& key,
             const std::shared_ptr<geom::TriangleMesh2>& value, bool good) {
            if (good) {
                p.cache->addWaveform(key, value);
            } else {
                dropReader(p.waveformIOCache, record.path);
            }
        });
    p.waveform.drain();
}

std::shared_ptr<image::Image>
ThumbnailGenerator::Private::makeThumbnail(const Record<std::shared_ptr<image::Image>>& record,
                                           const std::shared_ptr<io::System>& io) {
    std::shared_ptr<image::Image> out;
    if (auto reader =
            getReader(thumbnailIOCache, io, record.path, record.memoryRead, record.options)) {
        const io::Info info = reader->getInfo().get();
        const math::Size2<int> size = thumbnailSize(info, record.height);
        // An invalid time becomes the start of the video. The cache key is built from the time as
        // it was asked, so an invalid time and the explicit first time are stored as two entries.
        const opentime::RationalTime time =
            record.time.is_valid_time() ? record.time : info.videoTime.start_time();
        const io::VideoData videoData = reader->readVideo(time, record.options).get();
        if (videoData.image) {
            out = renderImage(size, videoData.image);
        }
    } else {
        // Tried only when the I/O system gave no reader for the path. The extension is compared in
        // lower case, so ".OTIO" is accepted too.
        const std::string extension = string::toLower(record.path.getExtension());
        if (".otio" == extension || ".otioz" == extension) {
            out = renderTimeline(record.path, record.height, record.options);
        }
    }
    return out;
}

void ThumbnailGenerator::Private::makeBuffer(const math::Size2<int>& size) {
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    // Thumbnails of the same size in a row share one buffer, because each image has been copied
    // out by readPixels() before the next is drawn.
    if (gl::doCreate(buffer, size, options)) {
        buffer = gl::OffscreenBuffer::create(size, options);
    }
}

std::shared_ptr<image::Image>
ThumbnailGenerator::Private::renderImage(const math::Size2<int>& size,
                                         const std::shared_ptr<image::Image>& image) {
    std::shared_ptr<image::Image> out;
    if (render && size.w > 0 && size.h > 0) {
        makeBuffer(size);
        // Stays bound to the end of the block, so that readPixels() reads what was just drawn. The
        // image fills the whole box; its proportions hold because the size was derived from its
        // aspect ratio.
        gl::OffscreenBufferBinding binding(buffer);
        render->begin(size);
        render->drawImage(image, math::Box2<int>(0, 0, size.w, size.h),
                          image::Color4f(1.F, 1.F, 1.F, 1.F));
        render->end();
        out = readPixels(size);
    }
    return out;
}

std::shared_ptr<image::Image>
ThumbnailGenerator::Private::renderTimeline(const file::Path& path, int height,
                                            const io::Options& ioOptions) {
    std::shared_ptr<image::Image> out;
    // Declared before the timeline so that it is destroyed after it: the check for the last
    // context reference then runs when the timeline and its data are gone.
    const ContextLock context(this->context);
    if (!context.get()) {
        return out;
    }
    timeline::Options options;
    options.ioOptions = ioOptions;
    auto timeline = timeline::Timeline::create(path, context.get(), options);
    const io::Info info = timeline->getIOInfo();
    const timeline::VideoData videoData =
        timeline->getVideo(timeline->getTimeRange().start_time()).future.get();
    const math::Size2<int> size = thumbnailSize(info, height);
    if (render && size.w > 0 && size.h > 0) {
        makeBuffer(size);
        gl::OffscreenBufferBinding binding(buffer);
        render->begin(size);
        render->drawVideo({videoData}, {math::Box2<int>(0, 0, size.w, size.h)});
        render->end();
        out = readPixels(size);
    }
    return out;
}

std::shared_ptr<geom::TriangleMesh2> ThumbnailGenerator::Private::makeWaveform(
    const Record<std::shared_ptr<geom::TriangleMesh2>>& record,
    const std::shared_ptr<io::System>& io) {
    std::shared_ptr<geom::TriangleMesh2> out;
    if (auto reader =
            getReader(waveformIOCache, io, record.path, record.memoryRead, record.options)) {
        // Readers count audio ranges in samples: a range given at another rate (or the first
        // second asked for by an invalid range) is converted to the sample rate.
        opentime::TimeRange range =
            isValid(record.timeRange)
                ? record.timeRange
                : opentime::TimeRange(opentime::RationalTime(0, 1), opentime::RationalTime(1, 1));
        const double sampleRate = static_cast<double>(reader->getInfo().get().audio.sampleRate);
        if (sampleRate > 0.0) {
            // For example, a start of 24 and a duration of 48 at rate 24 become 48000 and 96000 at
            // 48000 samples a second. Rounding keeps both whole when the rates do not divide
            // evenly. Without a known sample rate the range is passed on as it is.
            range = opentime::TimeRange(range.start_time().rescaled_to(sampleRate).round(),
                                        range.duration().rescaled_to(sampleRate).round());
        }
        const io::AudioData audioData = reader->readAudio(range, record.options).get();
        if (audioData.audio) {
            const auto& info = audioData.audio->getInfo();
            // Converts to one channel of 32-bit floats, the form waveformMesh() draws. The sample
            // rate is kept, so the audio still spans the same time.
            auto resample = audio::AudioResample::create(
                info, audio::Info(1, audio::DataType::F32, info.sampleRate));
            out = waveformMesh(resample->process(audioData.audio), record.size);
        }
    }
    return out;
}

std::shared_ptr<geom::TriangleMesh2> waveformMesh(const std::shared_ptr<audio::Audio>& audio,
                                                  const math::Size2<int>& size) {
    auto out = std::make_shared<geom::TriangleMesh2>();
    if (!audio || audio->getDataType() != audio::DataType::F32 || size.w < 1) {
        return out;
    }
    const size_t n = audio->getSampleCount();
    if (0 == n) {
        return out;
    }
    const size_t channels = audio->getChannelCount();
    // The cast is valid because other data types were turned away above. Since n is at least 1
    // here, n - 1 below cannot wrap around.
    const float* data = reinterpret_cast<const float*>(audio->getData());
    const int w = size.w;
    const float half = static_cast<float>(size.h / 2);
    for (int x = 0; x < w; ++x) {
        // The samples of the column; a single column covers them all.
        size_t x0 = 0;
        size_t x1 = n - 1;
        if (w > 1) {
            // With 5 columns and 9 samples, column 0 covers samples 0 to 2, column 1 covers 2 to 4
            // and column 3 covers 6 to 8. Neighbours share their border sample, so the drawn shape
            // has no gap between them. The last column starts at the last sample, and the limit of
            // n - 1 keeps its end inside the data.
            x0 = std::min(n - 1, static_cast<size_t>(x / static_cast<double>(w - 1) * (n - 1)));
            x1 = std::min(n - 1,
                          static_cast<size_t>((x + 1) / static_cast<double>(w - 1) * (n - 1)));
        }
        // The two start at the opposite ends of the range, so the first sample between -1 and 1
        // replaces both.
        float hi = -1.F;
        float lo = 1.F;
        for (size_t i = x0; i <= x1 && i < n; ++i) {
            const float v = data[i * channels];
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        // Rows grow downwards, so the lowest sample gives the larger row. With a height of 100,
        // half is 50: a low of -0.5 gives y0 = 75, and a high of 0.25 gives 37.5, cut to y1 = 37.
        // The quad then runs from 37 to 76, the added 1 taking in row 75 itself.
        const int y0 = static_cast<int>(half - lo * half);
        const int y1 = static_cast<int>(half - hi * half);
        if (y0 > y1) {
            const size_t j = out->positions.size();
            const float fx = static_cast<float>(x);
            out->positions.emplace_back(fx, static_cast<float>(y1));
            out->positions.emplace_back(fx + 2.F, static_cast<float>(y1));
            out->positions.emplace_back(fx + 2.F, static_cast<float>(y0 + 1));
            out->positions.emplace_back(fx, static_cast<float>(y0 + 1));
            geom::Triangle2 a;
            // Vertex indices count from 1, while j is the number of positions before this quad.
            // The first quad has j = 0 and uses 1, 2, 3 and 3, 4, 1; the second has j = 4 and uses
            // 5, 6, 7 and 7, 8, 5. The two triangles share the diagonal from the top left to the
            // bottom right corner.
            a.vertices = {geom::Vertex2(j + 1), geom::Vertex2(j + 2), geom::Vertex2(j + 3)};
            geom::Triangle2 b;
            b.vertices = {geom::Vertex2(j + 3), geom::Vertex2(j + 4), geom::Vertex2(j + 1)};
            out->triangles.push_back(a);
            out->triangles.push_back(b);
        }
    }
    return out;
}

} // namespace ui
} // namespace vl
