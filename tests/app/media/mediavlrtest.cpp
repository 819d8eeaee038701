#include "app/media/mediavlr.h"

#include "app/media/medianull.h"
#include "tests/app/media/enginemediatestsupport.h"

#include <engine/ffmpeg/Read.h>
#include <engine/ffmpeg/Util.h>
#include <engine/io/System.h>
#include <engine/otio/Clip.h>
#include <engine/otio/Gap.h>
#include <engine/otio/Timeline.h>
#include <engine/otio/Track.h>
#include <engine/otio/Transition.h>
#include <engine/qt/TimelinePlayer.h>
#include <engine/timeline/Player.h>

#include <QTimer>

#include <future>

using namespace enginemedia;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

class EngineMedia : public EngineMediaTest {
protected:
    //! Opens an item in a new back end at a frame.
    std::unique_ptr<MediaVlr> open(Movie* movie, int startFrame = 0, float speed = 24.0F) {
        auto media = std::make_unique<MediaVlr>();
        MediaBase::Media_Open_Args args;
        args.path = movie->filePath;
        args.audioPath = movie->audioFilePath;
        args.movieId = movie->id;
        args.startFrame = startFrame;
        args.defaultSpeed = speed;
        opened = media->Media_Open(args);
        return media;
    }

    //! The player's first frame with an image, once it has been decoded.
    static std::shared_ptr<vl::image::Image> shownImage(MediaVlr& media, int frame) {
        std::shared_ptr<vl::image::Image> out;
        waitFor([&] {
            const auto video = media.Media_GetVideo(true);
            if (!video.empty() && !video[0].layers.empty() && video[0].layers[0].image &&
                media.Media_ConvertRationalToFrame(video[0].time) == frame) {
                out = video[0].layers[0].image;
            }
            return out != nullptr;
        });
        return out;
    }

    bool opened = false;
};

} // namespace

TEST_F(EngineMedia, OpensMoviesSequencesAndTimelinesWithTheirFirstFrame) {
    GetApplicationState()->softwareYUVtoRGB = true; // the reader then hands out RGB pixels
    struct Case {
        std::string name;
        std::string path;
        bool movieFile;
        int frames;
        int width;
        int height;
        std::string reference; //!< the file whose first frame the command line decodes
        std::string filter;    //!< how the command line converts it to RGB
        double meanTolerance;
        int tolerance;
    };
    const Fixtures& f = fixtures();
    const std::string bt601 = ",scale=in_color_matrix=bt601";
    const std::vector<Case> cases = {
        // The engine takes untagged standard-definition video as BT.601; decoders differ in how
        // they upsample chroma at the pattern's sharp edges.
        {"H.264 movie", f.movie, true, 48, 160, 90, f.movie, bt601, 3.0, 64},
        {"DPX sequence", f.sequence, false, 10, 160, 90, f.sequence, "", 0.0, 0},
        {"timeline", f.timeline, false, 24, 160, 90, f.movie, bt601, 3.0, 64},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Movie* movie = item(test.path, test.movieFile);
        auto media = open(movie);
        ASSERT_TRUE(opened) << engineLog().toStdString();
        EXPECT_EQ("MediaVLR", media->Media_GetType());
        EXPECT_TRUE(media->isOpen);
        EXPECT_EQ(movie->id, media->movieId);
        EXPECT_EQ(test.frames, media->Media_GetNumberOfFrames());
        EXPECT_DOUBLE_EQ(24.0, media->Media_GetTimeScale());
        EXPECT_DOUBLE_EQ(24.0, media->Media_GetTargetFramesPerSecond());
        EXPECT_EQ(test.width, media->Media_GetWidth());
        EXPECT_EQ(test.height, media->Media_GetHeight());
        EXPECT_FLOAT_EQ(1.0F, media->Media_GetPixelAspectRatio());
        EXPECT_TRUE(media->Media_HasVideoTrack());
        EXPECT_FALSE(media->Media_HasAudioTrack());
        EXPECT_EQ(std::vector<int>{0}, media->Media_GetInterestingTimes());
        EXPECT_NE(0, media->previewTickId);

        const auto image = shownImage(*media, 0);
        ASSERT_TRUE(image);
        EXPECT_EQ(test.width, image->getWidth());
        EXPECT_EQ(test.height, image->getHeight());
        const Difference d = difference(*image, ffmpegRGB(test.reference, 0, test.filter));
        EXPECT_GE(test.meanTolerance, d.mean);
        EXPECT_GE(test.tolerance, d.largest);

        media->Media_Close();
        EXPECT_FALSE(media->isOpen);
        EXPECT_FALSE(media->player);
        EXPECT_FALSE(media->previewSource);
        EXPECT_EQ(0, media->previewTickId);
        EXPECT_EQ(0, media->Media_GetNumberOfFrames());
        EXPECT_TRUE(media->Media_GetVideo(true).empty());
    }
}

TEST_F(EngineMedia, TimelineCutsAreItsClipsInTrackTime) {
    auto media = open(item(fixtures().timeline, false));
    ASSERT_TRUE(opened);
    const auto cuts = media->GetCuts();
    ASSERT_EQ(2U, cuts.size());
    EXPECT_EQ(0.0, cuts[0].start_time().value());
    EXPECT_EQ(12.0, cuts[0].duration().value());
    EXPECT_EQ(12.0, cuts[1].start_time().value());
    EXPECT_EQ(12.0, cuts[1].duration().value());
}

TEST(MediaVlrCuts, UpperTracksWinAndTheirGapsShowTheTracksBelow) {
    namespace otio = opentimelineio;
    const auto frames = [](double start, double duration) {
        return TimeRange(RationalTime(start, 24), RationalTime(duration, 24));
    };
    const auto clip = [&](double duration) {
        return new otio::Clip("", nullptr, frames(0, duration));
    };
    otio::SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("cuts"));
    auto* lower = new otio::Track("lower");
    for (auto* child : std::initializer_list<otio::Composable*>{
             clip(15),
             new otio::Transition("", "SMPTE_Dissolve", RationalTime(2, 24), RationalTime(2, 24)),
             clip(10), new otio::Gap(frames(0, 3)), clip(22)}) {
        lower->append_child(child);
    }
    auto* upper = new otio::Track("upper");
    for (auto* child : std::initializer_list<otio::Composable*>{
             clip(10), new otio::Gap(frames(0, 20)), clip(10), new otio::Gap(frames(0, 40))}) {
        upper->append_child(child);
    }
    auto* sound = new otio::Track("sound", std::nullopt, otio::Track::Kind::audio);
    sound->append_child(clip(7));
    timeline->tracks()->append_child(lower);
    timeline->tracks()->append_child(upper);
    timeline->tracks()->append_child(sound);

    MediaVlr media;
    const std::vector<TimeRange> expected = {frames(0, 10), frames(10, 5),  frames(15, 10),
                                             frames(28, 2), frames(30, 10), frames(40, 10)};
    EXPECT_EQ(expected, media.GetCuts(timeline.value));
}

TEST_F(EngineMedia, FailedOpensLogTheEnginesMessage) {
    for (const std::string& path :
         {fixtures().truncated, (fixtures().folder / "none.mp4").string()}) {
        SCOPED_TRACE(path);
        Movie* movie = item(path);
        auto media = open(movie);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(media->isOpen);
        EXPECT_EQ(0, media->previewTickId);
        EXPECT_TRUE(media->Media_GetInterestingTimes().empty());
        const QStringList lines = engineLog().split('\n');
        // The reader's own error names the file; the back end's line says why the open failed.
        EXPECT_FALSE(lines.filter("ERROR: ").filter(QString::fromStdString(path)).isEmpty())
            << lines.join('\n').toStdString();
        EXPECT_FALSE(lines
                         .filter("Mirelo Player: Exception thrown: ioInfo.video is empty and "
                                 "ioInfo.audio is not valid")
                         .isEmpty());
    }
    // The next open of a good file still works.
    auto media = open(item(fixtures().movie));
    EXPECT_TRUE(opened);
}

TEST_F(EngineMedia, AudioOnlyMediaHasTheAudioSizeAndRate) {
    auto media = open(item(fixtures().audio));
    ASSERT_TRUE(opened) << engineLog().toStdString();
    EXPECT_TRUE(media->Media_HasAudioTrack());
    EXPECT_FALSE(media->Media_HasVideoTrack());
    EXPECT_EQ(1920, media->Media_GetWidth());
    EXPECT_EQ(1080, media->Media_GetHeight());
    EXPECT_FLOAT_EQ(1.0F, media->Media_GetPixelAspectRatio());
    EXPECT_DOUBLE_EQ(1.0, media->Media_GetTargetFramesPerSecond());
    // Cache sizes are counted in video frames: nothing to do without video.
    const auto before = media->player->cacheOptions();
    media->Media_SetCacheSize(0, 0);
    EXPECT_EQ(before, media->player->cacheOptions());
}

TEST_F(EngineMedia, PlayStateSpeedAndLoopModes) {
    auto media = open(item(fixtures().movie), 3);
    ASSERT_TRUE(opened);
    EXPECT_EQ(3, media->Media_GetCurrentFrameIndex());

    media->Media_SetPlayState(-2.0, 10);
    EXPECT_DOUBLE_EQ(48.0, media->player->speed());
    EXPECT_EQ(vl::timeline::Playback::Reverse, media->player->playback());
    EXPECT_DOUBLE_EQ(-2.0, media->Media_GetPlaySpeed());
    media->Media_SetPlayState(0.0, 5);
    EXPECT_EQ(vl::timeline::Playback::Stop, media->player->playback());
    EXPECT_DOUBLE_EQ(0.0, media->Media_GetPlaySpeed());
    EXPECT_EQ(5, media->Media_GetCurrentFrameIndex());
    media->Media_SetPlaySpeed(0.5);
    EXPECT_DOUBLE_EQ(12.0, media->player->speed());
    EXPECT_DOUBLE_EQ(0.5, media->Media_GetPlaySpeed());
    EXPECT_EQ(5, media->Media_GetCurrentFrameIndex()) << "a speed change does not seek";
    media->Media_SetPlaySpeed(0.0);

    EXPECT_TRUE(media->Media_SetLooping(true));
    EXPECT_TRUE(media->Media_IsLooping());
    EXPECT_FALSE(media->Media_IsPingPonging());
    EXPECT_TRUE(media->Media_SetPingPong(true));
    EXPECT_TRUE(media->Media_IsPingPonging());
    EXPECT_FALSE(media->Media_IsLooping());
    EXPECT_TRUE(media->Media_SetPingPong(false));
    EXPECT_EQ(vl::timeline::Loop::Once, media->player->loop());

    media->Media_SetVolume(64);
    EXPECT_FLOAT_EQ(0.5F, media->player->volume());
    media->Media_SetAudioOffset(0.25);
    EXPECT_DOUBLE_EQ(0.25, media->Media_GetAudioOffset());

    // Without a player every control is neutral.
    media->Media_Close();
    media->Media_SetPlayState(1.0, 4);
    EXPECT_DOUBLE_EQ(0.0, media->Media_GetPlaySpeed());
    EXPECT_EQ(0, media->Media_GetCurrentFrameIndex());
    EXPECT_FALSE(media->Media_SetLooping(true));
    EXPECT_FALSE(media->Media_IsLooping());
    EXPECT_EQ(-1, media->Media_GetActiveLayer());
}

TEST_F(EngineMedia, InAndOutPointsGoToTheBackEndsOwnItem) {
    Movie* a = item(fixtures().movie);
    Movie* b = item(fixtures().sequence, false);
    a->pendingInSeconds = 1.0F;
    a->pendingOutSeconds = 2.0F;
    auto mediaA = open(a);
    ASSERT_TRUE(opened);
    auto mediaB = open(b);
    ASSERT_TRUE(opened);
    // The media controller shows A; B is the compare side.
    GetMediaController()->currentMovieId = a->id;

    // Open ends: the first frame and the last frame index, both included in the range.
    mediaA->Media_SetInOutPoint(-1, -1);
    EXPECT_EQ(0, mediaA->Media_GetInPoint());
    EXPECT_EQ(47, mediaA->Media_GetOutPoint());
    EXPECT_EQ(0, a->inPoint);
    EXPECT_EQ(47, a->outPoint);
    EXPECT_TRUE(MovieValueIsUnset(a->pendingInSeconds));
    EXPECT_TRUE(MovieValueIsUnset(a->pendingOutSeconds));
    EXPECT_EQ(TimeRange(RationalTime(0, 24), RationalTime(48, 24)), mediaA->player->inOutRange());

    mediaA->Media_SetInOutPoint(5, 10);
    EXPECT_EQ(TimeRange(RationalTime(5, 24), RationalTime(6, 24)), mediaA->player->inOutRange());

    // B's range is B's: A's item keeps its points.
    mediaB->Media_SetInOutPoint(2, 3);
    EXPECT_EQ(2, b->inPoint);
    EXPECT_EQ(3, b->outPoint);
    EXPECT_EQ(5, a->inPoint);
    EXPECT_EQ(10, a->outPoint);

    mediaA->Media_SetCurrentFrameIndex(7);
    mediaA->Media_SetInPoint();
    EXPECT_EQ(7, mediaA->Media_GetInPoint());
    EXPECT_EQ(7, a->inPoint);
    mediaA->Media_SetCurrentFrameIndex(9);
    mediaA->Media_SetOutPoint();
    EXPECT_EQ(9, a->outPoint);
    EXPECT_EQ(TimeRange(RationalTime(7, 24), RationalTime(3, 24)), mediaA->player->inOutRange());

    mediaA->Media_ClearInOutPoints();
    EXPECT_EQ(-1, a->inPoint);
    EXPECT_EQ(-1, a->outPoint);
    EXPECT_EQ(mediaA->player->timeRange(), mediaA->player->inOutRange());
    EXPECT_EQ(2, b->inPoint);
}

TEST_F(EngineMedia, CacheSizeCountsFramesOfTheFirstVideoStream) {
    auto media = open(item(fixtures().movie));
    ASSERT_TRUE(opened);
    const uint64_t frameBytes = vl::image::getDataByteCount(media->player->ioInfo().video[0]);
    ASSERT_GT(frameBytes, 0U);
    struct Case {
        size_t bytes;
        int readBehind;
        double ahead;
        double behind;
    };
    // The frames the reader and the viewer hold beside the cache are part of the size (frames
    // this small keep no image storage for new ones).
    const uint64_t beside =
        MediaVlr::framesHeldBesideTheCache(media->player->ioInfo(), media->pictureBound) *
        frameBytes;
    const std::vector<Case> cases = {
        {0, 0, 0.0, 0.0},
        // The 12 frames behind and the current one are part of the 100 frames.
        {static_cast<size_t>(beside + frameBytes * 100 + frameBytes / 2), 12, 87.0 / 24, 0.5},
        // A size that the frames beside the cache take whole.
        {static_cast<size_t>(beside), 12, 0.5, 0.5},
        // Fewer bytes than the read-behind needs: read ahead at least as far as behind.
        {static_cast<size_t>(frameBytes * 2), 12, 0.5, 0.5},
    };
    for (const Case& test : cases) {
        media->Media_SetCacheSize(test.bytes, test.readBehind);
        const auto& options = media->player->cacheOptions();
        EXPECT_DOUBLE_EQ(test.ahead, options.readAhead.value()) << test.bytes;
        EXPECT_DOUBLE_EQ(1.0, options.readAhead.rate());
        EXPECT_DOUBLE_EQ(test.behind, options.readBehind.value()) << test.bytes;
    }
}

TEST_F(EngineMedia, MovieReadersBoundTheirDecodedPicturesByThePlaybackCache) {
    // A movie's reader made as the program makes it keeps its decoded pictures within half the
    // playback cache its item takes, not within the 100 MiB I/O cache: ProRes 4444 then decodes
    // on frame threads, a picture each, where they fit, and those pictures are counted beside
    // the player's cache, so that the program holds the cache's size.
    const std::filesystem::path folder = fixtures().folder / "prores";
    const std::string ffmpeg = "ffmpeg -v error -y -f lavfi -i testsrc2=rate=24:size=";
    const std::string prores = " -frames:v 1 -c:v prores_ks -profile:v 4444 -pix_fmt yuv444p10le ";
    ASSERT_TRUE(
        mirelo::test::makeFiles(folder, {ffmpeg + "1920x1080" + prores + "'{dir}/hd.mov'",
                                         ffmpeg + "3840x2160" + prores + "'{dir}/uhd.mov'"}));
    struct Case {
        std::string file;
        uint64_t cacheMiB; //!< the movies' playback cache setting
        bool frameThreads;
        //! The choice holds only where the decoder asks for many threads (12 or more): on a
        //! machine of a few cores every thread's 4K picture fits the smaller cache too, and
        //! there only the bound is checked.
        bool manyThreadsOnly = false;
    };
    // The decoder writes into the images it hands out: a frame thread holds the one picture it
    // decodes into.
    const std::vector<Case> cases = {
        {"hd.mov", 1024, true},
        // 4K pictures of 50 MB: slices unless the bound holds one for every thread.
        {"uhd.mov", 1024, false, true},
        {"uhd.mov", 2048, true},
        {"uhd.mov", 4096, true},
        {"hd.mov", 100, false},
    };
    const bool manyThreads = vl::ffmpeg::getAutoThreadCount() >= 12;
    ApplicationState* state = GetApplicationState();
    auto io = context->getSystem<vl::io::System>();
    ASSERT_TRUE(io);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.cacheMiB) + " MiB");
        state->videoPlaybackCacheSize = c.cacheMiB << 20;
        const std::string path = (folder / c.file).string();
        auto media = open(item(path));
        ASSERT_TRUE(opened);
        const uint64_t bound = MediaVlr::PictureBoundFor(state->videoPlaybackCacheSize);
        EXPECT_EQ(bound, media->pictureBound);

        Movie movie;
        movie.filePath = path;
        movie.isMovieFile = true;
        const auto options = MediaVlr::BuildTimelineOptions(movie, 24.0F);
        auto read = std::dynamic_pointer_cast<vl::ffmpeg::Read>(
            io->read(vl::file::Path(path, options.main.pathOptions), options.main.ioOptions));
        ASSERT_TRUE(read);
        const vl::io::Info info = read->getInfo().get();
        ASSERT_FALSE(info.video.empty());
        const size_t threads = read->getVideoFrameThreads();
        if (manyThreads || !c.manyThreadsOnly) {
            EXPECT_EQ(c.frameThreads, threads >= 2) << threads;
        }

        // Each frame thread's picture is counted beside the cache, in place of the one picture
        // of slice threads, and they stay within the bound.
        ASSERT_GT(info.video[0].layout.storedRows, 0);
        const uint64_t beside = MediaVlr::framesHeldBesideTheCache(info, bound);
        if (threads >= 2) {
            EXPECT_EQ(beside - 2, threads);
        } else {
            EXPECT_EQ(MediaVlr::framesHeldBesideTheCache(info, 0), beside);
        }
        EXPECT_EQ(beside, MediaVlr::framesHeldBesideTheCache(media->player->ioInfo(), bound));
        EXPECT_LE((beside - 2) * vl::image::getDataByteCount(info.video[0]), bound);
    }
}

TEST_F(EngineMedia, ACacheOfSmallFramesHoldsTheSizeGiven) {
    // The storage kept for new large frames (up to the read cache's 90 MiB) is not taken out of
    // the size of a cache whose frames keep none: a 32 MiB cache of these frames held only the
    // 11 frames of its floor.
    auto media = open(item(fixtures().movie));
    ASSERT_TRUE(opened);
    const uint64_t frameBytes = vl::image::getDataByteCount(media->player->ioInfo().video[0]);
    ASSERT_GT(frameBytes, 0U);
    ASSERT_LT(frameBytes, uint64_t(1) << 20);
    for (const uint64_t bytes : {uint64_t(32) << 20, uint64_t(4) << 20}) {
        media->Media_SetCacheSize(static_cast<size_t>(bytes), 5);
        const auto& options = media->player->cacheOptions();
        const double frames = (options.readAhead.value() + options.readBehind.value()) * 24.0 + 1;
        const double held = frames * static_cast<double>(frameBytes);
        EXPECT_LE(held, static_cast<double>(bytes)) << bytes;
        // Less only by the few frames the reader and the viewer hold beside the cache.
        EXPECT_GE(held, static_cast<double>(bytes) - 8.0 * static_cast<double>(frameBytes))
            << bytes;
    }
}

TEST_F(EngineMedia, CompareTakesOnlyEngineBackEnds) {
    auto a = open(item(fixtures().movie));
    auto b = open(item(fixtures().sequence, false));
    ASSERT_TRUE(opened);
    a->Media_SetCompare(b.get());
    ASSERT_EQ(1U, a->player->compare().size());
    EXPECT_EQ(b->player->timeline(), a->player->compare()[0]);
    MediaNULL other;
    a->Media_SetCompare(&other);
    EXPECT_TRUE(a->player->compare().empty());
    a->Media_SetCompare(b.get());
    a->Media_SetCompare(nullptr);
    EXPECT_TRUE(a->player->compare().empty());
}

TEST_F(EngineMedia, PreviewAsksWhileARequestIsInFlightCoalesce) {
    auto media = open(item(fixtures().movie));
    ASSERT_TRUE(opened);
    // Keep the tick from polling: the test runs the passes itself.
    media->StopPreviewTick();
    // The open leaves the second opening of the media to the first preview asked for.
    EXPECT_FALSE(media->previewSource);
    const RationalTime first(3, 24);
    media->Media_SetPreviewSeekTime(first);
    ASSERT_TRUE(media->previewSource);
    EXPECT_EQ(1U, media->previewSource->getOptions().videoRequestCount);
    EXPECT_EQ(first, media->Media_GetPreviewSeekTime());
    ASSERT_TRUE(media->scrubPreview.pendingRequest.future.valid());
    const uint64_t firstId = media->scrubPreview.pendingRequest.id;
    for (int frame : {5, 8, 11}) {
        media->Media_SetPreviewSeekTime(RationalTime(frame, 24));
    }
    EXPECT_EQ(first, media->Media_GetPreviewSeekTime());
    EXPECT_EQ(RationalTime(11, 24), media->scrubPreview.requestedTime);
    EXPECT_EQ(firstId, media->scrubPreview.pendingRequest.id);

    // The first answer comes in and exactly one more request goes out, for the last time.
    ASSERT_TRUE(waitFor([&] {
        media->TickPreviewsForTests();
        return media->scrubPreview.pendingRequest.id != firstId;
    }));
    EXPECT_EQ(firstId + 1, media->scrubPreview.pendingRequest.id);
    EXPECT_EQ(RationalTime(11, 24), media->Media_GetPreviewSeekTime());
    EXPECT_EQ(-1.0, media->scrubPreview.requestedTime.value());
    EXPECT_EQ(first, media->Media_GetPreviewSeek().time);
    ASSERT_TRUE(waitFor([&] {
        media->TickPreviewsForTests();
        return !media->scrubPreview.pendingRequest.future.valid();
    }));
    EXPECT_EQ(RationalTime(11, 24), media->Media_GetPreviewSeek().time);
    ASSERT_FALSE(media->Media_GetPreviewSeek().layers.empty());

    // Clearing drops the frame and keeps the time.
    media->Media_ClearPreviewSeek();
    EXPECT_TRUE(media->Media_GetPreviewSeek().layers.empty());
    EXPECT_EQ(-1.0, media->Media_GetPreviewSeek().time.rate());
    EXPECT_EQ(RationalTime(11, 24), media->Media_GetPreviewSeekTime());

    // The timeline channel is served by the tick.
    media->StartPreviewTick();
    media->Media_SetPreviewTimelineTime(RationalTime(20, 24));
    ASSERT_TRUE(
        waitFor([&] { return RationalTime(20, 24) == media->Media_GetPreviewTimeline().time; }));
}

TEST_F(EngineMedia, RequestsWhoseFutureCarriesAnErrorGiveTheEmptyFrame) {
    struct Case {
        std::string name;
        std::function<void(std::promise<vl::timeline::VideoData>&)> fail;
    };
    const std::vector<Case> cases = {
        {"exception",
         [](auto& promise) {
             promise.set_exception(std::make_exception_ptr(std::runtime_error("decode failed")));
         }},
        {"broken promise", [](auto& promise) { promise = {}; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::promise<vl::timeline::VideoData> promise;
        vl::timeline::VideoRequest request;
        request.future = promise.get_future();
        test.fail(promise);
        const vl::timeline::VideoData frame = mediavlroptions::waitForVideo(request);
        EXPECT_TRUE(frame.layers.empty());
        EXPECT_EQ(-1.0, frame.time.value());
    }
    const QString log = engineLog();
    EXPECT_TRUE(log.contains("Mirelo Player: Exception thrown: decode failed"))
        << log.toStdString();
}

TEST_F(EngineMedia, OptionSetsFollowTheUsagePreferences) {
    ApplicationState* state = GetApplicationState();
    state->softwareYUVtoRGB = true;
    state->audioChannelMap = "FL,FR";
    state->fileSequenceAudio = 2;
    state->fileSequenceAudioFileName = "mix.wav";
    Movie* movie = item("/m.mov");
    movie->maxNumberFileNameDigits = 4;
    struct Case {
        bool movieFile;
        int ffmpegLevel;
        int frameLevel;
        size_t requests;
        std::string threads;
    };
    const std::vector<Case> cases = {
        {true, 0, 2, 4, "4"},     {true, 1, 0, 8, "8"},  {true, 2, 0, 16, "16"},
        {true, 7, 0, 16, "16"},   {false, 0, 1, 8, "8"}, {false, 2, 0, 4, "4"},
        {false, 0, -3, 16, "16"},
    };
    for (const Case& test : cases) {
        movie->isMovieFile = test.movieFile;
        state->ffmpegPlaybackThreadUsage = test.ffmpegLevel;
        state->framePlaybackThreadUsage = test.frameLevel;
        const auto options = MediaVlr::BuildTimelineOptions(*movie, 23.976F);
        EXPECT_EQ(test.requests, options.main.videoRequestCount) << test.ffmpegLevel;
        EXPECT_EQ(test.threads, options.main.ioOptions.at("SequenceIO/ThreadCount"));
        EXPECT_EQ(1U, options.main.audioRequestCount);
        EXPECT_EQ("0", options.main.ioOptions.at("FFmpeg/ThreadCount"));
        EXPECT_EQ(4U, options.main.pathOptions.maxNumberDigits);
        // The preview timeline decodes with one thread, one video and no audio request.
        EXPECT_EQ(1U, options.preview.videoRequestCount);
        EXPECT_EQ(0U, options.preview.audioRequestCount);
        EXPECT_EQ("1", options.preview.ioOptions.at("FFmpeg/ThreadCount"));
        EXPECT_EQ(9U, options.preview.pathOptions.maxNumberDigits);
        EXPECT_EQ(test.threads, options.preview.ioOptions.at("SequenceIO/ThreadCount"));
        for (const auto* set : {&options.main, &options.preview}) {
            EXPECT_EQ("1", set->ioOptions.at("FFmpeg/YUVToRGBConversion"));
            EXPECT_EQ("23.976", set->ioOptions.at("SequenceIO/DefaultSpeed"));
            EXPECT_EQ("FL,FR", set->ioOptions.at("FFmpeg/AudioChannelMap"));
            EXPECT_EQ(vl::timeline::FileSequenceAudio::FileName, set->fileSequenceAudio);
            EXPECT_EQ("mix.wav", set->fileSequenceAudioFileName);
            EXPECT_EQ(0U, set->ioOptions.count("FFmpeg/EncryptionCkey"));
        }
    }
    EXPECT_EQ("24", mediavlroptions::speedText(24.0F));
    EXPECT_EQ("29.97", mediavlroptions::speedText(29.97F));
}

TEST_F(EngineMedia, EncryptedMoviesAreDecryptedAsTheyAreRead) {
    const std::string stored =
        (std::filesystem::path(mirelo::apptest::testHome().toStdString()) / "stored.mp4").string();
    ASSERT_FALSE(encryptFileTo(fixtures().movie, stored).isEmpty());
    Movie* movie = item(stored);
    movie->encryptionStatus = 1;
    EXPECT_TRUE(MediaVlr().Media_UseRandomAccessCipher(*movie));
    auto media = open(movie);
    ASSERT_TRUE(opened) << engineLog().toStdString();
    EXPECT_EQ(48, media->Media_GetNumberOfFrames());
    const auto& options = media->player->timeline()->getOptions().ioOptions;
    EXPECT_EQ(GetApplicationState()->mediaEncryptionKey, options.at("FFmpeg/EncryptionCkey"));
    EXPECT_EQ(GetApplicationState()->mediaEncryptionIV, options.at("FFmpeg/EncryptionIvec"));
    EXPECT_EQ(GetApplicationState()->mediaEncryptionKey,
              media->PreviewSource()->getOptions().ioOptions.at("FFmpeg/EncryptionCkey"));
    EXPECT_FALSE(
        engineLog().contains(QString::fromStdString(GetApplicationState()->mediaEncryptionKey)));

    // Through memory: the preference, image sequences and sub-clips.
    GetApplicationState()->disableRandomAccessEncryptionCipher = true;
    EXPECT_FALSE(MediaVlr().Media_UseRandomAccessCipher(*movie));
    auto memory = open(movie);
    ASSERT_TRUE(opened) << engineLog().toStdString();
    EXPECT_EQ(48, memory->Media_GetNumberOfFrames());
    EXPECT_EQ(0U,
              memory->player->timeline()->getOptions().ioOptions.count("FFmpeg/EncryptionCkey"));
    GetApplicationState()->disableRandomAccessEncryptionCipher = false;
    movie->isMovieFile = false;
    EXPECT_FALSE(MediaVlr().Media_UseRandomAccessCipher(*movie));
    movie->isMovieFile = true;
    movie->mireloAssetId = "asset";
    movie->mireloType = "SUBCLIP";
    EXPECT_FALSE(MediaVlr().Media_UseRandomAccessCipher(*movie));
}

TEST_F(EngineMedia, MetaDataTagsAndTheAudioChannelCount) {
    MediaVlr media;
    vl::io::Info info;
    info.tags = {{"Audio Channels", "6"}, {"Video Codec", "h264"}};
    media.SetupMetaData(info);
    EXPECT_EQ(6, media.Media_GetAudioChannelCount());
    ASSERT_EQ(2U, media.metaData.size());
    EXPECT_EQ("Audio Channels", media.metaData[0].first);
    EXPECT_EQ("6", media.metaData[0].second);
    EXPECT_EQ("Video Codec", media.metaData[1].first);
    for (const std::string bad : {"six", "6x", "99999999999"}) {
        info.tags = {{"Audio Channels", bad}};
        EXPECT_ANY_THROW(media.SetupMetaData(info)) << bad;
    }

    QString audio("0-480000/48000");
    EXPECT_EQ("0-480000/48 KHz", media.FormatAudioTime(audio));
    QString plain("48000");
    EXPECT_EQ("48000", media.FormatAudioTime(plain));
    QString video("0-48/24");
    EXPECT_EQ("0-0/0 Fps", media.FormatVideoTime(video)) << "no media: fewer than 2 frames";
}
