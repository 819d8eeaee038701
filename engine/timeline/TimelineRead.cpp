/*
 * Turns requests for a video frame or for one second of audio into reads of the clips' media, and
 * gathers the answers into layers. The tracks are laid out first, since starting a request
 * searches those layouts; it leaves futures in the request, and finishing the request takes them
 * in the same order. Readers are shared through a cache keyed by file and decoding options, and
 * are closed again once idle. The media information learnt from the first readable clip gives the
 * fallback frame size and the format of silence. The cache, layouts and logged errors are used
 * here without taking the mutex, so they rely on one thread at a time using them.
 */
#include "engine/timeline/TimelinePrivate.h"

#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/Util.h"

#include "engine/core/Context.h"
#include "engine/core/FileInfo.h"
#include "engine/core/Format.h"
#include "engine/io/System.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/otio/Transition.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

namespace {

//! The reader options that change what a reader decodes: readers made with different values
//! must not be shared.
const std::vector<std::string> decodingOptions = {"FFmpeg/EncryptionCkey", "FFmpeg/EncryptionIvec",
                                                  "FFmpeg/YUVToRGBConversion"};

// An option that is not set gives an empty string, so in a key it counts the same as one set to an
// empty value.
std::string getOption(const io::Options& options, const std::string& key) {
    const auto i = options.find(key);
    return i != options.end() ? i->second : std::string();
}

//! The key under which readers are shared: the file and the options that change what is
//! decoded. `file` names the file by its identity (see `Timeline::Private::fileIdentity`).
std::string readerKey(const std::string& file, const file::Path& path, const io::Options& options) {
    // The values are joined in a fixed order, file, number, then the decoding options as listed.
    // An option that changes what is decoded has to be in that list, or two clips that need
    // different decoding would be given one reader.
    string::KeyFormat out("{0};{1};{2};{3};{4}");
    out.arg(file).arg(path.getNumber());
    for (const auto& key : decodingOptions) {
        out.arg(getOption(options, key));
    }
    return out;
}

} // namespace

// Looks the key up in the cache and, on a miss, takes a matching probe or else opens the file
// through the I/O system. The returned `read` is null when the file could not be opened or the
// context is gone, so callers test it before they touch `info`, which is then not set either. With
// the context gone nothing is cached, and a later call tries again.
Timeline::Private::Read Timeline::Private::getRead(const otio::Clip* clip,
                                                   const io::Options& ioOptions) {
    Read out;
    const file::Path path =
        timeline::getPath(clip->media_reference(), this->path.getDirectory(), options.pathOptions);
    const std::string key = readerKey(fileIdentity(path), path, ioOptions);
    if (thread.cache.get(key, out)) {
        // A hit can be the entry of a file that could not be opened. It gets no time of use, so
        // `closeIdleReaders` never considers it.
        if (out.read) {
            thread.readUsed[key] = std::chrono::steady_clock::now();
        }
        return out;
    }
    if (auto c = context.lock()) {
        const auto memoryRead = getMemoryRead(clip->media_reference());
        io::Options readOptions = ioOptions;
        // An image sequence's frames come at the rate its reference gives them, which in a
        // timeline of clips of several rates need not be the timeline's.
        double speed = timeRange.duration().rate();
        // The timeline's rate is the default; a sequence's own rate replaces it only when
        // positive, so a reference with a rate of 0 falls back to the timeline's.
        if (auto sequence =
                dynamic_cast<const otio::ImageSequenceReference*>(clip->media_reference())) {
            if (sequence->rate() > 0.0) {
                speed = sequence->rate();
            }
        }
        readOptions["SequenceIO/DefaultSpeed"] = string::Format("{0}").arg(speed);
        out.read = takeProbe(path, key, memoryRead);
        if (!out.read) {
            if (auto ioSystem = c->getSystem<io::System>()) {
                out.read = ioSystem->read(path, memoryRead, readOptions);
            }
        }
        if (out.read) {
            // A plain future could be read only once. Sharing it lets every copy of this entry
            // wait for the same answer, and later calls get it at once.
            out.info = out.read->getInfo().share();
        }
        thread.cache.add(key, out);
        // A file that cannot be read stays in the cache as it is, never opened again.
        if (out.read) {
            thread.readUsed[key] = std::chrono::steady_clock::now();
        }
    }
    return out;
}

// Works from the times in `readUsed`: entries whose reader has left the cache are forgotten, the
// rest are sorted by age, and the newest `keptIdleReaders` are exempt whatever their age. Of five
// readers, for example, the three oldest are candidates, and only those unused for at least the
// time-out are closed.
void Timeline::Private::closeIdleReaders() {
    if (thread.readUsed.size() <= keptIdleReaders) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> idle;
    for (auto i = thread.readUsed.begin(); i != thread.readUsed.end();) {
        if (!thread.cache.contains(i->first)) {
            // Dropped by the cache's own bound.
            i = thread.readUsed.erase(i);
        } else {
            idle.emplace_back(i->second, i->first);
            ++i;
        }
    }
    // Counted again because the loop may have dropped entries. Without this test the subtraction
    // in the `resize` below would wrap round for fewer than `keptIdleReaders` entries.
    if (idle.size() <= keptIdleReaders) {
        return;
    }
    // Pairs sort by time first, so the oldest come first and cutting the tail spares the readers
    // used last.
    std::sort(idle.begin(), idle.end());
    idle.resize(idle.size() - keptIdleReaders);
    for (const auto& i : idle) {
        if (now - i.first >= options.readerIdleTimeout) {
            // A read in progress keeps its reader until it is answered.
            thread.cache.remove(i.second);
            thread.readUsed.erase(i.second);
        }
    }
}

// The returned reference points into `fileIdentities`. It stays good as names are added, since a
// map does not move its elements, but would dangle if the entry were erased. An identity is kept
// from the first look, so a file replaced on disk later under the same name keeps its old one.
const std::string& Timeline::Private::fileIdentity(const file::Path& path) {
    const std::string name = path.get(-1, file::PathType::Full);
    const auto known = thread.fileIdentities.find(name);
    if (known != thread.fileIdentities.end()) {
        return known->second;
    }
    // One file on disk is named by its device and inode, so its hard and symbolic links share
    // one reader; a frame sequence, a file in a bundle or a file not there keeps its name.
    std::string identity = name;
    if (path.getNumber().empty()) {
        if (const auto file = file::fileIdentity(name)) {
            identity = string::Format("file {0}:{1}").arg(file->device).arg(file->inode);
        }
    }
    return thread.fileIdentities.emplace(name, identity).first->second;
}

// Compares each probe's key, built from the path and options it was opened with, to the key
// wanted, so a probe opened with other decoding options is passed over. A match leaves the list,
// and the caller becomes responsible for putting it in the cache. Media read from memory never
// matches, as a probe was opened from a file; a null result makes `getRead` open the media itself.
std::shared_ptr<io::IRead>
Timeline::Private::takeProbe(const file::Path& path, const std::string& key,
                             const std::vector<file::MemoryRead>& memory) {
    if (probes.empty() || !memory.empty()) {
        return nullptr;
    }
    // Only movie readers: the frame rate a sequence reader is given is known only once the
    // probe has answered.
    auto c = context.lock();
    auto ioSystem = c ? c->getSystem<io::System>() : nullptr;
    if (!ioSystem || ioSystem->getFileType(path.getExtension()) != io::FileType::Movie) {
        return nullptr;
    }
    for (auto i = probes.begin(); i != probes.end(); ++i) {
        if (i->read && readerKey(fileIdentity(i->path), i->path, i->options) == key) {
            auto out = i->read;
            probes.erase(i);
            return out;
        }
    }
    return nullptr;
}

// Walks the composition depth first and stops at the first clip that has a reader, even when that
// media holds no video. Asking for the information waits for the reader to answer, and an error it
// reports passes on to the caller. Returns false, with `ioInfo` untouched, when no clip could be
// opened.
bool Timeline::Private::getVideoInfo(const otio::Composable* composable) {
    if (auto clip = dynamic_cast<const otio::Clip*>(composable)) {
        if (context.lock()) {
            const Read read = getRead(clip, options.ioOptions);
            if (read.read) {
                const io::Info info = read.info.get();
                ioInfo.video = info.video;
                ioInfo.videoTime = info.videoTime;
                for (const auto& tag : info.tags) {
                    ioInfo.tags.insert(tag);
                }
                return true;
            }
        }
    } else if (auto composition = dynamic_cast<const otio::Composition*>(composable)) {
        for (const auto& child : composition->children()) {
            if (getVideoInfo(child)) {
                return true;
            }
        }
    }
    return false;
}

// The same walk as `getVideoInfo`, with the same options, so a clip already opened there is
// normally answered from the cache. Only the audio fields and the tags are written, which leaves
// the video information in place.
bool Timeline::Private::getAudioInfo(const otio::Composable* composable) {
    if (auto clip = dynamic_cast<const otio::Clip*>(composable)) {
        if (context.lock()) {
            const Read read = getRead(clip, options.ioOptions);
            if (read.read) {
                const io::Info info = read.info.get();
                ioInfo.audio = info.audio;
                ioInfo.audioTime = info.audioTime;
                for (const auto& tag : info.tags) {
                    ioInfo.tags.insert(tag);
                }
                return true;
            }
        }
    } else if (auto composition = dynamic_cast<const otio::Composition*>(composable)) {
        for (const auto& child : composition->children()) {
            if (getAudioInfo(child)) {
                return true;
            }
        }
    }
    return false;
}

// Gives a future that is not valid when the clip has no reader; `finishVideo` tests for that and
// leaves the layer without an image. Errors, including one from the media information, are thrown
// to `startVideo`, which logs them.
std::future<io::VideoData> Timeline::Private::readVideo(const otio::Clip* clip,
                                                        const opentime::TimeRange& range,
                                                        const opentime::RationalTime& time,
                                                        const io::Options& requestOptions,
                                                        std::vector<ReaderVideo>* reads) {
    std::future<io::VideoData> out;
    io::Options ioOptions = io::merge(requestOptions, options.ioOptions);
    // The clip's name goes with each request and is not part of the reader's key, so clips that
    // differ only in name still share one reader.
    ioOptions["USD/cameraName"] = clip->name();
    const Read read = getRead(clip, ioOptions);
    if (read.read) {
        // The media's own rate is needed to turn track time into media time, so the first read of
        // a file waits here until its reader has answered; later reads do not wait.
        const io::Info info = read.info.get();
        const auto mediaTime =
            toVideoMediaTime(time, range, clip->trimmed_range(), info.videoTime.duration().rate());
        out = read.read->readVideo(mediaTime, ioOptions);
        if (reads) {
            reads->push_back({read.read, mediaTime, ioOptions});
        }
    }
    return out;
}

// The audio counterpart of `readVideo`: the range is turned into media time at the file's sample
// rate, so it is counted in samples. Without a reader the future is not valid, and `finishAudio`
// then leaves the layer without audio.
std::future<io::AudioData> Timeline::Private::readAudio(const otio::Clip* clip,
                                                        const opentime::TimeRange& range,
                                                        const opentime::TimeRange& timeRange,
                                                        const io::Options& requestOptions) {
    std::future<io::AudioData> out;
    const io::Options ioOptions = io::merge(requestOptions, options.ioOptions);
    const Read read = getRead(clip, ioOptions);
    if (read.read) {
        const io::Info info = read.info.get();
        const auto mediaRange = toAudioMediaTime(timeRange, range, clip->trimmed_range(),
                                                 static_cast<double>(info.audio.sampleRate));
        out = read.read->readAudio(mediaRange, ioOptions);
    }
    return out;
}

// The share of the way from `in` to `out`, not clamped. Callers must pass two different ends and a
// value between them.
float Timeline::Private::transitionValue(double value, double in, double out) {
    return static_cast<float>((value - in) / (out - in));
}

// Builds the second from up to three pieces: silence before the clip, the samples read, and
// silence after them. At 48000 Hz, a clip that starts 0.25 s into the second and gives 24000
// samples gets 12000 silent samples before it and 12000 after.
std::shared_ptr<audio::Audio>
Timeline::Private::padAudioToOneSecond(const std::shared_ptr<audio::Audio>& audio, double seconds,
                                       const opentime::TimeRange& range) {
    const auto& info = audio->getInfo();
    const size_t sampleRate = info.sampleRate;
    const double x = seconds - timeRange.start_time().to_seconds();
    std::list<std::shared_ptr<audio::Audio>> list;
    size_t padding = 0;
    // `range` must be in seconds at a rate of 1, as `startAudio` makes it, because its plain value
    // is compared to a number of seconds. Both are relative to the start of the timeline.
    if (range.start_time().value() > x) {
        padding = static_cast<size_t>(std::llround(
            (range.start_time() - opentime::RationalTime(x, 1.0)).rescaled_to(sampleRate).value()));
        if (padding > 0) {
            list.push_back(audio::Audio::create(info, padding));
            list.back()->zero();
        }
    }
    const size_t count = audio->getSampleCount();
    // A read that fills the second is the second: the reader's own buffer is handed on, not a
    // copy, so the seconds of clips that play the same part of one file (the reader's cache
    // answers each with one buffer) hold its samples once, as their frames share one image.
    if (0 == padding && count == sampleRate) {
        return audio;
    }
    list.push_back(audio);
    if (padding + count < sampleRate) {
        list.push_back(audio::Audio::create(info, sampleRate - padding - count));
        list.back()->zero();
    }
    auto out = audio::Audio::create(info, sampleRate);
    out->zero();
    audio::move(list, out->getData(), sampleRate);
    return out;
}

// Must run again whenever `thread.otioTimeline` is replaced: the layouts hold plain pointers to
// its tracks, and the timeline alone keeps those alive. Children of the stack that are not tracks
// are skipped, so they give no layer.
void Timeline::Private::layOutTracks() {
    thread.layouts.clear();
    if (!thread.otioTimeline || !thread.otioTimeline->tracks()) {
        return;
    }
    for (const auto& child : thread.otioTimeline->tracks()->children()) {
        auto track = dynamic_cast<const otio::Track*>(child.value);
        if (!track) {
            continue;
        }
        TrackLayout layout;
        layout.track = track;
        try {
            layout.ranges = track->trimmed_ranges_of_children();
        } catch (const std::exception& e) {
            logError(e.what());
            // A track whose ranges cannot be worked out keeps its place with no ranges. No item is
            // then found in it, so it gives no layers, and the other tracks still play.
            layout.ranges.assign(track->children().size(), std::nullopt);
        }
        const auto& children = track->children();
        for (size_t i = 0; i < children.size() && i < layout.ranges.size(); ++i) {
            // Transitions are not items and are left out of `items`, yet they keep their index in
            // `ranges`. `startVideo` depends on that to find them beside a clip.
            if (!layout.ranges[i] || !dynamic_cast<const otio::Item*>(children[i].value)) {
                continue;
            }
            if (!layout.items.empty()) {
                const auto& previous = *layout.ranges[layout.items.back()];
                // Gaps between items are fine, overlaps are not. One item out of order or with a
                // negative duration clears the flag for the whole track, because a binary search
                // needs both starts and ends to rise.
                layout.ordered &= layout.ranges[i]->duration().value() >= 0.0 &&
                                  previous.end_time_exclusive() <= layout.ranges[i]->start_time();
            } else {
                layout.ordered &= layout.ranges[i]->duration().value() >= 0.0;
            }
            layout.items.push_back(i);
        }
        thread.layouts.push_back(std::move(layout));
    }
}

// Ranges are half open, so at a cut the later item wins. With items that start at 0, 24 and 48,
// time 30 makes the search stop at the item of 48, and the one before it, starting at 24, is
// tested.
int64_t Timeline::Private::TrackLayout::itemAt(const opentime::RationalTime& time) const {
    const auto holds = [this, &time](size_t index) {
        const auto& range = *ranges[index];
        return range.start_time() <= time && time < range.end_time_exclusive();
    };
    if (!ordered) {
        for (const size_t index : items) {
            if (holds(index)) {
                return static_cast<int64_t>(index);
            }
        }
        return -1;
    }
    // The last item that starts at or before the time is the only one that can hold it.
    const auto i = std::upper_bound(items.begin(), items.end(), time,
                                    [this](const opentime::RationalTime& t, size_t index) {
                                        return t < ranges[index]->start_time();
                                    });
    if (i == items.begin() || !holds(*(i - 1))) {
        return -1;
    }
    return static_cast<int64_t>(*(i - 1));
}

std::pair<size_t, size_t> Timeline::Private::TrackLayout::itemsAround(double seconds,
                                                                      double length) const {
    if (!ordered) {
        return {0, items.size()};
    }
    // A second's margin either side: the callers' own test decides at the edges.
    const double first = seconds - 1.0;
    // For the second at 10 the window is 9 to 12: the first search skips items that end before 9,
    // the second stops at the first item that starts after 12.
    const double last = seconds + length + 1.0;
    const auto begin =
        std::lower_bound(items.begin(), items.end(), first, [this](size_t index, double t) {
            return ranges[index]->end_time_exclusive().to_seconds() < t;
        });
    const auto end = std::upper_bound(begin, items.end(), last, [this](double t, size_t index) {
        return t < ranges[index]->start_time().to_seconds();
    });
    return {static_cast<size_t>(begin - items.begin()), static_cast<size_t>(end - items.begin())};
}

// Finds the item under the time in each video track and starts its read, plus a second read where
// a transition overlaps. A track with an item there adds exactly one layer, even for a gap or a
// failed read, so layers stay in track order. A track with nothing at that time adds none and
// clears `everyTrack`.
void Timeline::Private::startVideo(const std::shared_ptr<VideoRequest>& request) {
    const opentime::RationalTime time = request->time - timeRange.start_time();
    request->everyTrack = true;
    for (const auto& layout : thread.layouts) {
        const otio::Track* track = layout.track;
        if (otio::Track::Kind::video != track->kind()) {
            continue;
        }
        const int64_t found = layout.itemAt(time);
        if (found < 0) {
            request->everyTrack = false;
            continue;
        }
        const size_t index = static_cast<size_t>(found);
        const auto& children = track->children();
        auto item = dynamic_cast<const otio::Item*>(children[index].value);
        // The child `offset` places from the item, with its range; none past either end.
        const auto childAt = [&](int offset)
            -> std::pair<const otio::Composable*, std::optional<opentime::TimeRange>> {
            // Signed arithmetic, so that one place before the first child gives -1 and is caught
            // by the test, instead of wrapping to a huge index.
            const int64_t i = static_cast<int64_t>(index) + offset;
            if (i < 0 || i >= static_cast<int64_t>(children.size())) {
                return {nullptr, std::nullopt};
            }
            return {children[i].value, layout.ranges[i]};
        };
        VideoLayerData videoData;
        try {
            const auto& range = *layout.ranges[index];
            if (auto clip = dynamic_cast<const otio::Clip*>(item)) {
                videoData.image = readVideo(clip, range, time, *request->options, &videoData.reads);
                // A transition on either side rules the clip out even when the time lies outside
                // the overlap, since a run of missing frames could stretch into the frames it
                // blends.
                videoData.plain = !dynamic_cast<const otio::Transition*>(childAt(1).first) &&
                                  !dynamic_cast<const otio::Transition*>(childAt(-1).first);
                videoData.clipRange = range;
                videoData.trimmedRange = clip->trimmed_range();
            }
            // The outgoing half of a transition: this clip stays `image` and the next becomes
            // `imageB`. For a clip of frames 0 to 23 with both offsets 5, the value runs from 18
            // to 29, so frame 19 gives 1/11 and frame 23 gives 5/11.
            if (auto transition = dynamic_cast<const otio::Transition*>(childAt(1).first)) {
                const auto end = range.end_time_inclusive();
                if (time > end - transition->in_offset()) {
                    videoData.transition = toTransition(transition->transition_type());
                    videoData.transitionValue = transitionValue(
                        time.value(), (end - transition->in_offset()).value(),
                        (end + transition->out_offset() + opentime::RationalTime(1, end.rate()))
                            .value());
                    const auto next = childAt(2);
                    if (auto clipB = dynamic_cast<const otio::Clip*>(next.first)) {
                        if (next.second) {
                            videoData.imageB = readVideo(clipB, *next.second, time,
                                                         *request->options, &videoData.reads);
                        }
                    }
                }
            }
            if (auto transition = dynamic_cast<const otio::Transition*>(childAt(-1).first)) {
                const auto start = range.start_time();
                if (time < start + transition->out_offset()) {
                    // The incoming half: this clip is the later one, so its read moves to `imageB`
                    // and the previous clip is read as `image`. Continuing the example, the next
                    // clip starts at 24 and again runs from 18 to 29, so frame 24 gives 6/11 and
                    // the blend goes on without a jump at the cut.
                    std::swap(videoData.image, videoData.imageB);
                    videoData.transition = toTransition(transition->transition_type());
                    videoData.transitionValue = transitionValue(
                        time.value(),
                        (start - transition->in_offset() - opentime::RationalTime(1, start.rate()))
                            .value(),
                        (start + transition->out_offset()).value());
                    const auto previous = childAt(-2);
                    if (auto clipA = dynamic_cast<const otio::Clip*>(previous.first)) {
                        if (previous.second) {
                            videoData.image = readVideo(clipA, *previous.second, time,
                                                        *request->options, &videoData.reads);
                        }
                    }
                }
            }
        } catch (const std::exception& e) {
            logError(e.what());
        }
        // Added even after an error: the futures that were not set are not valid, and
        // `finishVideo` leaves those images empty.
        request->layerData.push_back(std::move(videoData));
    }
}

// Starts one read for each clip of the audio tracks that sounds in the second, so a track with a
// cut in that second gives several layers. Each read is trimmed to the part of the second its clip
// covers; `finishAudio` pads it back to a full second.
void Timeline::Private::startAudio(const std::shared_ptr<AudioRequest>& request) {
    const double s = request->seconds - timeRange.start_time().to_seconds();
    for (const auto& layout : thread.layouts) {
        const otio::Track* track = layout.track;
        if (otio::Track::Kind::audio != track->kind()) {
            continue;
        }
        const auto around = layout.itemsAround(s, 1.0);
        for (size_t i = around.first; i < around.second; ++i) {
            const size_t index = layout.items[i];
            auto clip = dynamic_cast<const otio::Clip*>(track->children()[index].value);
            if (!clip) {
                continue;
            }
            const auto& range = *layout.ranges[index];
            const double c0 = range.start_time().to_seconds();
            const double c1 = c0 + range.duration().to_seconds();
            // The overlap has to be at least the epsilon at both ends. A clip that ends at 10 does
            // not play in the second that starts at 10, and rounding errors do not cause reads of
            // almost nothing.
            if (!(c1 - s >= opentime::DEFAULT_EPSILON_s &&
                  (s + 1.0) - c0 >= opentime::DEFAULT_EPSILON_s)) {
                continue;
            }
            AudioLayerData audioData;
            audioData.seconds = request->seconds;
            const double start = std::max(s, c0);
            // For a clip from 10.25 to 20 and the second at 10, this is a start of 10.25 and a
            // length of 0.75.
            audioData.timeRange =
                opentime::TimeRange(opentime::RationalTime(start, 1.0),
                                    opentime::RationalTime(std::min(s + 1.0, c1) - start, 1.0));
            try {
                audioData.audio = readAudio(clip, range, audioData.timeRange, request->options);
            } catch (const std::exception& e) {
                logError(e.what());
            }
            request->layerData.push_back(std::move(audioData));
        }
    }
}

namespace {

//! The frames (at the rate of `time`, track time) of the clip's range around `time` whose media
//! frames lie in the run `missing` of its reader; none when `time` itself is not among them.
std::optional<std::pair<int64_t, int64_t>> missingFrames(const opentime::RationalTime& time,
                                                         const opentime::TimeRange& clipRange,
                                                         const opentime::TimeRange& trimmedRange,
                                                         const opentime::TimeRange& missing) {
    const double rate = time.rate();
    const double mediaRate = missing.duration().rate();
    // The run is taken as whole media frames, and `last` is its final frame, not one past it: a
    // start of 0 and a duration of 100 give 0 to 99.
    const double first = missing.start_time().value();
    const double last = first + missing.duration().value() - 1.0;
    constexpr double limit = 4503599627370496.0; // 2^52: whole numbers still exact
    // The comparisons are negated so that a NaN fails them too and gives no run.
    if (!(rate > 0.0) || !(mediaRate > 0.0) || !std::isfinite(first) || !std::isfinite(last) ||
        !(std::fabs(time.value()) < limit)) {
        return std::nullopt;
    }
    const auto holds = [&](double frame) {
        const opentime::RationalTime t(frame, rate);
        if (t < clipRange.start_time() || !(t < clipRange.end_time_exclusive())) {
            return false;
        }
        const double media = toVideoMediaTime(t, clipRange, trimmedRange, mediaRate).value();
        return media >= first && media <= last;
    };
    const double frame = std::round(time.value());
    if (!holds(frame)) {
        return std::nullopt;
    }
    // The frames that hold are one run around the frame: its ends are searched for, no farther
    // than the run's length allows.
    const double span = std::min(limit, std::ceil((last - first + 1.0) * rate / mediaRate) + 2.0);
    double low = frame;
    // Steps back while the frames still hold, then halves the step down to 1, which makes the end
    // exact without testing every frame. For a run of 0 to 99 that lines up with the track, frame
    // 50 and a first step of 102, the steps of 102 and 51 fail, 25 succeeds twice, and the low end
    // is 0.
    for (double step = span; step >= 1.0; step = std::floor(step / 2.0)) {
        while (low - step > -limit && holds(low - step)) {
            low -= step;
        }
    }
    double high = frame;
    for (double step = span; step >= 1.0; step = std::floor(step / 2.0)) {
        while (high + step < limit && holds(high + step)) {
            high += step;
        }
    }
    return std::make_pair(static_cast<int64_t>(low), static_cast<int64_t>(high));
}

} // namespace

// Takes the result of every future in the request, which leaves them not valid, so a request can
// be finished only once. A future that is not ready yet would block here. Besides the layers it
// works out `missing`, the run of frames around this one that would all come out empty.
VideoData Timeline::Private::finishVideo(const std::shared_ptr<VideoRequest>& request) {
    VideoData out;
    out.size = !ioInfo.video.empty() ? ioInfo.video[0].size : image::Size(0, 0);
    out.time = request->time;
    // The run of frames answered alike: every layer a clip whose file is missing, the run
    // where all of them are.
    std::optional<std::pair<int64_t, int64_t>> missing;
    // Once cleared this stays false. One layer with an image, a transition, a gap or an unknown
    // run is enough to make the frame count for itself alone.
    bool allMissing = request->everyTrack && !request->layerData.empty();
    const opentime::RationalTime time = request->time - timeRange.start_time();
    for (auto& layerData : request->layerData) {
        VideoLayer layer;
        if (layerData.image.valid()) {
            const io::VideoData result = getResult(layerData.image);
            layer.image = result.image;
            if (allMissing && !result.image && layerData.plain && !layerData.imageB.valid() &&
                result.missing.duration().value() > 0.0) {
                const auto run = missingFrames(time, layerData.clipRange, layerData.trimmedRange,
                                               result.missing);
                if (run) {
                    // Layers narrow the run to the frames they share: 10 to 40 and 25 to 60 give
                    // 25 to 40. Each run holds the requested frame, so the shared one does too.
                    missing = missing ? std::make_pair(std::max(missing->first, run->first),
                                                       std::min(missing->second, run->second))
                                      : *run;
                } else {
                    allMissing = false;
                }
            } else {
                allMissing = false;
            }
        } else {
            allMissing = false;
        }
        if (layerData.imageB.valid()) {
            layer.imageB = getResult(layerData.imageB).image;
        }
        layer.transition = layerData.transition;
        layer.transitionValue = layerData.transitionValue;
        out.layers.push_back(layer);
    }
    if (allMissing && missing && missing->first <= missing->second) {
        const double rate = time.rate();
        // The run was found in track time, so the start of the timeline is added back to match
        // `request->time`. Both ends count, hence the 1: frames 25 to 40 have a duration of 16.
        out.missing = opentime::TimeRange(
            opentime::RationalTime(static_cast<double>(missing->first), rate) +
                timeRange.start_time(),
            opentime::RationalTime(static_cast<double>(missing->second - missing->first + 1),
                                   rate));
    }
    // A frame has its own size: the frames of an image sequence need not all share the first
    // one's.
    if (!out.layers.empty() && out.layers.front().image) {
        out.size = out.layers.front().image->getSize();
    }
    return out;
}

// Each read becomes one layer, brought to a full second. A clip whose read failed or had no reader
// still gives a layer, with no audio in it.
AudioData Timeline::Private::finishAudio(const std::shared_ptr<AudioRequest>& request) {
    AudioData out;
    out.seconds = request->seconds;
    for (auto& layerData : request->layerData) {
        AudioLayer layer;
        if (layerData.audio.valid()) {
            const auto audioData = getResult(layerData.audio);
            if (audioData.audio) {
                layer.audio =
                    padAudioToOneSecond(audioData.audio, layerData.seconds, layerData.timeRange);
            }
        }
        out.layers.push_back(layer);
    }
    // With no clip in the second, one layer of silence in the format of `ioInfo` is given, so the
    // result is never without a layer.
    if (out.layers.empty()) {
        AudioLayer layer;
        layer.audio = audio::Audio::create(ioInfo.audio, ioInfo.audio.sampleRate);
        layer.audio->zero();
        out.layers.push_back(layer);
    }
    return out;
}

// `get` waits if needed and leaves the future not valid, so callers test `valid()` first and call
// this once for each future.
io::VideoData Timeline::Private::getResult(std::future<io::VideoData>& future) {
    io::VideoData out;
    try {
        out = future.get();
    } catch (const std::exception& e) {
        logError(e.what());
    }
    return out;
}

io::AudioData Timeline::Private::getResult(std::future<io::AudioData>& future) {
    io::AudioData out;
    try {
        out = future.get();
    } catch (const std::exception& e) {
        logError(e.what());
    }
    return out;
}

void Timeline::Private::logError(const std::string& text) {
    // `insert` reports whether the text was new, so a file that fails on every frame is logged
    // once and not at each request.
    if (thread.loggedErrors.insert(text).second) {
        logMessage(logPrefix, text, vl::log::Type::Error);
    }
}

} // namespace timeline
} // namespace vl
