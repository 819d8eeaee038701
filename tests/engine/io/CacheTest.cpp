#include "engine/io/Cache.h"

#include "engine/core/Image.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using namespace vl;

namespace {

//! A frame whose image holds the byte count (a w x 1 L_U8 image).
io::VideoData frame(int byteCount) {
    io::VideoData out;
    out.image = image::Image::create(byteCount, 1, image::PixelType::L_U8);
    return out;
}

//! The pages this thread faulted in so far, by a write or by asking the system to fault them in.
long faultCount() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

io::AudioData audioData(size_t sampleCount) {
    io::AudioData out;
    out.audio = audio::Audio::create(audio::Info(2, audio::DataType::S16, 48000), sampleCount);
    return out;
}

} // namespace

TEST(Cache, SplitsTheLimitNineToOneInSinglePrecision) {
    auto cache = io::Cache::create();
    EXPECT_EQ(1073741824U, cache->getMax());
    EXPECT_EQ(966367616U, cache->getVideoMax());
    EXPECT_EQ(107374184U, cache->getAudioMax());
    EXPECT_EQ(0U, cache->getSize());
    EXPECT_EQ(0.F, cache->getPercentage());

    cache->setMax(104857600);
    EXPECT_EQ(94371840U, cache->getVideoMax());
    EXPECT_EQ(10485760U, cache->getAudioMax());
    // The storage kept from evicted frames never passes the cache's own size.
    EXPECT_EQ(104857600U, image::getRecycleLimit());

    // Each part holds exactly its share.
    cache->setMax(1000);
    cache->addVideo("v", frame(900));
    EXPECT_TRUE(cache->containsVideo("v"));
    cache->addAudio("a", audioData(25)); // 2 channels x 2 bytes x 25 samples
    EXPECT_TRUE(cache->containsAudio("a"));
    EXPECT_EQ(1000U, cache->getSize());
    EXPECT_FLOAT_EQ(100.F, cache->getPercentage());
    cache->addVideo("x", frame(1));
    EXPECT_FALSE(cache->containsVideo("v"));
    EXPECT_TRUE(cache->containsVideo("x"));
    EXPECT_TRUE(cache->containsAudio("a"));
    EXPECT_FLOAT_EQ(10.1F, cache->getPercentage());
}

TEST(Cache, AClosedItemsFramesAndThoseBesideThemFillTheNextItemsCache) {
    const uint64_t before = image::getRecycleLimit();
    // Frames of a length no other case uses (about 3.9 MiB: storage kept when let go of).
    const image::Info info(1000, 1010, image::PixelType::RGBA_U8);
    const uint64_t frameBytes = image::getDataByteCount(info);
    const uint64_t storageBytes = image::getStorageByteCount(frameBytes + 16);
    const uint64_t cacheBytes = 41943040; // 40 MiB: nine frames in the video share
    size_t count = 0;
    {
        auto cache = io::Cache::create();
        cache->setMax(cacheBytes);
        const size_t cached = static_cast<size_t>(cache->getVideoMax() / frameBytes);
        ASSERT_EQ(9U, cached);
        // The cache full, and one frame held beside it, as a reader's copy in flight.
        std::vector<std::shared_ptr<image::Image>> beside;
        for (size_t i = 0; i < cached + 1; ++i) {
            io::VideoData data;
            data.image = image::Image::create(info);
            ++count;
            if (i < cached) {
                cache->addVideo("frame " + std::to_string(i), data);
            } else {
                beside.push_back(data.image);
            }
        }
        EXPECT_LE(count * storageBytes, image::getRecycleLimit());
    }
    // The item closed: every frame's storage is kept (the storage's thread zeroes each, out of
    // the count meanwhile).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (image::getRecycledByteCount() < count * storageBytes &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(image::getRecycledByteCount(), count * storageBytes);
    {
        // The next item's frames take that storage again: none is fresh from the system, whose
        // pages would be faulted in on this thread (a thousand for each frame), also where the
        // storage's thread is still zeroing the last of them.
        auto cache = io::Cache::create();
        cache->setMax(cacheBytes);
        std::vector<std::shared_ptr<image::Image>> images;
        const long faults = faultCount();
        for (size_t i = 0; i < count; ++i) {
            images.push_back(image::Image::create(info));
            const uint8_t* data = images.back()->getData();
            EXPECT_TRUE(std::all_of(data, data + frameBytes, [](uint8_t v) { return 0 == v; }));
        }
#if !defined(__SANITIZE_ADDRESS__)
        // (The address sanitizer faults in its own shadow of the storage as the check reads
        // it: about 124 pages a frame.)
        EXPECT_LT(faultCount() - faults, 256);
#else
        (void)faults;
#endif
    }
    // A cache made smaller gives what is over its size back to the system.
    auto cache = io::Cache::create();
    cache->setMax(storageBytes);
    EXPECT_LE(image::getRecycledByteCount(), storageBytes);
    image::setRecycleLimit(before);
}

TEST(Cache, EvictsTheLeastRecentlyUsedEntryFirst) {
    {
        auto cache = io::Cache::create();
        cache->setMax(1000);
        cache->addVideo("A", frame(400));
        cache->addVideo("B", frame(400));
        cache->addVideo("C", frame(400));
        EXPECT_FALSE(cache->containsVideo("A"));
        EXPECT_TRUE(cache->containsVideo("B"));
        EXPECT_TRUE(cache->containsVideo("C"));
        EXPECT_EQ(800U, cache->getSize());
    }
    {
        auto cache = io::Cache::create();
        cache->setMax(1000);
        cache->addVideo("A", frame(400));
        cache->addVideo("B", frame(400));
        io::VideoData out;
        EXPECT_TRUE(cache->getVideo("A", out));
        EXPECT_EQ(400U, out.image->getDataByteCount());
        cache->addVideo("C", frame(400));
        EXPECT_TRUE(cache->containsVideo("A"));
        EXPECT_FALSE(cache->containsVideo("B"));
    }
    {
        auto cache = io::Cache::create();
        cache->setMax(1000);
        cache->addVideo("A", frame(400));
        cache->addVideo("B", frame(400));
        EXPECT_TRUE(cache->containsVideo("A"));
        cache->addVideo("C", frame(400));
        EXPECT_FALSE(cache->containsVideo("A"));
    }
}

// A frame the cache let go of while the player still shows it is answered with that image, not
// decoded into a second copy; one nobody holds is gone, and clearing forgets both.
TEST(Cache, AFrameLetGoWhileItsImageIsHeldElsewhereIsFoundAgain) {
    auto cache = io::Cache::create();
    cache->setMax(1000);
    io::VideoData shown = frame(400);
    shown.time = opentime::RationalTime(7, 24);
    shown.layer = 2;
    cache->addVideo("shown", shown);
    cache->addVideo("gone", frame(400));
    cache->addVideo("C", frame(400));
    cache->addVideo("D", frame(400));
    EXPECT_FALSE(cache->containsVideo("gone"));
    io::VideoData out;
    EXPECT_FALSE(cache->getVideo("gone", out));
    ASSERT_TRUE(cache->containsVideo("shown"));
    ASSERT_TRUE(cache->getVideo("shown", out));
    EXPECT_EQ(shown.image, out.image);
    EXPECT_EQ(shown.time, out.time);
    EXPECT_EQ(2, out.layer);
    // Taken back in as the most recently used, within the limit: the oldest goes.
    EXPECT_EQ(800U, cache->getSize());
    EXPECT_FALSE(cache->containsVideo("C"));
    EXPECT_TRUE(cache->containsVideo("D"));

    // Many frames come and go: the ones still held stay found.
    for (int i = 0; i < 5000; ++i) {
        cache->addVideo("frame " + std::to_string(i), frame(400));
    }
    ASSERT_TRUE(cache->getVideo("shown", out));
    EXPECT_EQ(shown.image, out.image);

    cache->clear();
    EXPECT_FALSE(cache->containsVideo("shown"));
    EXPECT_FALSE(cache->getVideo("shown", out));
}

TEST(Cache, LimitChangesEvictOnlyWhenLowered) {
    auto cache = io::Cache::create();
    cache->setMax(1000);
    cache->addVideo("A", frame(300));
    cache->addVideo("B", frame(300));
    cache->addVideo("C", frame(300));
    cache->addAudio("a", audioData(25)); // 100 bytes: the whole audio share
    cache->setMax(1000);
    EXPECT_EQ(1000U, cache->getSize());
    cache->setMax(2000);
    EXPECT_EQ(1000U, cache->getSize());
    cache->setMax(700); // shares 630 and 70
    EXPECT_FALSE(cache->containsVideo("A"));
    EXPECT_TRUE(cache->containsVideo("B"));
    EXPECT_TRUE(cache->containsVideo("C"));
    EXPECT_FALSE(cache->containsAudio("a"));

    // A limit of 9 leaves no audio share at all.
    cache->setMax(9);
    cache->addAudio("b", io::AudioData());
    EXPECT_FALSE(cache->containsAudio("b"));
    cache->addVideo("empty", io::VideoData());
    EXPECT_TRUE(cache->containsVideo("empty"));
    EXPECT_EQ(1U, cache->getSize());

    // Both shares zero: the percentage is defined and finite.
    cache->setMax(1);
    EXPECT_EQ(0.F, cache->getPercentage());
}

TEST(Cache, EntryLargerThanItsShareEmptiesOnlyItsPart) {
    auto cache = io::Cache::create();
    cache->setMax(1000);
    cache->addVideo("A", frame(100));
    cache->addAudio("a", audioData(10));
    cache->addVideo("big", frame(901));
    EXPECT_FALSE(cache->containsVideo("big"));
    EXPECT_FALSE(cache->containsVideo("A"));
    EXPECT_TRUE(cache->containsAudio("a"));
}

TEST(Cache, AddingUnderOneKeyReplacesTheEntry) {
    auto cache = io::Cache::create();
    cache->setMax(1000);
    cache->addVideo("A", frame(100));
    cache->addVideo("B", frame(100));
    cache->addVideo("A", frame(300));
    EXPECT_EQ(400U, cache->getSize());
    cache->addVideo("C", frame(501)); // B is now the oldest
    EXPECT_FALSE(cache->containsVideo("B"));
    EXPECT_TRUE(cache->containsVideo("A"));
    io::VideoData out;
    EXPECT_FALSE(cache->getVideo("B", out));
    EXPECT_FALSE(out.image);
    io::AudioData audioOut;
    EXPECT_FALSE(cache->getAudio("none", audioOut));

    cache->clear();
    EXPECT_EQ(0U, cache->getSize());
    EXPECT_EQ(1000U, cache->getMax());
    cache->addVideo("D", frame(900));
    EXPECT_TRUE(cache->containsVideo("D"));
}

TEST(Cache, KeysListPathNumberTimeAndBothOptionMapsInOrder) {
    const file::Path path("/tmp/render.0012.exr");
    const opentime::RationalTime time(12, 24);
    const io::Options reader = {{"a", "1"}};
    const io::Options request = {{"b", "2"}};
    EXPECT_EQ("/tmp/render.0012.exr;0012;12.000000/24.000000;a:1;b:2",
              io::getVideoCacheKey(path, time, reader, request));
    EXPECT_EQ("/tmp/render.0012.exr;0012;12.000000/24.000000;b:2;a:1",
              io::getVideoCacheKey(path, time, request, reader));
    EXPECT_EQ(io::getVideoCacheKey(path, time, reader, {}),
              io::getVideoCacheKey(path, time, {}, reader));
    EXPECT_EQ("/tmp/render.0012.exr;0012;12.000000/24.000000",
              io::getVideoCacheKey(path, time, {}, {}));
    EXPECT_EQ("/tmp/render.0012.exr;0012;12.000000/24.000000;a:1;a:2",
              io::getVideoCacheKey(path, time, reader, {{"a", "2"}}));
    EXPECT_EQ("/tmp/render.0012.exr;0012;1.000000/2.000000/24.000000;a:1",
              io::getAudioCacheKey(
                  path,
                  opentime::TimeRange(opentime::RationalTime(1, 48), opentime::RationalTime(2, 24)),
                  reader, {}));
    EXPECT_EQ("/tmp/movie.mov;", io::getInfoCacheKey(file::Path("/tmp/movie.mov"), {}));
    EXPECT_EQ("/tmp/movie.mov;;x:y",
              io::getInfoCacheKey(file::Path("/tmp/movie.mov"), {{"x", "y"}}));

    // Placeholders inside paths and values stay literal.
    EXPECT_EQ("/tmp/{1}{0}.mov;;{0}:{1}",
              io::getInfoCacheKey(file::Path("/tmp/{1}{0}.mov"), {{"{0}", "{1}"}}));
}
