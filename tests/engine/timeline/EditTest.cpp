/*
 * Checks that move() and copy() return a new timeline and leave their source untouched.
 * makeTimeline turns lists of clip names into tracks and getNames turns a timeline back into such
 * lists, so an edit can be written as names before and after. The copy tests look further, at the
 * media references: the copy must point to the same memory as the source and stay valid once the
 * source is released.
 */
#include "engine/timeline/Edit.h"

#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/System.h"

#include "engine/core/Context.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Gap.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace otio = opentimelineio;
using namespace vl;
using namespace vl::timeline;

namespace {

using TimelineRetainer = otio::SerializableObject::Retainer<otio::Timeline>;

// Gives each test a fresh context and runs timeline::init on it before the test body. The member
// keeps that context alive until the test ends.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        _context = system::Context::create();
        timeline::init(_context);
    }

    std::shared_ptr<system::Context> _context;
};

// Gives the clip one second of media, 24 frames at 24 per second, and a file reference named after
// it when none is passed. The result is a bare pointer that no one retains yet, so the caller must
// hand it to a parent or a Retainer.
otio::Clip* makeClip(const std::string& name, otio::MediaReference* reference = nullptr) {
    return new otio::Clip(name, reference ? reference : new otio::ExternalReference(name + ".mov"),
                          otio::TimeRange(otime::RationalTime(0, 24), otime::RationalTime(24, 24)));
}

// A timeline with one track per list of clip names.
TimelineRetainer makeTimeline(const std::vector<std::vector<std::string>>& tracks) {
    // The Retainer owns the timeline, and each parent retains the children added to it, which is
    // why the bare pointers below need no delete. The position of a list becomes the track index
    // used in MoveData.
    TimelineRetainer out(new otio::Timeline("timeline"));
    auto stack = new otio::Stack();
    out->set_tracks(stack);
    for (const auto& names : tracks) {
        auto track = new otio::Track();
        for (const auto& name : names) {
            track->append_child(makeClip(name));
        }
        stack->append_child(track);
    }
    return out;
}

// A child that is not a track still adds an empty list, so positions in the result match the child
// indexes of the stack.
std::vector<std::vector<std::string>> getNames(const TimelineRetainer& timeline) {
    std::vector<std::vector<std::string>> out;
    for (const auto& child : timeline->tracks()->children()) {
        std::vector<std::string> names;
        if (auto track = dynamic_cast<otio::Track*>(child.value)) {
            for (const auto& item : track->children()) {
                names.push_back(item->name());
            }
        }
        out.push_back(names);
    }
    return out;
}

} // namespace

TEST_F(EditTest, MoveGivesTheNewOrder) {
    using Names = std::vector<std::vector<std::string>>;
    // The four numbers of a move are source track, source index, destination track and destination
    // index. The destination index counts positions before the item is taken out: moving A from 0
    // to 2 in A B C puts it in front of C, giving B A C, and 3 puts it at the end. Moving
    // backwards or to another track needs no such shift.
    const struct {
        Names tracks;
        std::vector<MoveData> moves;
        Names expected;
    } cases[] = {
        {{{"A", "B", "C"}}, {{0, 0, 0, 2}}, {{"B", "A", "C"}}},
        {{{"A", "B", "C"}}, {{0, 0, 0, 3}}, {{"B", "C", "A"}}},
        {{{"A", "B", "C"}}, {{0, 2, 0, 0}}, {{"C", "A", "B"}}},
        {{{"A", "B", "C"}}, {{0, 1, 0, 1}}, {{"A", "B", "C"}}},
        {{{"A", "B"}, {"X"}}, {{0, 1, 1, 0}}, {{"A"}, {"B", "X"}}},
        {{{"A", "B"}, {"X"}}, {{0, 0, 1, 1}}, {{"B"}, {"X", "A"}}},
        // Entries act one after the other.
        {{{"A", "B", "C"}}, {{0, 0, 0, 3}, {0, 0, 0, 3}}, {{"C", "A", "B"}}},
        // A position past the end of the destination appends.
        {{{"A", "B", "C"}}, {{0, 0, 0, 10}}, {{"B", "C", "A"}}},
        {{{"A", "B"}, {"X"}}, {{0, 0, 1, 2}}, {{"B"}, {"X", "A"}}},
        {{{"A", "B"}, {"X"}}, {{1, 0, 0, 3}}, {{"A", "B", "X"}, {}}},
        // Track indexes out of range: skipped, nothing removed.
        {{{"A", "B"}, {"X"}}, {{0, 0, 2, 0}}, {{"A", "B"}, {"X"}}},
        {{{"A", "B"}, {"X"}}, {{-1, 0, 0, 0}}, {{"A", "B"}, {"X"}}},
    };
    for (const auto& c : cases) {
        auto timeline = makeTimeline(c.tracks);
        auto result = move(timeline, c.moves);
        // Stops the whole test on a null result, since getNames would dereference it.
        ASSERT_TRUE(result);
        EXPECT_EQ(c.expected, getNames(result));
        EXPECT_EQ(c.tracks, getNames(timeline)) << "the source is not changed";
    }
}

TEST_F(EditTest, MoveRejectsItemIndexesOutOfRange) {
    auto timeline = makeTimeline({{"A", "B"}, {"X"}});
    // Item indexes are treated more strictly than track indexes, which are skipped when out of
    // range. Track 0 holds two items and track 1 holds one, so 2 and 1 are each one past the end;
    // a negative index is refused for source and destination alike.
    for (const MoveData& m :
         std::vector<MoveData>{{0, 2, 0, 0}, {0, -1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, -1}}) {
        EXPECT_THROW(move(timeline, {m}), std::out_of_range)
            << m.fromTrack << " " << m.fromIndex << " " << m.toTrack << " " << m.toIndex;
    }
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"A", "B"}, {"X"}}), getNames(timeline));
}

TEST_F(EditTest, MoveToAChildThatIsNotATrackKeepsTheItem) {
    auto timeline = makeTimeline({{"A", "B"}});
    // The gap becomes child 1 of the stack, so the destination index is in range but names no
    // track. An item removed before that is noticed would be lost.
    timeline->tracks()->append_child(new otio::Gap());
    auto result = move(timeline, {{0, 0, 1, 0}});
    ASSERT_TRUE(result);
    ASSERT_EQ(2u, result->tracks()->children().size());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), getNames(result)[0]);
}

TEST_F(EditTest, CopyWithoutMemoryMatchesTheSource) {
    auto timeline = makeTimeline({{"A", "B"}, {"X"}});
    timeline->metadata()["note"] = std::string("kept");
    auto result = copy(timeline);
    ASSERT_TRUE(result);
    // A different object with identical JSON: a true copy, not a second handle to the source.
    EXPECT_NE(timeline.value, result.value);
    EXPECT_EQ(timeline->to_json_string(), result->to_json_string());
    EXPECT_EQ(std::string::npos, result->to_json_string().find("Velorin"));
    // A null timeline gives a null result instead of an error.
    EXPECT_FALSE(copy(TimelineRetainer()));
}

TEST_F(EditTest, CopySharesMemoryAndLeavesTheSourceAlone) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(16, uint8_t(7));
    auto frame0 = std::make_shared<std::vector<uint8_t>>(4, uint8_t(1));
    auto frame1 = std::make_shared<std::vector<uint8_t>>(4, uint8_t(2));
    // The raw and zip references store only addresses into this array, so it must outlive both
    // timelines. The zip clip splits it into one byte at raw and two at raw + 1.
    const uint8_t raw[3] = {1, 2, 3};
    // Declared before the file handle and the timelines, so it is destroyed after everything that
    // may hold the archive open.
    mirelo::test::TempDir dir;
    auto fileIO = file::FileIO::create((dir / "archive").string(), file::Mode::Write);

    TimelineRetainer timeline(new otio::Timeline("timeline"));
    auto stack = new otio::Stack();
    timeline->set_tracks(stack);
    auto track = new otio::Track();
    stack->append_child(track);
    track->append_child(makeClip("shared", new SharedMemoryReference("shared.mov", bytes)));
    track->append_child(
        makeClip("sequence", new SharedMemorySequenceReference("seq.0001.exr", {frame0, frame1})));
    track->append_child(makeClip("file", nullptr));
    track->append_child(makeClip("zip", new ZipMemorySequenceReference(fileIO, "media/seq.0001.exr",
                                                                       {raw, raw + 1}, {1, 2})));
    track->append_child(makeClip("raw", new RawMemoryReference("raw.mov", raw, 3)));
    const std::string before = timeline->to_json_string();

    auto result = copy(timeline);
    ASSERT_TRUE(result);
    // The source's metadata is only read.
    EXPECT_EQ(before, timeline->to_json_string());

    const auto clips = result->find_clips();
    // Clips come back in the order they were appended, which lets the checks below address them by
    // index.
    ASSERT_EQ(5u, clips.size());
    auto shared = dynamic_cast<SharedMemoryReference*>(clips[0]->media_reference());
    ASSERT_TRUE(shared);
    EXPECT_EQ("shared.mov", shared->target_url());
    EXPECT_EQ(bytes, shared->memory());
    // The three owners are the local variable, the source's reference and the copy's reference; a
    // duplicated buffer would leave the count at 2.
    EXPECT_EQ(3, bytes.use_count());

    auto sequence = dynamic_cast<SharedMemorySequenceReference*>(clips[1]->media_reference());
    ASSERT_TRUE(sequence);
    EXPECT_EQ((std::vector<std::shared_ptr<std::vector<uint8_t>>>{frame0, frame1}),
              sequence->memory());

    EXPECT_TRUE(dynamic_cast<otio::ExternalReference*>(clips[2]->media_reference()));

    auto zip = dynamic_cast<ZipMemorySequenceReference*>(clips[3]->media_reference());
    ASSERT_TRUE(zip);
    EXPECT_EQ("media/seq.0001.exr", zip->target_url());
    EXPECT_EQ(fileIO, zip->file_io());
    EXPECT_EQ((std::vector<const uint8_t*>{raw, raw + 1}), zip->memory());
    EXPECT_EQ((std::vector<size_t>{1, 2}), zip->memory_sizes());

    auto rawReference = dynamic_cast<RawMemoryReference*>(clips[4]->media_reference());
    ASSERT_TRUE(rawReference);
    // The cast above would also accept an object of a type derived from RawMemoryReference, so
    // this rules out the zip kind.
    EXPECT_FALSE(dynamic_cast<ZipMemoryReference*>(rawReference));
    EXPECT_EQ(raw, rawReference->memory());
    EXPECT_EQ(3u, rawReference->memory_size());

    for (const auto& clip : clips) {
        EXPECT_FALSE(clip->media_reference()->metadata().has_key("Velorin"));
    }

    // The copy stays usable after the source has gone.
    timeline = TimelineRetainer();
    EXPECT_EQ(fileIO, zip->file_io());
    // Releasing the source drops one owner, leaving the local variable and the copy.
    EXPECT_EQ(2, bytes.use_count());
}
