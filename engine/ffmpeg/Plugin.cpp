/*
 * Connects FFmpeg to the I/O system: a factory placed in the FFmpeg slot builds a plugin, whose
 * setup names the file extensions it handles and redirects the library's messages into the log
 * system. The plugin then hands out readers and writers, passing them its log system and, for
 * readers, its cache. The log callback belongs to the whole process, not to one plugin, so it is
 * static and looks up its destination for each message.
 */
#include "engine/ffmpeg/Plugin.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/ffmpeg/Read.h"
#include "engine/ffmpeg/Util.h"
#include "engine/ffmpeg/Write.h"
#include "engine/io/System.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <array>
#include <cstdio>
#include <stdexcept>

namespace vl {
namespace ffmpeg {

Plugin::Plugin() = default;

Plugin::~Plugin() = default;

void Plugin::_init(const std::shared_ptr<io::Cache>& cache,
                   const std::weak_ptr<log::System>& logSystem) {
    const std::map<std::string, io::FileType> extensions = {
        {".mov", io::FileType::Movie},  {".m4v", io::FileType::Movie},
        {".mp4", io::FileType::Movie},  {".y4m", io::FileType::Movie},
        {".mxf", io::FileType::Movie},  {".wmv", io::FileType::Movie},
        {".avi", io::FileType::Movie},  {".vp9", io::FileType::Movie},
        {".mkv", io::FileType::Movie},  {".dv", io::FileType::Movie},
        {".divx", io::FileType::Movie}, {".webm", io::FileType::Movie},
        {".wav", io::FileType::Audio},  {".mp3", io::FileType::Audio},
        {".aiff", io::FileType::Audio}};
    IPlugin::_init("FFmpeg", extensions, cache, logSystem);
    // Set before the callback is installed, so a message that belongs to no reader already has a
    // destination.
    setFallbackLogSystem(logSystem);
    av_log_set_level(AV_LOG_VERBOSE);
    av_log_set_callback(_logCallback);
    limitAllocations();

    std::vector<std::string> names;
    // FFmpeg keeps its position in this pointer; null starts at the first codec. Encoders and
    // decoders are both listed, so a name can appear twice.
    void* opaque = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&opaque)) {
        names.push_back(codec->name);
    }
    if (auto log = logSystem.lock()) {
        log->print("vl::io::ffmpeg::Plugin",
                   string::Format("Codecs: {0}").arg(string::join(names, ", ")));
    }
}

std::shared_ptr<Plugin> Plugin::create(const std::shared_ptr<io::Cache>& cache,
                                       const std::weak_ptr<log::System>& logSystem) {
    // The constructor is protected, which rules out std::make_shared.
    auto out = std::shared_ptr<Plugin>(new Plugin);
    out->_init(cache, logSystem);
    return out;
}

// The file is opened on the reader's own thread. If that fails, the error is logged there and
// waiting requests get empty values.
std::shared_ptr<io::IRead> Plugin::read(const file::Path& path, const io::Options& options) {
    return Read::create(path, options, _cache, _logSystem);
}

std::shared_ptr<io::IRead> Plugin::read(const file::Path& path,
                                        const std::vector<file::MemoryRead>& memory,
                                        const io::Options& options) {
    return Read::create(path, memory, options, _cache, _logSystem);
}

// Carries over size and pixel type only. RGB_U16 comes back as RGB_U16, while a type outside the
// list leaves the default of image::Info.
image::Info Plugin::getWriteInfo(const image::Info& info, const io::Options&) const {
    image::Info out;
    out.size = info.size;
    switch (info.pixelType) {
        case image::PixelType::L_U8:
        case image::PixelType::L_U16:
        case image::PixelType::RGB_U8:
        case image::PixelType::RGB_U16:
        case image::PixelType::RGBA_U8:
        case image::PixelType::RGBA_U16:
            out.pixelType = info.pixelType;
            break;
        default:
            break;
    }
    return out;
}

std::shared_ptr<io::IWrite> Plugin::write(const file::Path& path, const io::Info& info,
                                          const io::Options& options) {
    // The empty test must come first, as it guards video[0].
    if (info.video.empty() || !_isWriteCompatible(info.video[0], options)) {
        throw std::runtime_error(
            string::Format("{0}: {1}").arg(path.get()).arg("Unsupported video"));
    }
    return Write::create(path, info, options, _logSystem);
}

void Plugin::_logCallback(void* avClassContext, int level, const char* format, va_list args) {
    // FFmpeg passes a custom callback messages of every level, so verbose and debug output is
    // dropped here, before any lookup or formatting.
    switch (level) {
        case AV_LOG_PANIC:
        case AV_LOG_FATAL:
        case AV_LOG_ERROR:
        case AV_LOG_WARNING:
        case AV_LOG_INFO:
            break;
        default:
            return;
    }
    auto logSystem = findLogSystem(avClassContext);
    if (!logSystem) {
        return;
    }
    // Longer messages are cut to 4095 characters plus the terminator.
    std::array<char, 4096> buf = {};
    std::vsnprintf(buf.data(), buf.size(), format, args);
    logSystem->print("vl::io::ffmpeg::Plugin",
                     string::removeTrailingNewlines(std::string(buf.data())));
}

void registerPlugin() {
    // The lambda captures nothing, so this can run during static initialization, before any
    // context exists.
    io::setPluginFactory(
        io::PluginSlot::FFmpeg,
        [](const std::shared_ptr<io::Cache>& cache, const std::weak_ptr<log::System>& logSystem)
            -> std::shared_ptr<io::IPlugin> { return Plugin::create(cache, logSystem); });
}

void init(const std::shared_ptr<system::Context>& context) {
    registerPlugin();
    io::init(context);
}

} // namespace ffmpeg
} // namespace vl
