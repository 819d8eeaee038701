#include "engine/io/SequenceIO.h"

#include "engine/io/Cache.h"
#include "engine/io/System.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "tests/engine/io/FakeFormat.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <thread>

using namespace vl;
using mirelo::test::FakeLog;
using mirelo::test::FakeRead;

namespace {

const auto readyNow = std::chrono::seconds(0);

template <typename T>
bool isReady(const std::future<T>& future) {
    return future.wait_for(readyNow) == std::future_status::ready;
}

double getCPUSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

} // namespace

TEST(SequenceIORead, ThreadCountCapsConcurrentDecodes) {
    struct Case {
        io::Options options;
        int requests;
        int cap;
    };
    for (const auto& c : std::vector<Case>{{{{"SequenceIO/ThreadCount", "2"}}, 10, 2},
                                           {{}, 20, 16},
                                           {{{"SequenceIO/ThreadCount", "0"}}, 3, 1}}) {
        auto log = std::make_shared<FakeLog>();
        log->setGate(false);
        auto read = FakeRead::create(file::Path("/tmp/seq.0001.fake"), {}, c.options, nullptr, log);
        std::vector<std::future<io::VideoData>> futures;
        for (int i = 0; i < c.requests; ++i) {
            futures.push_back(read->readVideo(opentime::RationalTime(i + 1, 24)));
        }
        ASSERT_TRUE(log->waitActive(c.cap));
        log->setGate(true);
        for (auto& future : futures) {
            EXPECT_TRUE(future.get().image);
        }
        EXPECT_EQ(c.cap, log->maxActive);
        EXPECT_EQ(c.requests, log->reads);
    }
}

TEST(SequenceIORead, ReadsOptionsAndFrameRangeFromThePath) {
    auto log = std::make_shared<FakeLog>();
    file::Path path("/tmp/seq.0001.fake");
    path.setSequence(math::Range<int>(1, 100));
    auto read = FakeRead::create(path, {}, {}, nullptr, log);
    EXPECT_EQ(1, read->getStartFrame());
    EXPECT_EQ(100, read->getEndFrame());
    EXPECT_EQ(24.F, read->getDefaultSpeed());
    auto info = read->getInfo().get();
    EXPECT_EQ(opentime::TimeRange(opentime::RationalTime(1, 24), opentime::RationalTime(100, 24)),
              info.videoTime);

    // The time is truncated to the frame of the file name; the rate is not looked at.
    EXPECT_TRUE(read->readVideo(opentime::RationalTime(12.9, 30)).get().image);
    ASSERT_EQ(1U, log->fileNames.size());
    EXPECT_EQ("/tmp/seq.0012.fake", log->fileNames[0]);

    auto speed = FakeRead::create(file::Path("/tmp/single.fake"), {},
                                  {{"SequenceIO/DefaultSpeed", "30"}}, nullptr, log);
    EXPECT_EQ(30.F, speed->getDefaultSpeed());
    EXPECT_EQ(0, speed->getStartFrame());
    EXPECT_EQ(0, speed->getEndFrame());
    EXPECT_TRUE(speed->readVideo(opentime::RationalTime(7, 30)).get().image);
    EXPECT_EQ("/tmp/single.fake", log->fileNames[1]);
}

TEST(SequenceIORead, AddsVideoTagsToTheInformation) {
    auto log = std::make_shared<FakeLog>();
    log->imageInfo = image::Info(1920, 1080, image::PixelType::RGB_U16);
    auto read = FakeRead::create(file::Path("/tmp/seq.0001.fake"), {}, {}, nullptr, log);
    const auto info = read->getInfo().get();
    const std::map<std::string, std::string> tags = {
        {"Video Resolution", "1920 1080"},   {"Video Pixel Aspect Ratio", "1.00"},
        {"Video Pixel Type", "RGB_U16"},     {"Video Levels", "FullRange"},
        {"Video Start Time", "00:00:00:01"}, {"Video Duration", "00:00:00:01"},
        {"Video Speed", "24.00 FPS"},
    };
    EXPECT_EQ(tags, info.tags);
    // Later requests get a copy of the same information.
    EXPECT_EQ(tags, read->getInfo().get().tags);
}

TEST(SequenceIORead, MemoryBlocksServeTheirFramesAndNothingElse) {
    auto log = std::make_shared<FakeLog>();
    const std::vector<uint8_t> bytes(3, 0);
    const std::vector<file::MemoryRead> memory = {{&bytes[0], 1}, {&bytes[1], 1}, {&bytes[2], 1}};
    auto read = FakeRead::create(file::Path("/tmp/seq.0010.fake"), memory, {}, nullptr, log);
    EXPECT_EQ(10, read->getStartFrame());
    EXPECT_EQ(12, read->getEndFrame());
    auto frame11 = read->readVideo(opentime::RationalTime(11, 24)).get();
    EXPECT_TRUE(frame11.image);
    ASSERT_EQ(1U, log->blocks.size());
    EXPECT_EQ(&bytes[1], log->blocks[0]->p);

    // Outside the blocks: an empty answer, and the format is never asked to open the path.
    for (double t : {9.0, 13.0, -1.0, 1e300}) {
        const auto data = read->readVideo(opentime::RationalTime(t, 24)).get();
        EXPECT_FALSE(data.image) << t;
        EXPECT_EQ(time::invalidTime, data.time);
    }
    EXPECT_EQ(1, log->reads);
}

//! A folder holding the (empty) files of the frames of "seq.####.fake", as a failing frame's
//! file is there: only a file missing from its folder makes a run of missing frames.
struct FakeFrames {
    explicit FakeFrames(const std::vector<int>& frames) {
        for (int frame : frames) {
            add(frame);
        }
    }
    void add(int frame) const { std::ofstream(name(frame)); }
    std::string name(int frame) const {
        char text[32];
        std::snprintf(text, sizeof(text), "seq.%04d.fake", frame);
        return (dir / text).string();
    }
    mirelo::test::TempDir dir;
};

//! The error lines of the sequence reader published by the next tick.
std::vector<std::string> takeErrors(const std::shared_ptr<log::System>& logSystem) {
    logSystem->tick();
    std::vector<std::string> out;
    for (const auto& item : logSystem->observeLog()->get()) {
        if (item.prefix.rfind("vl::io::ISequenceRead (", 0) == 0 && log::Type::Error == item.type) {
            out.push_back(item.message);
        }
    }
    return out;
}

TEST(SequenceIORead, FailedReadsAreLoggedOnceAndCachedUntilTheCacheIsCleared) {
    auto log = std::make_shared<FakeLog>();
    log->failOnce = {5};
    auto context = system::Context::create();
    auto logSystem = context->getSystem<log::System>();
    auto cache = io::Cache::create();
    const FakeFrames files({1, 5});
    auto read = FakeRead::create(file::Path(files.name(1)), {}, {}, cache, log, logSystem);
    const auto failed = read->readVideo(opentime::RationalTime(5, 24)).get();
    EXPECT_FALSE(failed.image);
    EXPECT_EQ(time::invalidTime, failed.time);
    EXPECT_FALSE(failed.missing.duration().value() > 0.0) << "its file is there";
    EXPECT_EQ(std::vector<std::string>{files.name(5) + ": Cannot read"}, takeErrors(logSystem));

    // The failure is answered from the cache, without a new attempt or a new line.
    EXPECT_FALSE(read->readVideo(opentime::RationalTime(5, 24)).get().image);
    EXPECT_EQ(1, log->reads);
    EXPECT_TRUE(takeErrors(logSystem).empty());

    // Once the cache is cleared the frame is read again.
    cache->clear();
    const auto second = read->readVideo(opentime::RationalTime(5, 24)).get();
    ASSERT_TRUE(second.image);
    EXPECT_EQ(5, second.image->getData()[0]);
    EXPECT_EQ(2, log->reads);
    EXPECT_TRUE(read->readVideo(opentime::RationalTime(5, 24)).get().image);
    EXPECT_EQ(2, log->reads);
    // Other request options make another key, the reader's own and those of no plugin; other
    // plugins' options (a timeline's camera name on each clip's requests) do not.
    EXPECT_TRUE(read->readVideo(opentime::RationalTime(5, 24), {{"Layer", "1"}}).get().image);
    EXPECT_EQ(3, log->reads);
    EXPECT_TRUE(
        read->readVideo(opentime::RationalTime(5, 24), {{"SequenceIO/X", "1"}}).get().image);
    EXPECT_EQ(4, log->reads);
    for (const char* camera : {"clip 1", "clip 2"}) {
        EXPECT_TRUE(read->readVideo(opentime::RationalTime(5, 24), {{"USD/cameraName", camera}})
                        .get()
                        .image);
    }
    EXPECT_EQ(4, log->reads);
}

// A reader opened for one frame keeps nothing in the shared cache: each request reads again.
TEST(SequenceIORead, AReaderWithTheCacheOffLeavesTheCacheEmpty) {
    auto log = std::make_shared<FakeLog>();
    auto cache = io::Cache::create();
    auto read =
        FakeRead::create(file::Path("/tmp/seq.0001.fake"), {}, {{"IO/Cache", "0"}}, cache, log);
    ASSERT_TRUE(read->readVideo(opentime::RationalTime(5, 24)).get().image);
    ASSERT_TRUE(read->readVideo(opentime::RationalTime(5, 24)).get().image);
    EXPECT_EQ(2, log->reads);
    EXPECT_EQ(0u, cache->getSize());

    auto cached = FakeRead::create(file::Path("/tmp/seq.0001.fake"), {}, {}, cache, log);
    ASSERT_TRUE(cached->readVideo(opentime::RationalTime(5, 24)).get().image);
    // The frame goes into the cache just after it is answered.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (0u == cache->getSize() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(cache->getSize(), 0u);
}

// A run of failing frames is logged once as it begins, with the reason, and once with its range
// as the reader ends; a frame apart begins a run of its own.
TEST(SequenceIORead, EachRunOfFailingFramesIsLoggedOnceAndNamedOnce) {
    auto log = std::make_shared<FakeLog>();
    log->failAlways = {3, 4, 5, 9};
    log->failNamed = true;
    auto context = system::Context::create();
    auto logSystem = context->getSystem<log::System>();
    const FakeFrames files({1, 3, 4, 5, 9});
    // Without a cache every request reads the file again.
    auto read = FakeRead::create(file::Path(files.name(1)), {}, {}, nullptr, log, logSystem);
    for (int i = 0; i < 3; ++i) {
        for (int frame : {5, 3, 9, 4}) {
            EXPECT_FALSE(read->readVideo(opentime::RationalTime(frame, 24)).get().image);
        }
    }
    EXPECT_EQ(12, log->reads);
    EXPECT_EQ((std::vector<std::string>{files.name(5) + ": Incomplete file",
                                        files.name(3) + ": Incomplete file",
                                        files.name(9) + ": Incomplete file"}),
              takeErrors(logSystem));
    read.reset();
    EXPECT_EQ(std::vector<std::string>{files.name(1) + ": frames 3 to 5 could not be read"},
              takeErrors(logSystem));

    // The media information's failure names the file once too.
    auto infoLog = std::make_shared<FakeLog>();
    infoLog->failInfo = true;
    infoLog->failNamed = true;
    auto failed =
        FakeRead::create(file::Path("/tmp/seq.0001.fake"), {}, {}, nullptr, infoLog, logSystem);
    EXPECT_TRUE(failed->getInfo().get().video.empty());
    EXPECT_EQ(std::vector<std::string>{"/tmp/seq.0001.fake: Incomplete file"},
              takeErrors(logSystem));
}

// A frame whose file is not in the folder is answered with the run of frames around it whose
// files are not there either; the run is logged once with its range, and its other frames are
// answered from the run without a read, until the folder changes.
TEST(SequenceIORead, FramesMissingFromTheFolderAreOneRunLoggedOnceWithItsRange) {
    auto log = std::make_shared<FakeLog>();
    log->failMissing = true;
    auto context = system::Context::create();
    auto logSystem = context->getSystem<log::System>();
    auto cache = io::Cache::create();
    const FakeFrames files({1, 10});
    auto read = FakeRead::create(file::Path(files.name(1)), {}, {}, cache, log, logSystem);
    const auto run = [](int64_t first, int64_t last) {
        return opentime::TimeRange(
            opentime::RationalTime(static_cast<double>(first), 24),
            opentime::RationalTime(static_cast<double>(last - first + 1), 24));
    };
    const int64_t lowest = std::numeric_limits<int32_t>::min();
    const int64_t highest = std::numeric_limits<int32_t>::max();
    struct Case {
        int frame;
        opentime::TimeRange missing;
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& c : std::vector<Case>{{4, run(2, 9)},
                                               {2, run(2, 9)},
                                               {9, run(2, 9)},
                                               {11, run(11, highest)},
                                               {0, run(lowest, 0)}}) {
            const auto data = read->readVideo(opentime::RationalTime(c.frame, 24)).get();
            EXPECT_FALSE(data.image) << c.frame;
            EXPECT_EQ(c.missing, data.missing) << c.frame;
        }
    }
    EXPECT_TRUE(read->readVideo(opentime::RationalTime(10, 24)).get().image);
    EXPECT_FALSE(read->readVideo(opentime::RationalTime(10, 24)).get().missing.duration().value() >
                 0.0);
    // One read for each run, its first frame asked for, and the frame that is there.
    EXPECT_EQ(4, log->reads);
    EXPECT_EQ((std::vector<std::string>{files.name(1) + ": frames 2 to 9 are missing",
                                        files.name(1) + ": frames 11 to 2147483647 are missing",
                                        files.name(1) + ": frames -2147483648 to 0 are missing"}),
              takeErrors(logSystem));
    // Frame 10's picture of 2 by 2 bytes alone: a missing frame is kept by its run, not the cache.
    EXPECT_EQ(4u, cache->getSize());

    // A file that comes is read, and the run is split around it.
    files.add(5);
    EXPECT_TRUE(read->readVideo(opentime::RationalTime(5, 24)).get().image);
    EXPECT_EQ(run(2, 4), read->readVideo(opentime::RationalTime(3, 24)).get().missing);
    EXPECT_EQ(6, log->reads);
    read.reset();
    EXPECT_EQ(std::vector<std::string>{files.name(1) + ": frames 2 to 4 are missing"},
              takeErrors(logSystem))
        << "the runs are logged as they are found, not again at the end";
}

TEST(SequenceIORead, CancelAnswersQueuedRequestsAtOnce) {
    auto log = std::make_shared<FakeLog>();
    log->setGate(false);
    auto read = FakeRead::create(file::Path("/tmp/seq.0001.fake"), {},
                                 {{"SequenceIO/ThreadCount", "2"}}, nullptr, log);
    auto a = read->readVideo(opentime::RationalTime(1, 24));
    auto b = read->readVideo(opentime::RationalTime(2, 24));
    ASSERT_TRUE(log->waitActive(2));
    std::vector<std::future<io::VideoData>> queued;
    for (int i = 0; i < 5; ++i) {
        queued.push_back(read->readVideo(opentime::RationalTime(10 + i, 24)));
    }
    read->cancelRequests();
    for (auto& future : queued) {
        ASSERT_TRUE(isReady(future));
        EXPECT_FALSE(future.get().image);
    }
    log->setGate(true);
    EXPECT_TRUE(a.get().image);
    EXPECT_TRUE(b.get().image);
    EXPECT_EQ(2, log->reads);
}

TEST(SequenceIORead, StoppingAnswersEveryRequest) {
    auto log = std::make_shared<FakeLog>();
    log->setGate(false);
    auto read = FakeRead::create(file::Path("/tmp/seq.0001.fake"), {},
                                 {{"SequenceIO/ThreadCount", "1"}}, nullptr, log);
    auto decoding = read->readVideo(opentime::RationalTime(1, 24));
    ASSERT_TRUE(log->waitActive(1));
    auto queued = read->readVideo(opentime::RationalTime(2, 24));
    std::thread stop([&read] { read.reset(); });
    log->setGate(true);
    stop.join();
    // The decode in flight delivers its frame; the queued request is answered too (empty
    // when the stop came first), never left with a broken promise.
    ASSERT_TRUE(isReady(decoding));
    EXPECT_TRUE(decoding.get().image);
    ASSERT_TRUE(isReady(queued));
    EXPECT_NO_THROW(queued.get());
}

TEST(SequenceIORead, FailedInformationStopsTheReader) {
    auto log = std::make_shared<FakeLog>();
    log->failInfo = true;
    auto context = system::Context::create();
    auto logSystem = context->getSystem<log::System>();
    auto read = FakeRead::create(file::Path("/tmp/seq.0001.fake"), {}, {}, nullptr, log, logSystem);
    const auto info = read->getInfo().get();
    logSystem->tick();
    bool logged = false;
    for (const auto& item : logSystem->observeLog()->get()) {
        if (item.prefix.rfind("vl::io::ISequenceRead (", 0) == 0) {
            EXPECT_EQ("/tmp/seq.0001.fake: Cannot open", item.message);
            EXPECT_EQ(log::Type::Error, item.type);
            logged = true;
        }
    }
    EXPECT_TRUE(logged);
    EXPECT_TRUE(info.video.empty());
    EXPECT_EQ(time::invalidTime, info.videoTime.start_time());
    auto later = read->readVideo(opentime::RationalTime(1, 24));
    ASSERT_TRUE(isReady(later));
    EXPECT_FALSE(later.get().image);
    auto laterInfo = read->getInfo();
    ASSERT_TRUE(isReady(laterInfo));
    EXPECT_EQ(0, log->reads);
}

TEST(SequenceIORead, WaitsWithoutSpinningWhileFramesDecode) {
    auto log = std::make_shared<FakeLog>();
    log->setGate(false);
    auto read = FakeRead::create(file::Path("/tmp/seq.0001.fake"), {}, {}, nullptr, log);
    auto future = read->readVideo(opentime::RationalTime(1, 24));
    ASSERT_TRUE(log->waitActive(1));
    const double cpu0 = getCPUSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpu = getCPUSeconds() - cpu0;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    log->setGate(true);
    EXPECT_TRUE(future.get().image);
    // A request thread that polled its decodes would burn about the whole wait.
    EXPECT_LT(cpu, wall / 4);
}
