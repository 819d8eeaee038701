/*
 * Runs mix over its two routes. The plain one scales and sums each channel on its own; the stereo
 * one, taken when there are at least two channels with a volume and a pan for each, spreads them
 * over the first two outputs, silences the rest and measures peaks. Mix holds the arguments as
 * fields and run passes them on. The peaks go in and come out, so a second run on the same object
 * starts from the levels of the first.
 */
#include "engine/core/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using namespace vl::audio;

namespace {

// Interleaved input blocks of one sample type, and the mix of them.
template <typename T>
struct Mix {
    std::vector<std::vector<T>> inputs;
    std::size_t channelCount = 2;
    float volume = 1.F;
    std::vector<float> peaks;
    std::vector<float> volumes;
    std::vector<float> pans;

    // The output starts at 99, so a sample that mix does not write shows up even where silence is
    // expected. Input blocks must have the same length, as the first one sets the frame count;
    // without inputs one frame is mixed.
    std::vector<T> run(DataType type, T fill = T(99)) {
        std::vector<const std::uint8_t*> pointers;
        // The reference matters: the pointers must lead into inputs itself, as a copy would be
        // gone before mix reads it.
        for (const auto& input : inputs) {
            pointers.push_back(reinterpret_cast<const std::uint8_t*>(input.data()));
        }
        const std::size_t sampleCount = inputs.empty() ? 1 : inputs[0].size() / channelCount;
        std::vector<T> out(sampleCount * channelCount, fill);
        mix(pointers.data(), pointers.size(), reinterpret_cast<std::uint8_t*>(out.data()), volume,
            sampleCount, channelCount, type, peaks, volumes, pans);
        return out;
    }
};

// Gain of a centred channel on either side; the two squares add up to 1, the same power as a
// channel panned fully to one side.
constexpr float sqrtHalf = 0.70710677F;

} // namespace

TEST(AudioMix, PlainPathScalesAndSumsChannelsSeparately) {
    Mix<float> f;
    f.inputs = {{1.F, -1.F}};
    f.volume = 0.5F;
    EXPECT_EQ(f.run(DataType::F32), (std::vector<float>{0.5F, -0.5F}));
    EXPECT_EQ(f.peaks, (std::vector<float>{0.F, 0.F})) << "the plain path measures no peaks";

    Mix<int16_t> s16;
    s16.inputs = {{30000, -30000}, {30000, -30000}};
    EXPECT_EQ(s16.run(DataType::S16), (std::vector<int16_t>{32767, -32768}));

    // Each term is truncated and clamped before the sum: 100 x 1.5 gives 127 twice, and
    // the sum clamps again.
    Mix<int8_t> s8;
    // In the second channel -3 x 1.5 = -4.5 is cut to -4 and 2 x 1.5 = 3, which sum to -1;
    // rounding down would give -2.
    s8.inputs = {{100, -3}, {100, 2}};
    s8.volume = 1.5F;
    EXPECT_EQ(s8.run(DataType::S8), (std::vector<int8_t>{127, -1}));

    // An S32 sample keeps only the single-precision part of its value.
    Mix<int32_t> s32;
    s32.channelCount = 1;
    s32.inputs = {{16777217}, {2147483647}, {2147483647}};
    EXPECT_EQ(s32.run(DataType::S32), (std::vector<int32_t>{2147483647}));
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it comes back as
    // 16777216.
    s32.inputs = {{16777217}};
    EXPECT_EQ(s32.run(DataType::S32), (std::vector<int32_t>{16777216}));

    Mix<double> f64;
    // Float sums are not limited to 1: 2.0 x 0.5 twice stays 2.0.
    f64.inputs = {{0.25, 2.0}, {0.5, 2.0}};
    f64.volume = 0.5F;
    EXPECT_EQ(f64.run(DataType::F64), (std::vector<double>{0.375, 2.0}));

    // Too few volumes or pans, or one channel, keep the plain path.
    Mix<float> partial;
    partial.inputs = {{0.5F, 0.25F}};
    partial.volumes = {1.F, 1.F};
    partial.pans = {-1.F};
    EXPECT_EQ(partial.run(DataType::F32), (std::vector<float>{0.5F, 0.25F}));
    Mix<float> mono;
    mono.channelCount = 1;
    mono.inputs = {{0.5F}};
    mono.volumes = {1.F};
    mono.pans = {1.F};
    EXPECT_EQ(mono.run(DataType::F32), (std::vector<float>{0.5F}));

    Mix<float> empty;
    EXPECT_EQ(empty.run(DataType::F32), (std::vector<float>{0.F, 0.F}));
}

TEST(AudioMix, StereoPathPansEveryChannelIntoLeftAndRight) {
    Mix<float> hard;
    hard.inputs = {{0.5F, 0.25F}};
    hard.volumes = {1.F, 1.F};
    hard.pans = {-1.F, 1.F};
    auto out = hard.run(DataType::F32);
    EXPECT_NEAR(out[0], 0.5F, 1e-6F);
    EXPECT_NEAR(out[1], 0.25F, 1e-6F);
    EXPECT_EQ(hard.peaks, (std::vector<float>{0.5F, 0.25F}));

    Mix<float> centre;
    centre.inputs = {{1.F, 1.F}};
    centre.volumes = {1.F, 1.F};
    centre.pans = {0.F, 0.F};
    out = centre.run(DataType::F32);
    EXPECT_NEAR(out[0], 2 * sqrtHalf, 1e-6F);
    EXPECT_NEAR(out[1], 2 * sqrtHalf, 1e-6F);

    // Pans beyond the range are limited, NaN counts as fully right; channel volumes scale.
    Mix<double> f64;
    // Channel 0 goes fully left: 0.5 + 0.25 = 0.75. Channel 1 goes fully right at half volume:
    // 0.75 x 0.5 = 0.375. A peak is the loudest single input after its volume, not the sum, so the
    // second is 0.5 x 0.5 = 0.25.
    f64.inputs = {{0.5, 0.5}, {0.25, 0.25}};
    f64.volumes = {1.F, 0.5F};
    f64.pans = {-3.F, std::numeric_limits<float>::quiet_NaN()};
    auto d = f64.run(DataType::F64);
    EXPECT_NEAR(d[0], 0.75, 1e-9);
    EXPECT_NEAR(d[1], 0.375, 1e-9);
    EXPECT_EQ(f64.peaks, (std::vector<float>{0.5F, 0.25F}));

    // Integer sides are clamped; the peak is relative to full scale before the pan.
    Mix<int16_t> s16;
    // Left sums to 65534 and clamps to 32767. Peaks divide by 32768, not by 32767 as convert does,
    // so 16384 is exactly 0.5.
    s16.inputs = {{32767, 16384}, {32767, 0}};
    s16.volumes = {1.F, 1.F};
    s16.pans = {-1.F, 1.F};
    EXPECT_EQ(s16.run(DataType::S16), (std::vector<int16_t>{32767, 16384}));
    EXPECT_NEAR(s16.peaks[0], 32767.F / 32768.F, 1e-6F);
    EXPECT_NEAR(s16.peaks[1], 0.5F, 1e-6F);

    Mix<int8_t> s8;
    s8.inputs = {{-128, -128}};
    s8.volumes = {1.F, 1.F};
    s8.pans = {0.F, 0.F};
    auto b = s8.run(DataType::S8);
    EXPECT_EQ(b, (std::vector<int8_t>{-128, -128})) << "-180 each side, clamped";
    EXPECT_EQ(s8.peaks, (std::vector<float>{1.F, 1.F}));

    Mix<int32_t> s32;
    s32.inputs = {{1 << 30, 0}};
    s32.volumes = {1.F, 1.F};
    s32.pans = {0.F, 0.F};
    auto w = s32.run(DataType::S32);
    // Near 7.6e8 neighbouring floats lie 64 apart, so the tolerance covers two steps.
    EXPECT_NEAR(w[0], sqrtHalf * (1 << 30), 128);
    EXPECT_NEAR(w[1], sqrtHalf * (1 << 30), 128);
    EXPECT_EQ(s32.peaks, (std::vector<float>{0.5F, 0.F}));
}

TEST(AudioMix, StereoPathSilencesExtraChannelsAndKeepsPeaksAcrossCalls) {
    Mix<float> six;
    six.channelCount = 6;
    six.inputs = {{0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.6F}};
    six.volumes = std::vector<float>(6, 1.F);
    six.pans = std::vector<float>(6, 0.F);
    auto out = six.run(DataType::F32);
    EXPECT_NEAR(out[0], 2.1F * sqrtHalf, 1e-5F);
    EXPECT_NEAR(out[1], 2.1F * sqrtHalf, 1e-5F);
    EXPECT_EQ(std::vector<float>(out.begin() + 2, out.end()), std::vector<float>(4, 0.F));
    EXPECT_EQ(six.peaks, (std::vector<float>{0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.6F}));

    // A list passed again keeps its maxima; surplus entries are dropped, missing ones added.
    Mix<float> again;
    again.inputs = {{0.25F, 0.75F}};
    again.volumes = {1.F, 1.F};
    again.pans = {0.F, 0.F};
    // 0.25 does not lower the first 0.5, 0.75 raises the second, and the 9 belongs to no channel.
    again.peaks = {0.5F, 0.5F, 9.F};
    again.run(DataType::F32);
    EXPECT_EQ(again.peaks, (std::vector<float>{0.5F, 0.75F}));

    // Volume 0 gives silence and leaves fresh peaks at 0; levels below 0.001 count as 0.
    Mix<float> muted;
    muted.inputs = {{1.F, 1.F}};
    muted.volumes = {1.F, 1.F};
    muted.pans = {0.F, 0.F};
    muted.volume = 0.F;
    EXPECT_EQ(muted.run(DataType::F32), (std::vector<float>{0.F, 0.F}));
    EXPECT_EQ(muted.peaks, (std::vector<float>{0.F, 0.F}));
    Mix<float> quiet = muted;
    quiet.volume = 1.F;
    quiet.inputs = {{0.0005F, 0.002F}};
    // The copy was taken after muted had run, so its peaks already hold two zeros; clearing them
    // starts the measurement from an empty list.
    quiet.peaks.clear();
    quiet.run(DataType::F32);
    EXPECT_EQ(quiet.peaks, (std::vector<float>{0.F, 0.002F}));

    // Sides below 1e-20 are flushed to zero.
    Mix<float> tiny = muted;
    tiny.volume = 1.F;
    // 1e-25 is still an ordinary float, so the zero comes from a cut-off in mix and not from
    // underflow.
    tiny.inputs = {{1e-25F, 1e-25F}};
    EXPECT_EQ(tiny.run(DataType::F32), (std::vector<float>{0.F, 0.F}));
}

TEST(AudioMix, NoneTypeWritesNothing) {
    std::vector<std::uint8_t> in(8, 1);
    std::vector<std::uint8_t> out(8, 7);
    const std::uint8_t* inputs[] = {in.data()};
    std::vector<float> peaks;
    for (bool stereo : {false, true}) {
        // The length of the gains picks the route: none for plain, two for stereo.
        const std::vector<float> gains(stereo ? 2 : 0, 1.F);
        mix(inputs, 1, out.data(), 1.F, 2, 2, DataType::None, peaks, gains, gains);
        EXPECT_EQ(out, std::vector<std::uint8_t>(8, 7));
        EXPECT_EQ(peaks.size(), 2u);
    }
}

TEST(AudioMix, GainTablesArePerThread) {
    // Two threads mixing different channel counts and pans at once get their own results.
    auto work = [](std::size_t channels, float pan, float expectLeft, bool* ok) {
        for (int n = 0; n < 200; ++n) {
            Mix<float> m;
            m.channelCount = channels;
            m.inputs = {std::vector<float>(channels * 64, 0.5F)};
            m.volumes = std::vector<float>(channels, 1.F);
            m.pans = std::vector<float>(channels, pan);
            auto out = m.run(DataType::F32);
            for (std::size_t f = 0; f < 64; ++f) {
                if (std::fabs(out[f * channels] - expectLeft) > 1e-5F) {
                    *ok = false;
                }
            }
        }
    };
    // Each thread has its own flag, read after both joins, so the flags need no lock.
    bool okA = true;
    bool okB = true;
    // Two channels of 0.5 panned left give 1.0 there, and eight panned right give 0. Gains shared
    // between the threads would let one mix use the other's.
    std::thread a(work, 2, -1.F, 1.F, &okA);
    std::thread b(work, 8, 1.F, 0.F, &okB);
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}
