#pragma once

#include "engine/core/Audio.h"
#include "engine/core/FileIO.h"
#include "engine/core/Image.h"
#include "engine/core/Path.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vl {
namespace log {
class System;
} // namespace log

namespace io {

class Cache;

//! Reader and writer options: "<plugin>/<name>" keys with text values.
typedef std::map<std::string, std::string> Options;

//! Every entry of both maps; for a key in both, the value of "a" wins.
Options merge(const Options& a, const Options& b);

//! Reads the option's text into "out" as a stream would; without the option "out" is left
//! alone.
template <typename T>
void readOption(const Options& options, const std::string& key, T& out) {
    const auto i = options.find(key);
    if (i != options.end()) {
        std::stringstream ss(i->second);
        ss >> out;
    }
}

//! The error a reader or writer throws: "<file name>: <reason>".
std::runtime_error fileError(const std::string& fileName, const std::string& reason);

//! The kinds of media an extension holds; an int mask combines them.
enum class FileType {
    None = 0,
    Movie = 1,
    Sequence = 2,
    Audio = 4,
};

//! Every kind of media.
constexpr int allFileTypes = 7;

//! Media information.
struct Info {
    std::vector<image::Info> video; //!< one per video layer
    opentime::TimeRange videoTime = time::invalidTimeRange;
    audio::Info audio;
    opentime::TimeRange audioTime = time::invalidTimeRange;
    std::map<std::string, std::string> tags;
};

//! One decoded frame; no image when nothing was decoded.
struct VideoData {
    opentime::RationalTime time = time::invalidTime;
    uint16_t layer = 0;
    std::shared_ptr<image::Image> image;
    //! For a frame of a sequence whose file is not in its folder: the frames around it, this
    //! one among them, whose files are not there either (at the rate of `time`), so that a
    //! caller need not ask for each of them; otherwise the invalid range.
    opentime::TimeRange missing = time::invalidTimeRange;
};

//! Decoded audio starting at a time; no audio when nothing was decoded.
struct AudioData {
    opentime::RationalTime time = time::invalidTime;
    std::shared_ptr<audio::Audio> audio;
};

//! Refuses an image described by a file header before its pixel data is allocated: a width or
//! height below 1 throws "<file>: Invalid image size", and a pixel data byte count above
//! "maxByteCount" (the most pixel data the file's remaining bytes can stand for) throws
//! "<file>: Incomplete file". Every reader calls it before image::Image::create().
void checkImageSize(const image::Info&, uint64_t maxByteCount, const std::string& fileName);

//! The index in the buffer of the picture's row "fromTop" (0 is the top row), by the vertical
//! mirror flag of the layout. Writers of formats that store the top row first walk the
//! buffer with it; those that store the bottom row first pass h - 1 - y.
int getRowFromTop(const image::Info&, int fromTop);

//! The bytes from the position to the end of a file, 0 when the position lies past the end.
uint64_t getBytesLeft(const std::shared_ptr<file::FileIO>&);

//! Base of readers and writers.
class IIO : public std::enable_shared_from_this<IIO> {
protected:
    void _init(const file::Path&, const Options&, const std::shared_ptr<Cache>&,
               const std::weak_ptr<log::System>&);

    IIO();

public:
    virtual ~IIO() = 0;

protected:
    file::Path _path;
    Options _options;
    std::shared_ptr<Cache> _cache;
    std::weak_ptr<log::System> _logSystem;
};

//! A media reader. Requests are answered through futures.
class IRead : public IIO {
protected:
    void _init(const file::Path&, const std::vector<file::MemoryRead>&, const Options&,
               const std::shared_ptr<Cache>&, const std::weak_ptr<log::System>&);

    IRead();

public:
    ~IRead() override;

    virtual std::future<Info> getInfo() = 0;

    //! Returns a future without shared state unless overridden.
    virtual std::future<VideoData> readVideo(const opentime::RationalTime&,
                                             const Options& = Options());

    //! Returns a future without shared state unless overridden.
    virtual std::future<AudioData> readAudio(const opentime::TimeRange&,
                                             const Options& = Options());

    //! Answers every request that has not started yet.
    virtual void cancelRequests() = 0;

    //! Answers the video requests for the time and request options that have not started yet
    //! with empty results (a request being read completes normally); the caller's later
    //! requests are not touched. Does nothing unless overridden.
    virtual void cancelVideo(const opentime::RationalTime&, const Options& = Options());

    //! Starts decoding the first video frame before anyone asks for it, so that the first
    //! request for it, the usual first request of a movie just opened, does not wait for the
    //! decoder. A request that comes first goes ahead of it. Does nothing unless overridden.
    virtual void primeVideo();

protected:
    std::vector<file::MemoryRead> _memory;
};

//! A media writer.
class IWrite : public IIO {
protected:
    void _init(const file::Path&, const Options&, const Info&, const std::weak_ptr<log::System>&);

    IWrite();

public:
    ~IWrite() override;

    virtual void writeVideo(const opentime::RationalTime&, const std::shared_ptr<image::Image>&,
                            const Options& = Options()) = 0;

protected:
    Info _info;
};

//! The factory of one format: its name, its extensions and its readers and writers.
class IPlugin : public std::enable_shared_from_this<IPlugin> {
protected:
    //! Extensions are lower case with the leading dot (".jpg").
    void _init(const std::string& name, const std::map<std::string, FileType>& extensions,
               const std::shared_ptr<Cache>&, const std::weak_ptr<log::System>&);

    IPlugin();

public:
    virtual ~IPlugin() = 0;

    const std::string& getName() const;
    const std::shared_ptr<Cache>& getCache() const;

    //! The extensions whose file type shares a bit with the mask.
    std::set<std::string> getExtensions(int types = allFileTypes) const;

    virtual std::shared_ptr<IRead> read(const file::Path&, const Options& = Options()) = 0;
    virtual std::shared_ptr<IRead> read(const file::Path&, const std::vector<file::MemoryRead>&,
                                        const Options& = Options()) = 0;

    //! The image layout this format would write for the wanted one.
    virtual image::Info getWriteInfo(const image::Info&, const Options& = Options()) const = 0;

    //! A writer for the path; throws "<path>: Unsupported video" when the first video layer of
    //! the Info is not exactly a layout that getWriteInfo() gives.
    virtual std::shared_ptr<IWrite> write(const file::Path&, const Info&,
                                          const Options& = Options()) = 0;

protected:
    bool _isWriteCompatible(const image::Info&, const Options&) const;

    //! Throws "<path>: Unsupported video" unless the Info has a video layer that the format
    //! writes as it is.
    void _checkWrite(const file::Path&, const Info&, const Options&) const;

    std::shared_ptr<Cache> _cache;
    std::weak_ptr<log::System> _logSystem;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace io
} // namespace vl
