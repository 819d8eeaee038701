#pragma once

#include "engine/io/SequenceIO.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace io {

template <typename Format>
class FormatRead;
template <typename Format>
class FormatWrite;

//! What the image-sequence formats share: their reader, writer and plugin classes differ only in
//! the format's own part, a `Format` type of static functions that these classes call with
//! themselves at hand (they are friends of it, so it reaches their protected state). Its
//! functions are declared with the types below:
//! - `name` and `extensions()`: the plugin's name and its extensions;
//! - `static FormatInfo<Format> info;` and `static FormatReadVideo<Format> readVideo;`: the
//!   information and the picture of one file;
//! - `static FormatWriteVideo<Format> writeVideo;`: one file written;
//! - `static FormatWriteInfo writeInfo;`: the layout the format writes for an image;
//! - optionally `created()`: what the format's library needs once a plugin is made.
template <typename Format>
using FormatInfo = Info(FormatRead<Format>&, const std::string& fileName, const file::MemoryRead*);
template <typename Format>
using FormatReadVideo = VideoData(FormatRead<Format>&, const std::string& fileName,
                                  const file::MemoryRead*, const opentime::RationalTime&,
                                  const Options&);
template <typename Format>
using FormatWriteVideo = void(FormatWrite<Format>&, const std::string& fileName,
                              const opentime::RationalTime&, const std::shared_ptr<image::Image>&,
                              const Options&);
using FormatWriteInfo = image::Info(const image::Info&, const Options&);

//! The reader of an image-sequence format.
template <typename Format>
class FormatRead : public ISequenceRead {
    friend Format;

protected:
    FormatRead() = default;

public:
    ~FormatRead() override { _finish(); }

    static std::shared_ptr<FormatRead> create(const file::Path& path, const Options& options,
                                              const std::shared_ptr<Cache>& cache,
                                              const std::weak_ptr<log::System>& logSystem) {
        return create(path, {}, options, cache, logSystem);
    }
    static std::shared_ptr<FormatRead> create(const file::Path& path,
                                              const std::vector<file::MemoryRead>& memory,
                                              const Options& options,
                                              const std::shared_ptr<Cache>& cache,
                                              const std::weak_ptr<log::System>& logSystem) {
        auto out = std::shared_ptr<FormatRead>(new FormatRead);
        out->_init(path, memory, options, cache, logSystem);
        return out;
    }

protected:
    Info _getInfo(const std::string& fileName, const file::MemoryRead* memory) override {
        return Format::info(*this, fileName, memory);
    }
    VideoData _readVideo(const std::string& fileName, const file::MemoryRead* memory,
                         const opentime::RationalTime& time, const Options& options) override {
        return Format::readVideo(*this, fileName, memory, time, options);
    }
};

//! The writer of an image-sequence format (see `FormatRead`).
template <typename Format>
class FormatWrite : public ISequenceWrite {
    friend Format;

protected:
    FormatWrite() = default;

public:
    static std::shared_ptr<FormatWrite> create(const file::Path& path, const Info& info,
                                               const Options& options,
                                               const std::weak_ptr<log::System>& logSystem) {
        auto out = std::shared_ptr<FormatWrite>(new FormatWrite);
        out->_init(path, info, options, logSystem);
        return out;
    }

protected:
    void _writeVideo(const std::string& fileName, const opentime::RationalTime& time,
                     const std::shared_ptr<image::Image>& image, const Options& options) override {
        Format::writeVideo(*this, fileName, time, image, options);
    }
};

//! The plugin of an image-sequence format (see `FormatRead`).
template <typename Format>
class FormatPlugin : public SequencePlugin<FormatRead<Format>, FormatWrite<Format>> {
protected:
    FormatPlugin() = default;

public:
    static std::shared_ptr<FormatPlugin> create(const std::shared_ptr<Cache>& cache,
                                                const std::weak_ptr<log::System>& logSystem) {
        auto out = std::shared_ptr<FormatPlugin>(new FormatPlugin);
        out->_init(Format::name, Format::extensions(), cache, logSystem);
        if constexpr (requires { Format::created(); }) {
            Format::created();
        }
        return out;
    }

    image::Info getWriteInfo(const image::Info& info,
                             const Options& options = Options()) const override {
        return Format::writeInfo(info, options);
    }
};

//! The extensions of a format whose files are all frames of a sequence.
inline std::map<std::string, FileType> sequenceExtensions(const std::vector<std::string>& names) {
    std::map<std::string, FileType> out;
    for (const auto& name : names) {
        out[name] = FileType::Sequence;
    }
    return out;
}

//! The layout of a format that writes an image's own pixel type when it is one of `written`
//! (else none), top row first.
inline image::Info topDownWriteInfo(const image::Info& info,
                                    std::initializer_list<image::PixelType> written) {
    image::Info out;
    out.size = info.size;
    if (std::find(written.begin(), written.end(), info.pixelType) != written.end()) {
        out.pixelType = info.pixelType;
    }
    out.layout.mirror.y = true;
    return out;
}

} // namespace io
} // namespace vl
