// The reader's image pool and how the reader uses it: an image goes out again only once nobody
// else holds it, and an image that comes back is overwritten whole by the next frame.
#include "engine/ffmpeg/ImagePool.h"
#include "engine/io/Cache.h"
#include "tests/engine/ffmpeg/Fixtures.h"

#include <algorithm>
#include <cstring>

using namespace mirelo::test;
using namespace mirelo::test::ffmpeg;
using opentime::RationalTime;
using vl::image::Info;
using vl::image::PixelType;

namespace {

bool isZero(const std::shared_ptr<vl::image::Image>& image) {
    const uint8_t* data = image->getData();
    return std::all_of(data, data + image->getDataByteCount(), [](uint8_t v) { return 0 == v; });
}

//! Whether every luma sample is the grey of the frame number and every chroma sample is 128:
//! no sample is left from an earlier frame.
bool isWholeFrame(const std::shared_ptr<vl::image::Image>& image, int frame) {
    const auto planes = vl::image::getPlanes(image->getInfo());
    for (size_t p = 0; p < planes.size(); ++p) {
        const uint8_t* data = image->getData() + planes[p].offset;
        const uint8_t value = 0 == p ? static_cast<uint8_t>(16 + 4 * frame) : 128;
        if (!std::all_of(data, data + planes[p].byteCount,
                         [value](uint8_t v) { return v == value; })) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(FFmpegImagePool, HandsOutOnlyImagesNobodyElseHolds) {
    vl::ffmpeg::ImagePool pool(2);
    const Info info(64, 48, PixelType::YUV_420P_U8);
    auto a = pool.get(info);
    auto b = pool.get(info);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(info, a->getInfo());
    // New images are zero, also those made ahead on the pool's thread.
    EXPECT_TRUE(isZero(a));
    EXPECT_TRUE(isZero(b));
    std::memset(a->getData(), 1, a->getDataByteCount());

    // While a is held it never comes back; b, let go, does.
    vl::image::Image* released = b.get();
    b.reset();
    auto c = pool.get(info);
    EXPECT_EQ(released, c.get());
    auto d = pool.get(info);
    EXPECT_NE(a, d);
    EXPECT_NE(c, d);
    EXPECT_TRUE(std::all_of(a->getData(), a->getData() + a->getDataByteCount(),
                            [](uint8_t v) { return 1 == v; }));

    // Another layout gets an image of its own; images of the old layout are not kept for it.
    const Info other(32, 32, PixelType::RGBA_U8);
    std::memset(c->getData(), 2, c->getDataByteCount());
    c.reset();
    auto e = pool.get(other);
    EXPECT_EQ(other, e->getInfo());
    EXPECT_TRUE(isZero(e));
    // c's image is gone: the old layout's next image is a new one.
    EXPECT_TRUE(isZero(pool.get(info)));
}

TEST(FFmpegImagePool, KeepsAtMostTheFreeLimit) {
    vl::ffmpeg::ImagePool pool(2);
    const Info info(16, 16, PixelType::L_U8);
    std::vector<std::shared_ptr<vl::image::Image>> images;
    for (int i = 0; i < 6; ++i) {
        images.push_back(pool.get(info));
        // Marked, where a new image is zero.
        images.back()->getData()[0] = static_cast<uint8_t>(i + 1);
    }
    std::vector<std::weak_ptr<vl::image::Image>> weak(images.begin(), images.end());
    images.clear();
    // A frame handed out is gone for its holders once they let go, whatever the pool keeps.
    EXPECT_TRUE(std::all_of(weak.begin(), weak.end(),
                            [](const std::weak_ptr<vl::image::Image>& w) { return w.expired(); }));
    // The one handed out again and the limit's two come back; the next one is new.
    std::vector<std::shared_ptr<vl::image::Image>> again;
    for (int i = 0; i < 4; ++i) {
        again.push_back(pool.get(info));
    }
    const auto reused = std::count_if(
        again.begin(), again.end(),
        [](const std::shared_ptr<vl::image::Image>& image) { return image->getData()[0] != 0; });
    EXPECT_EQ(3, reused);
    EXPECT_TRUE(isZero(again.back()));
    pool.clear();
    // Images in use outlive the pool's forgetting them.
    EXPECT_EQ(info, again.front()->getInfo());
}

TEST(FFmpegImagePool, ReaderImagesKeepTheirFrameWhileHeldOrCached) {
    // Frames read in order, every third one held by the test and the rest let go (their images
    // come back to the pool), with a cache small enough to drop frames as it goes: each image
    // holds its own frame whole, however often images were reused.
    TempDir dir;
    const std::string fileName = (dir / "grey.mkv").string();
    const int count = 36;
    ASSERT_TRUE(makeMedia(greyFrames(320, 240, count) + " -c:v ffv1 " + fileName));
    const Info info(320, 240, PixelType::YUV_420P_U8);
    auto cache = vl::io::Cache::create();
    // About six frames of video.
    cache->setMax(static_cast<uint64_t>(vl::image::getDataByteCount(info) * 6 / 0.9) + 1);
    auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, cache, {});
    std::vector<std::pair<int, std::shared_ptr<vl::image::Image>>> held;
    for (int i = 0; i < count; ++i) {
        const auto data = get(read->readVideo(RationalTime(i, 24)));
        ASSERT_TRUE(data.image) << i;
        EXPECT_TRUE(isWholeFrame(data.image, i)) << i;
        if (0 == i % 3) {
            held.emplace_back(i, data.image);
        }
    }
    for (const auto& [frame, image] : held) {
        EXPECT_TRUE(isWholeFrame(image, frame)) << frame;
    }
    // The frames still in the cache come from it unchanged, without decoding.
    for (int i = count - 4; i < count; ++i) {
        const auto data = get(read->readVideo(RationalTime(i, 24)));
        ASSERT_TRUE(data.image) << i;
        EXPECT_TRUE(isWholeFrame(data.image, i)) << i;
    }
    EXPECT_EQ(0U, read->getVideoSeekCount());
}
