/*
 * Turns each timed image of a sequence into a file of its own: the time picks the frame's path,
 * and _writeVideo() gets it with the image and merged options.
 */
#include "engine/io/SequenceIO.h"

#include "engine/io/SequenceIOPrivate.h"

namespace vl {
namespace io {

ISequenceWrite::ISequenceWrite() {}

ISequenceWrite::~ISequenceWrite() {}

void ISequenceWrite::_init(const file::Path& path, const Info& info, const Options& options,
                           const std::weak_ptr<log::System>& logSystem) {
    IWrite::_init(path, options, info, logSystem);
}

void ISequenceWrite::writeVideo(const opentime::RationalTime& time,
                                const std::shared_ptr<image::Image>& image,
                                const Options& options) {
    const Options merged = merge(options, _options);
    // A time of value 12 gives the path of frame 12; the rate plays no part.
    const int frame = toFrame<int32_t>(time.value());
    _writeVideo(_path.get(frame, file::PathType::Full), time, image, merged);
}

} // namespace io
} // namespace vl
