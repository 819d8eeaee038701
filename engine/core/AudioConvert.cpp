/*
 * Makes changed copies of an audio buffer: another sample type, reversed frames, or a different
 * length. Each public function rejects a null buffer first, allocates its result with
 * Audio::create and fills it, leaving the source untouched. convert works on single samples
 * through a loop chosen by source and target type, while reverse and changeSpeed copy whole frames
 * as bytes and so need no knowledge of the sample type beyond its size.
 */
#include "engine/core/Audio.h"

#include "engine/core/AudioPrivate.h"
#include "engine/core/Format.h"

#include <cmath>
#include <stdexcept>

namespace vl::audio {

namespace {

// The count is in samples, not frames, and both pointers must refer to storage for that many
// values of their type.
template <typename In, typename Out, typename Fn>
void convertLoop(const std::uint8_t* in, std::uint8_t* out, std::size_t count, Fn fn) {
    const In* src = reinterpret_cast<const In*>(in);
    Out* dst = reinterpret_cast<Out*>(out);
    for (std::size_t i = 0; i < count; ++i) {
        dst[i] = fn(src[i]);
    }
}

// The outer switch picks the source type, the inner one the target. A pair without a case, such as
// equal types or None, writes nothing; convert copies equal types itself, and otherwise the output
// keeps the zeros from Audio::create.
void convertSamples(const std::uint8_t* in, DataType from, std::uint8_t* out, DataType to,
                    std::size_t count) {
    switch (from) {
        case DataType::S8:
            switch (to) {
                case DataType::S16:
                    // Widening multiplies by the ratio of the ranges: -128 becomes -32768, the S16
                    // minimum, while 127 becomes 32512, a little below the maximum.
                    convertLoop<int8_t, int16_t>(in, out, count,
                                                 [](int8_t x) { return int16_t(x * 256); });
                    break;
                case DataType::S32:
                    convertLoop<int8_t, int32_t>(in, out, count,
                                                 [](int8_t x) { return int32_t(x) * 16777216; });
                    break;
                case DataType::F32:
                    // Dividing by the largest positive value maps 127 to exactly 1.0, and -128 to
                    // about -1.008, slightly outside the nominal range.
                    convertLoop<int8_t, float>(in, out, count,
                                               [](int8_t x) { return float(x) / 127.F; });
                    break;
                case DataType::F64:
                    convertLoop<int8_t, double>(in, out, count,
                                                [](int8_t x) { return double(x) / 127.0; });
                    break;
                default:
                    break;
            }
            break;
        case DataType::S16:
            switch (to) {
                case DataType::S8:
                    // Integer division rounds toward zero, so -255 to 255 all become 0. The
                    // extremes -32768 and 32767 give -128 and 127, so no clamping is needed.
                    convertLoop<int16_t, int8_t>(in, out, count,
                                                 [](int16_t x) { return int8_t(x / 256); });
                    break;
                case DataType::S32:
                    convertLoop<int16_t, int32_t>(in, out, count,
                                                  [](int16_t x) { return int32_t(x) * 65536; });
                    break;
                case DataType::F32:
                    convertLoop<int16_t, float>(in, out, count,
                                                [](int16_t x) { return float(x) / 32767.F; });
                    break;
                case DataType::F64:
                    convertLoop<int16_t, double>(in, out, count,
                                                 [](int16_t x) { return double(x) / 32767.0; });
                    break;
                default:
                    break;
            }
            break;
        case DataType::S32:
            switch (to) {
                case DataType::S8:
                    convertLoop<int32_t, int8_t>(in, out, count,
                                                 [](int32_t x) { return int8_t(x / 16777216); });
                    break;
                case DataType::S16:
                    convertLoop<int32_t, int16_t>(in, out, count,
                                                  [](int32_t x) { return int16_t(x / 65536); });
                    break;
                case DataType::F32:
                    // The divisor here is 2147483648. The largest int32_t rounds up to that value
                    // in single precision, so it still maps to exactly 1.0, and the minimum maps
                    // to -1.0.
                    convertLoop<int32_t, float>(
                        in, out, count, [](int32_t x) { return float(x) * (1.F / 2147483648.F); });
                    break;
                case DataType::F64:
                    // A double holds 2147483647 exactly, so the maximum gives 1.0 without
                    // rounding, and the minimum lands just below -1.0.
                    convertLoop<int32_t, double>(
                        in, out, count, [](int32_t x) { return double(x) / 2147483647.0; });
                    break;
                default:
                    break;
            }
            break;
        case DataType::F32:
            switch (to) {
                case DataType::S8:
                    // Float samples may exceed the nominal range: 2.0 gives 254, which int8_t
                    // cannot hold. Converting such a value with a plain cast would be undefined,
                    // hence saturate.
                    convertLoop<float, int8_t>(in, out, count,
                                               [](float x) { return saturate<int8_t>(x * 127.F); });
                    break;
                case DataType::S16:
                    convertLoop<float, int16_t>(
                        in, out, count, [](float x) { return saturate<int16_t>(x * 32767.F); });
                    break;
                case DataType::S32:
                    convertLoop<float, int32_t>(in, out, count, [](float x) {
                        // The factor becomes 2147483648 as a float, so even a sample of 1.0 lands
                        // one above the int32_t maximum and depends on saturate.
                        return saturate<int32_t>(x * static_cast<float>(2147483647));
                    });
                    break;
                case DataType::F64:
                    // Conversions between the two float types neither scale nor clamp, so a sample
                    // of 1.5 stays 1.5.
                    convertLoop<float, double>(in, out, count,
                                               [](float x) { return static_cast<double>(x); });
                    break;
                default:
                    break;
            }
            break;
        case DataType::F64:
            switch (to) {
                case DataType::S8:
                    convertLoop<double, int8_t>(
                        in, out, count, [](double x) { return saturate<int8_t>(x * 127.0); });
                    break;
                case DataType::S16:
                    convertLoop<double, int16_t>(
                        in, out, count, [](double x) { return saturate<int16_t>(x * 32767.0); });
                    break;
                case DataType::S32:
                    convertLoop<double, int32_t>(in, out, count, [](double x) {
                        return saturate<int32_t>(x * 2147483647.0);
                    });
                    break;
                case DataType::F32:
                    convertLoop<double, float>(in, out, count,
                                               [](double x) { return static_cast<float>(x); });
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// Must run before the pointer is dereferenced; the operation text completes the error message.
void requireAudio(const std::shared_ptr<Audio>& audio, const char* operation) {
    if (!audio) {
        throw std::invalid_argument(
            string::Format("Cannot {0} audio: the buffer is null").arg(operation));
    }
}

} // namespace

std::shared_ptr<Audio> convert(const std::shared_ptr<Audio>& audio, DataType dataType) {
    requireAudio(audio, "convert");
    // This constructor does not take a name, so the result is called "Default" whatever the source
    // was called.
    const Info info(audio->getChannelCount(), dataType, audio->getSampleRate());
    auto out = Audio::create(info, audio->getSampleCount());
    // An equal type still yields a separate buffer, so the caller can change the result without
    // touching the source.
    if (audio->getDataType() == dataType) {
        copyBytes(out->getData(), audio->getData(), audio->getByteCount());
    } else {
        // Samples are frames times channels: 100 stereo frames are 200 values to convert.
        convertSamples(audio->getData(), audio->getDataType(), out->getData(), dataType,
                       audio->getSampleCount() * audio->getChannelCount());
    }
    return out;
}

std::shared_ptr<Audio> reverse(const std::shared_ptr<Audio>& audio) {
    requireAudio(audio, "reverse");
    const std::size_t sampleCount = audio->getSampleCount();
    auto out = Audio::create(audio->getInfo(), sampleCount);
    const std::size_t frameBytes = audio->getChannelCount() * getByteCount(audio->getDataType());
    // The frame size is zero without channels or with type None, and then there are no bytes to
    // move.
    if (frameBytes > 0) {
        const std::uint8_t* in = audio->getData();
        std::uint8_t* p = out->getData();
        for (std::size_t i = 0; i < sampleCount; ++i) {
            // Frames move as a unit, so the channel order inside each one survives: L0 R0 L1 R1
            // becomes L1 R1 L0 R0.
            copyBytes(p + i * frameBytes, in + (sampleCount - 1 - i) * frameBytes, frameBytes);
        }
    }
    return out;
}

std::shared_ptr<Audio> changeSpeed(const std::shared_ptr<Audio>& audio, double multiplier) {
    requireAudio(audio, "change the speed of");
    const std::size_t n = audio->getSampleCount();
    const double frames = static_cast<double>(n) * multiplier;
    // 2^64: the first frame count that does not fit.
    if (!(multiplier >= 0.0) || !std::isfinite(multiplier) || !(frames < 18446744073709551616.0)) {
        throw std::invalid_argument(
            string::Format("Cannot change the speed of audio by {0}").arg(multiplier));
    }
    // Fractions are dropped: 3 frames at 0.5 give 1, and 1 frame at 0.5 gives an empty buffer, not
    // null.
    const std::size_t m = static_cast<std::size_t>(frames);
    auto out = Audio::create(audio->getInfo(), m);
    const std::size_t frameBytes = audio->getChannelCount() * getByteCount(audio->getDataType());
    // A positive m implies a non-empty source, so n - 1 below cannot wrap round.
    if (frameBytes > 0 && m > 0) {
        const std::uint8_t* in = audio->getData();
        std::uint8_t* p = out->getData();
        if (1 == m) {
            // One output frame: the source's first frame.
            copyBytes(p, in, frameBytes);
        } else {
            const double last = static_cast<double>(n - 1);
            // At least 1 here, because a single output frame is handled above; otherwise the
            // position would be 0 / 0.
            const double steps = static_cast<double>(m - 1);
            for (std::size_t i = 0; i < m; ++i) {
                // Maps the first output frame to the first source frame and the last to the last.
                // With n = 4 and multiplier 2, m is 8 and the source frames used are 0, 0, 0, 1,
                // 1, 2, 2, 3.
                std::size_t j = static_cast<std::size_t>(static_cast<double>(i) / steps * last);
                // For very long buffers n - 1 can round up when converted to double, which could
                // put the index past the end.
                if (j > n - 1) {
                    j = n - 1;
                }
                copyBytes(p + i * frameBytes, in + j * frameBytes, frameBytes);
            }
        }
    }
    return out;
}

} // namespace vl::audio
