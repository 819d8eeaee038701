#pragma once

#include "engine/timeline/Timeline.h"

#include "engine/core/LRUCache.h"
#include "engine/core/Log.h"
#include "engine/otio/Clip.h"
#include "engine/otio/Composable.h"
#include "engine/otio/Track.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace vl {
namespace timeline {

//! A reader that making a timeline object from a media file opened to learn the media's
//! information, with the path and options it was opened with.
struct ProbeRead {
    file::Path path;
    io::Options options;
    std::shared_ptr<io::IRead> read;
};

//! As create() from a path; the readers it opened for the media's information are kept in
//! `probes` instead of being closed.
opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>
createKeepingReaders(const file::Path& path, const file::Path& audioPath,
                     const std::shared_ptr<system::Context>&, const Options&,
                     std::vector<ProbeRead>& probes);

//! The timeline read ahead (`readOTIOAhead`) of the file of that name, taken once; nothing when
//! no read ahead was of it, it failed or the file changed since.
opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>
takeOTIOReadAhead(const std::string& name);

struct Timeline::Private {
    //! A reader of the cache with its media information, asked for once.
    struct Read {
        std::shared_ptr<io::IRead> read;
        std::shared_future<io::Info> info;
    };

    //! The reader of the clip's media from the cache, opened when it has none; marked as used.
    Read getRead(const opentimelineio::Clip*, const io::Options&);
    //! Closes the readers of the cache that no request has used for the idle time-out, but
    //! for the `keptIdleReaders` used last.
    void closeIdleReaders();
    static constexpr size_t keptIdleReaders = 2;
    //! What names a file among the readers: its device and inode when it is one file on disk,
    //! else its name; each name is looked at once.
    const std::string& fileIdentity(const file::Path&);
    //! A reader of `probes` that the cache would share under the key, taken out of the list;
    //! none when there is no such reader.
    std::shared_ptr<io::IRead> takeProbe(const file::Path&, const std::string& key,
                                         const std::vector<file::MemoryRead>&);
    bool getVideoInfo(const opentimelineio::Composable*);
    bool getAudioInfo(const opentimelineio::Composable*);
    //! A frame asked of a reader, as the reader was asked: what cancelling it names.
    struct ReaderVideo {
        std::shared_ptr<io::IRead> read;
        opentime::RationalTime time;
        io::Options options;
    };
    //! A read of the clip, whose trimmed range in its track is `range`; the reader's request is
    //! added to `reads` when given.
    std::future<io::VideoData> readVideo(const opentimelineio::Clip*,
                                         const opentime::TimeRange& range,
                                         const opentime::RationalTime&, const io::Options&,
                                         std::vector<ReaderVideo>* reads = nullptr);
    std::future<io::AudioData> readAudio(const opentimelineio::Clip*,
                                         const opentime::TimeRange& range,
                                         const opentime::TimeRange&, const io::Options&);

    //! A track of the request thread's timeline with the trimmed range of each child, worked
    //! out once per timeline: a request finds its item by a search over the items' starts, so
    //! its cost does not grow with the number of clips.
    struct TrackLayout {
        const opentimelineio::Track* track = nullptr;
        //! By child index; none for a child outside the track.
        std::vector<std::optional<opentime::TimeRange>> ranges;
        //! The indexes of the children that are items with a range, in the track's order.
        std::vector<size_t> items;
        //! Whether the items' ranges follow one another (always, but for negative durations):
        //! only then is the search used, the items are scanned otherwise.
        bool ordered = true;

        //! The index of the item whose range holds the time; -1 when there is none.
        int64_t itemAt(const opentime::RationalTime&) const;
        //! The positions in `items` of the first and past the last item whose range may meet
        //! [seconds, seconds + length], with a margin (callers test each).
        std::pair<size_t, size_t> itemsAround(double seconds, double length) const;
    };
    //! Lays out the tracks of `thread.otioTimeline` into `thread.layouts`.
    void layOutTracks();
    static float transitionValue(double value, double in, double out);
    //! The audio of one second: the read itself when it fills the second, else a copy with
    //! silence where it does not reach.
    std::shared_ptr<audio::Audio> padAudioToOneSecond(const std::shared_ptr<audio::Audio>&,
                                                      double seconds, const opentime::TimeRange&);

    struct VideoLayerData {
        std::future<io::VideoData> image;
        std::future<io::VideoData> imageB;
        Transition transition = Transition::None;
        float transitionValue = 0.F;
        std::vector<ReaderVideo> reads;
        //! A layer of one clip and no transition: the clip's trimmed range in its track and its
        //! own trimmed range, for the run of frames its reader finds missing.
        bool plain = false;
        opentime::TimeRange clipRange;
        opentime::TimeRange trimmedRange;
    };

    struct VideoRequest {
        uint64_t id = 0;
        opentime::RationalTime time;
        //! Shared by the requests asked for together.
        std::shared_ptr<const io::Options> options;
        std::promise<VideoData> promise;
        std::vector<VideoLayerData> layerData;
        //! Whether every video track has a layer at the time.
        bool everyTrack = false;
        //! Cancelled while in progress: its reads no longer count as wanted.
        bool cancelled = false;
    };

    struct AudioLayerData {
        double seconds = 0.0;
        opentime::TimeRange timeRange;
        std::future<io::AudioData> audio;
    };

    struct AudioRequest {
        uint64_t id = 0;
        double seconds = 0.0;
        io::Options options;
        std::promise<AudioData> promise;
        std::vector<AudioLayerData> layerData;
    };

    void startVideo(const std::shared_ptr<VideoRequest>&);
    void startAudio(const std::shared_ptr<AudioRequest>&);
    VideoData finishVideo(const std::shared_ptr<VideoRequest>&);
    AudioData finishAudio(const std::shared_ptr<AudioRequest>&);

    //! The result of a ready future; an error is logged (once per distinct text) and gives an
    //! empty result.
    io::VideoData getResult(std::future<io::VideoData>&);
    io::AudioData getResult(std::future<io::AudioData>&);
    void logError(const std::string&);

    void tick();
    void requests();
    void finishRequests();
    void logMessage(const std::string& prefix, const std::string& text,
                    vl::log::Type = vl::log::Type::Message) const;

    std::weak_ptr<system::Context> context;
    opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline> otioTimeline;
    std::shared_ptr<observer::Value<bool>> timelineChanges;
    file::Path path;
    file::Path audioPath;
    Options options;
    opentime::TimeRange timeRange = time::invalidTimeRange;
    io::Info ioInfo;
    //! The readers that making the timeline object from a media file opened: the first reads
    //! of the same file with the same decoding options take them instead of opening it again.
    //! Emptied before the request thread starts.
    std::vector<ProbeRead> probes;
    std::atomic<uint64_t> requestId{0};
    std::string logPrefix;

    struct Mutex {
        opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline> otioTimeline;
        bool otioTimelineChanged = false;
        std::list<std::shared_ptr<VideoRequest>> videoRequests;
        std::list<std::shared_ptr<AudioRequest>> audioRequests;
        //! Cancelled requests that were not queued any more: the request thread cancels the
        //! reads of those in progress that their readers have not started, on its next pass,
        //! before any later request reaches a reader.
        std::set<uint64_t> cancelledVideo;
        bool stopped = false;
        std::mutex mutex;
    };
    Mutex mutex;

    struct Thread {
        opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline> otioTimeline;
        std::list<std::shared_ptr<VideoRequest>> videoRequestsInProgress;
        std::list<std::shared_ptr<AudioRequest>> audioRequestsInProgress;
        std::vector<TrackLayout> layouts;
        memory::LRUCache<std::string, Read> cache;
        //! When each reader of the cache was last asked for, by key.
        std::map<std::string, std::chrono::steady_clock::time_point> readUsed;
        //! The identities of the files named so far, by name (`fileIdentity`).
        std::map<std::string, std::string> fileIdentities;
        std::set<std::string> loggedErrors;
        std::chrono::steady_clock::time_point logTimer;
        std::condition_variable cv;
        std::thread thread;
        std::atomic<bool> running{false};
    };
    Thread thread;
};

} // namespace timeline
} // namespace vl
