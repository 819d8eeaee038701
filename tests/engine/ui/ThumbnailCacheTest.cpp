/*
 * Checks the text keys of the thumbnail cache and how it stores, evicts and counts entries. Infos,
 * thumbnails and waveforms are held apart, each kind with its own limit, while the size and the
 * percentage are taken over all three. A lookup reports a hit through its return value and hands
 * the entry back through its second argument, so a stored null differs from a missing key.
 */
#include "engine/ui/ThumbnailCache.h"

#include "engine/core/Context.h"
#include "engine/core/Image.h"

#include <gtest/gtest.h>

using namespace vl;
using opentime::RationalTime;
using opentime::TimeRange;
using ui::ThumbnailCache;

TEST(ThumbnailCache, KeysAreExact) {
    const file::Path path("/m/a.mov");
    const io::Options one = {{"Some/Key", "2"}};
    // The map sorts the options by key, so their order of insertion never matters.
    io::Options two;
    two["Z/Last"] = "z";
    two["A/First"] = "{1}";
    // Parts are joined by ";" and options follow as key:value. Times keep their value and rate as
    // given: 12/24 and 6/12 are the same instant but give different text. A range is written as
    // start, duration and rate, so 0 and 48 at 24 become 0/48/24.
    const struct {
        std::string key;
        std::string expected;
    } cases[] = {
        {ThumbnailCache::getInfoKey(path, {}), "/m/a.mov"},
        {ThumbnailCache::getInfoKey(path, one), "/m/a.mov;Some/Key:2"},
        {ThumbnailCache::getInfoKey(path, two), "/m/a.mov;A/First:{1};Z/Last:z"},
        {ThumbnailCache::getThumbnailKey(40, path, RationalTime(12, 24), {}),
         "40;/m/a.mov;12.000000/24.000000"},
        {ThumbnailCache::getThumbnailKey(40, path, RationalTime(6, 12), one),
         "40;/m/a.mov;6.000000/12.000000;Some/Key:2"},
        {ThumbnailCache::getThumbnailKey(100, path, time::invalidTime, {}),
         "100;/m/a.mov;-1.000000/-1.000000"},
        {ThumbnailCache::getWaveformKey(math::Size2<int>(320, 40), path,
                                        TimeRange(RationalTime(0, 24), RationalTime(48, 24)), {}),
         "320x40;/m/a.mov;0.000000/48.000000/24.000000"},
        {ThumbnailCache::getWaveformKey(math::Size2<int>(1, 2), file::Path("/s/f.0001.exr"),
                                        TimeRange(RationalTime(1, 1), RationalTime(1, 1)), one),
         "1x2;/s/f.0001.exr;1.000000/1.000000/1.000000;Some/Key:2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, c.key);
    }
}

TEST(ThumbnailCache, StoresEmptyAnswersAndEvictsLeastRecentlyUsed) {
    auto cache = ThumbnailCache::create(system::Context::create());
    EXPECT_EQ(1000U, cache->getMax());
    cache->addThumbnail("null", nullptr);
    cache->addWaveform("null", nullptr);
    cache->addInfo("default", io::Info());
    // The image and the mesh below start out non-null, to prove that a hit on a stored null
    // overwrites them.
    auto image = image::Image::create(1, 1, image::PixelType::RGBA_U8);
    EXPECT_TRUE(cache->getThumbnail("null", image));
    EXPECT_FALSE(image);
    std::shared_ptr<geom::TriangleMesh2> mesh = std::make_shared<geom::TriangleMesh2>();
    EXPECT_TRUE(cache->getWaveform("null", mesh));
    EXPECT_FALSE(mesh);
    io::Info info;
    EXPECT_TRUE(cache->getInfo("default", info));
    EXPECT_FALSE(cache->getInfo("missing", info));
    EXPECT_EQ(3U, cache->getSize());

    // The kinds have a maximum each: 3 entries of 3000.
    cache->setMax(3);
    const auto a = image::Image::create(1, 1, image::PixelType::RGBA_U8);
    cache->addThumbnail("a", a);
    cache->addThumbnail("b", a);
    // get() makes "null" the most recent, contains() leaves "a" where it is.
    EXPECT_TRUE(cache->getThumbnail("null", image));
    EXPECT_TRUE(cache->containsThumbnail("a"));
    // The thumbnails are full with "null", "a" and "b", so adding "c" evicts the least recently
    // used, "a". Without the refresh by get() "null" would go; if contains() refreshed too, "b"
    // would.
    cache->addThumbnail("c", a);
    EXPECT_FALSE(cache->containsThumbnail("a"));
    EXPECT_TRUE(cache->containsThumbnail("b"));
    EXPECT_TRUE(cache->containsThumbnail("null"));
    EXPECT_TRUE(cache->containsThumbnail("c"));
    EXPECT_TRUE(cache->containsWaveform("null"));
    EXPECT_TRUE(cache->containsInfo("default"));
    EXPECT_EQ(5U, cache->getSize());
    // Three thumbnails, one waveform and one info make 5 entries out of 3 * 3 = 9.
    EXPECT_FLOAT_EQ(5.F / 9.F * 100.F, cache->getPercentage());

    // A maximum of 0 empties the cache and keeps later entries out; the percentage is then 0 and
    // not the result of 0 / 0.
    cache->setMax(0);
    EXPECT_EQ(0U, cache->getSize());
    EXPECT_FLOAT_EQ(0.F, cache->getPercentage());
    cache->addInfo("x", io::Info());
    EXPECT_FALSE(cache->containsInfo("x"));
}

TEST(ThumbnailCache, PercentageCountsTheThreeMaxima) {
    auto cache = ThumbnailCache::create(system::Context::create());
    for (int i = 0; i < 500; ++i) {
        const std::string key = std::to_string(i);
        // The same key goes to all three kinds without a clash. 500 stays below the default limit
        // of 1000, so nothing is evicted and 1500 of 3000 is 50 percent.
        cache->addInfo(key, io::Info());
        cache->addThumbnail(key, nullptr);
        cache->addWaveform(key, nullptr);
    }
    EXPECT_EQ(1500U, cache->getSize());
    EXPECT_FLOAT_EQ(50.F, cache->getPercentage());
}
