/*
 * Exercises the tree of tracks, stacks and clips: editing children, finding them and mapping times
 * between levels. Compositions hold their children through counted references while a child knows
 * its one parent, so edits must keep both sides in step. The tests build small trees with raw
 * pointers that a composition takes over, and keep a Retainer on the root or on a child that must
 * survive removal. Times are frames at rate 24.
 */
#include "engine/otio/Composition.h"

#include "engine/otio/Clip.h"
#include "engine/otio/Gap.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Track.h"
#include "engine/otio/Transition.h"

#include <gtest/gtest.h>

namespace otio = opentimelineio;
using otio::ErrorStatus;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;

namespace {

TimeRange compositionRange(double start, double duration) {
    return TimeRange(RationalTime(start, 24), RationalTime(duration, 24));
}

// Lists the direct children in order, so that an edit can be checked with one comparison.
std::vector<std::string> names(otio::Composition const* composition) {
    std::vector<std::string> result;
    for (auto const& child : composition->children()) {
        result.push_back(child->name());
    }
    return result;
}

} // namespace

TEST(Composition, EditsChildrenAndKeepsTheirParent) {
    SerializableObject::Retainer<otio::Track> track(new otio::Track("v"));
    auto* a = new otio::Clip("A", nullptr, compositionRange(0, 1));
    auto* b = new otio::Clip("B", nullptr, compositionRange(0, 1));
    auto* c = new otio::Clip("C", nullptr, compositionRange(0, 1));
    EXPECT_TRUE(track->append_child(a));
    EXPECT_TRUE(track->insert_child(0, b));
    // An index past the end appends, giving B, A, C.
    EXPECT_TRUE(track->insert_child(99, c));
    EXPECT_EQ(names(track), (std::vector<std::string>{"B", "A", "C"}));
    // A negative index counts from the end: -1 inserts before the last child, so G lands between A
    // and C.
    EXPECT_TRUE(track->insert_child(-1, new otio::Gap(RationalTime(1, 24), "G")));
    EXPECT_EQ(names(track), (std::vector<std::string>{"B", "A", "G", "C"}));
    EXPECT_EQ(a->parent(), track.value);
    EXPECT_EQ(track->index_of_child(c), 3);
    EXPECT_TRUE(track->has_child(a));

    // Keeps A alive once the track lets go of it; without this the raw pointer could not be used
    // after the removal.
    SerializableObject::Retainer<otio::Composable> held(a);
    EXPECT_TRUE(track->remove_child(1));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(names(track), (std::vector<std::string>{"B", "G", "C"}));
    // Replaces the gap at index 1, and A can go back in because its removal cleared its parent.
    EXPECT_TRUE(track->set_child(1, a));
    EXPECT_EQ(names(track), (std::vector<std::string>{"B", "A", "C"}));

    ErrorStatus status;
    EXPECT_FALSE(track->append_child(b, &status));
    EXPECT_EQ(status.outcome, ErrorStatus::CHILD_ALREADY_PARENTED);
    // Three children are left, so 3 is one past the last index and -4 below is one before the
    // first, -3. Unlike insertion, these calls do not clamp the index.
    EXPECT_FALSE(track->remove_child(3, &status));
    EXPECT_EQ(status.outcome, ErrorStatus::ILLEGAL_INDEX);
    EXPECT_FALSE(track->set_child(-4, a, &status));
    EXPECT_EQ(status.outcome, ErrorStatus::ILLEGAL_INDEX);
    EXPECT_EQ(track->index_of_child(track, &status), -1);
    EXPECT_EQ(status.outcome, ErrorStatus::NOT_A_CHILD_OF);
}

TEST(Composition, RefusesToContainItself) {
    SerializableObject::Retainer<otio::Stack> outer(new otio::Stack("outer"));
    auto* inner = new otio::Track("inner");
    ASSERT_TRUE(outer->append_child(inner));
    ErrorStatus status;
    EXPECT_FALSE(outer->append_child(outer, &status));
    EXPECT_EQ(status.outcome, ErrorStatus::OBJECT_CYCLE);
    // The cycle is found through the parents too: outer already holds inner, so inner cannot take
    // outer.
    EXPECT_FALSE(inner->append_child(outer, &status));
    EXPECT_EQ(status.outcome, ErrorStatus::OBJECT_CYCLE);
    EXPECT_TRUE(outer->is_parent_of(inner));
    EXPECT_FALSE(inner->is_parent_of(outer));
}

TEST(Composition, ChildrenOutliveTheirCompositionWithoutAParent) {
    SerializableObject::Retainer<otio::Clip> kept(new otio::Clip("kept"));
    {
        SerializableObject::Retainer<otio::Track> track(new otio::Track("v"));
        track->append_child(kept);
        EXPECT_EQ(kept->parent(), track.value);
    }
    // Destroying the track clears the parent pointer, which would otherwise dangle, and gives back
    // its reference, leaving just the one held here.
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(kept->current_ref_count(), 1);
}

TEST(Composition, FindsChildrenDepthFirstWithinASearchRange) {
    SerializableObject::Retainer<otio::Stack> stack(new otio::Stack("tracks"));
    auto* top = new otio::Track("top");
    stack->append_child(top);
    top->append_child(new otio::Clip("a", nullptr, compositionRange(0, 10)));
    auto* nested = new otio::Track("nested", compositionRange(0, 10));
    top->append_child(nested);
    nested->append_child(new otio::Clip("n1", nullptr, compositionRange(0, 5)));
    nested->append_child(new otio::Clip("n2", nullptr, compositionRange(0, 5)));
    // The transition sits between its neighbours without taking up time in the track: a covers 0
    // to 10, nested 10 to 20 and b 20 to 30.
    top->append_child(
        new otio::Transition("t", "SMPTE_Dissolve", RationalTime(1, 24), RationalTime(1, 24)));
    top->append_child(new otio::Clip("b", nullptr, compositionRange(0, 10)));

    std::vector<std::string> found;
    for (auto const& c : stack->find_clips()) {
        found.push_back(c->name());
    }
    EXPECT_EQ(found, (std::vector<std::string>{"a", "n1", "n2", "b"}));
    // The last argument makes the search shallow, so a and b are found but not the clips inside
    // nested.
    EXPECT_EQ(top->find_clips(nullptr, std::nullopt, true).size(), 2u);
    EXPECT_EQ(stack->find_children<otio::Track>().size(), 2u);
    EXPECT_EQ(stack->children_if<otio::Transition>().size(), 1u);
    // The seven are top, a, nested, n1, n2, t and b; the stack that is searched does not count
    // itself.
    EXPECT_EQ(stack->find_children<otio::Composable>().size(), 7u);

    found.clear();
    // Frames 22 to 27 lie wholly within b.
    for (auto const& c : top->find_clips(nullptr, compositionRange(22, 5))) {
        found.push_back(c->name());
    }
    EXPECT_EQ(found, (std::vector<std::string>{"b"}));
    found.clear();
    // The range is carried into nested, which starts at 10: frame 12 is its frame 2, inside n1,
    // which fills its first 5 frames.
    for (auto const& c : top->find_clips(nullptr, compositionRange(12, 1))) {
        found.push_back(c->name());
    }
    EXPECT_EQ(found, (std::vector<std::string>{"n1"}));
}

TEST(Composition, StackTrimsItsChildrenToItsSourceRange) {
    SerializableObject::Retainer<otio::Track> track(new otio::Track("v"));
    // The stack shows its frames 4 to 10, and in the track it follows a clip of 10 frames, so it
    // covers 10 to 16 there.
    auto* stack = new otio::Stack("nested", compositionRange(4, 6));
    track->append_child(new otio::Clip("before", nullptr, compositionRange(0, 10)));
    track->append_child(stack);
    auto* inside = new otio::Clip("inside", nullptr, compositionRange(0, 20));
    stack->append_child(inside);
    stack->append_child(new otio::Clip("short", nullptr, compositionRange(0, 3)));

    // The longest child sets the available range; the source range trims the duration but not
    // this.
    EXPECT_EQ(stack->available_range(), compositionRange(0, 20));
    EXPECT_EQ(stack->duration(), RationalTime(6, 24));
    EXPECT_EQ(stack->range_of_child_at_index(0), compositionRange(0, 20));
    EXPECT_EQ(stack->trimmed_range_of_child_at_index(0), compositionRange(4, 6));
    EXPECT_EQ(inside->trimmed_range_in_parent(), compositionRange(4, 6));
    EXPECT_EQ(stack->range_in_parent(), compositionRange(10, 6));
    EXPECT_EQ(track->range_of_child(inside), compositionRange(10, 20));

    // Frame 5 of the clip is frame 5 of the stack, which is 1 past its source start of 4, and so
    // 10 + 1 = 11 in the track. The next line takes the same way back.
    EXPECT_EQ(inside->transformed_time(RationalTime(5, 24), track), RationalTime(11, 24));
    EXPECT_EQ(track->transformed_time(RationalTime(11, 24), inside), RationalTime(5, 24));
    EXPECT_EQ(inside->transformed_time_range(compositionRange(5, 2), track),
              compositionRange(11, 2));
}
