/*
 * Streams generated blocks through AudioResample and checks rate, sample type, channel fold-down
 * and error handling. A converter is created for one pair of formats and then fed block by block;
 * it keeps state between the calls, so a block may yield fewer frames than the rate ratio suggests
 * until later ones make up for it, and flush drops that state. A pair it cannot handle still gives
 * an object, whose process returns null. The helpers make a continuous tone and reduce the output
 * to floats and a peak.
 */
#include "engine/core/AudioResample.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vl::audio;

namespace {

// A block of a 440 Hz tone at half scale in every channel, continuing from frame "start".
std::shared_ptr<Audio> tone(const Info& info, std::size_t start, std::size_t sampleCount) {
    auto f32 = Audio::create(Info(info.channelCount, DataType::F32, info.sampleRate), sampleCount);
    auto* p = reinterpret_cast<float*>(f32->getData());
    for (std::size_t i = 0; i < sampleCount; ++i) {
        // Time runs from the start of the stream, so blocks made with consecutive start frames
        // join without a jump that the converter would turn into extra sound.
        const double t = static_cast<double>(start + i) / static_cast<double>(info.sampleRate);
        for (std::size_t c = 0; c < info.channelCount; ++c) {
            p[i * info.channelCount + c] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t));
        }
    }
    auto out = convert(f32, info.dataType);
    // The result of convert bears the default name, so the bytes move into a block built from the
    // caller's full info.
    auto result = Audio::create(info, sampleCount);
    std::memcpy(result->getData(), out->getData(), out->getByteCount());
    return result;
}

std::vector<float> asFloat(const std::shared_ptr<Audio>& audio) {
    auto f32 = convert(audio, DataType::F32);
    auto* p = reinterpret_cast<const float*>(f32->getData());
    return std::vector<float>(p, p + f32->getSampleCount() * f32->getChannelCount());
}

// An empty list gives 0, the same as silence, so a check for silence also needs a check that
// samples came out.
float peak(const std::vector<float>& samples) {
    float out = 0.F;
    for (float s : samples) {
        out = std::max(out, std::fabs(s));
    }
    return out;
}

} // namespace

TEST(AudioResample, UnusableFormatsGiveNoConverter) {
    const Info good(2, DataType::F32, 48000);
    Info named(1, DataType::S16, 44100);
    named.name = "Input";
    const std::vector<std::pair<Info, Info>> cases = {
        {Info(0, DataType::F32, 48000), good},
        {Info(2, DataType::None, 48000), good},
        {Info(2, DataType::F32, 0), good},
        {good, Info(0, DataType::F32, 48000)},
        {good, Info(2, DataType::None, 48000)},
        {good, Info(2, DataType::F32, 0)},
        // More channels than the converter supports: its set-up fails.
        {good, Info(100, DataType::F32, 48000)},
    };
    for (const auto& [input, output] : cases) {
        auto resample = AudioResample::create(input, output);
        EXPECT_EQ(resample->getInputInfo(), input);
        EXPECT_EQ(resample->getOutputInfo(), output);
        // The block has the input's own format, so the null result is due to the unusable pair and
        // not to a mismatch.
        EXPECT_FALSE(resample->process(Audio::create(input, 100)));
        resample->flush();
    }
    auto resample = AudioResample::create(named, good);
    EXPECT_EQ(resample->getInputInfo().name, "Input");
    EXPECT_FALSE(resample->process(nullptr));
    // A null block gives null, but a block in the wrong format throws.
    EXPECT_THROW(resample->process(Audio::create(good, 10)), std::invalid_argument)
        << "a block of another format than the input";
}

TEST(AudioResample, LogsAConverterThatCannotBeSetUp) {
    auto context = vl::system::Context::create();
    auto log = context->getSystem<vl::log::System>();
    log->tick();
    auto resample = AudioResample::create(Info(2, DataType::F32, 48000),
                                          Info(100, DataType::F32, 48000), context);
    EXPECT_FALSE(resample->process(Audio::create(Info(2, DataType::F32, 48000), 10)));
    // Lines reach the observed list at a tick, so this one publishes the error; the earlier tick
    // dealt with the lines of the start-up.
    log->tick();
    std::vector<vl::log::Item> errors;
    for (const auto& item : log->observeLog()->get()) {
        if (item.prefix == "vl::audio::AudioResample") {
            errors.push_back(item);
        }
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, vl::log::Type::Error);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the reason after the colon is left open.
    EXPECT_EQ(errors[0].message.rfind("Cannot set up the audio converter from 2 channels F32 "
                                      "48000 Hz to 100 channels F32 48000 Hz: ",
                                      0),
              0u)
        << errors[0].message;
}

TEST(AudioResample, ConvertsRateKeepingTheFrameCountWithinTheDelay) {
    const Info input(2, DataType::S16, 44100);
    const Info output(2, DataType::F32, 48000);
    auto resample = AudioResample::create(input, output);
    std::size_t in = 0;
    std::size_t out = 0;
    for (int i = 0; i < 100; ++i) {
        // Block sizes run from 300 to 540 frames in steps of 40, so the converter cannot rely on a
        // fixed size.
        const std::size_t n = 300 + (i % 7) * 40;
        auto block = resample->process(tone(input, in, n));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->getInfo(), output);
        in += n;
        out += block->getSampleCount();
        // Totals are compared, not single blocks, so that rounding cannot add up unseen. After the
        // first 300 frames 326.5 are expected, and from 262.5 to 327.5 are accepted.
        const double expected = static_cast<double>(in) * 48000.0 / 44100.0;
        EXPECT_LE(static_cast<double>(out), expected + 1.0);
        EXPECT_GE(static_cast<double>(out), expected - 64.0) << "converter delay";
    }
    // The output carries the tone at its level.
    auto block = resample->process(tone(input, in, 4410));
    EXPECT_NEAR(peak(asFloat(block)), 0.5F, 0.01F);
}

TEST(AudioResample, FlushLeavesNoTailOfEarlierAudio) {
    const Info input(1, DataType::F32, 44100);
    const Info output(2, DataType::S16, 48000);
    auto resample = AudioResample::create(input, output);
    for (int i = 0; i < 10; ++i) {
        resample->process(tone(input, i * 1000, 1000));
    }
    resample->flush();
    std::size_t out = 0;
    for (int i = 0; i < 10; ++i) {
        // Silence goes in, so a sample other than 0 could come only from the tone before the
        // flush.
        auto block = resample->process(Audio::create(input, 1000));
        ASSERT_TRUE(block);
        out += block->getSampleCount();
        EXPECT_EQ(peak(asFloat(block)), 0.F) << "block " << i << " after the flush";
    }
    // 10000 frames at 44100 Hz make about 10884 at 48000 Hz. The count shows that the silent
    // blocks above were not simply empty.
    EXPECT_GT(out, 10000u);
    // A second flush and an empty block do no harm.
    resample->flush();
    resample->flush();
    auto empty = resample->process(Audio::create(input, 0));
    ASSERT_TRUE(empty);
    auto block = resample->process(tone(input, 0, 4410));
    EXPECT_GT(peak(asFloat(block)), 0.3F);
}

TEST(AudioResample, EightBitAudioIsConverted) {
    // Equal rates: the samples come through unchanged on either side.
    const Info s8(1, DataType::S8, 48000);
    auto in = Audio::create(s8, 256);
    for (int i = 0; i < 256; ++i) {
        // Index i holds i - 128, which covers all 256 values of the type.
        reinterpret_cast<int8_t*>(in->getData())[i] = static_cast<int8_t>(i - 128);
    }
    auto through = AudioResample::create(s8, s8);
    auto out = through->process(in);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getInfo(), s8);
    // The count must be certain before memcmp reads 256 bytes of the output.
    ASSERT_EQ(out->getSampleCount(), 256u);
    EXPECT_EQ(std::memcmp(out->getData(), in->getData(), 256), 0);

    auto toFloat = AudioResample::create(s8, Info(1, DataType::F32, 48000));
    auto f = asFloat(toFloat->process(in));
    ASSERT_EQ(f.size(), 256u);
    // Index 192 holds 64, about half of full scale whether divided by 127 or 128.
    EXPECT_NEAR(f[128 + 64], 0.5F, 0.01F);

    const Info f32(2, DataType::F32, 44100);
    auto fromFloat = AudioResample::create(f32, Info(2, DataType::S8, 48000));
    std::size_t frames = 0;
    float level = 0.F;
    for (int i = 0; i < 10; ++i) {
        auto block = fromFloat->process(tone(f32, i * 441, 441));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->getDataType(), DataType::S8);
        frames += block->getSampleCount();
        level = std::max(level, peak(asFloat(block)));
    }
    // Ten blocks of 441 frames make 4800 at the new rate; the lower bound leaves room for the
    // delay.
    EXPECT_GT(frames, 4000u);
    // One S8 step is about 0.008, so the tolerance is wider than for the finer types.
    EXPECT_NEAR(level, 0.5F, 0.02F);
}

TEST(AudioResample, FoldsSurroundDownToStereoWithoutClipping) {
    // 5.1 in the default order (front left, front right, centre, low frequency, the two
    // surrounds). Every channel near full scale sums past it in a plain mix; the fold-down is
    // scaled so that it never does, the centre and the surrounds at -3 dB beside the front, and
    // the low-frequency channel left out, as the standard matrix has it.
    struct Case {
        const char* name;
        std::vector<float> channels;
        float left;
        float right;
    };
    // Left takes the front at 1 and the centre and one surround at 0.7071 each, 2.4142 in all.
    // Dividing by that sum gives 0.4142 and 0.2929, and 0.4142 + 2 x 0.2929 = 1, so six channels
    // at 0.9 come out at 0.9.
    const float front = static_cast<float>(1.0 / (1.0 + 2.0 * M_SQRT1_2));
    const float side = static_cast<float>(M_SQRT1_2 / (1.0 + 2.0 * M_SQRT1_2));
    const Case cases[] = {
        {"all channels", {0.9F, 0.9F, 0.9F, 0.9F, 0.9F, 0.9F}, 0.9F, 0.9F},
        {"front left", {0.9F, 0.F, 0.F, 0.F, 0.F, 0.F}, 0.9F * front, 0.F},
        {"centre", {0.F, 0.F, 0.9F, 0.F, 0.F, 0.F}, 0.9F * side, 0.9F * side},
        {"low frequency", {0.F, 0.F, 0.F, 0.9F, 0.F, 0.F}, 0.F, 0.F},
        {"right surround", {0.F, 0.F, 0.F, 0.F, 0.F, 0.9F}, 0.F, 0.9F * side},
    };
    // F32 can carry values above 1, so a mix that is too loud shows its true size there, while S16
    // would cut it off at full scale.
    for (const auto type : {DataType::F32, DataType::S16}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (DataType::F32 == type ? " F32" : " S16"));
            auto r = AudioResample::create(Info(6, DataType::F32, 48000), Info(2, type, 48000));
            auto in = Audio::create(Info(6, DataType::F32, 48000), 4800);
            auto* p = reinterpret_cast<float*>(in->getData());
            for (std::size_t i = 0; i < 4800; ++i) {
                for (std::size_t ch = 0; ch < 6; ++ch) {
                    p[i * 6 + ch] = c.channels[ch];
                }
            }
            const auto out = asFloat(r->process(in));
            // The size counts samples of two channels, so this ensures over 1000 frames and the
            // loop from frame 200 has something to compare.
            ASSERT_GT(out.size(), 2000U);
            // Past the converter's start, every frame holds the constant mix.
            for (std::size_t i = 200; i < out.size() / 2; ++i) {
                ASSERT_NEAR(c.left, out[i * 2], 2e-3F) << "frame " << i;
                ASSERT_NEAR(c.right, out[i * 2 + 1], 2e-3F) << "frame " << i;
            }
            // The peak also covers the first 200 frames, which the loop skips, so an overshoot at
            // the start is caught.
            EXPECT_LT(peak(out), 0.9F + 2e-3F);
        }
    }
}
