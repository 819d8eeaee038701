#pragma once

#include "engine/io/IO.h"

#include "engine/core/FileIO.h"
#include "engine/core/Mesh.h"
#include "engine/core/Path.h"
#include "engine/core/Size.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system
namespace image {
class Image;
} // namespace image
namespace gl {
class GLFWWindow;
} // namespace gl
namespace audio {
class Audio;
} // namespace audio

namespace ui {

class ThumbnailCache;

//! A pending media-information request.
struct InfoRequest {
    uint64_t id = 0;
    std::future<io::Info> future;
};

//! A pending thumbnail request.
struct ThumbnailRequest {
    uint64_t id = 0;
    int height = 0;
    opentime::RationalTime time = time::invalidTime;
    std::future<std::shared_ptr<image::Image>> future;
};

//! A pending waveform request.
struct WaveformRequest {
    uint64_t id = 0;
    math::Size2<int> size;
    opentime::TimeRange timeRange = time::invalidTimeRange;
    std::future<std::shared_ptr<geom::TriangleMesh2>> future;
};

//! The toolkit's background media service: media information, thumbnails and audio
//! waveforms, each answered by a worker thread of its own through the shared thumbnail cache.
//!
//! Thumbnails are rendered into an offscreen buffer with the context of a hidden GL window
//! that belongs to this generator alone; the thumbnail thread keeps it current for its whole
//! life. Answers arrive through futures:
//! - a thumbnail is an RGBA_U8 image of the asked height, top row first; a waveform is a
//!   mesh in the pixels of the asked rectangle, x to the right and y down;
//! - what cannot be made arrives as an empty value (a default io::Info, a null image or a
//!   null mesh) and is not cached, so a later request tries again;
//! - a cancelled request's future reports std::future_errc::broken_promise;
//! - requests made after the generator stopped get the empty value at once.
//! Requests are made from one thread at a time (the UI thread).
class ThumbnailGenerator : public std::enable_shared_from_this<ThumbnailGenerator> {
protected:
    void _init(const std::shared_ptr<ThumbnailCache>&, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<gl::GLFWWindow>&);

    ThumbnailGenerator();

public:
    //! Stops and joins the threads; every request still queued gets the empty value.
    ~ThumbnailGenerator();

    ThumbnailGenerator(const ThumbnailGenerator&) = delete;
    ThumbnailGenerator& operator=(const ThumbnailGenerator&) = delete;

    //! Without a window the generator makes its own hidden one; a window that is given must
    //! be used by nothing else while the generator lives. The window and the threads are made
    //! at the first request, on the requesting thread; when no window can be made, the error
    //! is logged and thumbnails come back null while information and waveforms are served.
    static std::shared_ptr<ThumbnailGenerator>
    create(const std::shared_ptr<ThumbnailCache>&, const std::shared_ptr<system::Context>&,
           const std::shared_ptr<gl::GLFWWindow>& = nullptr);

    InfoRequest getInfo(const file::Path&, const std::vector<file::MemoryRead>&,
                        const io::Options& = io::Options());
    InfoRequest getInfo(const file::Path&, const io::Options& = io::Options());

    //! An invalid time asks for the first frame of the media.
    ThumbnailRequest getThumbnail(const file::Path&, const std::vector<file::MemoryRead>&,
                                  int height, const opentime::RationalTime& = time::invalidTime,
                                  const io::Options& = io::Options());
    ThumbnailRequest getThumbnail(const file::Path&, int height,
                                  const opentime::RationalTime& = time::invalidTime,
                                  const io::Options& = io::Options());

    //! An invalid range asks for the first second of the media.
    WaveformRequest getWaveform(const file::Path&, const std::vector<file::MemoryRead>&,
                                const math::Size2<int>&,
                                const opentime::TimeRange& = time::invalidTimeRange,
                                const io::Options& = io::Options());
    WaveformRequest getWaveform(const file::Path&, const math::Size2<int>&,
                                const opentime::TimeRange& = time::invalidTimeRange,
                                const io::Options& = io::Options());

    //! Drops the queued requests with these ids; their futures report a broken promise. A
    //! request a thread has taken already is answered normally.
    void cancelRequests(const std::vector<uint64_t>&);

    //! Asks the threads to end without waiting for them: requests still queued get the empty
    //! value and later requests get it at once. The work in hand is finished first.
    void stop();

    //! Whether every thread has ended, so that destroying the generator does not wait.
    bool isFinished() const;

    struct Private;

private:
    void _start();
    void _stopUnstarted();
    void _infoRun();
    void _thumbnailRun();
    void _waveformRun();

    std::unique_ptr<Private> _p;
};

//! The waveform of mono 32-bit float audio drawn into a rectangle of the size: for each pixel
//! column a quad two pixels wide from the lowest to the highest sample of its part of the
//! audio, row H / 2 being the zero line and positive samples above it. Empty (not null) for
//! other audio, no samples or a width below 1.
std::shared_ptr<geom::TriangleMesh2> waveformMesh(const std::shared_ptr<audio::Audio>&,
                                                  const math::Size2<int>&);

} // namespace ui
} // namespace vl
