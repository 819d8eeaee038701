#include "engine/ui/ThumbnailGenerator.h"

#include "engine/ui/FileBrowserSystem.h"
#include "engine/ui/Init.h"
#include "engine/ui/MessageDialogSystem.h"
#include "engine/ui/ThumbnailCache.h"
#include "engine/ui/ThumbnailSystem.h"

#include "engine/gl/GLFWSystem.h"

#include "engine/core/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

using namespace vl;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

//! Media made once for the whole suite.
struct Media {
    mirelo::test::TempDir dir;
    std::string png;    // 64x32: top half red, bottom half blue
    std::string movie;  // 48 frames at 24 fps, 64x32, frame N of grey 8 * N
    std::string square; // 2 s of a full-scale 100 Hz square wave, the first second silent
    std::string turned; // `png` as a movie whose display matrix turns it a quarter to the left
    bool ok = false;

    Media() {
        png = (dir / "halves.png").string();
        movie = (dir / "grey.mov").string();
        square = (dir / "square.wav").string();
        turned = (dir / "turned.mov").string();
        ok = mirelo::test::makeFiles(
            dir.path(),
            {"convert -size 64x16 xc:'rgb(255,0,0)' -size 64x16 xc:'rgb(0,0,255)' -append "
             "PNG32:'{dir}/halves.png' >/dev/null 2>&1",
             "ffmpeg -nostdin -y -f lavfi -i \"color=c=black:s=64x32:r=24,format=rgb24,"
             "geq=r='8*N':g='8*N':b='8*N',trim=end_frame=48\" -c:v mjpeg -q:v 1 "
             "-pix_fmt yuvj444p '{dir}/grey.mov' >/dev/null 2>&1",
             "ffmpeg -nostdin -y -f lavfi -i \"aevalsrc='if(lt(t,1),0,"
             "if(lt(mod(t*100,1),0.5),1,-1))':s=48000:d=2\" -c:a pcm_f32le '{dir}/square.wav' "
             ">/dev/null 2>&1",
             "ffmpeg -nostdin -y -i '{dir}/halves.png' -c:v png '{dir}/stored.mov' >/dev/null 2>&1",
             "ffmpeg -nostdin -y -i '{dir}/stored.mov' -c copy -metadata:s:v:0 rotate=90 "
             "'{dir}/turned.mov' >/dev/null 2>&1"});
    }
};

//! Made at the first test that wants it, and removed with its folder when the program exits.
Media* sharedMedia() {
    static Media shared;
    return &shared;
}

Media* media = nullptr;

class ThumbnailGeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!media) {
            media = sharedMedia();
        }
    }

    void SetUp() override {
        if (!media->ok) {
            MIRELO_SKIP_MISSING() << "ffmpeg or ImageMagick cannot make the test media";
        }
        context = system::Context::create();
        try {
            ui::init(context);
        } catch (const std::exception& e) {
            MIRELO_SKIP_MISSING() << "No hidden GL window: " << e.what();
        }
        auto glfw = context->getSystem<gl::GLFWSystem>();
        if (!glfw || !glfw->isInitialized()) {
            MIRELO_SKIP_MISSING() << "No display can be opened for OpenGL";
        }
        system = context->getSystem<ui::ThumbnailSystem>();
        cache = system->getCache();
        generator = ui::ThumbnailGenerator::create(cache, context);
    }

    void TearDown() override {
        generator.reset();
        system.reset();
        cache.reset();
        context.reset();
    }

    std::shared_ptr<image::Image> thumbnail(const std::string& path, int height,
                                            const RationalTime& time = time::invalidTime) {
        return generator->getThumbnail(file::Path(path), height, time).future.get();
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<ui::ThumbnailSystem> system;
    std::shared_ptr<ui::ThumbnailCache> cache;
    std::shared_ptr<ui::ThumbnailGenerator> generator;
};

//! The pixel at x and y, y counted from the picture's top: an image without mirroring holds
//! its rows bottom first, as OpenGL does.
const uint8_t* pixel(const std::shared_ptr<image::Image>& image, int x, int y) {
    const int row = image->getInfo().layout.mirror.y ? y : image->getHeight() - 1 - y;
    return image->getData() + (static_cast<size_t>(row) * image->getWidth() + x) * 4;
}

float minY(const geom::TriangleMesh2& mesh) {
    float out = 1000.F;
    for (const auto& p : mesh.positions) {
        out = std::min(out, p.y);
    }
    return out;
}

float maxY(const geom::TriangleMesh2& mesh) {
    float out = -1000.F;
    for (const auto& p : mesh.positions) {
        out = std::max(out, p.y);
    }
    return out;
}

//! Counts the GL windows made in a context, from its log.
class WindowCount {
public:
    explicit WindowCount(const std::shared_ptr<system::Context>& context)
        : _log(context->getSystem<log::System>()) {
        _observer = observer::ListObserver<log::Item>::create(
            _log->observeLog(),
            [this](const std::vector<log::Item>& items) {
                for (const auto& item : items) {
                    _count += item.message.find("Create window") != std::string::npos ? 1 : 0;
                }
            },
            observer::CallbackAction::SkipNow);
    }

    //! The windows made so far.
    int get() {
        _log->tick();
        return _count;
    }

private:
    std::shared_ptr<log::System> _log;
    std::shared_ptr<observer::ListObserver<log::Item>> _observer;
    int _count = 0;
};

} // namespace

TEST_F(ThumbnailGeneratorTest, ThumbnailIsScaledToTheHeightAndUpright) {
    const auto image = thumbnail(media->png, 40);
    ASSERT_TRUE(image);
    EXPECT_EQ(80, image->getWidth());
    EXPECT_EQ(40, image->getHeight());
    EXPECT_EQ(image::PixelType::RGBA_U8, image->getPixelType());
    EXPECT_FALSE(image->getInfo().layout.mirror.y);
    const uint8_t* top = pixel(image, 40, 2);
    EXPECT_NEAR(255, top[0], 2);
    EXPECT_NEAR(0, top[2], 2);
    EXPECT_NEAR(255, top[3], 2);
    const uint8_t* bottom = pixel(image, 40, 37);
    EXPECT_NEAR(0, bottom[0], 2);
    EXPECT_NEAR(255, bottom[2], 2);

    // The same request again is answered from the cache with the same image.
    EXPECT_EQ(image, thumbnail(media->png, 40));
    EXPECT_TRUE(cache->containsThumbnail(
        ui::ThumbnailCache::getThumbnailKey(40, file::Path(media->png), time::invalidTime, {})));
}

TEST_F(ThumbnailGeneratorTest, ThumbnailOfATurnedMovieIsUpright) {
    // The red top half turned to the left, the blue bottom half to the right.
    const auto image = thumbnail(media->turned, 40);
    ASSERT_TRUE(image);
    EXPECT_EQ(20, image->getWidth());
    EXPECT_EQ(40, image->getHeight());
    for (const int y : {2, 20, 37}) {
        const uint8_t* left = pixel(image, 3, y);
        EXPECT_NEAR(255, left[0], 2);
        EXPECT_NEAR(0, left[2], 2);
        const uint8_t* right = pixel(image, 16, y);
        EXPECT_NEAR(0, right[0], 2);
        EXPECT_NEAR(255, right[2], 2);
    }
}

TEST_F(ThumbnailGeneratorTest, ThumbnailAtOneSecondIsNotTheFirstFrame) {
    // Frame N is grey 8 * N: one second in is frame 24, grey 192.
    const struct {
        RationalTime time;
        int grey;
    } cases[] = {
        {time::invalidTime, 0},
        {RationalTime(24, 24), 192},
        {RationalTime(12, 24), 96},
        {RationalTime(1, 1), 192},
    };
    for (const auto& c : cases) {
        const auto image = thumbnail(media->movie, 32, c.time);
        ASSERT_TRUE(image) << c.time.value() << "/" << c.time.rate();
        EXPECT_EQ(64, image->getWidth());
        EXPECT_NEAR(c.grey, pixel(image, 32, 16)[0], 6) << c.time.value() << "/" << c.time.rate();
    }
}

TEST_F(ThumbnailGeneratorTest, TimelineThumbnailIsItsFirstFrame) {
    // One clip of the grey movie from frame 24 (grey 192) on.
    const std::string otio = R"({"OTIO_SCHEMA": "Timeline.1", "name": "t", "tracks": {
        "OTIO_SCHEMA": "Stack.1", "children": [{"OTIO_SCHEMA": "Track.1", "kind": "Video",
        "children": [{"OTIO_SCHEMA": "Clip.1", "name": "c", "source_range": {
            "OTIO_SCHEMA": "TimeRange.1",
            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "value": 24, "rate": 24},
            "duration": {"OTIO_SCHEMA": "RationalTime.1", "value": 12, "rate": 24}},
        "media_reference": {"OTIO_SCHEMA": "ExternalReference.1",
            "target_url": "grey.mov"}}]}]}})";
    for (const char* name : {"cut.otio", "CUT2.OTIO"}) {
        const std::string path = (media->dir / name).string();
        std::ofstream(path) << otio;
        for (const auto& time : {time::invalidTime, RationalTime(6, 24)}) {
            const auto image = thumbnail(path, 16, time);
            ASSERT_TRUE(image) << name;
            EXPECT_EQ(32, image->getWidth());
            EXPECT_EQ(16, image->getHeight());
            EXPECT_NEAR(192, pixel(image, 16, 8)[0], 6) << name;
        }
    }
}

TEST_F(ThumbnailGeneratorTest, FailedReadsAreNotCachedForGood) {
    const std::string path = (media->dir / "later.png").string();
    EXPECT_FALSE(thumbnail(path, 20));
    EXPECT_FALSE(generator->getWaveform(file::Path(path), math::Size2<int>(10, 10)).future.get());
    EXPECT_TRUE(generator->getInfo(file::Path(path)).future.get().video.empty());
    std::filesystem::copy_file(media->png, path);
    const auto image = thumbnail(path, 20);
    ASSERT_TRUE(image);
    EXPECT_EQ(40, image->getWidth());
    const auto info = generator->getInfo(file::Path(path)).future.get();
    ASSERT_EQ(1U, info.video.size());
    EXPECT_EQ(64, info.video[0].size.w);
}

TEST_F(ThumbnailGeneratorTest, WaveformOfAFullScaleSquareWave) {
    const file::Path path(media->square);
    const math::Size2<int> size(100, 40);
    const auto loud =
        generator
            ->getWaveform(path, size,
                          TimeRange(RationalTime(48000, 48000), RationalTime(48000, 48000)))
            .future.get();
    ASSERT_TRUE(loud);
    // One quad of two triangles and two pixels' width per column, from row 0 to row H + 1;
    // the last column holds a single sample and no quad, the one before it covers it.
    EXPECT_EQ(99U * 4U, loud->positions.size());
    EXPECT_EQ(99U * 2U, loud->triangles.size());
    EXPECT_FLOAT_EQ(0.F, minY(*loud));
    EXPECT_FLOAT_EQ(41.F, maxY(*loud));
    EXPECT_FLOAT_EQ(100.F, loud->positions[loud->positions.size() - 3].x);

    // [1 s, +1 s] is a real range, not the invalid one: the silent first second is empty.
    const auto oneSecond =
        generator->getWaveform(path, size, TimeRange(RationalTime(1, 1), RationalTime(1, 1)))
            .future.get();
    ASSERT_TRUE(oneSecond);
    EXPECT_EQ(*loud, *oneSecond);
    const auto silent = generator->getWaveform(path, size).future.get();
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->positions.empty());

    // A width of 1 is one column over every sample.
    const auto narrow = generator
                            ->getWaveform(path, math::Size2<int>(1, 40),
                                          TimeRange(RationalTime(1, 1), RationalTime(1, 1)))
                            .future.get();
    ASSERT_TRUE(narrow);
    EXPECT_EQ(4U, narrow->positions.size());
    EXPECT_EQ(0U,
              generator->getWaveform(path, math::Size2<int>(0, 40)).future.get()->positions.size());
}

TEST_F(ThumbnailGeneratorTest, CancelledRequestsReportABrokenPromise) {
    std::vector<ui::ThumbnailRequest> requests;
    for (int i = 0; i < 20; ++i) {
        requests.push_back(generator->getThumbnail(file::Path(media->movie), 10 + i));
    }
    std::vector<uint64_t> ids;
    for (const auto& request : requests) {
        ids.push_back(request.id);
    }
    EXPECT_EQ(20U, std::set<uint64_t>(ids.begin(), ids.end()).size());
    generator->cancelRequests(std::vector<uint64_t>(ids.begin() + 1, ids.end()));
    EXPECT_TRUE(requests[0].future.get());
    size_t broken = 0;
    for (size_t i = 1; i < requests.size(); ++i) {
        try {
            requests[i].future.get();
        } catch (const std::future_error& e) {
            EXPECT_EQ(std::future_errc::broken_promise, e.code());
            ++broken;
        }
    }
    EXPECT_GE(broken, 15U);
    // Cancelling ids that are no longer queued changes nothing.
    generator->cancelRequests(ids);
    EXPECT_TRUE(thumbnail(media->movie, 10));
}

TEST_F(ThumbnailGeneratorTest, DestructionAnswersEveryQueuedRequest) {
    std::vector<ui::ThumbnailRequest> thumbnails;
    std::vector<ui::WaveformRequest> waveforms;
    std::vector<ui::InfoRequest> infos;
    for (int i = 0; i < 10; ++i) {
        thumbnails.push_back(generator->getThumbnail(file::Path(media->movie), 20 + i));
        waveforms.push_back(
            generator->getWaveform(file::Path(media->square), math::Size2<int>(20 + i, 10)));
        infos.push_back(generator->getInfo(file::Path(media->movie), {{"X/Y", std::to_string(i)}}));
    }
    generator.reset();
    const auto ready = [](const auto& future) {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        EXPECT_TRUE(ready(thumbnails[i].future));
        EXPECT_TRUE(ready(waveforms[i].future));
        EXPECT_TRUE(ready(infos[i].future));
        EXPECT_NO_THROW(thumbnails[i].future.get());
    }
}

TEST_F(ThumbnailGeneratorTest, ReleasedGeneratorsStopWithoutBlockingAndGoInALaterTick) {
    auto request = generator->getThumbnail(file::Path(media->movie), 30);
    system->release(generator);
    std::weak_ptr<ui::ThumbnailGenerator> weak = generator;
    generator.reset();
    EXPECT_FALSE(weak.expired());
    // After the stop a new request is answered at once with the empty value.
    EXPECT_FALSE(weak.lock()->getThumbnail(file::Path(media->movie), 30).future.get());
    EXPECT_NO_THROW(request.future.get());
    for (int i = 0; i < 400 && !weak.expired(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system->tick();
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(0U, system->getReleasedCount());
}

TEST_F(ThumbnailGeneratorTest, MakesItsWindowAndThreadsAtTheFirstRequest) {
    // A timeline strip that is never shown asks nothing of its generator: making one costs no
    // window, no renderer and no threads.
    WindowCount windows(context);
    auto idle = ui::ThumbnailGenerator::create(cache, context);
    auto another = ui::ThumbnailGenerator::create(cache, context);
    EXPECT_EQ(0, windows.get());

    // Stopped before any request: finished at once, and what is asked later is answered empty.
    idle->stop();
    EXPECT_TRUE(idle->isFinished());
    auto late = idle->getInfo(file::Path(media->movie));
    ASSERT_EQ(std::future_status::ready, late.future.wait_for(std::chrono::seconds(0)));
    EXPECT_TRUE(late.future.get().video.empty());

    const auto image = another->getThumbnail(file::Path(media->png), 16).future.get();
    ASSERT_TRUE(image);
    EXPECT_EQ(16, image->getHeight());
    EXPECT_EQ(1U, another->getInfo(file::Path(media->movie)).future.get().video.size());
    EXPECT_EQ(1, windows.get());
}

TEST_F(ThumbnailGeneratorTest, InitRegistersEachSystemOnce) {
    ui::init(context);
    ui::init(context);
    EXPECT_EQ(system, context->getSystem<ui::ThumbnailSystem>());
    EXPECT_TRUE(context->getSystem<ui::FileBrowserSystem>());
    EXPECT_TRUE(context->getSystem<ui::MessageDialogSystem>());
    const auto info = system->getInfo(file::Path(media->movie)).future.get();
    ASSERT_EQ(1U, info.video.size());
    EXPECT_EQ(64, info.video[0].size.w);
    EXPECT_EQ(48, info.videoTime.duration().value());
}

// GLFW is one per process: these contexts come one after the other, with no fixture's.
TEST(ThumbnailSystem, ReleasingTheContextWhileWorkersRunIsSafe) {
    if (!media) {
        media = sharedMedia();
    }
    if (!media->ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg or ImageMagick cannot make the test media";
    }
    // The context goes while the system's generator is starting and working: it must be torn
    // down where its last outside reference goes, never on a worker of its own generator.
    for (int i = 0; i < 5; ++i) {
        auto context = system::Context::create();
        ui::ThumbnailRequest request;
        try {
            ui::init(context);
            request = context->getSystem<ui::ThumbnailSystem>()->getThumbnail(
                file::Path(media->movie), 20 + i);
        } catch (const std::exception& e) {
            MIRELO_SKIP_MISSING() << "No hidden GL window: " << e.what();
        }
        std::weak_ptr<system::Context> weak = context;
        context.reset();
        EXPECT_TRUE(weak.expired());
        EXPECT_NO_THROW(request.future.get());
    }
}

TEST(ThumbnailSystem, MakesItsHiddenWindowAtTheFirstRequestNotAtStart) {
    if (!media) {
        media = sharedMedia();
    }
    if (!media->ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg or ImageMagick cannot make the test media";
    }
    auto context = system::Context::create();
    ui::init(context);
    WindowCount windows(context);
    EXPECT_EQ(0, windows.get());
    auto system = context->getSystem<ui::ThumbnailSystem>();
    // Cancelling with no generator yet is nothing to do.
    system->cancelRequests({1, 2});
    try {
        const auto info = system->getInfo(file::Path(media->movie)).future.get();
        EXPECT_EQ(1U, info.video.size());
    } catch (const std::exception& e) {
        MIRELO_SKIP_MISSING() << "No hidden GL window: " << e.what();
    }
    system->getInfo(file::Path(media->movie)).future.get();
    EXPECT_EQ(1, windows.get());
}
