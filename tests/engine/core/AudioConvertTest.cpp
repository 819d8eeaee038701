/*
 * Feeds small hand-made buffers to convert, reverse and changeSpeed and compares the results with
 * literal numbers. The buffers are raw bytes with interleaved channels, so single and frames write
 * typed samples into them, and value and read take them out again. In the conversion table samples
 * travel as double, which holds 8-, 16- and 32-bit integers and floats exactly, so equality needs
 * no tolerance.
 */
#include "engine/core/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace vl::audio;

namespace {

// One sample held as a double, written into and read out of a buffer of the given type.
std::shared_ptr<Audio> single(DataType type, double value) {
    auto out = Audio::create(Info(1, type, 48000), 1);
    std::uint8_t* p = out->getData();
    // The casts to an integer drop the fraction, and a value outside the target's range has no
    // defined result, so a case must give an input that fits its type.
    switch (type) {
        case DataType::S8:
            *reinterpret_cast<int8_t*>(p) = static_cast<int8_t>(value);
            break;
        case DataType::S16:
            *reinterpret_cast<int16_t*>(p) = static_cast<int16_t>(value);
            break;
        case DataType::S32:
            *reinterpret_cast<int32_t*>(p) = static_cast<int32_t>(value);
            break;
        case DataType::F32:
            *reinterpret_cast<float*>(p) = static_cast<float>(value);
            break;
        case DataType::F64:
            *reinterpret_cast<double*>(p) = value;
            break;
        default:
            break;
    }
    return out;
}

// The index counts samples across the interleaved channels, not frames: with 3 channels, index 20
// is the third channel of frame 6. It must stay below frames times channels.
double value(const std::shared_ptr<Audio>& audio, std::size_t index = 0) {
    const std::uint8_t* p = audio->getData();
    switch (audio->getDataType()) {
        case DataType::S8:
            return reinterpret_cast<const int8_t*>(p)[index];
        case DataType::S16:
            return reinterpret_cast<const int16_t*>(p)[index];
        case DataType::S32:
            return reinterpret_cast<const int32_t*>(p)[index];
        case DataType::F32:
            return reinterpret_cast<const float*>(p)[index];
        case DataType::F64:
            return reinterpret_cast<const double*>(p)[index];
        default:
            return 0.0;
    }
}

// T must be the C++ type of the given DataType, because the buffer is sized from the one and the
// copied bytes from the other. The data must fill whole frames: six values in 2 channels make 3
// frames.
template <typename T>
std::shared_ptr<Audio> frames(DataType type, std::size_t channels, const std::vector<T>& data) {
    auto out = Audio::create(Info(channels, type, 44100), data.size() / channels);
    std::memcpy(out->getData(), data.data(), data.size() * sizeof(T));
    return out;
}

template <typename T>
std::vector<T> read(const std::shared_ptr<Audio>& audio) {
    auto* p = reinterpret_cast<const T*>(audio->getData());
    return std::vector<T>(p, p + audio->getByteCount() / sizeof(T));
}

} // namespace

// Integers widen by a power of two, 127 x 2^24 = 2130706432 from S8 to S32, and narrow by a
// division that drops the fraction: -1 / 256 gives 0 where a right shift would give -1. They
// become floats by dividing by the largest positive value, so the most negative S8 lands a little
// below -1.
TEST(AudioConvert, ConvertsEverySampleTypeByItsRule) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        DataType from;
        double in;
        DataType to;
        double out;
    };
    // From a float type the sample is multiplied by the largest positive integer, cut toward zero
    // and clamped: 0.5 x 32767 = 16383.5 gives 16383, and -1.5 gives -32768. The two float types
    // differ for S32, since 2147483647 rounds to 2147483648 in single precision: -1.0 reaches
    // -2147483648 from F32 but -2147483647 from F64.
    const std::vector<Case> cases = {
        {DataType::S8, -128, DataType::S16, -32768},
        {DataType::S8, 127, DataType::S32, 2130706432},
        {DataType::S8, -128, DataType::F32, -128.0F / 127.0F},
        {DataType::S8, 127, DataType::F32, 1.0},
        {DataType::S8, -128, DataType::F64, -128.0 / 127.0},
        {DataType::S16, -1, DataType::S8, 0},
        {DataType::S16, -256, DataType::S8, -1},
        {DataType::S16, -32768, DataType::S8, -128},
        {DataType::S16, 32767, DataType::S8, 127},
        {DataType::S16, -32768, DataType::S32, -2147483648.0},
        {DataType::S16, 16384, DataType::F32, 16384.0F / 32767.0F},
        {DataType::S16, -32768, DataType::F64, -32768.0 / 32767.0},
        {DataType::S32, -16777217, DataType::S8, -1},
        {DataType::S32, 65535, DataType::S16, 0},
        {DataType::S32, -65536, DataType::S16, -1},
        {DataType::S32, -2147483648.0, DataType::F32, -1.0},
        {DataType::S32, 2147483647, DataType::F32, 1.0},
        {DataType::S32, 2147483647, DataType::F64, 1.0},
        {DataType::F32, 1.0, DataType::S16, 32767},
        {DataType::F32, 1.5, DataType::S16, 32767},
        {DataType::F32, -1.0, DataType::S16, -32767},
        {DataType::F32, -1.5, DataType::S16, -32768},
        {DataType::F32, 0.5, DataType::S16, 16383},
        {DataType::F32, -0.5, DataType::S16, -16383},
        {DataType::F32, 1.0, DataType::S32, 2147483647},
        {DataType::F32, -1.0, DataType::S32, -2147483648.0},
        {DataType::F32, 0.5, DataType::S32, 1073741824},
        {DataType::F32, 1e30, DataType::S32, 2147483647},
        {DataType::F32, -inf, DataType::S32, -2147483648.0},
        {DataType::F32, 1.0, DataType::S8, 127},
        {DataType::F32, -2.0, DataType::S8, -128},
        {DataType::F32, 0.1, DataType::F64, static_cast<double>(0.1F)},
        {DataType::F64, 1.0, DataType::S32, 2147483647},
        {DataType::F64, -1.0, DataType::S32, -2147483647},
        {DataType::F64, -1.5, DataType::S32, -2147483648.0},
        {DataType::F64, inf, DataType::S16, 32767},
        {DataType::F64, 0.999, DataType::S8, 126},
        {DataType::F64, 0.1, DataType::F32, static_cast<double>(0.1F)},
        {DataType::F64, 0.25, DataType::F64, 0.25},
    };
    for (const auto& c : cases) {
        auto out = convert(single(c.from, c.in), c.to);
        ASSERT_EQ(out->getDataType(), c.to);
        EXPECT_EQ(value(out), c.out) << c.from << " " << c.in << " to " << c.to;
    }
    EXPECT_NEAR(value(convert(single(DataType::S8, -128), DataType::F32)), -1.007874, 1e-6);
}

TEST(AudioConvert, KeepsTheLayoutAndNamesTheResultDefault) {
    Info info(3, DataType::S16, 22050);
    info.name = "Source";
    auto in = Audio::create(info, 7);
    // 3 channels by 7 frames make 21 samples, so index 20 is the last one, and full scale stays
    // above zero in each type that has samples.
    reinterpret_cast<int16_t*>(in->getData())[20] = 32767;
    for (auto type : getDataTypeEnums()) {
        auto out = convert(in, type);
        EXPECT_EQ(out->getInfo(), Info(3, type, 22050)) << type;
        EXPECT_EQ(out->getSampleCount(), 7u);
        EXPECT_EQ(out->getByteCount(), 21 * getByteCount(type));
        // None is left out because value returns 0 for it.
        if (type != DataType::None) {
            EXPECT_GT(value(out, 20), 0.0) << "the last sample lands last for " << type;
        }
    }
    auto silent = convert(Audio::create(Info(2, DataType::None, 48000), 4), DataType::F32);
    EXPECT_EQ(read<float>(silent), std::vector<float>(8, 0.F));
    EXPECT_THROW(convert(nullptr, DataType::F32), std::invalid_argument);
}

TEST(AudioConvert, ReverseKeepsFramesWhole) {
    auto in = frames<int16_t>(DataType::S16, 2, {1, 2, 3, 4, 5, 6});
    auto out = reverse(in);
    EXPECT_EQ(out->getInfo(), in->getInfo());
    // Pairs change places while left stays before right; reversing single samples would give 6, 5,
    // 4, 3, 2, 1.
    EXPECT_EQ(read<int16_t>(out), (std::vector<int16_t>{5, 6, 3, 4, 1, 2}));
    EXPECT_EQ(read<int16_t>(in), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(reverse(Audio::create(Info(2, DataType::None, 48000), 3))->getByteCount(), 0u);
    EXPECT_EQ(reverse(Audio::create(Info(2, DataType::F32, 48000), 0))->getSampleCount(), 0u);
}

TEST(AudioConvert, ChangeSpeedRepeatsOrSkipsSourceFrames) {
    struct Case {
        std::size_t frames;
        double multiplier;
        std::vector<int32_t> sources;
    };
    // The result has frames x multiplier frames, rounded down, and its frame i comes from i x
    // (frames - 1) / (result - 1), also rounded down, so a result of two or more frames keeps both
    // ends: for 5 x 2.0, i = 3 gives 3 x 4 / 9 = 1. A result of one frame takes frame 0, where
    // that division would be by zero.
    const std::vector<Case> cases = {
        {5, 2.0, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4}},
        {5, 0.5, {0, 4}},
        {5, 1.0, {0, 1, 2, 3, 4}},
        {4, 0.25, {0}},
        {1, 1.0, {0}},
        {1, 1.9, {0}},
        {5, 0.1, {}},
        {5, 0.0, {}},
        {0, 3.0, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> data;
        for (std::size_t i = 0; i < c.frames; ++i) {
            data.push_back(static_cast<int32_t>(i));
            // The offset of 100 marks the second channel, so swapped channels show.
            data.push_back(static_cast<int32_t>(100 + i));
        }
        auto in = Audio::create(Info(2, DataType::S32, 48000), c.frames);
        std::copy(data.begin(), data.end(), reinterpret_cast<int32_t*>(in->getData()));
        auto out = changeSpeed(in, c.multiplier);
        EXPECT_EQ(out->getInfo(), in->getInfo());
        ASSERT_EQ(out->getSampleCount(), c.sources.size()) << c.frames << " x " << c.multiplier;
        std::vector<int32_t> expected;
        for (auto s : c.sources) {
            expected.push_back(s);
            expected.push_back(100 + s);
        }
        EXPECT_EQ(read<int32_t>(out), expected) << c.frames << " x " << c.multiplier;
    }
    auto none = changeSpeed(Audio::create(Info(2, DataType::None, 48000), 5), 2.0);
    EXPECT_EQ(none->getSampleCount(), 10u);
    EXPECT_EQ(none->getByteCount(), 0u);
    auto in = Audio::create(Info(1, DataType::F32, 48000), 4);
    EXPECT_THROW(changeSpeed(in, -1.0), std::invalid_argument);
    EXPECT_THROW(changeSpeed(in, std::nan("")), std::invalid_argument);
    EXPECT_THROW(changeSpeed(in, std::numeric_limits<double>::infinity()), std::invalid_argument);
    // 1e300 is finite, but 4 times it is far beyond what a frame count can hold, so it must be
    // refused as well.
    EXPECT_THROW(changeSpeed(in, 1e300), std::invalid_argument);
}
