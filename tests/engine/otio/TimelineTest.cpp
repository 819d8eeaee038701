/*
 * Checks timelines as a whole: what the sample files contain, where clips and transitions lie in
 * their parents, and which files are refused. The sample tests read through load and then find
 * clips by name or children by type, so the expected numbers belong to those files and change with
 * them. The last two tests build JSON around a few numbers to try the limits on times and rates,
 * and check that the error names the field at fault.
 */
#include "engine/otio/Timeline.h"

#include "engine/otio/Clip.h"
#include "engine/otio/FreezeFrame.h"
#include "engine/otio/Gap.h"
#include "engine/otio/GeneratorReference.h"
#include "engine/otio/LinearTimeWarp.h"
#include "engine/otio/Transition.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace otio = opentimelineio;
using otio::ErrorStatus;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;

namespace {

// A failed read, or a file whose top object is no timeline, is recorded as a failure, but the
// empty retainer is still returned. EXPECT does not stop the caller, so callers assert the result
// before using it.
SerializableObject::Retainer<otio::Timeline> load(std::string const& name) {
    ErrorStatus status;
    std::string const path = (mirelo::test::testDataDir() / "otio" / name).string();
    SerializableObject::Retainer<otio::Timeline> result(
        dynamic_cast<otio::Timeline*>(SerializableObject::from_json_file(path, &status)));
    EXPECT_TRUE(result) << name << ": " << status.full_description;
    return result;
}

// Returns the first clip of that name, or null after recording a failure. The plain pointer does
// not hold the clip; the timeline's tree does, so the timeline has to stay alive while the pointer
// is used.
otio::Clip* clip_named(otio::Timeline const* timeline, std::string const& name) {
    for (auto const& clip : timeline->find_clips()) {
        if (clip->name() == name) {
            return clip;
        }
    }
    ADD_FAILURE() << "No clip " << name;
    return nullptr;
}

// Start and duration are frames at rate 24, the rate the expectations on the sample files use.
TimeRange timelineRange(double start, double duration) {
    return TimeRange(RationalTime(start, 24), RationalTime(duration, 24));
}

} // namespace

TEST(Timeline, SampleFilesHaveTheirTracksClipsTransitionsAndDurations) {
    struct Case {
        char const* file;
        size_t video_tracks;
        size_t clips;
        size_t transitions;
        std::vector<double> track_durations;
        double duration;
    };
    // The columns are the counts of video tracks, clips and transitions, then the length of each
    // track and of the whole timeline in frames at 24. The whole is as long as its longest track:
    // 19, 16 and 16 frames give 19.
    Case const cases[] = {
        {"big_int.otio", 1, 1, 0, {24}, 24},
        {"clip_example.otio", 1, 1, 1, {19}, 19},
        {"generator_reference_test.otio", 1, 1, 0, {50}, 50},
        {"multiple_track.otio", 3, 5, 0, {19, 16, 16}, 19},
        {"multitrack.otio", 3, 5, 0, {3282, 3282, 3282}, 3282},
        {"nested_example.otio", 1, 7, 0, {636}, 636},
        {"preflattened.otio", 1, 5, 0, {3282}, 3282},
        {"simple_cut.otio", 1, 4, 0, {19}, 19},
        {"transition.otio", 1, 4, 1, {19}, 19},
        {"transition_test.otio", 1, 3, 3, {170}, 170},
    };
    for (auto const& c : cases) {
        auto timeline = load(c.file);
        ASSERT_TRUE(timeline);
        auto const tracks = timeline->video_tracks();
        EXPECT_EQ(tracks.size(), c.video_tracks) << c.file;
        EXPECT_TRUE(timeline->audio_tracks().empty()) << c.file;
        EXPECT_EQ(timeline->find_clips().size(), c.clips) << c.file;
        EXPECT_EQ(timeline->find_children<otio::Transition>().size(), c.transitions) << c.file;
        // Stops before the loop if the counts differ, because the loop indexes track_durations by
        // track.
        ASSERT_EQ(tracks.size(), c.track_durations.size()) << c.file;
        for (size_t i = 0; i < tracks.size(); ++i) {
            ErrorStatus status;
            EXPECT_EQ(tracks[i]->duration(&status), RationalTime(c.track_durations[i], 24))
                << c.file << " track " << i;
            EXPECT_FALSE(otio::is_error(status)) << c.file << ": " << status.full_description;
        }
        // No status is passed here; the track durations above have been checked for errors
        // already.
        EXPECT_EQ(timeline->duration(), RationalTime(c.duration, 24)) << c.file;
    }
}

TEST(Timeline, ClipsArePlacedInTheirParents) {
    auto simple = load("simple_cut.otio");
    ASSERT_TRUE(simple);
    // The range in the parent counts from the start of the track, so the clip covers frames 3 up
    // to 9.
    EXPECT_EQ(clip_named(simple, "Clip-002")->trimmed_range_in_parent(), timelineRange(3, 6));
    auto* last = clip_named(simple, "Clip-004");
    EXPECT_EQ(last->source_range(), std::nullopt);
    // With no source range set, the clip still has a trimmed range of six frames from 100 on. In
    // the track the same six frames start at 13 and end at 19, the length of the whole cut.
    EXPECT_EQ(last->trimmed_range(), timelineRange(100, 6));
    EXPECT_EQ(last->trimmed_range_in_parent(), timelineRange(13, 6));

    auto multiple = load("multiple_track.otio");
    ASSERT_TRUE(multiple);
    EXPECT_EQ(multiple->global_start_time(), RationalTime(0, 24));
    EXPECT_EQ(clip_named(multiple, "Clip-003")->trimmed_range_in_parent(), timelineRange(7, 9));
    EXPECT_EQ(clip_named(multiple, "Clip-005")->trimmed_range_in_parent(), timelineRange(0, 9));
    // A source range may start before zero; the track still counts as 16 frames long, as the table
    // in the previous test has it.
    EXPECT_EQ(multiple->video_tracks()[2]->source_range(), timelineRange(-7, 16));

    auto nested = load("nested_example.otio");
    ASSERT_TRUE(nested);
    EXPECT_EQ(clip_named(nested, "Clip Inside A Stack 1")->trimmed_range_in_parent(),
              timelineRange(0, 31));
    EXPECT_EQ(clip_named(nested, "Clip Inside A Track")->trimmed_range_in_parent(),
              timelineRange(0, 1));
    EXPECT_EQ(clip_named(nested, "Normal Clip 2")->trimmed_range_in_parent(),
              timelineRange(269, 33));
    auto const stacks = nested->find_children<otio::Stack>();
    ASSERT_EQ(stacks.size(), 2u);
    ASSERT_EQ(stacks[1]->effects().size(), 1u);
    // Effects are stored under a general type, so the cast shows whether the reader built the
    // right class.
    auto const* warp = dynamic_cast<otio::LinearTimeWarp const*>(stacks[1]->effects()[0].value);
    ASSERT_NE(warp, nullptr);
    EXPECT_DOUBLE_EQ(warp->time_scalar(), 0.8545454551724138);
    auto const tracks = nested->find_children<otio::Track>();
    ASSERT_EQ(tracks.size(), 2u);
    ASSERT_EQ(tracks[1]->effects().size(), 1u);
    auto const* freeze = dynamic_cast<otio::FreezeFrame const*>(tracks[1]->effects()[0].value);
    ASSERT_NE(freeze, nullptr);
    // A freeze frame is a time warp at speed zero: the picture stands still while time goes on.
    EXPECT_EQ(freeze->time_scalar(), 0);
    EXPECT_EQ(freeze->effect_name(), "FreezeFrame");
}

TEST(Timeline, TransitionsHaveTheirNeighbours) {
    auto timeline = load("transition.otio");
    ASSERT_TRUE(timeline);
    auto const transitions = timeline->find_children<otio::Transition>();
    ASSERT_EQ(transitions.size(), 1u);
    otio::Transition const* transition = transitions[0];
    // The offsets count from the cut, 2 frames before it and 3 after, so the transition lasts 5.
    // It starts at frame 7 of the track, which puts the cut at 9.
    EXPECT_EQ(transition->in_offset(), RationalTime(2, 24));
    EXPECT_EQ(transition->out_offset(), RationalTime(3, 24));
    EXPECT_EQ(transition->duration(), RationalTime(5, 24));
    EXPECT_EQ(transition->range_in_parent(), timelineRange(7, 5));
    auto* track = dynamic_cast<otio::Track*>(transition->parent());
    ASSERT_NE(track, nullptr);
    auto const neighbors = track->neighbors_of(transition);
    EXPECT_EQ(neighbors.first->name(), "Clip-002");
    EXPECT_EQ(neighbors.second->name(), "Clip-003");
    // Neighbours are direct children of the track in their order, so what comes before Clip-003 is
    // the transition and not Clip-002.
    auto const around = track->neighbors_of(clip_named(timeline, "Clip-003"));
    EXPECT_EQ(around.first.value, transition);
    EXPECT_EQ(around.second->name(), "Clip-004");

    auto edges = load("transition_test.otio");
    ASSERT_TRUE(edges);
    auto const all = edges->find_children<otio::Transition>();
    ASSERT_EQ(all.size(), 3u);
    auto* sequence = dynamic_cast<otio::Track*>(all[0]->parent());
    ASSERT_NE(sequence, nullptr);
    // The track starts with this transition, so no clip comes before it. Under this policy a gap
    // of 10 frames stands in for the missing neighbour.
    auto const first =
        sequence->neighbors_of(all[0], nullptr, otio::Track::NeighborGapPolicy::around_transitions);
    ASSERT_NE(dynamic_cast<otio::Gap*>(first.first.value), nullptr);
    EXPECT_EQ(first.first->duration(), RationalTime(10, 24));
    EXPECT_EQ(first.second->name(), "A");
    // With the default policy the open side stays empty, so second must not be dereferenced.
    auto const last = sequence->neighbors_of(all[2]);
    EXPECT_EQ(last.first->name(), "C");
    EXPECT_EQ(last.second.value, nullptr);
}

TEST(Timeline, ReadsMediaReferencesOfEveryKind) {
    auto generator = load("generator_reference_test.otio");
    ASSERT_TRUE(generator);
    auto const* reference = dynamic_cast<otio::GeneratorReference const*>(
        generator->find_clips()[0]->media_reference());
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->generator_kind(), "SMPTEBars");
    EXPECT_EQ(reference->name(), "bars");
    EXPECT_EQ(reference->available_range(), timelineRange(0, 50));

    auto example = load("clip_example.otio");
    ASSERT_TRUE(example);
    auto* clip = example->find_clips()[0].value;
    // The media is missing, yet the reference still carries image bounds, which clip and timeline
    // have to report.
    EXPECT_TRUE(clip->media_reference()->is_missing_reference());
    ErrorStatus status;
    auto const bounds = clip->available_image_bounds(&status);
    ASSERT_TRUE(bounds) << status.full_description;
    EXPECT_EQ(bounds->min, otio::V2d(0, 0));
    EXPECT_EQ(bounds->max, otio::V2d(16, 9));
    // The sample has a single clip, so the bounds of the timeline are those of the clip.
    EXPECT_EQ(example->available_image_bounds(), bounds);
}

TEST(Timeline, StartsWithAnEmptyStackAndSplitsTracksByKind) {
    // 86400 frames at 24 are 3600 seconds, a start at one hour.
    SerializableObject::Retainer<otio::Timeline> timeline(
        new otio::Timeline("t", RationalTime(86400, 24)));
    ASSERT_NE(timeline->tracks(), nullptr);
    EXPECT_EQ(timeline->tracks()->name(), "tracks");
    // The start time does not count towards the duration, which is zero as long as there are no
    // tracks.
    EXPECT_EQ(timeline->duration(), RationalTime());
    // A track made without a kind counts as video, as the split below shows.
    timeline->tracks()->append_child(new otio::Track("v1"));
    timeline->tracks()->append_child(new otio::Track("a1", std::nullopt, otio::Track::Kind::audio));
    timeline->tracks()->append_child(new otio::Track("v2"));
    ASSERT_EQ(timeline->video_tracks().size(), 2u);
    // The split keeps the order of the stack: v2 is the second video track although a1 lies
    // between the two.
    EXPECT_EQ(timeline->video_tracks()[1]->name(), "v2");
    ASSERT_EQ(timeline->audio_tracks().size(), 1u);
    EXPECT_EQ(timeline->audio_tracks()[0]->name(), "a1");
    auto copy = SerializableObject::Retainer<otio::Timeline>(dynamic_cast<otio::Timeline*>(
        SerializableObject::from_json_string(timeline->to_json_string())));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->global_start_time(), RationalTime(86400, 24));
    EXPECT_EQ(copy->audio_tracks().size(), 1u);
}

// A time a double cannot count frame by frame (past 2^53 frames adding one no longer changes
// it) is refused when the file is read, with a message naming the field: played, a start of
// 1e17 frames or a clip of 1e300 frames made the player's cache loop without end.
TEST(Timeline, RefusesTimesADoubleCannotCountFrameByFrame) {
    // The arguments are pasted into the JSON as they are, so the parser gets to see forms such as
    // 1e17.
    auto timeline = [](const std::string& start, const std::string& duration) {
        return R"({"OTIO_SCHEMA": "Timeline.1", "name": "t",
            "global_start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": )" +
               start + R"(},
            "tracks": {"OTIO_SCHEMA": "Stack.1", "children": [{"OTIO_SCHEMA": "Track.1",
                "kind": "Video", "children": [{"OTIO_SCHEMA": "Clip.2", "name": "a",
                "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                    "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 0},
                    "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": )" +
               duration + "}}}]}]}}";
    };
    // The first case breaks the start of the timeline, the second the duration of a clip. The
    // third is -2^53, which shows that the limit holds for negative times and that 2^53 itself is
    // already refused.
    const struct {
        std::string start;
        std::string duration;
        const char* field;
    } cases[] = {
        {"1e17", "24", "\"global_start_time\" of Timeline"},
        {"0", "1e300", "\"source_range\" of Clip"},
        {"-9007199254740992", "24", "\"global_start_time\" of Timeline"},
    };
    for (const auto& c : cases) {
        otio::ErrorStatus status;
        otio::SerializableObject::Retainer<> read(
            otio::SerializableObject::from_json_string(timeline(c.start, c.duration), &status));
        EXPECT_FALSE(read) << c.field;
        EXPECT_NE(std::string::npos, status.details.find(c.field)) << status.details;
        EXPECT_NE(std::string::npos, status.details.find("too large to count frame by frame"))
            << status.details;
    }
    // The largest counted times still read.
    otio::ErrorStatus status;
    // This start lies 992 frames below 2^53.
    otio::SerializableObject::Retainer<> read(
        otio::SerializableObject::from_json_string(timeline("9007199254740000", "24"), &status));
    EXPECT_TRUE(read) << status.details;
}

// A time whose rate is not a number above zero has no frames: at a rate of 0 a clip naming a
// real movie read as a black picture, its every frame at an infinite time. Such a file is
// refused when read, naming the field, and so is an image sequence of no rate.
TEST(Timeline, RefusesTimesWithoutARateAboveZero) {
    // Start and duration get separate rates, so that each can be wrong while the other is valid.
    auto timeline = [](const std::string& startRate, const std::string& durationRate) {
        return R"({"OTIO_SCHEMA": "Timeline.1", "name": "t",
            "tracks": {"OTIO_SCHEMA": "Stack.1", "children": [{"OTIO_SCHEMA": "Track.1",
                "kind": "Video", "children": [{"OTIO_SCHEMA": "Clip.2", "name": "a",
                "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                    "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": )" +
               startRate + R"(, "value": 0},
                    "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": )" +
               durationRate + R"(, "value": 24}}}]}]}})";
    };
    const struct {
        const char* startRate;
        const char* durationRate;
    } refused[] = {{"0", "0"}, {"24", "0"}, {"0", "24"}, {"-24", "-24"}, {"-0", "24"}};
    // One bad rate is enough for a refusal, whichever of the two it is. Minus zero counts as zero.
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.startRate) + " " + c.durationRate);
        otio::ErrorStatus status;
        otio::SerializableObject::Retainer<> read(otio::SerializableObject::from_json_string(
            timeline(c.startRate, c.durationRate), &status));
        EXPECT_FALSE(read);
        EXPECT_NE(std::string::npos, status.details.find("\"source_range\" of Clip"))
            << status.details;
        EXPECT_NE(std::string::npos, status.details.find("has no rate above zero"))
            << status.details;
    }
    otio::ErrorStatus status;
    // Rates need not be whole and may lie below one; 0.5 is one frame in two seconds.
    otio::SerializableObject::Retainer<> read(
        otio::SerializableObject::from_json_string(timeline("23.976", "0.5"), &status));
    EXPECT_TRUE(read) << status.details;

    for (const char* rate : {"0", "-1", "24"}) {
        SCOPED_TRACE(rate);
        otio::ErrorStatus sequenceStatus;
        otio::SerializableObject::Retainer<> sequence(otio::SerializableObject::from_json_string(
            std::string(R"({"OTIO_SCHEMA": "ImageSequenceReference.1",
                "target_url_base": "/shots/", "name_prefix": "a.", "name_suffix": ".exr",
                "start_frame": 1, "frame_step": 1, "frame_zero_padding": 4, "rate": )") +
                rate + "}",
            &sequenceStatus));
        // Only the rate of 24 may give an object; 0 and -1 have to leave the retainer empty.
        EXPECT_EQ(std::string("24") == rate, static_cast<bool>(sequence)) << sequenceStatus.details;
    }
}
