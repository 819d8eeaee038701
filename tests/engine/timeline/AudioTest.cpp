/*
 * Checks that audio data compares its layers by which buffer they point to, and that the number of
 * layers counts too.
 */
#include "engine/timeline/Audio.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::timeline;

TEST(TimelineAudio, DataComparesBuffersByIdentity) {
    auto a = audio::Audio::create(audio::Info(1, audio::DataType::F32, 48000), 10);
    AudioData x{1.0, {AudioLayer{a}}};
    AudioData y{1.0, {AudioLayer{a}}};
    EXPECT_EQ(x, y);
    // Same format and sample count, but another object.
    y.layers[0].audio = audio::Audio::create(audio::Info(1, audio::DataType::F32, 48000), 10);
    EXPECT_NE(x, y);
    y = x;
    // y was reset to equal x, so the extra empty layer is the only difference.
    y.layers.push_back(AudioLayer());
    EXPECT_NE(x, y);
}
