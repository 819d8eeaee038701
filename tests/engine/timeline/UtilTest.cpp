/*
 * Checks the timeline's helpers for looping times, splitting cache windows, finding media times,
 * copying audio, resolving paths and measuring timelines. The tests are independent of each other,
 * and several run a table of inputs against results worked out by hand or in whole numbers. Ranges
 * are mostly compared by value and rate together, because a result at the wrong rate would pass an
 * ordinary comparison. Small helpers at the top compare and print ranges, and a second group
 * further down makes audio whose samples can be recognized.
 */
#include "engine/timeline/Util.h"

#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/System.h"

#include "engine/core/Context.h"
#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Gap.h"
#include "engine/otio/ImageSequenceReference.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace otio = opentimelineio;
using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

// The ordinary comparison of times converts between rates, so 24 at 24 equals 48 at 48. This one
// also demands equal values and rates.
bool same(const TimeRange& a, const TimeRange& b) {
    return a.start_time().strictly_equal(b.start_time()) &&
           a.duration().strictly_equal(b.duration());
}

// Gives failure messages a readable form: frames 90 to 109 at 24 print as [90/24 20/24].
std::string text(const std::vector<TimeRange>& ranges) {
    std::stringstream ss;
    for (const auto& r : ranges) {
        ss << "[" << r.start_time().value() << "/" << r.start_time().rate() << " "
           << r.duration().value() << "/" << r.duration().rate() << "]";
    }
    return ss.str();
}

} // namespace

TEST(TimelineUtil, LoopWrapsAtBothEnds) {
    // The end is exclusive: the range holds frames 0 to 99, so 100 is the first time to wrap.
    const TimeRange range(0, 100, 24);
    bool looped = false;
    EXPECT_EQ(RationalTime(99, 24), loop(RationalTime(99, 24), range, &looped));
    EXPECT_FALSE(looped);
    EXPECT_EQ(RationalTime(0, 24), loop(RationalTime(100, 24), range, &looped));
    EXPECT_TRUE(looped);
    // Cleared so that the next true has to come from the call below and not from the one before.
    looped = false;
    EXPECT_EQ(RationalTime(99, 24), loop(RationalTime(-1, 24), range, &looped));
    EXPECT_TRUE(looped);
    // The flag may be left out by callers that don't need to know whether the time wrapped.
    EXPECT_EQ(RationalTime(5, 24), loop(RationalTime(5, 24), range));
}

TEST(TimelineUtil, LoopCacheTable) {
    const TimeRange r(0, 100, 24);
    struct Case {
        TimeRange window;
        CacheDirection direction;
        std::vector<TimeRange> result;
    };
    // A window that crosses an end is split in two. Frames 90 to 109 become 90 to 99 and 0 to 9,
    // listed in that order going forward and swapped in reverse. A window from -5 gives 0 to 14
    // and then 95 to 99 in both directions. One longer than the range gives the range once, and a
    // direction outside the enum gives nothing. Windows wholly outside move to the opposite end,
    // not by remainder: 150 lands on 0, not 50, and -50 gives the last twenty frames, 80 to 99.
    const std::vector<Case> cases = {
        {TimeRange(90, 20, 24),
         CacheDirection::Forward,
         {TimeRange(90, 10, 24), TimeRange(0, 10, 24)}},
        {TimeRange(90, 20, 24),
         CacheDirection::Reverse,
         {TimeRange(0, 10, 24), TimeRange(90, 10, 24)}},
        {TimeRange(-5, 20, 24),
         CacheDirection::Forward,
         {TimeRange(0, 15, 24), TimeRange(95, 5, 24)}},
        {TimeRange(-5, 20, 24),
         CacheDirection::Reverse,
         {TimeRange(0, 15, 24), TimeRange(95, 5, 24)}},
        {r, CacheDirection::Forward, {r}},
        {TimeRange(10, 20, 24), CacheDirection::Reverse, {TimeRange(10, 20, 24)}},
        {TimeRange(0, 101, 24), CacheDirection::Forward, {r}},
        {TimeRange(0, 20, 24), static_cast<CacheDirection>(2), {}},
        // A window wholly outside the range wraps as a time does; no negative durations.
        {TimeRange(150, 20, 24), CacheDirection::Forward, {TimeRange(0, 20, 24)}},
        {TimeRange(100, 20, 24), CacheDirection::Reverse, {TimeRange(0, 20, 24)}},
        {TimeRange(-50, 20, 24), CacheDirection::Forward, {TimeRange(80, 20, 24)}},
    };
    for (const auto& c : cases) {
        const auto result = loopCache(c.window, r, c.direction);
        // Stops the test on a wrong count, since the loop below indexes the expected ranges by the
        // size of the result.
        ASSERT_EQ(c.result.size(), result.size()) << text({c.window}) << " -> " << text(result);
        for (size_t i = 0; i < result.size(); ++i) {
            EXPECT_TRUE(same(c.result[i], result[i])) << text({c.window}) << " -> " << text(result);
            EXPECT_GT(result[i].duration().value(), 0.0);
        }
    }
}

TEST(TimelineUtil, ToRangesMergesNeighbours) {
    // The input is unsorted and holds 2 twice. Frames 1, 2 and 3 join into one range of three, the
    // duplicate adding nothing, and 5 stands alone because 4 is missing.
    const auto ranges = toRanges({RationalTime(5, 24), RationalTime(1, 24), RationalTime(3, 24),
                                  RationalTime(2, 24), RationalTime(2, 24)});
    ASSERT_EQ(2U, ranges.size());
    EXPECT_TRUE(same(TimeRange(1, 3, 24), ranges[0])) << text(ranges);
    EXPECT_TRUE(same(TimeRange(5, 1, 24), ranges[1])) << text(ranges);
    EXPECT_TRUE(toRanges({}).empty());
}

TEST(TimelineUtil, MediaTimeTable) {
    // Frames 5 to 14 of the parent show media frames 100 to 109, so parent time 10 is five frames
    // in and gives 105. At a media rate of 30 the same moment is 105 / 24 * 30 = 131.25.
    const TimeRange p(5, 10, 24);
    const TimeRange t(100, 10, 24);
    struct Row {
        RationalTime time;
        TimeRange inParent, trimmed;
        // The media's own rate, which may differ from the rate of the trimmed range. The result is
        // expected to carry it exactly as given here.
        double rate;
        RationalTime frame;
    };
    const double ntsc = 24000.0 / 1001.0;
    // The last two rows show where the clamp applies. Time 29 is 19 frames into the clip and would
    // give 119, but is held at 109, the last trimmed frame. Time 8 is two frames before the clip,
    // so it is not clamped and gives 98.
    const std::vector<Row> rows = {
        {RationalTime(10, 24), p, t, 24, RationalTime(105, 24)},
        // 131.25 frames at 30: the frame that holds the time.
        {RationalTime(10, 24), p, t, 30, RationalTime(131, 30)},
        // A clip of frames 10 to 19 at 24 in a 30 fps timeline: its last timeline frame
        // (7 + 12, at 30) is 19.2 frames in, and shows 19, never the handle frame 20.
        {RationalTime(19, 30), TimeRange(7, 12, 30), TimeRange(10, 10, 24), 24,
         RationalTime(19, 24)},
        // Half a frame rounds down; a negative time outside the clip floors away from zero.
        {RationalTime(1.25, 1), TimeRange(0, 2, 1), TimeRange(0, 2, 1), 2, RationalTime(2, 2)},
        {RationalTime(-1.25, 1), TimeRange(0, 1, 1), TimeRange(0, 1, 1), 2, RationalTime(-3, 2)},
        // A media rate written otherwise than the clip's (23.976 for 24000/1001, a float for
        // 30000/1001) counts frames as the clip does, also far into the media, where the two
        // part by more than a frame's thousandth.
        {RationalTime(0, 30), TimeRange(0, 50, 30), TimeRange(6, 40, ntsc), 23.976,
         RationalTime(6, 23.976)},
        {RationalTime(0, 30), TimeRange(0, 50, 30), TimeRange(1006, 40, ntsc), 23.976,
         RationalTime(1006, 23.976)},
        {RationalTime(0, ntsc), TimeRange(0, 50, ntsc), TimeRange(86400, 40, 30000.0 / 1001.0),
         static_cast<float>(30000.0 / 1001.0),
         RationalTime(86400, static_cast<float>(30000.0 / 1001.0))},
        // Inside a clip the frame stays in its trimmed range, even where the range in the
        // parent is longer than its media; before the clip (a transition's far side) the
        // handles are read.
        {RationalTime(29, 24), TimeRange(10, 20, 24), TimeRange(100, 10, 24), 24,
         RationalTime(109, 24)},
        {RationalTime(8, 24), TimeRange(10, 10, 24), TimeRange(100, 10, 24), 24,
         RationalTime(98, 24)},
    };
    for (const Row& row : rows) {
        const auto frame = toVideoMediaTime(row.time, row.inParent, row.trimmed, row.rate);
        // Strict, so that a frame with the right value but the clip's rate in place of the media's
        // fails.
        EXPECT_TRUE(row.frame.strictly_equal(frame))
            << row.time << " -> " << frame << ", not " << row.frame;
    }
    // The range starts half a second into the clip, whose media starts at 2 seconds: 2.5 * 48000 =
    // 120000, and one second lasts 48000 samples.
    const auto audio =
        toAudioMediaTime(TimeRange(1, 1, 1), TimeRange(0.5, 10, 1), TimeRange(2, 10, 1), 48000);
    EXPECT_TRUE(same(TimeRange(120000, 48000, 48000), audio)) << text({audio});
}

// Every pair of the common rates, the media's and the timeline's: a clip of source frames 7 to
// 56 placed after 40 frames of a clip of a third rate. Each timeline frame inside the clip shows
// the source frame whose interval holds its time (counted here in whole numbers), and where the
// media's rate is at or below the timeline's every source frame is shown.
TEST(TimelineUtil, MediaTimeOverEveryPairOfRates) {
    // Kept as whole fractions so that the expected frames can be computed without rounding. Only
    // the values handed to the function under test become doubles.
    const std::vector<std::pair<int64_t, int64_t>> rates = {
        {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
    const auto value = [](const std::pair<int64_t, int64_t>& r) {
        return static_cast<double>(r.first) / static_cast<double>(r.second);
    };
    const int64_t first = 7;
    const int64_t count = 50;
    const int64_t before = 40;
    for (size_t i = 0; i < rates.size(); ++i) {
        for (size_t j = 0; j < rates.size(); ++j) {
            const auto [rn, rd] = rates[i];           // the media's
            const auto [tn, td] = rates[j];           // the timeline's
            // Taking the next rate in the table gives the clip's start a rate unlike the media's.
            // The 7 is the length of the table and has to change with it; the last entry wraps to
            // the first.
            const auto [qn, qd] = rates[(i + 1) % 7]; // the clip before
            const double r = value(rates[i]);
            const double timelineRate = value(rates[j]);
            // Start and duration deliberately carry different rates, the start that of the clip
            // before and the duration that of the media.
            const TimeRange inParent(RationalTime(before, value(rates[(i + 1) % 7])),
                                     RationalTime(count, r));
            const TimeRange trimmed(RationalTime(first, r), RationalTime(count, r));
            // Timeline frame k starts k * td / tn seconds in; the clip from before * qd / qn
            // to that plus count * rd / rn. With the common denominator tn * qn * rn:
            const int64_t start = before * qd * tn * rn;
            // Times on this scale are whole numbers that compare exactly. With these rates and
            // counts the products stay below 10^14, well inside 64 bits.
            const int64_t end = start + count * rd * tn * qn;
            std::set<int64_t> shown;
            int64_t previous = first;
            // The loop has no condition of its own; it ends at the first timeline frame at or past
            // the clip's exclusive end.
            for (int64_t k = 0;; ++k) {
                const int64_t at = k * td * qn * rn;
                if (at >= end) {
                    break;
                }
                // Frames before the clip would read its handles, which this test leaves out.
                // Skipping them also keeps at - start from going negative, so the whole-number
                // division below rounds down.
                if (at < start) {
                    continue;
                }
                // Source frames since the clip's start: its time times rn / rd, whole.
                const int64_t expected = first + (at - start) / (rd * tn * qn);
                const auto frame = toVideoMediaTime(
                    RationalTime(static_cast<double>(k), timelineRate), inParent, trimmed, r);
                // Stops at the first mismatch, since one wrong pair of rates would otherwise
                // repeat the failure for many frames.
                ASSERT_EQ(static_cast<double>(expected), frame.value())
                    << "media " << r << " in timeline " << timelineRate << " at " << k;
                EXPECT_EQ(r, frame.rate());
                // The frame was just found equal to the expected one, so this also says that the
                // picture does not step back as the timeline advances.
                EXPECT_GE(expected, previous);
                previous = expected;
                shown.insert(expected);
            }
            // Media faster than the timeline has to skip frames, 60 in 24 for example, so full
            // coverage is asked only of the other pairs. There the last frame shown must be 56 and
            // all 50 source frames must have appeared.
            if (r <= timelineRate) {
                EXPECT_EQ(first + count - 1, previous)
                    << "media " << r << " in timeline " << timelineRate;
                EXPECT_EQ(static_cast<size_t>(count), shown.size())
                    << "media " << r << " in timeline " << timelineRate;
            }
        }
    }
}

namespace {

// Mono, so a sample's index is also its place in the data.
const audio::Info info(1, audio::DataType::S16, 48000);

// Makes one second of audio, as many samples as the rate. The values climb from start and begin
// again after 30000, which keeps them within 16 bits for the small starts used here: sample 47000
// of a ramp from 0 is 17000.
std::shared_ptr<audio::Audio> ramp(const audio::Info& i, int16_t start) {
    auto out = audio::Audio::create(i, i.sampleRate);
    auto p = reinterpret_cast<int16_t*>(out->getData());
    for (size_t s = 0; s < i.sampleRate * i.channelCount; ++s) {
        p[s] = static_cast<int16_t>(start + s % 30000);
    }
    return out;
}

// The index counts single values, so in audio of several channels neighbouring indexes belong to
// different channels.
int16_t sampleAt(const std::shared_ptr<audio::Audio>& a, size_t i) {
    return reinterpret_cast<const int16_t*>(a->getData())[i];
}

} // namespace

TEST(TimelineUtil, AudioCopyAcrossSeconds) {
    // The two ramps differ by one at each index, so a sample taken from the wrong second is
    // noticed.
    const auto second0 = ramp(info, 0);
    const auto second1 = ramp(info, 1);
    const std::vector<AudioData> both = {{0.0, {{second0}}}, {1.0, {{second1}}}};
    // Forward playback takes the 2000 samples from the given frame on, reverse those that end at
    // it. From 47000 forward and from 49000 in reverse this is the same stretch, 47000 to 48999,
    // and both come out in rising order. Output sample 999 is the last of the first second and
    // 1000 the first of the next.
    for (const auto& [playback, frame] : std::vector<std::pair<Playback, int64_t>>{
             {Playback::Forward, 47000}, {Playback::Reverse, 49000}}) {
        const auto out = audioCopy(info, both, playback, frame, 2000);
        ASSERT_EQ(1U, out.size());
        ASSERT_EQ(2000U, out[0]->getSampleCount());
        EXPECT_EQ(sampleAt(second0, 47000), sampleAt(out[0], 0));
        EXPECT_EQ(sampleAt(second0, 47999), sampleAt(out[0], 999));
        EXPECT_EQ(sampleAt(second1, 0), sampleAt(out[0], 1000));
        EXPECT_EQ(sampleAt(second1, 999), sampleAt(out[0], 1999));
    }
    // Without the next second only samples 47000 to 47999 exist, so the block is cut to 1000 and
    // not padded with silence.
    const auto shortened = audioCopy(info, {{0.0, {{second0}}}}, Playback::Forward, 47000, 2000);
    ASSERT_EQ(1U, shortened.size());
    EXPECT_EQ(1000U, shortened[0]->getSampleCount());

    // Two channels do not match the mono info asked for. The ramp starts at 7 and so holds no
    // zeros, which means the zeros below cannot be its own samples.
    const auto stereo = ramp(audio::Info(2, audio::DataType::S16, 48000), 7);
    const auto silent = audioCopy(info, {{0.0, {{stereo}, {second0}}}}, Playback::Forward, 10, 5);
    // The mismatched layer keeps its place as silence, so the layer after it is still found at
    // index 1.
    ASSERT_EQ(2U, silent.size());
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(0, sampleAt(silent[0], i));
    }
    EXPECT_EQ(sampleAt(second0, 10), sampleAt(silent[1], 0));

    // Nothing to copy gives an empty list, not silent blocks: a negative frame, a count of zero, a
    // second that was not supplied (3 * 48000 lies in second 3) and a sample rate of zero.
    EXPECT_TRUE(audioCopy(info, both, Playback::Forward, -1, 10).empty());
    EXPECT_TRUE(audioCopy(info, both, Playback::Forward, 10, 0).empty());
    EXPECT_TRUE(audioCopy(info, both, Playback::Forward, 3 * 48000, 10).empty());
    EXPECT_TRUE(
        audioCopy(audio::Info(1, audio::DataType::S16, 0), both, Playback::Forward, 1, 1).empty());
}

TEST(TimelineUtil, PathsOfUrlsAndReferences) {
    // The directory is put in front of relative names only. A network URL and an absolute path
    // come back unchanged, and a file URL keeps its scheme while its relative part is joined to
    // the directory.
    EXPECT_EQ("http://host/a.mov", getPath("http://host/a.mov", "/dir", {}).get());
    EXPECT_EQ("/dir/a.mov", getPath("a.mov", "/dir", {}).get());
    EXPECT_EQ("/abs/a.mov", getPath("/abs/a.mov", "/dir", {}).get());
    EXPECT_EQ("file:///dir/sub/a.mov", getPath("file://sub/a.mov", "/dir", {}).get());

    // A movie whose name ends in digits must not be taken for one frame of a sequence, so the
    // digits stay in the base name and the number is empty.
    auto external = otio::SerializableObject::Retainer<otio::ExternalReference>(
        new otio::ExternalReference("clip0012.mov"));
    const auto externalPath = getPath(external, "/dir", {});
    EXPECT_EQ("clip0012", externalPath.getBaseName());
    EXPECT_EQ("", externalPath.getNumber());

    auto sequence = otio::SerializableObject::Retainer<otio::ImageSequenceReference>(
        new otio::ImageSequenceReference("", "render.", ".exr", 1, 1, 24, 4,
                                         otio::ImageSequenceReference::MissingFramePolicy::error,
                                         TimeRange(1, 10, 24)));
    // The path names the first frame, while its sequence spans the whole available range, 1 to 10.
    const auto sequencePath = getPath(sequence, "/dir", {});
    EXPECT_EQ("/dir/render.0001.exr", sequencePath.get());
    EXPECT_EQ(1, sequencePath.getSequence().getMin());
    EXPECT_EQ(10, sequencePath.getSequence().getMax());

    auto single = otio::SerializableObject::Retainer<otio::ImageSequenceReference>(
        new otio::ImageSequenceReference("", "one.", ".exr", 5, 1, 24, 4,
                                         otio::ImageSequenceReference::MissingFramePolicy::error,
                                         TimeRange(5, 1, 24)));
    const auto singlePath = getPath(single, "/dir", {});
    // A sequence of one frame has to look the same as the path parsed from that file's name.
    EXPECT_EQ(singlePath.getSequence(), file::Path("/dir/one.0005.exr").getSequence());

    auto memory = otio::SerializableObject::Retainer<RawMemoryReference>(
        new RawMemoryReference("take12.mov"));
    EXPECT_EQ("take12", getPath(memory, "/dir", {}).getBaseName());
    // A missing reference resolves to the directory alone. The cast gives the null pointer a
    // reference type, so that the overload for references is called.
    EXPECT_EQ("/dir/", getPath(static_cast<otio::MediaReference*>(nullptr), "/dir", {}).get());
}

TEST(TimelineUtil, ExtensionsAndPathsOfADirectory) {
    auto context = system::Context::create();
    // The lists of extensions below are asked for after init has set the context up.
    init(context);
    const auto sequenceOnly = getExtensions(2, context);
    EXPECT_EQ(sequenceOnly.end(), std::find(sequenceOnly.begin(), sequenceOnly.end(), ".otio"));
    const auto movies = getExtensions(1, context);
    // Guards the two indexed reads that follow; further extensions may come after these two.
    ASSERT_GE(movies.size(), 2U);
    EXPECT_EQ(".otio", movies[0]);
    EXPECT_EQ(".otioz", movies[1]);

    mirelo::test::TempDir dir;
    // Five files give two paths. The text file and the hidden timeline are left out, and the two
    // numbered images fold into one sequence ending at 2.
    for (const std::string name : {"a.otio", "b.txt", "c.0001.ppm", "c.0002.ppm", ".hidden.otio"}) {
        std::ofstream(dir / name) << "x";
    }
    const auto paths = getPaths(file::Path(dir.path().string()), {}, context);
    ASSERT_EQ(2U, paths.size());
    EXPECT_EQ("a.otio", paths[0].get(-1, file::PathType::FileName));
    EXPECT_EQ("c.", paths[1].getBaseName());
    EXPECT_EQ(2, paths[1].getSequence().getMax());

    const file::Path file((dir / "a.otio").string());
    // A path to a file and not a directory comes back as the one result.
    EXPECT_EQ(std::vector<file::Path>{file}, getPaths(file, {}, context));
}

TEST(TimelineUtil, TimeRangeOfTimelines) {
    using Retainer = otio::SerializableObject::Retainer<otio::Timeline>;
    Retainer empty(new otio::Timeline());
    // A timeline without content has no range, which is reported as the invalid range both before
    // and after an empty stack is set.
    EXPECT_TRUE(same(vl::time::invalidTimeRange, getTimeRange(empty)));
    empty->set_tracks(new otio::Stack());
    EXPECT_TRUE(same(vl::time::invalidTimeRange, getTimeRange(empty)));

    Retainer audioOnly(new otio::Timeline());
    audioOnly->set_tracks(new otio::Stack());
    // Without video the audio tracks decide, and the longest one wins: 30 samples of time at 48,
    // not 10 and not the sum.
    for (double d : {10.0, 30.0}) {
        auto track = new otio::Track("", std::nullopt, otio::Track::Kind::audio);
        track->append_child(new otio::Gap(TimeRange(0, d, 48)));
        audioOnly->tracks()->append_child(track);
    }
    EXPECT_TRUE(same(TimeRange(0, 30, 48), getTimeRange(audioOnly)));

    // The global start is written at 24 and the content at 48. The result uses the content's rate,
    // so the start becomes 86400 * 2 = 172800.
    Retainer video(new otio::Timeline("", RationalTime(86400, 24)));
    video->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    track->append_child(new otio::Gap(TimeRange(0, 96, 48)));
    video->tracks()->append_child(track);
    EXPECT_TRUE(same(TimeRange(172800, 96, 48), getTimeRange(video)))
        << text({getTimeRange(video)});
    const otio::Composable* gap = track->children()[0];
    // The search climbs from the gap through its track to the stack, which is the topmost
    // composable.
    EXPECT_EQ(video->tracks(), getRoot(gap));

    // Clips of two rates end between two frames of the larger: the frame that starts inside
    // is the timeline's last (155 frames at 24 and 1.33 at 25 make 162.79, shown as 163).
    Retainer mixed(new otio::Timeline());
    mixed->set_tracks(new otio::Stack());
    auto cut = new otio::Track();
    cut->append_child(new otio::Gap(TimeRange(0, 155, 24)));
    cut->append_child(new otio::Gap(TimeRange(0, 4.0 / 3.0, 25)));
    mixed->tracks()->append_child(cut);
    EXPECT_TRUE(same(TimeRange(0, 163, 25), getTimeRange(mixed))) << text({getTimeRange(mixed)});
    // Whole durations stay as they are, also off by a rounding error.
    for (const double value : {0.0, 96.0, 96.0000001, 95.9999999}) {
        // An error of a ten-millionth of a frame snaps to the nearest whole number, so 96.0000001
        // stays 96 and does not grow by a frame.
        EXPECT_EQ(RationalTime(std::round(value), 25), toWholeFrames(RationalTime(value, 25)))
            << value;
    }
    // A hundredth of a frame is too much to be rounding, so it counts as a frame begun and is
    // rounded up.
    EXPECT_EQ(RationalTime(97, 25), toWholeFrames(RationalTime(96.01, 25)));
}

TEST(TimelineUtil, CacheDirectionReadsLabelsIgnoringCase) {
    for (const std::string word : {"reverse", "REVERSE"}) {
        // Begins at the opposite value, so a read that leaves it alone would fail.
        CacheDirection value = CacheDirection::Forward;
        std::stringstream ss(word);
        ss >> value;
        EXPECT_EQ(CacheDirection::Reverse, value);
    }
    CacheDirection value = CacheDirection::Forward;
    std::stringstream bad("Backward");
    // An unknown word is an error and does not silently choose a direction.
    EXPECT_THROW(bad >> value, vl::error::ParseError);
}
