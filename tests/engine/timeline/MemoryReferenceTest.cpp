/*
 * Pins down how media references held in memory turn into blocks for reading, how their state is
 * carried over to another reference, and what is left of them after a round trip through JSON. Raw
 * and zip references are given bare pointers to arrays local to the test, which have to outlive
 * the blocks. The shared kinds hold their bytes through shared pointers instead.
 */
#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/System.h"

#include "engine/core/Context.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/otio/Timeline.h"

#include <gtest/gtest.h>

namespace otio = opentimelineio;
using namespace vl::timeline;

namespace {

template <typename T>
otio::SerializableObject::Retainer<T> retain(T* value) {
    // OTIO objects are reference counted, and a retainer frees its object when the last reference
    // goes, so the tests need no delete.
    return otio::SerializableObject::Retainer<T>(value);
}

} // namespace

TEST(MemoryReference, GivesTheBlocksOfEachKind) {
    EXPECT_TRUE(getMemoryRead(nullptr).empty());
    // References to files on disk give an empty list, not a block of size 0.
    EXPECT_TRUE(getMemoryRead(retain(new otio::ExternalReference("a.mov"))).empty());
    EXPECT_TRUE(getMemoryRead(retain(new otio::ImageSequenceReference("", "a.", ".exr"))).empty());

    const uint8_t bytes[4] = {1, 2, 3, 4};
    auto raw = retain(new RawMemoryReference("a.mov", bytes, 4));
    auto blocks = getMemoryRead(raw);
    ASSERT_EQ(1U, blocks.size());
    // This compares addresses, not contents: the block points at the array itself, so nothing was
    // copied.
    EXPECT_EQ(bytes, blocks[0].p);
    EXPECT_EQ(4U, blocks[0].size);

    // The null file IO does not stop the block from being given. Starting at the second byte, a
    // size of 3 ends exactly at the end of the array.
    auto zip = retain(new ZipMemoryReference(nullptr, "a.mov", bytes + 1, 3));
    blocks = getMemoryRead(zip);
    ASSERT_EQ(1U, blocks.size());
    EXPECT_EQ(bytes + 1, blocks[0].p);

    // A null pointer gives no block, whereas an empty vector gives one block of size 0, so "no
    // memory" and "memory with nothing in it" stay distinct.
    EXPECT_TRUE(getMemoryRead(retain(new SharedMemoryReference("a.mov", nullptr))).empty());
    auto empty = std::make_shared<std::vector<uint8_t>>();
    blocks = getMemoryRead(retain(new SharedMemoryReference("a.mov", empty)));
    ASSERT_EQ(1U, blocks.size());
    EXPECT_EQ(0U, blocks[0].size);

    // Three pointers but two sizes give two blocks: a pointer without a size is left out. The zip
    // sequence below has one pointer and no size, and so gives none.
    blocks = getMemoryRead(
        retain(new RawMemorySequenceReference("a.0.exr", {bytes, bytes + 1, bytes + 2}, {1, 1})));
    ASSERT_EQ(2U, blocks.size());
    EXPECT_EQ(bytes + 1, blocks[1].p);
    EXPECT_TRUE(
        getMemoryRead(retain(new ZipMemorySequenceReference(nullptr, "", {bytes}, {}))).empty());
}

TEST(MemoryReference, NullFrameOfASharedSequenceKeepsItsPlace) {
    auto a = std::make_shared<std::vector<uint8_t>>(3, 1);
    auto c = std::make_shared<std::vector<uint8_t>>(5, 3);
    const auto blocks =
        getMemoryRead(retain(new SharedMemorySequenceReference("a.0.exr", {a, nullptr, c})));
    ASSERT_EQ(3U, blocks.size());
    EXPECT_EQ(a->data(), blocks[0].p);
    // Dropping the null frame would move the third frame from index 2 to 1, and later frames would
    // be read in the wrong place.
    EXPECT_EQ(nullptr, blocks[1].p);
    EXPECT_EQ(0U, blocks[1].size);
    EXPECT_EQ(c->data(), blocks[2].p);
    EXPECT_EQ(5U, blocks[2].size);
}

TEST(MemoryReference, MemoryDataPutsStateBackOntoItsKindOnly) {
    const uint8_t bytes[2] = {1, 2};
    auto fileIO = vl::file::FileIO::create("x", vl::file::MemoryRead(bytes, 2));
    auto zip = retain(new ZipMemoryReference(fileIO, "m.mov", bytes, 2));
    ZipMemoryData data(zip);

    auto target = retain(new ZipMemoryReference());
    data.copy(target);
    EXPECT_EQ("m.mov", target->target_url());
    EXPECT_EQ(bytes, target->memory());
    EXPECT_EQ(fileIO, target->file_io());

    // Zip data also fits a raw reference, which receives the pointer to the bytes. The shared
    // reference below is of another kind and keeps its URL, and a null target is ignored.
    auto raw = retain(new RawMemoryReference());
    data.copy(raw);
    EXPECT_EQ(bytes, raw->memory());

    auto shared = retain(new SharedMemoryReference("keep"));
    data.copy(shared);
    data.copy(nullptr);
    EXPECT_EQ("keep", shared->target_url());

    auto frames = std::vector<std::shared_ptr<std::vector<uint8_t>>>{
        std::make_shared<std::vector<uint8_t>>(1)};
    SharedMemorySequenceData sequenceData(
        retain(new SharedMemorySequenceReference("s.1.exr", frames)));
    auto sequence = retain(new SharedMemorySequenceReference());
    sequenceData.copy(sequence);
    // Comparing vectors of shared pointers compares the pointers, so the frames are shared and not
    // duplicated.
    EXPECT_EQ(frames, sequence->memory());
    EXPECT_EQ("s.1.exr", sequence->target_url());
}

TEST(MemoryReference, SerialisesWithoutUrlOrMemory) {
    auto context = vl::system::Context::create();
    init(context);
    const uint8_t bytes[2] = {1, 2};
    otio::AnyDictionary metadata;
    metadata["key"] = std::string("value");
    auto timeline = retain(new otio::Timeline("t"));
    // Only the timeline needs a retainer: set_tracks, append_child and the clip's constructor each
    // take hold of the object passed to them.
    auto stack = new otio::Stack();
    timeline->set_tracks(stack);
    auto track = new otio::Track();
    stack->append_child(track);
    track->append_child(new otio::Clip(
        "c", new RawMemoryReference("m.mov", bytes, 2, otio::TimeRange(0, 24, 24), metadata),
        otio::TimeRange(0, 24, 24)));

    const std::string text = timeline->to_json_string();
    EXPECT_NE(std::string::npos, text.find("\"RawMemoryReference.1\""));
    EXPECT_EQ(std::string::npos, text.find("m.mov"));

    otio::ErrorStatus status;
    auto read = retain(
        dynamic_cast<otio::Timeline*>(otio::SerializableObject::from_json_string(text, &status)));
    // A failed parse and a root object of another type both end up as null here.
    ASSERT_TRUE(read);
    auto clips = read->find_clips();
    ASSERT_EQ(1U, clips.size());
    // OTIO rebuilds a custom class only if its schema is registered by then. Otherwise it makes an
    // UnknownSchema object and this cast gives null.
    auto reference = dynamic_cast<RawMemoryReference*>(clips[0]->media_reference());
    ASSERT_TRUE(reference);
    EXPECT_EQ("", reference->target_url());
    EXPECT_EQ(nullptr, reference->memory());
    EXPECT_EQ(0U, reference->memory_size());
    EXPECT_EQ(otio::TimeRange(0, 24, 24), *reference->available_range());
    std::string value;
    EXPECT_TRUE(reference->metadata().get_if("key", &value));
    EXPECT_EQ("value", value);
}
