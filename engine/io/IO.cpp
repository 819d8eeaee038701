/*
 * Holds the common ground of readers, writers and plugins, along with checks on image sizes and
 * file lengths. Readers and writers both initialise through IIO::_init, which settles whether they
 * have a shared cache. The read methods here are empty defaults that deliver no data. Before
 * writing, _checkWrite compares the image's description with the one getWriteInfo returns and
 * throws when they differ.
 */
#include "engine/io/IO.h"

#include "engine/core/Format.h"
#include "engine/io/Cache.h"

#include <stdexcept>

namespace vl {
namespace io {

Options merge(const Options& a, const Options& b) {
    // Starting from b lets the entries of a win: {x:1} merged with {x:2, y:3} gives {x:1, y:3}.
    Options out = b;
    for (const auto& i : a) {
        out[i.first] = i.second;
    }
    return out;
}

void checkImageSize(const image::Info& info, uint64_t maxByteCount, const std::string& fileName) {
    // Tested first, so that the byte count below is computed from positive dimensions only. More
    // bytes than needed are accepted.
    if (info.size.w < 1 || info.size.h < 1) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Invalid image size"));
    }
    if (image::getDataByteCount(info) > maxByteCount) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Incomplete file"));
    }
}

int getRowFromTop(const image::Info& info, int fromTop) {
    // With a height of 10, the top row is row 0 when mirrored in y and row 9 otherwise.
    return info.layout.mirror.y ? fromTop : info.size.h - 1 - fromTop;
}

uint64_t getBytesLeft(const std::shared_ptr<file::FileIO>& io) {
    const uint64_t size = io->getSize();
    const uint64_t pos = io->getPos();
    // A position at or past the end gives 0, as the unsigned difference would wrap around.
    return pos < size ? size - pos : 0;
}

std::runtime_error fileError(const std::string& fileName, const std::string& reason) {
    return std::runtime_error(string::KeyFormat("{0}: {1}").arg(fileName).arg(reason));
}

IIO::IIO() {}

IIO::~IIO() {}

void IIO::_init(const file::Path& path, const Options& options, const std::shared_ptr<Cache>& cache,
                const std::weak_ptr<log::System>& logSystem) {
    _path = path;
    _options = options;
    // "IO/Cache" "0" keeps the reader's frames and audio out of the shared cache (media opened
    // for one frame, such as a thumbnail).
    const auto cacheOption = options.find("IO/Cache");
    // Only the exact text "0" turns the cache off. The pointer is then null, so users of _cache
    // must test it first.
    _cache = cacheOption != options.end() && "0" == cacheOption->second ? nullptr : cache;
    _logSystem = logSystem;
}

IRead::IRead() {}

IRead::~IRead() {}

void IRead::_init(const file::Path& path, const std::vector<file::MemoryRead>& memory,
                  const Options& options, const std::shared_ptr<Cache>& cache,
                  const std::weak_ptr<log::System>& logSystem) {
    IIO::_init(path, options, cache, logSystem);
    _memory = memory;
}

std::future<VideoData> IRead::readVideo(const opentime::RationalTime&, const Options&) {
    // A default-constructed future has no shared state: valid() is false, and callers must check
    // that before waiting on it or taking its result.
    return std::future<VideoData>();
}

std::future<AudioData> IRead::readAudio(const opentime::TimeRange&, const Options&) {
    return std::future<AudioData>();
}

void IRead::cancelVideo(const opentime::RationalTime&, const Options&) {}

void IRead::primeVideo() {}

IWrite::IWrite() {}

IWrite::~IWrite() {}

void IWrite::_init(const file::Path& path, const Options& options, const Info& info,
                   const std::weak_ptr<log::System>& logSystem) {
    // A writer gets no cache, whatever its options say.
    IIO::_init(path, options, nullptr, logSystem);
    _info = info;
}

struct IPlugin::Private {
    std::string name;
    std::map<std::string, FileType> extensions;
};

IPlugin::IPlugin()
    : _p(new Private) {}

IPlugin::~IPlugin() {}

void IPlugin::_init(const std::string& name, const std::map<std::string, FileType>& extensions,
                    const std::shared_ptr<Cache>& cache,
                    const std::weak_ptr<log::System>& logSystem) {
    _cache = cache;
    _logSystem = logSystem;
    _p->name = name;
    _p->extensions = extensions;
}

const std::string& IPlugin::getName() const {
    return _p->name;
}

const std::shared_ptr<Cache>& IPlugin::getCache() const {
    return _cache;
}

std::set<std::string> IPlugin::getExtensions(int types) const {
    std::set<std::string> out;
    for (const auto& i : _p->extensions) {
        // File types are tested as bits, so types may combine several of them, and 0 matches
        // nothing.
        if (static_cast<int>(i.second) & types) {
            out.insert(i.first);
        }
    }
    return out;
}

bool IPlugin::_isWriteCompatible(const image::Info& info, const Options& options) const {
    // Tested before the comparison, since a plugin that answers an unsupported image with an empty
    // description would otherwise match an image that has no pixel type.
    if (image::PixelType::None == info.pixelType) {
        return false;
    }
    // The image has to be in the plugin's form already; nothing is converted here.
    return getWriteInfo(info, options) == info;
}

void IPlugin::_checkWrite(const file::Path& path, const Info& info, const Options& options) const {
    // The empty test must come first because the second one reads element 0. Further video layers
    // are not checked.
    if (info.video.empty() || !_isWriteCompatible(info.video[0], options)) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(path.get()).arg("Unsupported video"));
    }
}

} // namespace io
} // namespace vl
