// The player's state report.
#include "engine/timeline/PlayerPrivate.h"

#include "engine/io/Redact.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"

#include <cmath>

namespace vl {
namespace timeline {

namespace {

// Shared by the position bar and both cache bars, so that a column stands for the same time in all
// three and the rows can be read against each other in the log.
constexpr size_t barWidth = 80;

//! The character of a bar at which a time lies within the time range.
size_t barIndex(const opentime::RationalTime& time, const opentime::TimeRange& timeRange) {
    // Both times are rescaled to the duration's rate before subtracting, so times with different
    // rates can be compared. With a range starting at 0 and lasting 100 frames, frame 50 gives
    // 0.5, and 0.5 * 79 = 39.5 is cut to column 39.
    const double rate = timeRange.duration().rate();
    const double duration = timeRange.duration().value();
    const double position =
        duration > 0.0
            ? (time.value_rescaled_to(rate) - timeRange.start_time().value_rescaled_to(rate)) /
                  duration
            : 0.0;
    // Written as a negated test so that NaN also ends up in column 0; a plain "position < 0.0"
    // would let it through to the cast below, which is undefined for NaN.
    if (!(position >= 0.0)) {
        return 0;
    }
    // Clamping here keeps the result within 0 to 79, which lets callers index a bar without a
    // check of their own.
    if (position > 1.0) {
        return barWidth - 1;
    }
    return static_cast<size_t>(position * static_cast<double>(barWidth - 1));
}

// Overlapping ranges simply write the same character again.
std::string rangesBar(const std::vector<opentime::TimeRange>& ranges,
                      const opentime::TimeRange& timeRange, char c) {
    std::string out(barWidth, '.');
    for (const auto& range : ranges) {
        const size_t first = barIndex(range.start_time(), timeRange);
        // The inclusive end makes a one-frame range start and end in the same column, so it still
        // shows as one mark. In a 100-frame range from 0, cached frames 0 to 23 fill columns 0 to
        // 18.
        const size_t last = barIndex(range.end_time_inclusive(), timeRange);
        for (size_t i = first; i <= last && i < barWidth; ++i) {
            out[i] = c;
        }
    }
    return out;
}

} // namespace

// Takes copies of the mutex-guarded state, then builds the text from them. The containers in
// thread are read without a lock, so this must not run while another thread is changing them.
void Player::Private::log(const std::shared_ptr<system::Context>& context) {
    const std::string prefix = string::Format("vl::timeline::Player {0}").arg(this);

    opentime::RationalTime currentTime = time::invalidTime;
    opentime::TimeRange inOutRange = time::invalidTimeRange;
    io::Options ioOptions;
    PlayerCacheOptions cacheOptions;
    std::vector<opentime::TimeRange> videoFrames;
    std::vector<opentime::TimeRange> audioFrames;
    {
        // Held just for the copies; drawing bars and logging happen after release. The scope also
        // ends before audioMutex is taken, so the two locks are never nested here and need no
        // fixed order.
        std::unique_lock<std::mutex> lock(mutex.mutex);
        currentTime = mutex.currentTime;
        inOutRange = mutex.inOutRange;
        ioOptions = mutex.ioOptions;
        cacheOptions = mutex.cacheOptions;
        videoFrames = mutex.cacheInfo.videoFrames;
        audioFrames = mutex.cacheInfo.audioFrames;
    }
    size_t audioDataCacheSize = 0;
    {
        std::unique_lock<std::mutex> lock(audioMutex.mutex);
        // The size is enough for the report, so the cached audio itself is not copied.
        audioDataCacheSize = audioMutex.audioDataCache.size();
    }

    std::string currentTimeBar(barWidth, '.');
    currentTimeBar[barIndex(currentTime, timeRange)] = 'T';

    // Decryption keys and the like never reach the log.
    std::vector<std::string> options;
    for (const auto& i : io::redactOptions(ioOptions)) {
        options.push_back(i.first + ":" + i.second);
    }

    // The values are put in without scanning them again: a path may hold "{1}".
    context->log(prefix,
                 string::KeyFormat("\n"
                                   "    Path: {0}\n"
                                   "    Current time: {1}\n"
                                   "    In/out range: {2}\n"
                                   "    I/O options: {3}\n"
                                   "    Cache: {4} read ahead, {5} read behind\n"
                                   "    Video: {6} requests, {7} cached\n"
                                   "    Audio: {8} requests, {9} cached\n"
                                   "    {10}\n"
                                   "    {11}\n"
                                   "    {12}\n"
                                   "    (T=current time, V=cached video, A=cached audio)")
                     .arg(timeline->getPath().get())
                     .arg(currentTime)
                     .arg(inOutRange)
                     .arg(string::join(options, ", "))
                     .arg(cacheOptions.readAhead)
                     .arg(cacheOptions.readBehind)
                     .arg(thread.videoDataRequests.size())
                     .arg(thread.videoDataCache.size())
                     .arg(thread.audioDataRequests.size())
                     .arg(audioDataCacheSize)
                     .arg(currentTimeBar)
                     .arg(rangesBar(videoFrames, timeRange, 'V'))
                     .arg(rangesBar(audioFrames, timeRange, 'A')),
                 log::Type::Message);
}

} // namespace timeline
} // namespace vl
