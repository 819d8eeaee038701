/*
 * Checks that toMemoryReferences swaps a timeline's file references for ones that give the files'
 * bytes from memory. The tests that convert build a fixture of small text files and a timeline
 * naming them by relative path, pass the temporary directory as the base, then read the clips'
 * references back. By default the new references hold their memory themselves and nothing is
 * returned; in Raw mode they hold plain pointers into the returned buffers, which must then
 * outlive them. The remaining checks cover a conversion that fails halfway and the reading of mode
 * labels.
 */
#include "engine/timeline/ToMemoryReference.h"

#include "engine/timeline/MemoryReference.h"

#include "engine/core/Error.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace otio = opentimelineio;
using namespace vl;
using namespace vl::timeline;

namespace {

using TimelineRetainer = otio::SerializableObject::Retainer<otio::Timeline>;

// The parent directories come first because an ofstream does not create them. Binary mode keeps
// the bytes as given on each platform, and the unnamed stream closes at the end of its statement,
// so the file is complete on return.
void writeMemoryFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Both times are counted at 24, the rate of the image sequence, so a start value in the fixture is
// also a frame number.
otio::TimeRange memoryRange(double start, double duration) {
    return otio::TimeRange(otime::RationalTime(start, 24), otime::RationalTime(duration, 24));
}

// The bytes carry no terminating null, so the length has to come from the caller.
std::string toText(const uint8_t* p, size_t size) {
    return std::string(reinterpret_cast<const char*>(p), size);
}

// A movie and a clip showing frames 4 to 6 of a ten-frame image sequence.
struct MemoryReferenceFixture {
    // With trimmed false the clip has no source range of its own and shows all ten frames of its
    // media.
    explicit MemoryReferenceFixture(bool trimmed = true) {
        writeMemoryFile(dir / "a.mov", "movie");
        for (int i = 1; i <= 10; ++i) {
            char name[32];
            // Four digits, to match the zero padding of 4 given to the sequence reference below;
            // otherwise its frames would not be found on disk.
            std::snprintf(name, sizeof(name), "seq/render.%04d.exr", i);
            // Each frame's content names its number, so a test can tell which file a block of
            // memory came from.
            writeMemoryFile(dir / name, "frame " + std::to_string(i));
        }
        timeline = TimelineRetainer(new otio::Timeline("timeline"));
        timeline->set_tracks(new otio::Stack());
        auto track = new otio::Track();
        timeline->tracks()->append_child(track);
        otio::AnyDictionary metadata;
        // One entry is enough to show whether metadata survives the swap of references.
        metadata["key"] = std::string("value");
        track->append_child(
            new otio::Clip("", new otio::ExternalReference("a.mov", memoryRange(0, 24), metadata),
                           memoryRange(0, 24)));
        // The available range starts at 1, as does the first file number, so time 4 is
        // render.0004.exr and the trimmed clip needs files 4, 5 and 6.
        track->append_child(new otio::Clip(
            "",
            new otio::ImageSequenceReference(
                "seq/", "render.", ".exr", 1, 1, 24, 4,
                otio::ImageSequenceReference::MissingFramePolicy::error, memoryRange(1, 10)),
            trimmed ? std::optional<otio::TimeRange>(memoryRange(4, 3)) : std::nullopt));
    }

    // Declared before the timeline, so the directory exists when the constructor body writes into
    // it and is destroyed after the timeline.
    mirelo::test::TempDir dir;
    TimelineRetainer timeline;
};

} // namespace

TEST(ToMemoryReference, SharedReferencesHoldTheFramesTheClipShows) {
    MemoryReferenceFixture f;
    const auto buffers = toMemoryReferences(f.timeline, f.dir.path().string());
    // Shared references keep their own memory, so the caller gets no buffers to hold.
    EXPECT_TRUE(buffers.empty());

    const auto clips = f.timeline->find_clips();
    auto movie = dynamic_cast<SharedMemoryReference*>(clips[0]->media_reference());
    ASSERT_TRUE(movie);
    EXPECT_EQ("a.mov", movie->target_url());
    ASSERT_TRUE(movie->memory());
    EXPECT_EQ("movie", toText(movie->memory()->data(), movie->memory()->size()));
    EXPECT_EQ(memoryRange(0, 24), movie->available_range());
    EXPECT_TRUE(movie->metadata().has_key("key"));

    auto sequence = dynamic_cast<SharedMemorySequenceReference*>(clips[1]->media_reference());
    ASSERT_TRUE(sequence);
    // The sequence is named by the first frame held, so frame numbers find their memory.
    EXPECT_EQ((f.dir / "seq/render.0004.exr").string(), sequence->target_url());
    // Three blocks, not ten: the frames outside the clip's trimmed range are not loaded.
    ASSERT_EQ(3u, sequence->memory().size());
    for (int i = 0; i < 3; ++i) {
        const auto& frame = sequence->memory()[i];
        EXPECT_EQ("frame " + std::to_string(4 + i), toText(frame->data(), frame->size()));
    }
    // The range still describes all ten frames, though three are held. An index into memory()
    // therefore counts from the first held frame: frame 5 is block 1.
    EXPECT_EQ(memoryRange(1, 10), sequence->available_range());
    EXPECT_EQ(memoryRange(4, 3), clips[1]->trimmed_range());
}

TEST(ToMemoryReference, RawReferencesPointIntoReturnedBuffers) {
    MemoryReferenceFixture f(false);
    // The result has to stay in scope for the whole test, since the references read below point
    // into it.
    const auto buffers =
        toMemoryReferences(f.timeline, f.dir.path().string(), ToMemoryReference::Raw);
    // One buffer for the movie and ten for the untrimmed sequence.
    EXPECT_EQ(11u, buffers.size());

    const auto clips = f.timeline->find_clips();
    auto movie = dynamic_cast<RawMemoryReference*>(clips[0]->media_reference());
    ASSERT_TRUE(movie);
    EXPECT_EQ("movie", toText(movie->memory(), movie->memory_size()));
    // Comparing addresses, not contents, shows that the reference uses the returned buffer itself.
    EXPECT_EQ(buffers[0]->data(), movie->memory());

    auto sequence = dynamic_cast<RawMemorySequenceReference*>(clips[1]->media_reference());
    ASSERT_TRUE(sequence);
    EXPECT_EQ((f.dir / "seq/render.0001.exr").string(), sequence->target_url());
    const auto blocks = getMemoryRead(sequence);
    ASSERT_EQ(10u, blocks.size());
    EXPECT_EQ("frame 10", toText(blocks[9].p, blocks[9].size));
}

TEST(ToMemoryReference, FailureLeavesTheTimelineUnconverted) {
    MemoryReferenceFixture f;
    // Frame 5 lies inside the trimmed range of 4 to 6, so the conversion needs it. The movie comes
    // earlier in the track and can be read, which makes this a failure with part of the work
    // already possible.
    std::filesystem::remove(f.dir / "seq/render.0005.exr");
    const std::string before = f.timeline->to_json_string();
    EXPECT_THROW(toMemoryReferences(f.timeline, f.dir.path().string()), std::runtime_error);
    // The serialized text covers the whole timeline, so a change to the movie clip would show as
    // well.
    EXPECT_EQ(before, f.timeline->to_json_string());
    const auto clips = f.timeline->find_clips();
    EXPECT_TRUE(dynamic_cast<otio::ExternalReference*>(clips[0]->media_reference()));
    EXPECT_TRUE(dynamic_cast<otio::ImageSequenceReference*>(clips[1]->media_reference()));
}

TEST(ToMemoryReference, LabelsReadAndWrite) {
    EXPECT_EQ((std::vector<std::string>{"Shared", "Raw"}), getToMemoryReferenceLabels());
    for (const std::string word : {"raw", "RAW"}) {
        std::stringstream ss(word);
        // Starts from the other value, so the check passes only if reading really sets it.
        ToMemoryReference value = ToMemoryReference::Shared;
        ss >> value;
        EXPECT_EQ(ToMemoryReference::Raw, value);
    }
    ToMemoryReference value = ToMemoryReference::Shared;
    std::stringstream ss("Zip");
    EXPECT_THROW(ss >> value, error::ParseError);
    EXPECT_THROW(from_json(nlohmann::json("Zip"), value), error::ParseError);
}
