/*
 * Writes timelines and their media into .otioz archives with writeOTIOZ, then inspects them entry
 * by entry with zip::Reader or loads them again with readOTIO. Each test builds its own Fixture,
 * which lays out small files in a temporary directory and a timeline that refers to them; the
 * archive goes into the same directory. Relative media URLs are resolved against the directory
 * passed as the third argument, here "proj". Every file holds a short text of its own instead of
 * real media, so the content of an entry tells which file it came from.
 */
#include "engine/timeline/OTIOZWriter.h"

#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/Timeline.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/zip/Reader.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace otio = opentimelineio;
using namespace vl;
using namespace vl::timeline;

namespace {

using TimelineRetainer = otio::SerializableObject::Retainer<otio::Timeline>;

void writeFile(const std::filesystem::path& path, const std::string& content) {
    // An output stream does not create folders, so they have to exist first. Folders that are
    // already there are no error.
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << content;
}

// Both values count frames at 24 per second: range(2, 3) starts at frame 2 and covers 2, 3 and 4.
otio::TimeRange range(double start, double duration) {
    return otio::TimeRange(otime::RationalTime(start, 24), otime::RationalTime(duration, 24));
}

// A movie in two folders under the same file name, used by three clips, and a five-frame
// image sequence of which a clip shows frames 2 to 4.
struct Fixture {
    Fixture() {
        writeFile(dir / "proj/shots/a.mov", "movie a");
        writeFile(dir / "other/a.mov", "another movie a");
        for (int i = 1; i <= 5; ++i) {
            // The fixed "000" gives four digits only while i stays below 10. The names have to
            // match the zero padding of 4 in the sequence reference below.
            writeFile(dir / ("proj/seq/render.000" + std::to_string(i) + ".exr"),
                      "frame " + std::to_string(i));
        }
        timeline = TimelineRetainer(new otio::Timeline("timeline"));
        auto stack = new otio::Stack();
        timeline->set_tracks(stack);
        auto track = new otio::Track();
        stack->append_child(track);
        for (int i = 0; i < 3; ++i) {
            // Each clip gets a reference object of its own with the same URL, so the writer has to
            // recognise the file by its path to store it once.
            track->append_child(new otio::Clip(
                "", new otio::ExternalReference("shots/a.mov", range(0, 24)), range(0, 24)));
        }
        // This path is absolute and lies outside "proj", so it does not depend on the media
        // directory.
        track->append_child(new otio::Clip(
            "", new otio::ExternalReference((dir / "other/a.mov").string()), range(0, 24)));
        // The reference starts at frame 1 with a step of 1 and has five frames available, while
        // the clip is trimmed to three. The tests expect all five in the archive, so the available
        // range decides what is stored, not the trim.
        track->append_child(new otio::Clip(
            "",
            new otio::ImageSequenceReference(
                "seq/", "render.", ".exr", 1, 1, 24, 4,
                otio::ImageSequenceReference::MissingFramePolicy::error, range(1, 5)),
            range(2, 3)));
    }

    mirelo::test::TempDir dir;
    TimelineRetainer timeline;
};

std::string readText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(OTIOZWriter, WritesEntriesInOrderWithUniqueNames) {
    Fixture f;
    // Comparing the JSON covers the whole object tree, including the media URLs, which differ in
    // the copy stored in the archive.
    const std::string before = f.timeline->to_json_string();
    const std::string fileName = (f.dir / "out.otioz").string();
    std::string error;
    ASSERT_TRUE(writeOTIOZ(fileName, f.timeline, (f.dir / "proj").string(), &error)) << error;
    EXPECT_EQ(before, f.timeline->to_json_string()) << "the caller's timeline is not changed";

    auto reader = zip::Reader::create(fileName);
    std::vector<std::string> names;
    for (const auto& entry : reader->getEntries()) {
        names.push_back(entry.name);
        const bool text = "version.txt" == entry.name || "content.otio" == entry.name;
        // The two text entries are compressed, while media is stored byte for byte.
        EXPECT_EQ(text ? zip::methodDeflated : zip::methodStored, entry.method) << entry.name;
        EXPECT_EQ(zip::versionMadeByUnix, entry.versionMadeBy);
        if (!text) {
            // An empty string is the passing result; otherwise the returned text shows up in the
            // failure message.
            EXPECT_EQ("", reader->checkStored(entry.name));
        }
    }
    // Media in ascending order of their paths on disk: other/a.mov, proj/seq/..., proj/shots.
    // The first file met keeps the plain name; the other one of that name goes to a folder.
    EXPECT_EQ((std::vector<std::string>{"version.txt", "content.otio", "media/1/a.mov",
                                        "media/render.0001.exr", "media/render.0002.exr",
                                        "media/render.0003.exr", "media/render.0004.exr",
                                        "media/render.0005.exr", "media/a.mov"}),
              names);
    EXPECT_EQ("1.0.0", readText(reader->read("version.txt")));
    // Names and entry order follow different rules. The first clip uses proj/shots/a.mov, which
    // therefore gets media/a.mov, and the fourth clip's other/a.mov becomes media/1/a.mov. Entries
    // are then sorted by path on disk, where "other" comes before "proj", so the renamed file is
    // listed first. Reading the contents shows that the two were not swapped.
    EXPECT_EQ("movie a", readText(reader->read("media/a.mov")));
    EXPECT_EQ("another movie a", readText(reader->read("media/1/a.mov")));
    EXPECT_EQ("frame 5", readText(reader->read("media/render.0005.exr")));

    otio::SerializableObject::Retainer<> object(
        otio::SerializableObject::from_json_string(readText(reader->read("content.otio"))));
    auto content = otio::dynamic_retainer_cast<otio::Timeline>(object);
    ASSERT_TRUE(content);
    const auto clips = content->find_clips();
    // Clips come in track order: 0 to 2 share the movie, 3 is the other movie and 4 is the
    // sequence.
    ASSERT_EQ(5u, clips.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            "media/a.mov",
            dynamic_cast<otio::ExternalReference*>(clips[i]->media_reference())->target_url());
    }
    EXPECT_EQ("media/1/a.mov",
              dynamic_cast<otio::ExternalReference*>(clips[3]->media_reference())->target_url());
    auto sequence = dynamic_cast<otio::ImageSequenceReference*>(clips[4]->media_reference());
    ASSERT_TRUE(sequence);
    EXPECT_EQ("media/", sequence->target_url_base());
    // The argument is an index from 0, not a frame number: index 0 is the start frame, 1.
    EXPECT_EQ("media/render.0001.exr", sequence->target_url_for_image_number(0));

    // Where unzip is installed, a second implementation tests the archive's checksums. Exit code 0
    // means it found no error.
    if (mirelo::test::haveProgram("unzip")) {
        EXPECT_EQ(0, mirelo::test::run("unzip -tq '" + fileName + "' > /dev/null"));
    }
}

TEST(OTIOZWriter, ResolvesFileURLsAndBackslashDirectories) {
    Fixture f;
    auto timeline = TimelineRetainer(new otio::Timeline("timeline"));
    auto stack = new otio::Stack();
    timeline->set_tracks(stack);
    auto track = new otio::Track();
    stack->append_child(track);
    // The path is absolute and begins with a slash, so the URL has three slashes and an empty
    // host.
    track->append_child(new otio::Clip(
        "", new otio::ExternalReference("file://" + (f.dir / "proj/shots/a.mov").string()),
        range(0, 24)));
    std::string directory = (f.dir / "proj").string();
    // The relative URL makes this clip depend on the directory argument, unlike the file URL
    // above.
    track->append_child(
        new otio::Clip("", new otio::ExternalReference("seq/render.0001.exr"), range(0, 1)));
    // On POSIX systems a backslash is an ordinary character in a file name, so without conversion
    // the directory would not be found.
    for (auto& c : directory) {
        if ('/' == c) {
            c = '\\';
        }
    }
    // A directory spelled with backslashes is read with forward slashes.
    const std::string fileName = (f.dir / "out.otioz").string();
    std::string error;
    ASSERT_TRUE(writeOTIOZ(fileName, timeline, directory, &error)) << error;
    auto reader = zip::Reader::create(fileName);
    EXPECT_EQ("movie a", readText(reader->read("media/a.mov")));
    EXPECT_EQ("frame 1", readText(reader->read("media/render.0001.exr")));
}

TEST(OTIOZWriter, StoresTheImagesAReaderAsksFor) {
    Fixture f;
    auto timeline = TimelineRetainer(new otio::Timeline("timeline"));
    timeline->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    timeline->tracks()->append_child(track);
    // Every second frame, under a URL base without a trailing separator.
    track->append_child(new otio::Clip(
        "",
        new otio::ImageSequenceReference("seq", "render.", ".exr", 1, 2, 24, 4,
                                         otio::ImageSequenceReference::MissingFramePolicy::error,
                                         range(1, 5)),
        range(1, 1)));
    const std::string fileName = (f.dir / "out.otioz").string();
    std::string error;
    ASSERT_TRUE(writeOTIOZ(fileName, timeline, (f.dir / "proj").string(), &error)) << error;

    auto reader = zip::Reader::create(fileName);
    otio::SerializableObject::Retainer<> object(
        otio::SerializableObject::from_json_string(readText(reader->read("content.otio"))));
    auto content = otio::dynamic_retainer_cast<otio::Timeline>(object);
    ASSERT_TRUE(content);
    auto sequence =
        dynamic_cast<otio::ImageSequenceReference*>(content->find_clips()[0]->media_reference());
    ASSERT_TRUE(sequence);
    ASSERT_EQ(3, sequence->number_of_images_in_sequence());
    for (int i = 0; i < 3; ++i) {
        // The URL is used unchanged as the entry name, so the rewritten base has to join correctly
        // with the file name even though the original base had no trailing separator.
        const std::string name = sequence->target_url_for_image_number(i);
        // Indices 0, 1 and 2 stand for frames 1, 3 and 5.
        EXPECT_EQ("frame " + std::to_string(1 + 2 * i), readText(reader->read(name)));
    }
    // The version, the content and three images: frames 2 and 4 lie between the steps and are not
    // stored.
    EXPECT_EQ(5u, reader->getEntries().size());
}

TEST(OTIOZWriter, FailureReportsWhyAndRemovesTheArchive) {
    Fixture f;
    // The timeline still refers to this frame, so the writer only finds out when it looks for the
    // file.
    std::filesystem::remove(f.dir / "proj/seq/render.0003.exr");
    const std::string fileName = (f.dir / "out.otioz").string();
    std::string error;
    EXPECT_FALSE(writeOTIOZ(fileName, f.timeline, (f.dir / "proj").string(), &error));
    EXPECT_NE(std::string::npos, error.find("Cannot add file")) << error;
    EXPECT_NE(std::string::npos, error.find("render.0003.exr")) << error;
    // No partly written archive may stay behind, as it could be taken for a finished one.
    EXPECT_FALSE(std::filesystem::exists(fileName));

    // A web address is looked for under the media directory and not found.
    auto timeline = TimelineRetainer(new otio::Timeline("timeline"));
    timeline->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    timeline->tracks()->append_child(track);
    track->append_child(
        new otio::Clip("", new otio::ExternalReference("https://example.com/a.mov"), range(0, 1)));
    // The error argument is optional; failure still shows in the return value.
    EXPECT_FALSE(writeOTIOZ(fileName, timeline, (f.dir / "proj").string()));
    EXPECT_FALSE(std::filesystem::exists(fileName));

    // An output folder that does not exist.
    error.clear();
    // The message was cleared first so that text from the earlier failure cannot satisfy the check
    // below.
    EXPECT_FALSE(writeOTIOZ((f.dir / "missing/out.otioz").string(), f.timeline,
                            (f.dir / "proj").string(), &error));
    EXPECT_NE(std::string::npos, error.find("Cannot open output file")) << error;
}

TEST(OTIOZWriter, BundleReadsBackWithTheSameMedia) {
    Fixture f;
    const std::string fileName = (f.dir / "out.otioz").string();
    std::string error;
    ASSERT_TRUE(writeOTIOZ(fileName, f.timeline, (f.dir / "proj").string(), &error)) << error;

    auto timeline = readOTIO(file::Path(fileName));
    ASSERT_TRUE(timeline);
    const auto clips = timeline->find_clips();
    ASSERT_EQ(5u, clips.size());
    for (int i = 0; i < 4; ++i) {
        // Reading a bundle replaces the file references with ones that point at bytes in memory.
        ASSERT_TRUE(dynamic_cast<ZipMemoryReference*>(clips[i]->media_reference()));
        const auto blocks = getMemoryRead(clips[i]->media_reference());
        ASSERT_EQ(1u, blocks.size());
        // The bytes have no terminating null, so the string is built from pointer and size.
        EXPECT_EQ(i < 3 ? "movie a" : "another movie a",
                  std::string(reinterpret_cast<const char*>(blocks[0].p), blocks[0].size));
    }
    ASSERT_TRUE(dynamic_cast<ZipMemorySequenceReference*>(clips[4]->media_reference()));
    const auto blocks = getMemoryRead(clips[4]->media_reference());
    // There is a block for each stored frame, not just the three the clip shows, and block i holds
    // frame i + 1.
    ASSERT_EQ(5u, blocks.size());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ("frame " + std::to_string(i + 1),
                  std::string(reinterpret_cast<const char*>(blocks[i].p), blocks[i].size));
    }
}
