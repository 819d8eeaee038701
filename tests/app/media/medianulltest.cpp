/*
 * Pins the neutral answers of the null media object, then two things of the media base class: its
 * empty preview frames and its rounding to powers of two.
 */
#include "app/media/medianull.h"

#include <gtest/gtest.h>

#include <memory>

TEST(MediaNULL, IsNeutralAndFailsToOpenButKeepsTheId) {
    // Held by a base pointer, so the answers come through the interface that all media share.
    std::unique_ptr<MediaBase> media(new MediaNULL);
    EXPECT_EQ("NULL", media->Media_GetType());
    MediaBase::Media_Open_Args args;
    args.movieId = 42;
    args.path = "/nowhere.mov";
    EXPECT_FALSE(media->Media_Open(args));
    // The id is taken over although the open fails, so the object still tells which item it
    // belongs to.
    EXPECT_EQ(42U, media->movieId);
    EXPECT_FALSE(media->isOpen);

    MediaMetaData meta;
    // A marker value: a refused thumbnail must leave the caller's metadata as it was.
    meta.frameCount = 7;
    EXPECT_TRUE(media->Make_Thumbnail(args, 64, 64, meta).isNull());
    EXPECT_EQ(7, meta.frameCount);
    EXPECT_EQ(0, media->Media_GetNumberOfFrames());
    EXPECT_EQ(0.0, media->Media_GetPlaySpeed());
    // Without a point the answer is -1, since 0 would name a frame.
    EXPECT_EQ(-1, media->Media_GetInPoint());
    EXPECT_EQ(-1, media->Media_GetOutPoint());
    EXPECT_EQ(1.0F, media->Media_GetPixelAspectRatio());
    EXPECT_FALSE(media->Media_HasAudioTrack());
    EXPECT_FALSE(media->Media_HasVideoTrack());
    EXPECT_FALSE(media->Media_SetLooping(true));
    EXPECT_FALSE(media->Media_SetPingPong(true));
    EXPECT_TRUE(media->Media_GetVideo(false).empty());
    EXPECT_TRUE(media->GetCuts().empty());
    EXPECT_TRUE(media->Media_GetInterestingTimes().empty());
    EXPECT_TRUE(media->Media_GetCachedFrames().empty());
    EXPECT_TRUE(media->Media_GetLayerNames().empty());
    EXPECT_EQ(-1, media->Media_GetActiveLayer());
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), media->Media_GetRect());
    EXPECT_TRUE(media->Media_GetAudioPeaks().empty());
    EXPECT_EQ(0, media->Media_GetAudioChannelCount());
}

TEST(MediaBase, PreviewFramesAreEmptyWithTheInvalidTime) {
    MediaNULL media;
    for (const auto& video : {media.Media_GetPreviewSeek(), media.Media_GetPreviewTimeline()}) {
        EXPECT_EQ(0, video.size.w);
        EXPECT_EQ(0, video.size.h);
        EXPECT_EQ(1.0F, video.size.pixelAspectRatio);
        EXPECT_EQ(-1.0, video.time.value());
        EXPECT_EQ(-1.0, video.time.rate());
        EXPECT_TRUE(video.layers.empty());
    }
    EXPECT_EQ(-1.0, media.Media_GetPreviewSeekTime().rate());
    EXPECT_EQ(-1.0, media.Media_GetPreviewTimelineTime().value());
}

TEST(MediaBase, PowerOfTwo) {
    // Values round up, as 5 to 8, and exact powers stay. Zero and negative values give 1. The last
    // case is the largest power of two an int holds, where one more doubling would overflow.
    const std::vector<std::pair<int, int>> cases = {
        {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 8}, {1024, 1024}, {1025, 2048}, {1 << 30, 1 << 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, MediaBase::GetPowerOfTwoForValue(c.first)) << c.first;
    }
}
