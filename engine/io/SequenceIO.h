#pragma once

#include "engine/io/IO.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace io {

//! Opens a frame for reading: the block when "memory" is given, otherwise the file mapped into
//! memory.
std::shared_ptr<file::FileIO> openFrame(const std::string& fileName,
                                        const file::MemoryRead* memory);

//! Base of the readers of media stored one image file per frame.
//!
//! A request thread of its own serves the futures: it calls _getInfo() once, answers frames
//! from the cache, and decodes up to "SequenceIO/ThreadCount" (default 16) frames at once,
//! each on a task of its own calling _readVideo(). "SequenceIO/DefaultSpeed" (default 24) is
//! the frame rate of the sequence. A frame that cannot be read is answered with an empty
//! VideoData, its error is logged once for its file, and the empty frame is cached like any
//! other, so it is not decoded again until the cache lets it go. Over in-memory blocks, a
//! frame outside the blocks is answered empty; the file system is never used.
//!
//! A derived reader finishes its own set-up before it calls _init() (which starts the thread)
//! and calls _finish() first in its destructor.
class ISequenceRead : public IRead {
protected:
    void _init(const file::Path&, const std::vector<file::MemoryRead>&, const Options&,
               const std::shared_ptr<Cache>&, const std::weak_ptr<log::System>&);

    ISequenceRead();

public:
    ~ISequenceRead() override;

    std::future<Info> getInfo() override;
    std::future<VideoData> readVideo(const opentime::RationalTime&,
                                     const Options& = Options()) override;
    void cancelRequests() override;
    void cancelVideo(const opentime::RationalTime&, const Options& = Options()) override;

protected:
    //! The media information; called once on the request thread before any _readVideo().
    //! "memory" is the first in-memory block or null.
    virtual Info _getInfo(const std::string& fileName, const file::MemoryRead* memory) = 0;

    //! Decodes one frame: the block when "memory" is given (the name then serves messages
    //! only), otherwise the file. Called from several threads at once.
    virtual VideoData _readVideo(const std::string& fileName, const file::MemoryRead* memory,
                                 const opentime::RationalTime&, const Options&) = 0;

    //! Stops the request thread and joins it, after answering every request.
    void _finish();

    //! The frames from the start frame to the end frame at the given speed.
    opentime::TimeRange _getVideoTime(float speed) const;

    //! A frame at the time with an image of the first video layer's information and the tags.
    static VideoData _createVideoData(const opentime::RationalTime&, const Info&);

    int64_t _startFrame = 0;
    int64_t _endFrame = 0;
    float _defaultSpeed = 24.F;

private:
    void _run();
    //! Logs an error about the file (the name given, and as it is opened) under the reader's
    //! prefix, naming the file once.
    void _logError(const std::string& name, const std::string& fileName, const std::string&);
    void _thread();
    void _finishRequests();
    void _cancelRequests();

    struct Private;
    std::unique_ptr<Private> _p;
};

//! Base of the writers of media stored one image file per frame: each writeVideo() call
//! writes the file of the time's frame on the caller's thread.
class ISequenceWrite : public IWrite {
protected:
    void _init(const file::Path&, const Info&, const Options&, const std::weak_ptr<log::System>&);

    ISequenceWrite();

public:
    ~ISequenceWrite() override;

    void writeVideo(const opentime::RationalTime&, const std::shared_ptr<image::Image>&,
                    const Options& = Options()) override;

protected:
    virtual void _writeVideo(const std::string& fileName, const opentime::RationalTime&,
                             const std::shared_ptr<image::Image>&, const Options&) = 0;
};

//! The plugin of an image-sequence format: reads and writes go to the format's reader and
//! writer classes (`R::create` and `W::create`); the format gives its name, its extensions and
//! the layouts it writes.
template <typename R, typename W>
class SequencePlugin : public IPlugin {
public:
    std::shared_ptr<IRead> read(const file::Path& path,
                                const Options& options = Options()) override {
        return R::create(path, options, _cache, _logSystem);
    }

    std::shared_ptr<IRead> read(const file::Path& path, const std::vector<file::MemoryRead>& memory,
                                const Options& options = Options()) override {
        return R::create(path, memory, options, _cache, _logSystem);
    }

    std::shared_ptr<IWrite> write(const file::Path& path, const Info& info,
                                  const Options& options = Options()) override {
        _checkWrite(path, info, options);
        return W::create(path, info, options, _logSystem);
    }
};

} // namespace io
} // namespace vl
