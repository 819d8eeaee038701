#include "engine/ffmpeg/Util.h"

#include <gtest/gtest.h>

TEST(FFmpegUtil, ProfileLabelsReadIgnoringCase) {
    std::stringstream ss("prores_hq");
    vl::ffmpeg::Profile profile = vl::ffmpeg::Profile::None;
    ss >> profile;
    EXPECT_EQ(vl::ffmpeg::Profile::ProRes_HQ, profile);
}
