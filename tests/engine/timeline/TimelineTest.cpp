/*
 * Drives a Timeline through the futures it returns, while a fake reader plugin, steered by a
 * control object shared with the test, decides when and how reads end. Small builders make the
 * editorial timelines; a test then asks for video or audio and compares the answers, and the
 * control's record of reads, with what the clips should give. Video reads wait in the control's
 * list until the test ends them with answer, unless autoAnswer is set. A test that leaves
 * autoAnswer off and expects images therefore has to end the reads itself before it blocks on a
 * future. The record is filled while requests are served, so checks first wait for a read count, a
 * condition or an answer.
 */
#include "engine/timeline/Timeline.h"

#include "FakeIO.h"

#include "engine/timeline/System.h"
#include "engine/timeline/Util.h"

#include "engine/core/Log.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Gap.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/otio/Transition.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

namespace otio = opentimelineio;
using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::timeline::test::FakeControl;
using vl::timeline::test::FakePlugin;

namespace {

using TimelineRetainer = otio::SerializableObject::Retainer<otio::Timeline>;

struct TimelineFixture {
    // Both members below are initialized before this body runs, although they are written after
    // it, so the context exists for init and the control exists for the plugin. The plugin gets
    // the same control the tests hold, which is how a test reaches the readers made later.
    TimelineFixture() {
        timeline::init(context);
        context->getSystem<io::System>()->addPlugin(std::make_shared<FakePlugin>(control));
    }

    std::shared_ptr<system::Context> context = system::Context::create();
    std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>();
};

// The returned object is a bare pointer with no owner yet; the track it is appended to takes it
// over. The media is declared as frames 0 to 239 at 24 whatever range is asked for, and the range
// is not checked against it here.
otio::Clip* clip(const std::string& url, const TimeRange& range, const std::string& name = "") {
    return new otio::Clip(name, new otio::ExternalReference(url, TimeRange(0, 240, 24)), range);
}

// One track with one clip of 100 frames at 24, so timeline frame n shows media frame n for n from
// 0 to 99. Tests can then compare a read's time directly with the time they requested.
TimelineRetainer oneClip(const std::string& url = "a.fake") {
    TimelineRetainer out(new otio::Timeline("t"));
    out->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    track->append_child(clip(url, TimeRange(0, 100, 24)));
    out->tracks()->append_child(track);
    return out;
}

// Polls with a zero wait, so it neither blocks nor uses up the result: get can still be called
// once afterwards.
template <typename T>
bool isReady(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Returns the log items delivered during one tick. The observer is local and ends with the call,
// so a later call does not add to an earlier result. Tests also call it and drop the result, to
// get rid of what was logged before the step they want to look at.
std::vector<log::Item> collectLog(const std::shared_ptr<system::Context>& context) {
    std::vector<log::Item> out;
    auto logSystem = context->getSystem<log::System>();
    auto observer = observer::ListObserver<log::Item>::create(
        logSystem->observeLog(),
        [&out](const std::vector<log::Item>& items) {
            out.insert(out.end(), items.begin(), items.end());
        },
        observer::CallbackAction::SkipNow);
    // The callback fills the list only while this runs, so the tick has to come after the observer
    // is made and before the return.
    logSystem->tick();
    return out;
}

} // namespace

// Shows the two fates of a cancelled request: one still queued is dropped, one whose read has
// started is answered. The reads here cannot be cancelled, since the control's cancellable flag is
// left alone.
TEST(Timeline, KeepsSixteenVideoRequestsInProgressAndCancelsQueuedOnes) {
    TimelineFixture f;
    auto timeline = Timeline::create(oneClip(), f.context);
    std::vector<VideoRequest> requests;
    for (int i = 0; i < 17; ++i) {
        requests.push_back(timeline->getVideo(RationalTime(i, 24)));
    }
    // Reads start on another thread, so the list is only worth looking at after this wait. With
    // default options sixteen start, frames 0 to 15, and requests[16] is the one left over.
    ASSERT_TRUE(f.control->waitForVideo(16));
    // Give the request thread a few passes: the seventeenth must stay queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        EXPECT_EQ(16U, f.control->video.size());
    }
    timeline->cancelRequests({requests[16].id, requests[0].id});
    // A future throws future_error when its promise is destroyed without a value, so this proves
    // the queued request was discarded rather than answered with empty data.
    EXPECT_THROW(requests[16].future.get(), std::future_error);

    // The request in progress is still answered, and a new one starts in its place.
    auto next = timeline->getVideo(RationalTime(50, 24));
    // Index 0 is the read that has waited longest, here frame 0, whose request was cancelled
    // above. Its answer still carries the image.
    f.control->answer(0);
    const auto first = requests[0].future.get();
    ASSERT_EQ(1U, first.layers.size());
    ASSERT_TRUE(first.layers[0].image);
    EXPECT_EQ(image::Size(16, 16), first.size);
    // Ending one read leaves fifteen, so sixteen are reached again only when a queued request has
    // started. The newest read is at the back of the list: it must be frame 50, because frame 16
    // was cancelled.
    ASSERT_TRUE(f.control->waitForVideo(16));
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        EXPECT_TRUE(RationalTime(50, 24) == f.control->video.back().time);
    }
    // Ends the remaining reads from the oldest on, frames 1 to 15 and then 50. Nothing is queued
    // any more, so an empty list means the work is done. The lock is dropped before answer is
    // called.
    while (true) {
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            if (f.control->video.empty()) {
                break;
            }
        }
        f.control->answer(0);
    }
    EXPECT_TRUE(next.future.get().layers[0].image);
}

TEST(Timeline, TheCurrentFramesRequestIsServedBeforeAFullQueue) {
    TimelineFixture f;
    auto timeline = Timeline::create(oneClip(), f.context);
    std::vector<VideoRequest> ahead;
    // Sixteen of these start and forty, frames 16 to 55, stay queued, which gives the request
    // placed first something to overtake.
    for (int i = 0; i < 16 + 40; ++i) {
        ahead.push_back(timeline->getVideo(RationalTime(i, 24)));
    }
    ASSERT_TRUE(f.control->waitForVideo(16));
    const RationalTime current(90, 24);
    auto first = timeline->getVideo(current, io::Options(), Timeline::RequestPlace::First);
    auto last = timeline->getVideo(RationalTime(91, 24));
    // The first read to end makes room: the current frame's is the next to start, ahead of the
    // forty queued before it, and the request queued after it stays behind them.
    f.control->answer(0);
    // The count is back at sixteen only after the freed place has been taken, so the last entry
    // below is the request that was chosen next.
    ASSERT_TRUE(f.control->waitForVideo(16));
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        EXPECT_TRUE(current == f.control->video.back().time)
            << f.control->video.back().time.value();
    }
    // The reads started before it end first, then its own; the queue still holds the rest of
    // the forty and the request queued after the current frame's.
    for (bool itsOwn = false; !itsOwn;) {
        ASSERT_TRUE(f.control->waitForVideo(16));
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            itsOwn = current == f.control->video.front().time;
            for (const auto& read : f.control->video) {
                EXPECT_FALSE(RationalTime(91, 24) == read.time);
            }
        }
        // The frame at the front was looked at just above, so this ends exactly that read; new
        // reads join at the back and do not move it.
        f.control->answer(0);
    }
    // The wait has a limit so that a request that is never answered fails the test instead of
    // hanging it.
    ASSERT_EQ(std::future_status::ready, first.future.wait_for(std::chrono::seconds(20)));
    EXPECT_TRUE(first.future.get().layers[0].image);
    EXPECT_FALSE(isReady(last.future));
    // The others are answered before the timeline goes.
    while (std::future_status::ready != last.future.wait_for(std::chrono::milliseconds(1))) {
        bool reading = false;
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            reading = !f.control->video.empty();
        }
        if (reading) {
            f.control->answer(0);
        }
    }
    EXPECT_TRUE(last.future.get().layers[0].image);
}

TEST(Timeline, FramesAskedTogetherStartInTheirOrderWhereTheyWereQueued) {
    // What a cache asks for in one pass is queued at once: put first, the frames start before
    // the forty queued earlier, in the order given; put last, after everything.
    TimelineFixture f;
    auto timeline = Timeline::create(oneClip(), f.context);
    std::vector<VideoRequest> ahead;
    for (int i = 0; i < 16 + 40; ++i) {
        ahead.push_back(timeline->getVideo(RationalTime(i, 24)));
    }
    ASSERT_TRUE(f.control->waitForVideo(16));
    const std::vector<RationalTime> window = {RationalTime(90, 24), RationalTime(91, 24),
                                              RationalTime(92, 24)};
    // This form takes several times and returns one request for each, in the order given, so
    // first[i] belongs to window[i]. A single getVideo call per frame with the same place would
    // put each new frame before the previous one.
    auto first = timeline->getVideo(window, io::Options(), Timeline::RequestPlace::First);
    auto last = timeline->getVideo(std::vector<RationalTime>{RationalTime(93, 24)}, io::Options());
    ASSERT_EQ(window.size(), first.size());
    ASSERT_EQ(1U, last.size());
    // A set drops repeated values, so four entries at the end mean that the three window requests
    // and the last one all have different ids, as cancelling by id needs.
    std::set<uint64_t> ids = {last[0].id};
    for (const auto& request : first) {
        ids.insert(request.id);
    }
    EXPECT_EQ(4U, ids.size());
    // A read stays in the list until it is answered here, so every read that started is seen.
    std::set<double> started;
    // Adds the reads now in the list to those seen so far. The caller must hold the control's
    // mutex, since this goes through the shared list without taking it.
    const auto look = [&] {
        for (const auto& read : f.control->video) {
            started.insert(read.time.value());
        }
    };
    // Each pass ends one of the old reads and so frees one place. The newest read must then be the
    // next window frame: 90 after the first pass, 91 after the second, 92 after the third.
    for (const auto& time : window) {
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            // The list is recorded before a read is ended, because an answered read leaves the
            // list and would otherwise be missed.
            look();
        }
        f.control->answer(0);
        ASSERT_TRUE(f.control->waitForVideo(16));
        std::unique_lock<std::mutex> lock(f.control->mutex);
        EXPECT_TRUE(time == f.control->video.back().time) << f.control->video.back().time.value();
    }
    // Each is answered with its own frame, the one put last after the forty.
    while (std::future_status::ready != last[0].future.wait_for(std::chrono::milliseconds(1))) {
        bool reading = false;
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            reading = !f.control->video.empty();
            look();
            // Frame 93 was queued behind everything, so once its read is seen, the reads of frames
            // 0 to 55 must all have been seen as well. The check waits for frame 93 because before
            // that some of them may rightly still be queued.
            if (started.count(93.0)) {
                for (int i = 0; i < 16 + 40; ++i) {
                    EXPECT_TRUE(started.count(static_cast<double>(i))) << i;
                }
            }
        }
        if (reading) {
            f.control->answer(0);
        }
    }
    for (size_t i = 0; i < window.size(); ++i) {
        ASSERT_EQ(std::future_status::ready, first[i].future.wait_for(std::chrono::seconds(20)));
        // The time in the answer ties it to its request, so answers swapped between the frames of
        // one call would show here.
        EXPECT_TRUE(window[i] == first[i].future.get().time);
    }
    EXPECT_TRUE(RationalTime(93, 24) == last[0].future.get().time);
}

TEST(Timeline, CancellingRequestsInProgressCancelsTheirReadsBeforeLaterOnesStart) {
    // The same clip twice: timeline frames 0 and 100 read the same frame of the same reader.
    TimelineRetainer twice(new otio::Timeline("t"));
    twice->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    track->append_child(clip("a.fake", TimeRange(0, 100, 24)));
    track->append_child(clip("a.fake", TimeRange(0, 100, 24)));
    twice->tracks()->append_child(track);
    TimelineFixture f;
    // Lets a waiting read be cancelled, unlike in the first test, where a started read runs to its
    // answer.
    f.control->cancellable = true;
    auto timeline = Timeline::create(twice, f.context);
    std::vector<VideoRequest> requests;
    // The first clip covers frames 0 to 99 and the second starts at 100, so the media frames read
    // are 0, 1, 2 and 0 again.
    for (int frame : {0, 1, 2, 100}) {
        requests.push_back(timeline->getVideo(RationalTime(frame, 24)));
    }
    ASSERT_TRUE(f.control->waitForVideo(4));
    // Frames 0 and 1 are cancelled while their reads wait; frame 0 is also read for the
    // request of frame 100, which is still wanted, so that read stays.
    timeline->cancelRequests({requests[0].id, requests[1].id});
    auto later = timeline->getVideo(RationalTime(5, 24));
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        // A count would not do here: four reads were waiting before the cancellation, and there
        // are four again after one is removed and frame 5 is added. The wait is therefore for
        // frame 5 itself to be the newest.
        ASSERT_TRUE(f.control->cv.wait_for(lock, std::chrono::seconds(20), [&] {
            return !f.control->video.empty() && 5.0 == f.control->video.back().time.value();
        }));
        // Each pair is a started read (r) or a cancelled one (c) with its media frame. Four reads
        // start, the read of frame 1 is cancelled, and only then does frame 5 start. There is no
        // cancellation of frame 0, because the request for timeline frame 100 needs the same media
        // frame.
        const std::vector<std::pair<char, double>> events = {{'r', 0}, {'r', 1}, {'r', 2},
                                                             {'r', 0}, {'c', 1}, {'r', 5}};
        EXPECT_EQ(events, f.control->events);
        std::vector<double> waiting;
        for (const auto& v : f.control->video) {
            waiting.push_back(v.time.value());
        }
        // Frame 0 is still there twice: neither of its two reads is taken away, though one of the
        // requests behind them was cancelled.
        EXPECT_EQ(std::vector<double>({0, 2, 0, 5}), waiting);
    }
    // Every request still wanted gets its own frame.
    while (true) {
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            if (f.control->video.empty()) {
                break;
            }
        }
        f.control->answer(0);
    }
    // Goes through pointers because a request holds a future, which cannot be copied into the
    // list, and get has to act on the original.
    for (auto* request : {&requests[2], &requests[3], &later}) {
        const auto data = request->future.get();
        ASSERT_EQ(1U, data.layers.size());
        EXPECT_TRUE(data.layers[0].image);
    }
    // The cancelled request whose read was cancelled is answered without its image.
    const auto cancelled = requests[1].future.get();
    ASSERT_EQ(1U, cancelled.layers.size());
    EXPECT_FALSE(cancelled.layers[0].image);
}

// Two reads wait together and the newer one, at index 1, is ended first. Its request must be
// answered at once instead of waiting behind the older one.
TEST(Timeline, AnswersOutOfOrderWhenLaterReadsFinishFirst) {
    TimelineFixture f;
    auto timeline = Timeline::create(oneClip(), f.context);
    auto a = timeline->getVideo(RationalTime(1, 24));
    auto b = timeline->getVideo(RationalTime(2, 24));
    ASSERT_TRUE(f.control->waitForVideo(2));
    f.control->answer(1);
    EXPECT_TRUE(b.future.get().time == RationalTime(2, 24));
    EXPECT_FALSE(isReady(a.future));
    f.control->answer(0);
    EXPECT_TRUE(a.future.get().layers[0].image);
}

TEST(Timeline, ShutdownAnswersQueuedAndInProgressRequests) {
    TimelineFixture f;
    Options options;
    // With one read at a time, frame 1 is in progress and frame 2 stays queued, so shutdown meets
    // one request in each state.
    options.videoRequestCount = 1;
    auto timeline = Timeline::create(oneClip(), f.context, options);
    auto inProgress = timeline->getVideo(RationalTime(1, 24));
    auto queued = timeline->getVideo(RationalTime(2, 24));
    ASSERT_TRUE(f.control->waitForVideo(1));
    Timeline* raw = timeline.get();
    std::thread destroy([&timeline] { timeline.reset(); });
    // Once the timeline has stopped, new requests are answered at once with empty data.
    VideoData late;
    // The moment the timeline stops is not known, so requests are repeated until one is ready at
    // once. Those made before the stop are not ready and are dropped. The loop gives up after
    // 20000 tries with a pause of 1 ms each, at least 20 seconds.
    for (int i = 0; i < 20000; ++i) {
        auto request = raw->getVideo(RationalTime(3, 24));
        if (isReady(request.future)) {
            late = request.future.get();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(late.time.strictly_equal(vl::time::invalidTime));
    EXPECT_TRUE(late.layers.empty());
    // The read in progress ends only when the test ends it, and the timeline is expected to wait
    // for it, so this has to come before the join.
    f.control->answer(0);
    destroy.join();
    const auto a = inProgress.future.get();
    ASSERT_EQ(1U, a.layers.size());
    EXPECT_TRUE(a.layers[0].image);
    const auto b = queued.future.get();
    // The queued request gets no layers but keeps its own time, while a request made after the
    // stop carries the invalid time. The time is what tells the two apart.
    EXPECT_TRUE(b.layers.empty());
    EXPECT_TRUE(b.time == RationalTime(2, 24));
}

TEST(Timeline, ReadErrorGivesALayerWithoutImageAndIsLoggedOnce) {
    TimelineFixture f;
    f.control->fail = true;
    auto timeline = Timeline::create(oneClip(), f.context);
    // Drops what creating the timeline logged, so that the count below covers only the three
    // requests.
    collectLog(f.context);
    for (int i = 0; i < 3; ++i) {
        const auto data = timeline->getVideo(RationalTime(i, 24)).future.get();
        ASSERT_EQ(1U, data.layers.size());
        EXPECT_FALSE(data.layers[0].image);
    }
    // Three frames of one file fail, which gives three layers without images but must give one
    // logged error. Both the type and the text are checked, so other errors do not enter the
    // count.
    size_t errors = 0;
    for (const auto& item : collectLog(f.context)) {
        if (log::Type::Error == item.type &&
            item.message.find("Cannot decode") != std::string::npos) {
            ++errors;
        }
    }
    EXPECT_EQ(1U, errors);
}

// A frame whose reader finds its file missing carries the run of timeline frames answered alike:
// the reader's run placed where the clip shows it, no farther than the clip, and none when another
// track has a picture there.
TEST(Timeline, AMissingFrameCarriesItsRunOfFramesInTheTimeline) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    const auto timeline = [](bool secondTrack) {
        TimelineRetainer out(new otio::Timeline("t"));
        out->set_tracks(new otio::Stack());
        // Frames 20 to 119 show media frames 10 to 109.
        auto track = new otio::Track();
        track->append_child(new otio::Gap(TimeRange(0, 20, 24)));
        track->append_child(clip("a.fake", TimeRange(10, 100, 24)));
        out->tracks()->append_child(track);
        if (secondTrack) {
            auto other = new otio::Track();
            // At frame 45 this clip shows media frame 245, outside the missing run of 30 to 49
            // used with it, so this track does have a picture while the first one has none.
            other->append_child(clip("b.fake", TimeRange(200, 200, 24)));
            out->tracks()->append_child(other);
        }
        return out;
    };
    // The first clip shows media frame m at timeline frame m + 10, and covers 20 to 119. Media 30
    // to 49 becomes 40 to 59 and fits. Media 100 to 499 becomes 110 to 509 and is cut at the
    // clip's end, leaving 10 frames. Media 0 to 14 becomes 10 to 24 and is cut at the clip's
    // start, leaving the 5 frames from 20.
    const struct {
        const char* name;
        bool secondTrack;
        TimeRange mediaRun;
        double frame;
        std::optional<TimeRange> run;
    } cases[] = {
        {"inside the clip", false, TimeRange(30, 20, 24), 45, TimeRange(40, 20, 24)},
        {"past the clip's end", false, TimeRange(100, 400, 24), 115, TimeRange(110, 10, 24)},
        {"before the clip's start", false, TimeRange(0, 15, 24), 20, TimeRange(20, 5, 24)},
        {"a picture on another track", true, TimeRange(30, 20, 24), 45, std::nullopt},
    };
    for (const auto& c : cases) {
        // Set before the timeline is made, and each case makes its own timeline, so no reader is
        // carried over from the case before with another run.
        f.control->missing = c.mediaRun;
        auto t = Timeline::create(timeline(c.secondTrack), f.context);
        const auto data = t->getVideo(RationalTime(c.frame, 24)).future.get();
        ASSERT_FALSE(data.layers.empty()) << c.name;
        EXPECT_FALSE(data.layers[0].image) << c.name;
        if (c.run) {
            EXPECT_EQ(*c.run, data.missing) << c.name;
        } else {
            // Written as "not greater than zero" so that any empty or unset range is accepted,
            // whatever start time it holds.
            EXPECT_FALSE(data.missing.duration().value() > 0.0) << c.name;
        }
    }
}

// The clips meet at frame 100 and the transition reaches 5 frames to each side, so it covers
// frames 95 to 104. It takes up no time of its own in the track: the second clip still starts at
// 100.
TEST(Timeline, DissolveGivesBothImagesOnOneScale) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    TimelineRetainer otioTimeline(new otio::Timeline("t"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    track->append_child(clip("a.fake", TimeRange(0, 100, 24)));
    track->append_child(
        new otio::Transition("", "SMPTE_Dissolve", RationalTime(5, 24), RationalTime(5, 24)));
    track->append_child(clip("b.fake", TimeRange(0, 100, 24)));
    otioTimeline->tracks()->append_child(track);
    auto timeline = Timeline::create(otioTimeline, f.context);

    // One requested frame and the expected layer; an empty imageB means that no second image is
    // there.
    struct Case {
        double frame;
        std::string image;
        std::string imageB;
        Transition transition;
    };
    for (const auto& c : std::vector<Case>{{90, "a.fake", "", Transition::None},
                                           {96, "a.fake", "b.fake", Transition::Dissolve},
                                           {100, "a.fake", "b.fake", Transition::Dissolve},
                                           {103, "a.fake", "b.fake", Transition::Dissolve},
                                           {110, "b.fake", "", Transition::None}}) {
        const auto data = timeline->getVideo(RationalTime(c.frame, 24)).future.get();
        ASSERT_EQ(1U, data.layers.size()) << c.frame;
        const auto& layer = data.layers[0];
        ASSERT_TRUE(layer.image) << c.frame;
        EXPECT_EQ(c.image, layer.image->getInfo().name) << c.frame;
        EXPECT_EQ(c.imageB, layer.imageB ? layer.imageB->getInfo().name : "") << c.frame;
        EXPECT_EQ(c.transition, layer.transition) << c.frame;
        if (Transition::Dissolve == c.transition) {
            // The blend goes from 94, the last frame before the dissolve, to 105, the first after
            // it. Frame 96 gives 2/11, frame 100 gives 6/11 and frame 103 gives 9/11. Neither 0
            // nor 1 is reached inside the dissolve, since its first frame gives 1/11 and its last
            // 10/11.
            EXPECT_FLOAT_EQ(static_cast<float>((c.frame - 94.0) / (105.0 - 94.0)),
                            layer.transitionValue)
                << c.frame;
        }
    }
    // A gap time gives a layer without images; the media time follows the clip.
    std::unique_lock<std::mutex> lock(f.control->mutex);
    bool found = false;
    // Timeline frame 110 is 10 frames into the second clip, so its read must be for media frame
    // 10. The list is searched because it holds the reads of the other cases too.
    for (const auto& i : f.control->videoTimes) {
        found |= "b.fake" == i.first && i.second == RationalTime(10, 24);
    }
    EXPECT_TRUE(found);
}

namespace {

//! Two video tracks: 300 clips of 3 frames from seven files, a gap every 50 clips, a dissolve
//! after clip 150 and a source range trimming both ends; then 20 clips of 10 frames. Clip
//! `first` is the first one of the long track. It starts at 01:00:00:00.
TimelineRetainer longTimeline(int first = 0) {
    // 86400 frames at 24 per second are 3600 seconds, the one hour at which the timeline starts.
    TimelineRetainer out(new otio::Timeline("t", RationalTime(86400, 24)));
    out->set_tracks(new otio::Stack());
    // Before trimming, the 300 clips and six gaps last 900 + 24 = 924 frames. The source range
    // leaves out the first 2 frames and those from 882 on. With `first` at 1 the track is 3 frames
    // shorter, still long enough for the range.
    auto track = new otio::Track("long", TimeRange(2, 880, 24));
    for (int k = first; k < 300; ++k) {
        if (k % 50 == 49) {
            track->append_child(new otio::Gap(TimeRange(0, 4, 24)));
        }
        // Neighbouring clips come from different files, because k % 7 changes at each step, so a
        // lookup that lands one clip off reads the wrong name. The media start changes with
        // another period, which shows errors in time as well.
        track->append_child(clip(std::to_string(k % 7) + ".fake", TimeRange(k % 11, 3, 24)));
        // Clips 150 and 151 follow each other with no gap, so the dissolve runs from 3.fake to
        // 4.fake.
        if (150 == k) {
            track->append_child(new otio::Transition("", "SMPTE_Dissolve", RationalTime(1, 24),
                                                     RationalTime(1, 24)));
        }
    }
    out->tracks()->append_child(track);
    auto shortTrack = new otio::Track("short");
    for (int k = 0; k < 20; ++k) {
        // These clips follow on in their media too, so frame n of this track shows media frame n.
        // The track ends after 200 frames, and later frames have a layer from the long track at
        // most.
        shortTrack->append_child(clip("s.fake", TimeRange(10 * k, 10, 24)));
    }
    out->tracks()->append_child(shortTrack);
    return out;
}

//! Asks for every frame of the timeline, 16 at a time, and checks each layer against what the
//! timeline object gives when each of its items is asked for its own range: the item holding
//! the time, the media time read (among the reads of the 16), and for a dissolve the item
//! beside it too.
void expectEveryFrame(const std::shared_ptr<Timeline>& timeline,
                      const TimelineRetainer& otioTimeline, FakeControl& control) {
    const auto range = timeline->getTimeRange();
    const double frames = range.duration().value();
    for (double first = 0; first < frames; first += 16) {
        {
            std::unique_lock<std::mutex> lock(control.mutex);
            // Only the reads of the current batch may count. A read left from an earlier batch
            // could otherwise match and hide a wrong one.
            control.videoTimes.clear();
        }
        std::vector<std::future<VideoData>> futures;
        for (double frame = first; frame < std::min(first + 16, frames); ++frame) {
            futures.push_back(
                timeline->getVideo(range.start_time() + RationalTime(frame, 24)).future);
        }
        std::vector<VideoData> answers;
        // All the answers are taken before any check, so the reads of the whole batch are on
        // record when the lock is taken.
        for (auto& future : futures) {
            answers.push_back(future.get());
        }
        std::unique_lock<std::mutex> lock(control.mutex);
        for (size_t n = 0; n < answers.size(); ++n) {
            const double frame = first + static_cast<double>(n);
            const RationalTime time(frame, 24);
            const auto& data = answers[n];
            // Counts the items found at this time, track by track. It is also the index of the
            // layer each item must have, so a layer missing or out of order shifts the comparison.
            size_t layer = 0;
            for (const auto& child : otioTimeline->tracks()->children()) {
                auto track = dynamic_cast<otio::Track*>(child.value);
                for (const auto& trackChild : track->children()) {
                    // Transitions are children of a track but not items, so the cast gives null
                    // for them and they are skipped. They are looked at below as neighbours of a
                    // clip.
                    auto item = dynamic_cast<otio::Item*>(trackChild.value);
                    const auto itemRange = item ? item->trimmed_range_in_parent() : std::nullopt;
                    if (!itemRange || !itemRange->contains(time)) {
                        continue;
                    }
                    // Guards the indexing that follows. A failed ASSERT leaves this function only,
                    // so the calling test goes on.
                    ASSERT_LT(layer, data.layers.size()) << frame;
                    const auto& image = data.layers[layer].image;
                    const auto& imageB = data.layers[layer].imageB;
                    auto clip = dynamic_cast<otio::Clip*>(item);
                    if (!clip) {
                        // A gap has no image but still takes a layer, hence the count goes up
                        // before moving on.
                        EXPECT_FALSE(image) << frame;
                        ++layer;
                        continue;
                    }
                    const auto url = dynamic_cast<otio::ExternalReference*>(clip->media_reference())
                                         ->target_url();
                    // Works out the expected media time from the item's place in the track and the
                    // clip's own trimmed range, then looks for a read of that file at that time.
                    const auto mediaTime =
                        toVideoMediaTime(time, *itemRange, clip->trimmed_range(), 24.0);
                    bool read = false;
                    for (const auto& i : control.videoTimes) {
                        read |= i.first == url && i.second == mediaTime;
                    }
                    EXPECT_TRUE(read) << frame << " " << url << " " << mediaTime.value();
                    ASSERT_TRUE(image) << frame;
                    const auto neighbors = track->neighbors_of(item);
                    auto next = dynamic_cast<otio::Transition*>(neighbors.second.value);
                    auto previous = dynamic_cast<otio::Transition*>(neighbors.first.value);
                    // The clip on the dissolve's other side.
                    const auto across = [&](otio::Transition* transition, bool after) {
                        // Takes the clip that follows the transition, or the one before it, and
                        // returns its file. The result is used unchecked, so the transition must
                        // have a clip with an external file on both sides, as the one built above
                        // does.
                        const auto beside = track->neighbors_of(transition);
                        auto other = dynamic_cast<otio::Clip*>(after ? beside.second.value
                                                                     : beside.first.value);
                        return dynamic_cast<otio::ExternalReference*>(other->media_reference())
                            ->target_url();
                    };
                    // The end of a clip that dissolves into the next. For a clip covering 462 to
                    // 464 and an in offset of 1, only 464 is later than 464 - 1. The clip's own
                    // picture is then the first image and the next clip's the second.
                    if (next && time > itemRange->end_time_inclusive() - next->in_offset()) {
                        EXPECT_EQ(url, image->getInfo().name) << frame;
                        ASSERT_TRUE(imageB) << frame;
                        EXPECT_EQ(across(next, true), imageB->getInfo().name) << frame;
                        EXPECT_EQ(Transition::Dissolve, data.layers[layer].transition) << frame;
                    } else if (previous &&
                               time < itemRange->start_time() + previous->out_offset()) {
                        // The start of a clip that was dissolved into. For a start at 465 and an
                        // out offset of 1, only 465 is earlier than 466. The order of the images
                        // does not change across the cut: the outgoing clip stays first, so here
                        // the clip holding the time is the second image.
                        ASSERT_TRUE(imageB) << frame;
                        EXPECT_EQ(url, imageB->getInfo().name) << frame;
                        EXPECT_EQ(across(previous, false), image->getInfo().name) << frame;
                        EXPECT_EQ(Transition::Dissolve, data.layers[layer].transition) << frame;
                    } else {
                        EXPECT_EQ(url, image->getInfo().name) << frame;
                        EXPECT_FALSE(imageB) << frame;
                    }
                    ++layer;
                }
            }
            // The checks above cover the layers that should exist; this one catches extra ones.
            EXPECT_EQ(layer, data.layers.size()) << frame;
        }
    }
}

} // namespace

TEST(Timeline, EveryFrameOfALongTimelineReadsTheItemOfItsTime) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    const auto otioTimeline = longTimeline();
    auto timeline = Timeline::create(otioTimeline, f.context);
    ASSERT_EQ(RationalTime(86400, 24), timeline->getTimeRange().start_time());
    expectEveryFrame(timeline, otioTimeline, *f.control);

    // An edit: the items after the first clip move three frames earlier.
    const auto edited = longTimeline(1);
    // No request is open at this point, because the pass above took all its answers. The second
    // pass then shows that nothing looked up for the old timeline is used for the new one.
    timeline->setTimeline(edited);
    expectEveryFrame(timeline, edited, *f.control);
}

TEST(Timeline, ClosesIdleReadersButThoseOfTheLastClipsAskedFor) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    TimelineRetainer otioTimeline(new otio::Timeline("t"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    for (const char* url : {"a.fake", "b.fake", "c.fake", "d.fake"}) {
        track->append_child(clip(url, TimeRange(0, 10, 24)));
    }
    otioTimeline->tracks()->append_child(track);
    Options options;
    // A short timeout, so that readers count as idle soon after their last request.
    options.readerIdleTimeout = std::chrono::milliseconds(20);
    auto timeline = Timeline::create(otioTimeline, f.context, options);
    // Each clip lasts 10 frames, so these four frames ask for a, b, c and d in turn and open one
    // reader for each.
    for (const double frame : {5, 15, 25, 35}) {
        timeline->getVideo(RationalTime(frame, 24)).future.get();
    }
    // Waits until at least this many readers have been closed, for at most 20 seconds. Closing
    // happens some time after the timeout, so the count cannot be read straight away.
    const auto closed = [&f](size_t count) {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        return f.control->cv.wait_for(lock, std::chrono::seconds(20),
                                      [&] { return f.control->closedCount >= count; });
    };
    // The readers of a and b are closed, those of c and d, the last asked for, stay.
    ASSERT_TRUE(closed(2));
    const auto readCount = [&f] {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        return f.control->readCount;
    };
    EXPECT_EQ(4U, readCount());
    // Asking for d and then c opens nothing, which proves both readers were kept. The order
    // matters for what follows: it leaves d as the older of the two when a is opened again.
    EXPECT_EQ(
        "d.fake",
        timeline->getVideo(RationalTime(35, 24)).future.get().layers.at(0).image->getInfo().name);
    EXPECT_EQ(
        "c.fake",
        timeline->getVideo(RationalTime(25, 24)).future.get().layers.at(0).image->getInfo().name);
    EXPECT_EQ(4U, readCount());
    // A closed one is opened again when a request needs it.
    EXPECT_EQ(
        "a.fake",
        timeline->getVideo(RationalTime(5, 24)).future.get().layers.at(0).image->getInfo().name);
    EXPECT_EQ(5U, readCount());
    // Then d's is the one used longest ago.
    ASSERT_TRUE(closed(3));
    {
        // The wait above accepts more than three, so the exact count is checked here: c and a, the
        // last two asked for, must still be open.
        std::unique_lock<std::mutex> lock(f.control->mutex);
        EXPECT_EQ(3U, f.control->closedCount);
    }
    // This needs a sixth reader, which confirms that d's was the one closed.
    timeline->getVideo(RationalTime(35, 24)).future.get();
    EXPECT_EQ(6U, readCount());
}

TEST(Timeline, AudioOfALongTrackReadsTheClipsOfItsSecond) {
    TimelineFixture f;
    TimelineRetainer otioTimeline(new otio::Timeline("t"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track("", std::nullopt, otio::Track::Kind::audio);
    // Each clip lasts half a second. A gap of a quarter second before clips 99, 199 and so on
    // shifts the later clips, so their places are not simple multiples of a half.
    for (int k = 0; k < 600; ++k) {
        if (k % 100 == 99) {
            track->append_child(new otio::Gap(TimeRange(0, 6, 24)));
        }
        track->append_child(clip("a.fake", TimeRange(0, 12, 24)));
    }
    otioTimeline->tracks()->append_child(track);
    auto timeline = Timeline::create(otioTimeline, f.context);
    for (const double seconds : {0.0, 0.5, 49.25, 49.75, 137.25, 299.0, 300.5, 400.0}) {
        size_t expected = 0;
        for (const auto& child : track->children()) {
            auto c = dynamic_cast<otio::Clip*>(child.value);
            const auto range = c ? c->trimmed_range_in_parent() : std::nullopt;
            // A clip counts when it overlaps the second that starts at `seconds` by at least the
            // tolerance; one that only touches its edge does not. For 49.25, clip 98 ends at 49.5
            // and clip 99 runs from 49.75 to 50.25, which makes two, while clip 100 starts just
            // where the second ends. For 299.0 three clips overlap.
            if (range &&
                range->end_time_exclusive().to_seconds() - seconds >= opentime::DEFAULT_EPSILON_s &&
                seconds + 1.0 - range->start_time().to_seconds() >= opentime::DEFAULT_EPSILON_s) {
                ++expected;
            }
        }
        const auto data = timeline->getAudio(seconds).future.get();
        // The track ends at 301.5 seconds, so at 400.0 no clip is found; one layer is still
        // expected there, and it must hold audio.
        EXPECT_EQ(std::max<size_t>(expected, 1), data.layers.size()) << seconds;
        for (const auto& layer : data.layers) {
            EXPECT_TRUE(layer.audio) << seconds;
        }
    }
}

TEST(Timeline, AudioIsPaddedToOneSecond) {
    TimelineFixture f;
    TimelineRetainer otioTimeline(new otio::Timeline("t"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track("", std::nullopt, otio::Track::Kind::audio);
    // 12000 samples at 48000 are a quarter second, so the clip begins inside the first second and
    // not at its edge.
    track->append_child(new otio::Gap(TimeRange(0, 12000, 48000)));
    track->append_child(
        new otio::Clip("", new otio::ExternalReference("a.fake"), TimeRange(0, 96000, 48000)));
    otioTimeline->tracks()->append_child(track);
    auto timeline = Timeline::create(otioTimeline, f.context);
    // The test passes no options, so these two entries have to be put there without its help; `at`
    // throws if either is missing. The second also justifies reading the data as floats below.
    EXPECT_EQ("48000", timeline->getOptions().ioOptions.at("FFmpeg/AudioSampleRate"));
    EXPECT_EQ("F32", timeline->getOptions().ioOptions.at("FFmpeg/AudioDataType"));

    const auto data = timeline->getAudio(0).future.get();
    ASSERT_EQ(1U, data.layers.size());
    const auto& audio = data.layers[0].audio;
    ASSERT_TRUE(audio);
    ASSERT_EQ(48000U, audio->getSampleCount());
    const float* p = reinterpret_cast<const float*>(audio->getData());
    // The fake's audio is all ones and the gap is zeros. Sample 11999 is the last of the gap and
    // 12000 the first of the clip, so a shift of one sample in either direction fails. Indexing by
    // sample number like this works for one channel only.
    EXPECT_EQ(0.F, p[0]);
    EXPECT_EQ(0.F, p[11999]);
    EXPECT_EQ(1.F, p[12000]);
    EXPECT_EQ(1.F, p[47999]);

    // The track ends after 2.25 seconds. Past the end a full second of silence is expected, not an
    // answer without layers.
    const auto silent = timeline->getAudio(10).future.get();
    ASSERT_EQ(1U, silent.layers.size());
    ASSERT_TRUE(silent.layers[0].audio);
    EXPECT_EQ(48000U, silent.layers[0].audio->getSampleCount());
    EXPECT_EQ(0.F, reinterpret_cast<const float*>(silent.layers[0].audio->getData())[100]);
}

TEST(Timeline, ReadersWithDifferentDecryptionKeysAreNotShared) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    auto timeline = Timeline::create(oneClip(), f.context);
    timeline->getVideo(RationalTime(1, 24)).future.get();
    // The reader opened without a key is already counted here, so the difference below covers only
    // the requests with keys.
    const size_t before = f.control->readCount;
    timeline->getVideo(RationalTime(1, 24), {{"FFmpeg/EncryptionCkey", "00112233"}}).future.get();
    timeline->getVideo(RationalTime(1, 24), {{"FFmpeg/EncryptionCkey", "44556677"}}).future.get();
    // Another frame with the key used just before must go to the same reader. Two new readers are
    // therefore expected from these three requests, one for each key.
    timeline->getVideo(RationalTime(2, 24), {{"FFmpeg/EncryptionCkey", "44556677"}}).future.get();
    EXPECT_EQ(before + 2, f.control->readCount);
    EXPECT_EQ("44556677", f.control->readOptions.back().at("FFmpeg/EncryptionCkey"));
}

// An image sequence after a clip of a higher rate is read at its own rate, the movie at the
// timeline's.
TEST(Timeline, AnImageSequenceIsReadAtItsOwnRate) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    TimelineRetainer otioTimeline(new otio::Timeline("t"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    track->append_child(clip("a.fake", TimeRange(0, 10, 30)));
    track->append_child(
        new otio::Clip("", new otio::ImageSequenceReference("", "shot.", ".fake", 1001, 1, 24, 4),
                       TimeRange(1001, 10, 24)));
    otioTimeline->tracks()->append_child(track);
    auto timeline = Timeline::create(otioTimeline, f.context);
    // Frame 2 lies in the movie clip. Frame 12 at 30 is 0.4 seconds, past the cut at 10/30, so it
    // falls in the image sequence. One request for each is enough to open both readers.
    timeline->getVideo(RationalTime(2, 30)).future.get();
    timeline->getVideo(RationalTime(12, 30)).future.get();
    std::set<std::string> speeds;
    for (const auto& options : f.control->readOptions) {
        speeds.insert(options.at("SequenceIO/DefaultSpeed"));
    }
    // The set holds the speeds given to the readers, so it fails on a missing speed and on an
    // extra one alike. The outer parentheses keep the macro from splitting its argument at the
    // comma inside the braces.
    EXPECT_EQ((std::set<std::string>{"24", "30"}), speeds);
}

// Clips of one file share a reader whatever name leads to it (a hard link, a symbolic link),
// as an edit of many clips cut from one movie needs; two files of one name are two readers.
TEST(Timeline, ReadersAreSharedByTheFileNotByItsName) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    mirelo::test::TempDir dir;
    std::filesystem::create_directories(dir / "other");
    for (const char* name : {"a.fake", "other/a.fake"}) {
        // The temporary stream is closed at the end of the statement, so each file is complete
        // before links to it are made. The two files have different contents as well as different
        // directories.
        std::ofstream(dir / name) << name;
    }
    std::filesystem::create_hard_link(dir / "a.fake", dir / "hard.fake");
    std::filesystem::create_symlink(dir / "a.fake", dir / "soft.fake");
    TimelineRetainer otioTimeline(new otio::Timeline("t"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    // Four of the five clips lead to the first file: directly, through the hard link, through the
    // symbolic link and directly again after the other file. Only other/a.fake is a second file,
    // hence the two readers expected below.
    for (const char* name : {"a.fake", "hard.fake", "soft.fake", "other/a.fake", "a.fake"}) {
        track->append_child(clip((dir / name).string(), TimeRange(0, 10, 24)));
    }
    otioTimeline->tracks()->append_child(track);
    auto timeline = Timeline::create(otioTimeline, f.context);
    for (int clip = 0; clip < 5; ++clip) {
        // Clips last 10 frames, so frames 1, 11, 21, 31 and 41 fall one in each clip.
        ASSERT_FALSE(
            timeline->getVideo(RationalTime(10 * clip + 1, 24)).future.get().layers.empty());
    }
    std::unique_lock<std::mutex> lock(f.control->mutex);
    EXPECT_EQ(2U, f.control->readCount);
}

TEST(Timeline, OptionLogRedactsSecrets) {
    TimelineFixture f;
    // Drops what was logged while the context was set up, so only the lines written for this
    // timeline are searched.
    collectLog(f.context);
    Options options;
    options.ioOptions["FFmpeg/EncryptionCkey"] = "0123456789abcdef";
    options.ioOptions["FFmpeg/EncryptionIvec"] = "fedcba9876543210";
    options.ioOptions["FFmpeg/ThreadCount"] = "3";
    auto timeline = Timeline::create(oneClip(), f.context, options);
    std::string text;
    for (const auto& item : collectLog(f.context)) {
        // Searching backwards from position 0 can only match at the start, so this tests whether
        // the prefix begins with the timeline's name.
        if (item.prefix.rfind("vl::timeline::Timeline", 0) == 0) {
            text += item.message;
        }
    }
    // These lines show that the options were logged at all; without them the two checks for absent
    // values would pass on an empty log.
    EXPECT_NE(std::string::npos, text.find("    AV I/O FFmpeg/ThreadCount: 3"));
    EXPECT_NE(std::string::npos, text.find("    Request timeout: 5ms"));
    EXPECT_EQ(std::string::npos, text.find("0123456789abcdef"));
    EXPECT_EQ(std::string::npos, text.find("fedcba9876543210"));
}

TEST(Timeline, PathsComeFromMetadataWhenTheyAreStrings) {
    TimelineFixture f;
    auto otioTimeline = oneClip();
    auto timeline = Timeline::create(otioTimeline, f.context);
    EXPECT_TRUE(timeline->getPath().get().empty());

    otio::AnyDictionary bad;
    // A number where a string is expected must leave the path empty and must not make the creation
    // throw.
    bad["path"] = int64_t(3);
    otioTimeline->metadata()["Velorin"] = bad;
    EXPECT_TRUE(Timeline::create(otioTimeline, f.context)->getPath().get().empty());

    otio::AnyDictionary good;
    // The dictionary keeps the exact type it is given, so a std::string is built here; a plain
    // literal would be stored as a character pointer.
    good["path"] = std::string("/media/a.fake");
    good["audioPath"] = std::string("/media/a.wav");
    otioTimeline->metadata()["Velorin"] = good;
    // The metadata is changed on the same object, but a new Timeline is made each time, so each
    // one reads the paths as they are at its creation.
    auto withPaths = Timeline::create(otioTimeline, f.context);
    EXPECT_EQ("/media/a.fake", withPaths->getPath().get());
    EXPECT_EQ("/media/a.wav", withPaths->getAudioPath().get());
}

TEST(Timeline, TickNotifiesOnceTheThreadTookANewTimeline) {
    TimelineFixture f;
    f.control->autoAnswer = true;
    auto timeline = Timeline::create(oneClip(), f.context);
    // An answer shows that the thread is already running with the first timeline, so a change
    // reported by the tick below could not be put down to a late start.
    timeline->getVideo(RationalTime(1, 24)).future.get();
    int changes = 0;
    auto observer = observer::ValueObserver<bool>::create(
        timeline->observeTimelineChanges(), [&changes](bool) { ++changes; },
        observer::CallbackAction::SkipNow);
    // The timeline it was made with is no change: a player would drop its first requests.
    timeline->tick();
    EXPECT_EQ(0, changes);
    timeline->setTimeline(oneClip("b.fake"));
    // A request answered after the hand-over proves the thread has taken the new timeline.
    const auto data = timeline->getVideo(RationalTime(1, 24)).future.get();
    EXPECT_EQ("b.fake", data.layers.at(0).image->getInfo().name);
    // The new timeline is reported by the first tick after it was taken, and the second tick has
    // nothing left to report.
    timeline->tick();
    EXPECT_EQ(1, changes);
    timeline->tick();
    EXPECT_EQ(1, changes);
}
