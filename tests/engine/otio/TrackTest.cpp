/*
 * Checks how a track places its children in time: total length, the range of one child, trimming
 * by the source range, neighbor lookup and the queries that cover all children at once. The
 * helpers build clips, transitions and ranges at 24 frames per second, so expected values read as
 * plain frame counts. Tests hold the track in a Retainer, hand children to append_child, and keep
 * raw child pointers to compare identity or to ask the child for its own range.
 */
#include "engine/otio/Track.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Gap.h"
#include "engine/otio/Transition.h"

#include <gtest/gtest.h>

namespace otio = opentimelineio;
using otio::ErrorStatus;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;
using otio::Track;

namespace {

RationalTime frames(double value) {
    return RationalTime(value, 24);
}

// The second argument is a length, not an end: trackRange(8, 5) starts at frame 8 and stops before
// frame 13.
TimeRange trackRange(double start, double duration) {
    return TimeRange(frames(start), frames(duration));
}

// There is no media to take a length from, so the source range alone gives the clip its duration.
// The caller gets a raw pointer and has to pass it to a track or a Retainer.
otio::Clip* clip(std::string const& name, double duration) {
    return new otio::Clip(name, nullptr, trackRange(0, duration));
}

// The two offsets say how far the transition reaches before and after the cut. With 2 and 3 at a
// cut on frame 10 it spans frames 8 to 13.
otio::Transition* dissolve(std::string const& name, double in, double out) {
    return new otio::Transition(name, otio::Transition::Type::SMPTE_Dissolve, frames(in),
                                frames(out));
}

} // namespace

// A transition between two clips takes no time of its own, so the clips give 10 + 20 = 30 frames.
// At the head only the in offset has no clip beneath it and adds 3; at the tail only the out
// offset does and adds 5. Both together give 38.
TEST(Track, DurationAddsTheOverhangOfTransitionsAtEitherEnd) {
    struct Case {
        char const* what;
        bool head;
        bool tail;
        double duration;
    };
    Case const cases[] = {
        {"no transition at the ends", false, false, 30},
        {"transition first", true, false, 33},
        {"transition last", false, true, 35},
        {"transitions at both ends", true, true, 38},
    };
    for (auto const& c : cases) {
        SerializableObject::Retainer<Track> track(new Track("v"));
        // The offsets within each transition differ on purpose: counting the out offset at the
        // head would give 34 instead of 33, and the in offset at the tail 36 instead of 35.
        if (c.head) {
            track->append_child(dissolve("head", 3, 4));
        }
        track->append_child(clip("a", 10));
        track->append_child(dissolve("middle", 2, 2));
        track->append_child(clip("b", 20));
        if (c.tail) {
            track->append_child(dissolve("tail", 6, 5));
        }
        ErrorStatus status;
        EXPECT_EQ(track->duration(&status), frames(c.duration)) << c.what;
        EXPECT_EQ(track->available_range(&status), trackRange(0, c.duration)) << c.what;
        EXPECT_FALSE(otio::is_error(status)) << c.what;
    }
}

TEST(Track, PlacesChildrenOneAfterAnotherWithTransitionsOverlapping) {
    SerializableObject::Retainer<Track> track(new Track("v"));
    auto* a = clip("a", 10);
    auto* t = dissolve("t", 2, 3);
    auto* gap = new otio::Gap(frames(5));
    auto* b = clip("b", 20);
    for (otio::Composable* child : std::vector<otio::Composable*>{a, t, gap, b}) {
        ASSERT_TRUE(track->append_child(child));
    }
    // The gap starts at 10, where the clip ends, as if the transition were not there. The
    // transition starts 2 frames before that cut and lasts 2 + 3 = 5.
    EXPECT_EQ(track->range_of_child_at_index(0), trackRange(0, 10));
    EXPECT_EQ(track->range_of_child_at_index(1), trackRange(8, 5));
    EXPECT_EQ(track->range_of_child_at_index(2), trackRange(10, 5));
    // A negative index counts from the end, so -1 is the last child, which starts at 10 + 5 = 15.
    EXPECT_EQ(track->range_of_child_at_index(-1), trackRange(15, 20));
    EXPECT_EQ(track->range_of_child(b), trackRange(15, 20));
    EXPECT_EQ(t->range_in_parent(), trackRange(8, 5));

    auto const all = track->range_of_all_children();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.at(a), trackRange(0, 10));
    EXPECT_EQ(all.at(t), trackRange(8, 5));
    EXPECT_EQ(all.at(gap), trackRange(10, 5));
    EXPECT_EQ(all.at(b), trackRange(15, 20));

    // Visible ranges are in the child's own time and grow by the neighboring transition's offset:
    // the clip gains 3 frames at its end, while the gap starts 2 frames early, at -2, and lasts 2
    // + 5 = 7.
    EXPECT_EQ(a->visible_range(), trackRange(0, 13));
    EXPECT_EQ(gap->visible_range(), trackRange(-2, 7));

    ErrorStatus status;
    // With four children, index 4 is the first one past the end.
    track->range_of_child_at_index(4, &status);
    EXPECT_EQ(status.outcome, ErrorStatus::ILLEGAL_INDEX);
}

// The source range keeps frames 5 to 15 of the track. The clips lie at 0 to 8, 8 to 16 and 16 to
// 24, so the first loses its start, the second its last frame, and the third falls outside
// altogether. Results stay in track time and are not shifted to begin at 0.
TEST(Track, TrimsChildRangesByItsSourceRange) {
    SerializableObject::Retainer<Track> track(new Track("v", trackRange(5, 10)));
    auto* a = clip("a", 8);
    auto* b = clip("b", 8);
    auto* c = clip("c", 8);
    track->append_child(a);
    track->append_child(b);
    track->append_child(c);

    EXPECT_EQ(a->trimmed_range_in_parent(), trackRange(5, 3));
    EXPECT_EQ(b->trimmed_range_in_parent(), trackRange(8, 7));
    // The untrimmed range ignores the source range and keeps all 8 frames.
    EXPECT_EQ(b->range_in_parent(), trackRange(8, 8));
    ErrorStatus status;
    EXPECT_EQ(c->trimmed_range_in_parent(&status), std::nullopt);
    EXPECT_EQ(status.outcome, ErrorStatus::INVALID_TIME_RANGE);
    EXPECT_EQ(track->trimmed_range_of_child_at_index(1), trackRange(8, 7));
    EXPECT_EQ(track->duration(), frames(10));

    // A clip without a parent also yields no range, so only the outcome tells this case from a
    // clip that was trimmed away.
    SerializableObject::Retainer<otio::Clip> orphan(clip("orphan", 1));
    EXPECT_EQ(orphan->trimmed_range_in_parent(&status), std::nullopt);
    EXPECT_EQ(status.outcome, ErrorStatus::NOT_A_CHILD);
}

TEST(Track, FindsNeighborsWithTheChosenGapPolicy) {
    SerializableObject::Retainer<Track> track(new Track("v"));
    auto* head = dissolve("head", 4, 6);
    auto* a = clip("a", 10);
    auto* middle = dissolve("middle", 2, 2);
    auto* b = clip("b", 10);
    auto* tail = dissolve("tail", 3, 5);
    for (otio::Composable* child : std::vector<otio::Composable*>{head, a, middle, b, tail}) {
        track->append_child(child);
    }
    using Policy = Track::NeighborGapPolicy;

    auto n = track->neighbors_of(middle);
    EXPECT_EQ(n.first.value, a);
    EXPECT_EQ(n.second.value, b);

    // Without a gap policy, a missing neighbor at the end of the track is simply null.
    n = track->neighbors_of(head, nullptr, Policy::never);
    EXPECT_EQ(n.first.value, nullptr);
    EXPECT_EQ(n.second.value, a);

    // Here the missing neighbor is replaced by a gap as long as the transition's overhang: the in
    // offset of 4 before the head, and below, the out offset of 5 after the tail.
    n = track->neighbors_of(head, nullptr, Policy::around_transitions);
    // This raw pointer is good only while n holds the gap, so it must be checked before n is
    // assigned again.
    auto const* before = dynamic_cast<otio::Gap const*>(n.first.value);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->duration(), frames(4));
    // The gap is made for the answer only and is not inserted into the track.
    EXPECT_EQ(before->parent(), nullptr);
    EXPECT_EQ(n.second.value, a);

    n = track->neighbors_of(tail, nullptr, Policy::around_transitions);
    EXPECT_EQ(n.first.value, b);
    auto const* after = dynamic_cast<otio::Gap const*>(n.second.value);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->duration(), frames(5));

    // A clip's neighbors are the adjacent children, transitions included; they are not skipped to
    // reach the next clip.
    n = track->neighbors_of(b, nullptr, Policy::around_transitions);
    EXPECT_EQ(n.first.value, middle);
    EXPECT_EQ(n.second.value, tail);

    SerializableObject::Retainer<otio::Clip> stranger(clip("x", 1));
    ErrorStatus status;
    n = track->neighbors_of(stranger, &status);
    EXPECT_EQ(status.outcome, ErrorStatus::NOT_A_CHILD_OF);
    EXPECT_EQ(n.first.value, nullptr);
    EXPECT_EQ(n.second.value, nullptr);
}

// The clip has neither media nor a source range, so the track has nothing to add up and passes the
// failure on through the status.
TEST(Track, ReportsAChildWithoutDuration) {
    SerializableObject::Retainer<Track> track(new Track("v"));
    track->append_child(new otio::Clip("no range"));
    ErrorStatus status;
    track->duration(&status);
    EXPECT_EQ(status.outcome, ErrorStatus::CANNOT_COMPUTE_AVAILABLE_RANGE);
}

TEST(Track, RangesOfAllChildrenMatchEachChildAsked) {
    // Each track is laid out in one pass; every child's range must be what asking for that
    // child alone gives, errors included.
    auto const withTransitions = [] {
        // The source range covers frames 4 to 44. The children mix transitions, a gap, a clip at
        // another rate and one that starts at 68, past the end.
        SerializableObject::Retainer<Track> track(new Track("v", trackRange(4, 40)));
        track->append_child(clip("a", 10));
        track->append_child(dissolve("ab", 3, 2));
        track->append_child(new otio::Gap(frames(6)));
        track->append_child(clip("b", 12));
        // 20 units at rate 48 last as long as 10 frames at 24, so the layout has to convert
        // between rates.
        track->append_child(
            new otio::Clip("b48", nullptr, TimeRange(RationalTime(0, 48), RationalTime(20, 48))));
        track->append_child(dissolve("bc", 2, 2));
        track->append_child(clip("c", 30));
        track->append_child(clip("after the source range", 5));
        return track;
    };
    auto const withoutDuration = [] {
        SerializableObject::Retainer<Track> track(new Track("v"));
        track->append_child(clip("a", 10));
        track->append_child(new otio::Clip("no range"));
        track->append_child(clip("b", 10));
        return track;
    };
    for (auto const& track : {withTransitions(), withoutDuration(),
                              SerializableObject::Retainer<Track>(new Track("empty"))}) {
        auto const ranges = track->trimmed_ranges_of_children();
        auto const untrimmed = track->ranges_of_children();
        // Results are matched to children by index, so a child without a range must still take up
        // a slot. For the empty track this is the whole check.
        ASSERT_EQ(ranges.size(), track->children().size()) << track->name();
        ASSERT_EQ(untrimmed.size(), track->children().size()) << track->name();
        for (size_t i = 0; i < ranges.size(); ++i) {
            ErrorStatus status;
            TimeRange const one =
                track->trimmed_range_of_child_at_index(static_cast<int>(i), &status);
            // An error from the single query corresponds to an empty slot in the list.
            std::optional<TimeRange> const expected =
                otio::is_error(status) ? std::nullopt : std::optional<TimeRange>(one);
            EXPECT_EQ(ranges[i], expected) << track->name() << " " << track->children()[i]->name();
            ErrorStatus untrimmedStatus;
            TimeRange const whole =
                track->range_of_child_at_index(static_cast<int>(i), &untrimmedStatus);
            EXPECT_EQ(untrimmed[i], otio::is_error(untrimmedStatus)
                                        ? std::nullopt
                                        : std::optional<TimeRange>(whole))
                << track->name() << " " << track->children()[i]->name();
        }
    }
    // Fixed values guard against both queries being wrong in the same way: the first clip, 0 to
    // 10, is cut to 4 to 10.
    auto const ranges = withTransitions()->trimmed_ranges_of_children();
    EXPECT_EQ(ranges[0], trackRange(4, 6));
    EXPECT_EQ(ranges[7], std::nullopt);
    // The last clip has a length, but its start depends on the clip before it, which has none.
    EXPECT_EQ(withoutDuration()->trimmed_ranges_of_children()[2], std::nullopt);
}
