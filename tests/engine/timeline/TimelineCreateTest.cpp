/*
 * Opens timelines from movies, image sequences, bundles, timeline files and objects built in
 * memory, then asks them for frames and seconds of sound to prove that the media behind them is
 * really reached. Some tests make their media with the ffmpeg program and are skipped without it.
 * Others use a fake plugin whose shared control block counts the readers opened, which shows when
 * a reader is used again. The read-ahead tests start an open early and check who may take its
 * result; what nobody took stays until it is released.
 */
#include "engine/timeline/Timeline.h"

#include "FakeIO.h"

#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/System.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/otio/Marker.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Track.h"
#include "engine/zip/Writer.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace otio = opentimelineio;
using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;

namespace {

// Each test gets a context of its own, so plugins and read-aheads added to one I/O system do not
// reach the next test.
std::shared_ptr<system::Context> makeContext() {
    auto context = system::Context::create();
    timeline::init(context);
    return context;
}

//! A two-second movie with sound, made by the ffmpeg command line.
std::string makeMovie(const mirelo::test::TempDir& dir, const std::string& name = "movie.mov") {
    const std::string path = (dir / name).string();
    // The tests rely on these numbers: 24 frames per second for two seconds gives 48 frames of
    // 64x48, and the sound has 48000 samples in each second.
    const int rc = mirelo::test::run(
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=64x48:rate=24:duration=2 -f lavfi -i "
        "sine=frequency=440:sample_rate=48000:duration=2 -c:v mpeg4 -c:a pcm_s16le -shortest '" +
        path + "'");
    // An empty path stands for a failed run, so callers check it before they use the file.
    return 0 == rc ? path : std::string();
}

} // namespace

TEST(TimelineCreate, MovieGivesVideoAndAudioTracks) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    mirelo::test::TempDir dir;
    const std::string path = makeMovie(dir);
    ASSERT_FALSE(path.empty());
    auto context = makeContext();
    auto timeline = Timeline::create(path, context);
    auto otioTimeline = timeline->getTimeline();
    // One track for the picture and one for the sound, with one clip on each.
    ASSERT_EQ(2U, otioTimeline->tracks()->children().size());
    auto clips = otioTimeline->find_clips();
    ASSERT_EQ(2U, clips.size());
    EXPECT_EQ("movie.mov",
              dynamic_cast<otio::ExternalReference*>(clips[0]->media_reference())->target_url());
    // The sound and the picture of the movie are found by the same name, in the movie's folder.
    EXPECT_EQ("movie.mov",
              dynamic_cast<otio::ExternalReference*>(clips[1]->media_reference())->target_url());
    EXPECT_EQ(path, timeline->getPath().get());
    EXPECT_EQ(48, timeline->getTimeRange().duration().value());
    const auto video = timeline->getVideo(RationalTime(12, 24)).future.get();
    ASSERT_EQ(1U, video.layers.size());
    ASSERT_TRUE(video.layers[0].image);
    EXPECT_EQ(64, video.layers[0].image->getSize().w);
    // Sound is asked for by whole seconds. Index 1 is the second and last one of this movie and
    // must be full, with 48000 samples.
    const auto audio = timeline->getAudio(1).future.get();
    ASSERT_EQ(1U, audio.layers.size());
    ASSERT_TRUE(audio.layers[0].audio);
    EXPECT_EQ(48000U, audio.layers[0].audio->getSampleCount());
}

TEST(TimelineCreate, OneFrameOfASequenceFindsTheWholeSequenceAndItsAudio) {
    mirelo::test::TempDir dir;
    auto context = makeContext();
    auto ioSystem = context->getSystem<io::System>();
    io::Info info;
    const file::Path first((dir / "render.0001.ppm").string());
    const auto plugin = ioSystem->getPlugin(first);
    ASSERT_TRUE(plugin);
    // The plugin turns the wanted format into the one it writes. Both the header information and
    // the images below use its answer, so that they agree.
    const image::Info imageInfo = plugin->getWriteInfo(image::Info(8, 6, image::PixelType::RGB_U8));
    info.video.push_back(imageInfo);
    // Starts at 1 with length 3, matching the files 0001 to 0003 written below.
    info.videoTime = opentime::TimeRange(1, 3, 24);
    {
        // The inner scope destroys the writer before a timeline opens the files.
        auto writer = ioSystem->write(first, info);
        ASSERT_TRUE(writer);
        for (int frame = 1; frame <= 3; ++frame) {
            writer->writeVideo(RationalTime(frame, 24), image::Image::create(imageInfo));
        }
    }
    // Only the sound needs ffmpeg. Without it the picture half of the test still runs, and the
    // sound checks at the end are left out.
    bool haveAudio = false;
    if (mirelo::test::haveProgram("ffmpeg")) {
        haveAudio = 0 == mirelo::test::run("ffmpeg -v error -y -f lavfi -i "
                                           "sine=frequency=440:sample_rate=48000:duration=1 '" +
                                           (dir / "render.wav").string() + "'");
    }
    // Opened through the middle frame, so finding all three means that the files before and after
    // it were looked for as well.
    auto timeline = Timeline::create((dir / "render.0002.ppm").string(), context);
    auto clips = timeline->getTimeline()->find_clips();
    ASSERT_GE(clips.size(), 1U);
    auto sequence = dynamic_cast<otio::ImageSequenceReference*>(clips[0]->media_reference());
    ASSERT_TRUE(sequence);
    EXPECT_EQ("render.", sequence->name_prefix());
    EXPECT_EQ(".ppm", sequence->name_suffix());
    // Four digits, as in 0002. The padding is needed to build the file names of the other frames
    // again.
    EXPECT_EQ(4, sequence->frame_zero_padding());
    EXPECT_EQ(3, timeline->getTimeRange().duration().value());
    const auto video = timeline->getVideo(RationalTime(2, 24)).future.get();
    ASSERT_EQ(1U, video.layers.size());
    EXPECT_TRUE(video.layers[0].image);
    if (haveAudio) {
        ASSERT_EQ(2U, clips.size());
        EXPECT_EQ((dir / "render.wav").string(), timeline->getAudioPath().get());
    }
}

TEST(TimelineCreate, BundleMediaIsReadInPlace) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    mirelo::test::TempDir dir;
    const std::string movie = makeMovie(dir);
    ASSERT_FALSE(movie.empty());
    auto context = makeContext();
    auto source = timeline::create(file::Path(movie), context);
    // Points both clips at the name the movie will have inside the bundle, instead of its name on
    // disk.
    for (const auto& clip : source->find_clips()) {
        auto reference = dynamic_cast<otio::ExternalReference*>(clip->media_reference());
        reference->set_target_url("media/movie.mov");
    }
    const std::string content = source->to_json_string();
    // The two bundles differ only in how the movie entry is stored, so the refusal of the second
    // one can only come from that.
    for (const auto& [name, method] : std::vector<std::pair<std::string, uint16_t>>{
             {"good.otioz", zip::methodStored}, {"packed.otioz", zip::methodDeflated}}) {
        auto writer = zip::Writer::create((dir / name).string());
        zip::EntryOptions options;
        // The timeline text is stored uncompressed in both bundles; the method is switched just
        // before the movie is added.
        options.method = zip::methodStored;
        writer->addBuffer("content.otio", content.data(), content.size(), options);
        options.method = method;
        writer->addFile("media/movie.mov", movie, options);
        writer->close();
    }

    auto timeline = Timeline::create((dir / "good.otioz").string(), context);
    auto clips = timeline->getTimeline()->find_clips();
    ASSERT_EQ(2U, clips.size());
    auto zipReference = dynamic_cast<ZipMemoryReference*>(clips[0]->media_reference());
    ASSERT_TRUE(zipReference);
    // A stored entry holds the movie's bytes unchanged, so the reference can cover them inside the
    // archive and its size equals that of the file.
    EXPECT_EQ(std::filesystem::file_size(movie), zipReference->memory_size());
    const auto video = timeline->getVideo(RationalTime(5, 24)).future.get();
    ASSERT_EQ(1U, video.layers.size());
    EXPECT_TRUE(video.layers[0].image);

    try {
        // Compressed bytes are not the movie's own and cannot be read in place, so opening fails
        // instead of handing them to a decoder.
        Timeline::create((dir / "packed.otioz").string(), context);
        FAIL() << "a compressed media entry was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Invalid zip entry")) << e.what();
    }
}

// A bundle whose timeline text inflates past what any timeline holds is refused with the
// reason before its text is read into memory.
TEST(TimelineCreate, ABundleWhoseTimelineInflatesPastTheBoundIsRefusedWithItsReason) {
    mirelo::test::TempDir dir;
    const std::string bundle = (dir / "bomb.otioz").string();
    {
        // 65 MiB of spaces shrink to very little when deflated. The scope also frees this text and
        // closes the archive before the bundle is opened.
        const std::string content(65 * 1024 * 1024, ' ');
        auto writer = zip::Writer::create(bundle);
        zip::EntryOptions options;
        options.method = zip::methodDeflated;
        writer->addBuffer("content.otio", content.data(), content.size(), options);
        writer->close();
    }
    // Confirms that the archive itself is small, under 1 MiB, so the refusal below must come from
    // the inflated size and not from the size of the file.
    ASSERT_LT(std::filesystem::file_size(bundle), 1024U * 1024U);
    try {
        Timeline::create(bundle, makeContext());
        FAIL() << "the bundle was read";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("the entry is larger than"))
            << e.what();
    }
}

TEST(TimelineCreate, SampleTimelinesPlayWithSubstitutedMedia) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    mirelo::test::TempDir dir;
    const std::string movie = makeMovie(dir);
    ASSERT_FALSE(movie.empty());
    auto context = makeContext();
    size_t count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(mirelo::test::testDataDir() / "otio")) {
        if (entry.path().extension() != ".otio") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        // This gives the bare timeline object, whose clips can still be changed before the
        // player-side timeline is built from it.
        auto otioTimeline = timeline::create(file::Path(entry.path().string()), context);
        ASSERT_TRUE(otioTimeline);
        for (const auto& clip : otioTimeline->find_clips()) {
            // Every clip gets the generated movie, so the sample files are tested for their
            // structure without needing the media they name.
            clip->set_media_reference(new otio::ExternalReference(movie));
        }
        auto timeline = Timeline::create(otioTimeline, context);
        const auto range = timeline->getTimeRange();
        // An empty timeline has no first frame to ask for. For the others only the time of the
        // answer is checked, so a sample may begin with a gap.
        if (range.duration().value() > 0) {
            const auto video = timeline->getVideo(range.start_time()).future.get();
            EXPECT_TRUE(video.time == range.start_time());
        }
        ++count;
    }
    // Without this, a missing or renamed set of samples would let the test pass with nothing
    // opened.
    EXPECT_GT(count, 0U);
}

TEST(TimelineCreate, TimelinesWithCurrentMarkersLoad) {
    auto context = makeContext();
    const auto path = mirelo::test::testDataDir() / "otio-current" / "marker3_color1.otio";
    auto timeline = Timeline::create(file::Path(path.string()), context);
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->getTimeRange().duration(), RationalTime(48, 24));
    const auto& tracks = timeline->getTimeline()->tracks()->children();
    ASSERT_EQ(tracks.size(), 1u);
    // The children are held by retainers, so the raw pointer is taken out for the cast and stays
    // valid while the timeline lives.
    auto* track = dynamic_cast<otio::Track*>(tracks[0].value);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->markers().size(), 1u);
    // The marker colour is compared as a colour value with four channels and a name, not just as a
    // name.
    EXPECT_EQ(track->markers()[0]->color(), otio::Color(1, 0, 0, 1, "Red"));
}

TEST(TimelineCreate, FailureReportsTheFirstError) {
    auto context = makeContext();
    auto control = std::make_shared<test::FakeControl>();
    // Makes the fake plugin fail on opening, so the error text comes from a known place.
    control->throwOnRead = true;
    auto io = context->getSystem<io::System>();
    io->addPlugin(std::make_shared<test::FakePlugin>(control));
    // A read-ahead that cannot open keeps nothing: the open meets the error itself.
    io->readAhead(file::Path("/nowhere/clip.fake"));
    EXPECT_EQ(0U, io->getReadAheadCount());
    try {
        Timeline::create(std::string("/nowhere/clip.fake"), context);
        FAIL();
    } catch (const std::runtime_error& e) {
        // The message is nested: the outer part names the file given to create, and the reader's
        // own reason follows. Losing the inner part would leave the user without the cause.
        EXPECT_EQ(std::string("/nowhere/clip.fake: Cannot read timeline: /nowhere/clip.fake: "
                              "Cannot open fake media"),
                  e.what());
    }
    try {
        // No plugin reports a reason for this extension, so the message ends after the general
        // part.
        Timeline::create(std::string("/nowhere/clip.unknown"), context);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string("/nowhere/clip.unknown: Cannot read timeline"), e.what());
    }
}

TEST(TimelineCreate, AMovieIsOpenedOnceForItsInformationAndItsFrames) {
    // The readers that learn the information serve the timeline's reads: opening a movie costs
    // the container, the decoders and their threads each time.
    struct Case {
        std::string path;
        std::string audioPath;
        // The number of readers expected: one serves both picture and sound of a movie, and a
        // separate sound file adds a second.
        size_t opens;
    };
    // Names that end in digits too: a movie's name holds no frame number.
    for (const Case& c :
         {Case{"/media/clip.fake", "", 1U}, Case{"/media/clip.fake", "/media/sound.fake", 2U},
          Case{"/media/clip_1080p24.fake", "", 1U},
          Case{"/media/clip_0001.fake", "/media/sound_0001.fake", 2U}}) {
        SCOPED_TRACE(c.path + " " + c.audioPath);
        auto context = makeContext();
        auto control = std::make_shared<test::FakeControl>();
        // The fake answers reads at once; otherwise the get calls on the futures below would wait.
        control->autoAnswer = true;
        context->getSystem<io::System>()->addPlugin(std::make_shared<test::FakePlugin>(control));
        auto timeline = Timeline::create(file::Path(c.path), file::Path(c.audioPath), context);
        const auto video = timeline->getVideo(RationalTime(10, 24)).future.get();
        ASSERT_EQ(1U, video.layers.size());
        ASSERT_TRUE(video.layers[0].image);
        // The fake names its image after the path it was opened with, which shows that the digits
        // in names such as clip_0001 were not taken for a frame number and changed.
        EXPECT_EQ(c.path, video.layers[0].image->getInfo().name);
        const auto audio = timeline->getAudio(1).future.get();
        ASSERT_EQ(1U, audio.layers.size());
        EXPECT_TRUE(audio.layers[0].audio);

        // The control block is shared with the fake's readers, so its counters are read under its
        // mutex.
        std::unique_lock<std::mutex> lock(control->mutex);
        EXPECT_EQ(c.opens, control->readCount);
        ASSERT_FALSE(control->audioRanges.empty());
    }
}

TEST(TimelineCreate, AReadAheadServesTheOpenOfTheSamePathWithTheSameOptions) {
    // A movie that starts opening before anyone asks for it is handed to the timeline that asks
    // with the same path and options; any other open makes its own reader, and what no open
    // took is dropped on release.
    struct Case {
        std::string name;
        std::string path;
        io::Options options;
        size_t opens;
        // Read-aheads still held after the open: 0 when the open took it, 1 when path or options
        // differed and it was left behind.
        size_t keptAfterOpen;
    };
    const io::Options options = {{"FFmpeg/ThreadCount", "0"}};
    // The reader started early counts as an open. A match therefore stays at 1, while a mismatch
    // adds the timeline's own reader and reaches 2.
    for (const Case& c : {Case{"same", "/media/clip.fake", options, 1U, 0U},
                          Case{"other options", "/media/clip.fake", {}, 2U, 1U},
                          Case{"other path", "/media/other.fake", options, 2U, 1U}}) {
        SCOPED_TRACE(c.name);
        auto context = makeContext();
        auto control = std::make_shared<test::FakeControl>();
        control->autoAnswer = true;
        auto io = context->getSystem<io::System>();
        io->addPlugin(std::make_shared<test::FakePlugin>(control));
        // Always the same path and options; the rows vary only what the timeline asks for
        // afterwards.
        io->readAhead(file::Path("/media/clip.fake"), options);
        EXPECT_EQ(1U, io->getReadAheadCount());

        Options timelineOptions;
        timelineOptions.ioOptions = c.options;
        auto timeline = Timeline::create(file::Path(c.path), context, timelineOptions);
        const auto video = timeline->getVideo(RationalTime(10, 24)).future.get();
        ASSERT_EQ(1U, video.layers.size());
        ASSERT_TRUE(video.layers[0].image);
        EXPECT_EQ(c.path, video.layers[0].image->getInfo().name);
        EXPECT_EQ(c.keptAfterOpen, io->getReadAheadCount());
        {
            // Held only for this check, because the next open changes the counter again.
            std::unique_lock<std::mutex> lock(control->mutex);
            EXPECT_EQ(c.opens, control->readCount);
        }

        // Drops whatever is left, and does nothing in the first row, where the open has already
        // taken it.
        io->releaseReadAhead();
        EXPECT_EQ(0U, io->getReadAheadCount());
        // Released: the same file opens anew.
        auto again = Timeline::create(file::Path("/media/clip.fake"), context, timelineOptions);
        // Declared after the timelines, so the mutex is released before they are destroyed. The
        // count is one higher in each row, as neither the released reader nor the one of the first
        // timeline is used again.
        std::unique_lock<std::mutex> lock(control->mutex);
        EXPECT_EQ(c.opens + 1, control->readCount);
    }
}

namespace {

//! A timeline file of one empty track whose timeline is named `name`.
void writeTimelineFile(const std::string& path, const std::string& name) {
    // The retainer owns the timeline, and the stack and the track passed as raw pointers belong to
    // their parents, so nothing is deleted by hand.
    otio::SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline(name));
    timeline->set_tracks(new otio::Stack());
    timeline->tracks()->append_child(new otio::Track("video"));
    // A failed assertion returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(timeline->to_json_file(path));
}

} // namespace

TEST(TimelineCreate, AReadAheadOfATimelineFileGivesWhatTheFileHoldsAtItsOpen) {
    // A timeline file read ahead on a thread of its own is taken by the open of that file; an
    // open of another file, a file changed since, a read-ahead that named nothing it could read
    // or one taken already: the open reads the file itself.
    enum class Change { None, Rewritten, Twice };
    struct Case {
        std::string name;
        // Runs as part of the read-ahead and tells which file to read. It receives the path that
        // is opened later, so a row can name that file, another one, or none.
        std::function<file::Path(const std::string&)> find;
        Change change;
    };
    const std::vector<Case> cases = {
        {"same file", [](const std::string& file) { return file::Path(file); }, Change::None},
        {"rewritten after", [](const std::string& file) { return file::Path(file); },
         Change::Rewritten},
        {"opened twice", [](const std::string& file) { return file::Path(file); }, Change::Twice},
        {"another file",
         [](const std::string& file) {
             // Cuts the five characters of ".otio" and adds a new ending: cut.otio becomes
             // cut2.otio, whose timeline is named "other". Getting that name back would mean that
             // the wrong read-ahead was taken.
             return file::Path(file.substr(0, file.size() - 5) + "2.otio");
         },
         Change::Rewritten},
        {"no timeline file",
         [](const std::string& file) {
             // Gives cut.mov, which does not exist and is not a timeline file, so there is nothing
             // to read ahead.
             return file::Path(file.substr(0, file.size() - 5) + ".mov");
         },
         Change::Rewritten},
        {"nothing found",
         [](const std::string&) -> file::Path { throw std::runtime_error("no session"); },
         Change::Rewritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirelo::test::TempDir dir;
        const std::string file = (dir / "cut.otio").string();
        writeTimelineFile(file, "first");
        writeTimelineFile((dir / "cut2.otio").string(), "other");
        // Everything is captured by value, because the function runs on another thread and must
        // not depend on variables of this loop.
        readOTIOAhead([find = c.find, file] { return find(file); });
        if (Change::Rewritten == c.change) {
            // The read-ahead may have finished by now or still be running, and the open must give
            // the new contents either way. The longer name changes the file's size too, so the two
            // versions differ even if they are written within one tick of the file clock.
            writeTimelineFile(file, "second, a longer name");
        }
        auto timeline = readOTIO(file::Path(file));
        ASSERT_TRUE(timeline);
        EXPECT_EQ(Change::Rewritten == c.change ? "second, a longer name" : "first",
                  timeline->name());
        // The first open has used up the read-ahead. After the rewrite, a second open that still
        // returned "first" would be giving out the old result again.
        if (Change::Twice == c.change) {
            writeTimelineFile(file, "second, a longer name");
            timeline = readOTIO(file::Path(file));
            ASSERT_TRUE(timeline);
            EXPECT_EQ("second, a longer name", timeline->name());
        }
        // The read-ahead belongs to no context, so it is released here to keep it out of the next
        // case, and before the folder is removed.
        releaseOTIOReadAhead();
    }
}

TEST(TimelineCreate, ATimelineFileThatFailsToReadAheadReportsItsErrorAtItsOpen) {
    mirelo::test::TempDir dir;
    const std::string file = (dir / "broken.otio").string();
    // The text stops after a key, so it cannot be parsed. The stream is a temporary that closes
    // the file at the end of the statement, before anything reads it.
    std::ofstream(file) << "{\"OTIO_SCHEMA\": \"Timeline.1\", \"tracks\": ";
    // A read without any read-ahead gives the reference. The later open has to report the same
    // outcome and description, so that reading ahead does not change what the user sees.
    otio::ErrorStatus plain;
    EXPECT_FALSE(readOTIO(file::Path(file), &plain));
    ASSERT_TRUE(otio::is_error(plain));

    readOTIOAhead([file] { return file::Path(file); });
    otio::ErrorStatus status;
    EXPECT_FALSE(readOTIO(file::Path(file), &status));
    EXPECT_EQ(plain.outcome, status.outcome);
    EXPECT_EQ(plain.full_description, status.full_description);
    // Released with nothing taken, and released again: nothing is left to end.
    releaseOTIOReadAhead();
    releaseOTIOReadAhead();
}

// Clips that play one file's sound, under names of their own, hold each second of it once: the
// reader answers their reads of a second with one buffer, and the timeline hands it on as the
// second it fills. The samples are the movie's own.
TEST(TimelineCreate, ClipsOfOneFilesSoundShareItsSeconds) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    mirelo::test::TempDir dir;
    const std::string path = makeMovie(dir);
    ASSERT_FALSE(path.empty());
    // Hard links give the same file two more names without copying it, so the clips differ by path
    // while their sound is one and the same.
    std::filesystem::create_hard_link(path, dir / "b.mov");
    std::filesystem::create_hard_link(path, dir / "c.mov");
    auto context = makeContext();
    otio::SerializableObject::Retainer<otio::Timeline> otioTimeline(new otio::Timeline("t"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track("", std::nullopt, otio::Track::Kind::audio);
    for (const char* name : {"movie.mov", "b.mov", "c.mov"}) {
        // Each clip covers 96000 samples at 48000 per second, which is two seconds, so the three
        // in a row make a track of six seconds.
        track->append_child(new otio::Clip(
            name, new otio::ExternalReference((dir / name).string()),
            opentime::TimeRange(RationalTime(0, 48000), RationalTime(96000, 48000))));
    }
    otioTimeline->tracks()->append_child(track);
    auto timeline = Timeline::create(otioTimeline, context);
    // The movie opened by itself supplies the samples to compare with.
    auto alone = Timeline::create(path, context);
    for (int second = 0; second < 2; ++second) {
        SCOPED_TRACE(second);
        const auto own = alone->getAudio(second).future.get();
        ASSERT_EQ(1U, own.layers.size());
        ASSERT_TRUE(own.layers[0].audio);
        std::shared_ptr<audio::Audio> first;
        for (int clip = 0; clip < 3; ++clip) {
            // Clip and second together give the place on the track: the last second of the clip at
            // index 1 is 2 x 1 + 1 = 3.
            const auto data = timeline->getAudio(2 * clip + second).future.get();
            ASSERT_EQ(1U, data.layers.size());
            const auto& audio = data.layers[0].audio;
            ASSERT_TRUE(audio);
            // The sizes must match before the comparison below, which reads that many bytes from
            // both buffers.
            ASSERT_EQ(own.layers[0].audio->getByteCount(), audio->getByteCount());
            EXPECT_EQ(0, std::memcmp(own.layers[0].audio->getData(), audio->getData(),
                                     audio->getByteCount()));
            // Holding the first buffer keeps it alive for the whole loop. If it were freed, a
            // later buffer could get the same address and the pointer check would pass by chance.
            if (!first) {
                first = audio;
            }
            // Compares addresses and not contents: equal samples in separate buffers would mean
            // that the second is held more than once.
            EXPECT_EQ(first.get(), audio.get()) << clip;
        }
    }
}
