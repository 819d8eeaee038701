#include "engine/ffmpeg/InputStream.h"

namespace vl {
namespace ffmpeg {

InputStream::InputStream(const std::string& fileName, const std::vector<file::MemoryRead>& memory,
                         const Options& options, AVMediaType type, const std::string& kind,
                         const std::weak_ptr<log::System>& logSystem,
                         int (*getBuffer)(AVCodecContext*, AVFrame*, int), void* owner) {
    logRoute.logSystem = logSystem;
    logRoute.getBuffer = getBuffer;
    logRoute.owner = owner;
    input = std::make_unique<Input>(fileName, memory, options);
    AVFormatContext* context = input->context;
    context->opaque = &logRoute;

    index = findStream(context, type);
    timecode = getTimecodeFromDataStream(context);
    if (index != -1) {
        // The demuxer skips the other streams' packets instead of reading them for nothing:
        // the sound of a 4K ProRes 4444 movie read a second of its pictures (about 43 MB) with
        // each second of sound.
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (static_cast<int>(i) != index) {
                context->streams[i]->discard = AVDISCARD_ALL;
            }
        }
        openDecoder(fileName, context->streams[index], kind, options.threadCount,
                    options.pictureBound, &logRoute, params[index], contexts[index]);
    }
}

} // namespace ffmpeg
} // namespace vl
