/*
 * Mixes several blocks of interleaved samples into one output block, overwriting what it held. mix
 * picks one of two paths: the stereo path pans every channel into channels 0 and 1 and records
 * peaks, and the plain path applies only the master volume and keeps channels apart. Each path has
 * an integer version, which sums in a wider type and clamps the result, and a floating-point
 * version, which does not clamp. Peaks only ever rise here, so they carry over from call to call
 * until the caller lowers them.
 */
#include "engine/core/Audio.h"

#include "engine/core/AudioPrivate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace vl::audio {

namespace {

// Levels below this count as silence in the peaks.
constexpr float peakFloor = 0.001F;

// Channels mixed separately; integer samples go through single precision and every term is
// clamped before the terms are added in the wider type W.
template <typename T, typename W>
void mixIPlain(const std::uint8_t* const* inputs, std::size_t inputCount, std::uint8_t* output,
               float volume, std::size_t count) {
    T* out = reinterpret_cast<T*>(output);
    for (std::size_t k = 0; k < count; ++k) {
        // The wider type leaves room for the sum: an int16_t holds 256 S8 terms of -128. With no
        // inputs the sum stays 0 and the output is silent.
        W sum = 0;
        for (std::size_t j = 0; j < inputCount; ++j) {
            const float s = static_cast<float>(reinterpret_cast<const T*>(inputs[j])[k]);
            // Clamping each term affects the sum. For S16 at volume 2, samples 20000 and -10000
            // give 32767 and -20000, so 12767 and not 20000.
            sum += saturate<T>(s * volume);
        }
        // The terms fit T one by one, but their sum may not: 30000 + 10000 is stored as 32767 for
        // S16.
        out[k] = clampTo<T>(sum);
    }
}

template <typename T>
void mixFPlain(const std::uint8_t* const* inputs, std::size_t inputCount, std::uint8_t* output,
               float volume, std::size_t count) {
    T* out = reinterpret_cast<T*>(output);
    for (std::size_t k = 0; k < count; ++k) {
        T sum = 0;
        for (std::size_t j = 0; j < inputCount; ++j) {
            const T s = reinterpret_cast<const T*>(inputs[j])[k];
            // Each type is mixed in its own precision, so double samples are not narrowed to the
            // float volume's precision.
            if constexpr (std::is_same_v<T, float>) {
                sum += volume * s;
            } else {
                sum += s * static_cast<double>(volume);
            }
        }
        // Not clamped: 0.8 + 0.7 is stored as 1.5.
        out[k] = sum;
    }
}

// Every channel panned into channels 0 and 1 with a constant-power pan; integer samples, the
// sides accumulated in the wider type W.
template <typename T, typename W>
void mixIStereo(const std::uint8_t* const* inputs, std::size_t inputCount, std::uint8_t* output,
                float volume, std::size_t sampleCount, std::size_t channelCount,
                std::vector<float>& channelPeaks, const std::vector<float>& channelVolumes,
                const std::vector<float>& channelPans) {
    // Kept per thread and reused, so repeated calls with the same channel count need no new
    // allocation. The loop below rewrites every element in use, so no gain from an earlier call
    // survives.
    static thread_local std::vector<float> gain;
    static thread_local std::vector<float> gainL;
    static thread_local std::vector<float> gainR;
    gain.resize(channelCount);
    gainL.resize(channelCount);
    gainR.resize(channelCount);
    for (std::size_t i = 0; i < channelCount; ++i) {
        const float g = volume * channelVolumes[i];
        // Limits the pan to -1 to 1. A NaN pan ends up as 1, because fmin returns its other
        // argument.
        const float p = std::fmax(std::fmin(channelPans[i], 1.F), -1.F);
        // Maps the pan to a quarter circle: -1 gives angle 0 and left only, 1 gives a right angle
        // and right only, and 0 gives about 0.707 on both sides. The squares of cosine and sine
        // add up to 1, so the power stays the same across the range.
        const float angle = (p + 1.F) * 0.25F * 3.1415927F;
        gain[i] = g;
        gainL[i] = std::cos(angle) * g;
        gainR[i] = std::sin(angle) * g;
    }
    // Normalizes peaks to full scale: for S16 this is 1 / 32768, so a sample of -32768 at gain 1
    // measures exactly 1.
    constexpr float scale = 1.F / (static_cast<float>(std::numeric_limits<T>::max()) + 1.F);
    T* out = reinterpret_cast<T*>(output);
    for (std::size_t f = 0; f < sampleCount; ++f) {
        W left = 0;
        W right = 0;
        for (std::size_t j = 0; j < inputCount; ++j) {
            const T* in = reinterpret_cast<const T*>(inputs[j]) + f * channelCount;
            for (std::size_t i = 0; i < channelCount; ++i) {
                const float s = static_cast<float>(in[i]);
                // Measured per source channel with volume but before panning, so the pan does not
                // alter the meter. An S16 sample of 16384 at gain 0.5 gives 0.25.
                float level = std::fabs(gain[i] * s) * scale;
                // For S16 at gain 1, a sample of 32 (about 0.00098) counts as silence and 33
                // (about 0.00101) does not.
                if (level < peakFloor) {
                    level = 0.F;
                }
                // Keeps the loudest single sample over all inputs and frames; the inputs' levels
                // are not added together.
                if (level > channelPeaks[i]) {
                    channelPeaks[i] = level;
                }
                // Limited to W, not T as in mixIPlain, so loud terms can still cancel: 40000 and
                // -20000 leave 20000 for S16.
                left += saturate<W>(gainL[i] * s);
                right += saturate<W>(s * gainR[i]);
            }
        }
        T* frame = out + f * channelCount;
        frame[0] = clampTo<T>(left);
        frame[1] = clampTo<T>(right);
        // These channels are already folded into the two sides, so their own slots are silenced.
        for (std::size_t i = 2; i < channelCount; ++i) {
            frame[i] = 0;
        }
    }
}

// The same for single and double precision samples.
template <typename T>
void mixFStereo(const std::uint8_t* const* inputs, std::size_t inputCount, std::uint8_t* output,
                float volume, std::size_t sampleCount, std::size_t channelCount,
                std::vector<float>& channelPeaks, const std::vector<float>& channelVolumes,
                const std::vector<float>& channelPans) {
    static thread_local std::vector<T> gain;
    static thread_local std::vector<T> gainL;
    static thread_local std::vector<T> gainR;
    gain.resize(channelCount);
    gainL.resize(channelCount);
    gainR.resize(channelCount);
    for (std::size_t i = 0; i < channelCount; ++i) {
        const float g = volume * channelVolumes[i];
        const float p = std::fmax(std::fmin(channelPans[i], 1.F), -1.F);
        T angle;
        // Both factors are a quarter of pi, the same mapping as in mixIStereo, written in the
        // precision of T.
        if constexpr (std::is_same_v<T, float>) {
            angle = (p + 1.F) * 0.78539819F;
        } else {
            angle = (static_cast<double>(p) + 1.0) * 0.7853981633974483;
        }
        gain[i] = g;
        gainL[i] = std::cos(angle) * static_cast<T>(g);
        gainR[i] = std::sin(angle) * static_cast<T>(g);
    }
    constexpr T tiny = static_cast<T>(1e-20);
    T* out = reinterpret_cast<T*>(output);
    for (std::size_t f = 0; f < sampleCount; ++f) {
        T left = 0;
        T right = 0;
        for (std::size_t j = 0; j < inputCount; ++j) {
            const T* in = reinterpret_cast<const T*>(inputs[j]) + f * channelCount;
            for (std::size_t i = 0; i < channelCount; ++i) {
                const T s = in[i];
                // Float samples already use 1.0 as full scale, so no scale factor is applied.
                float level = std::fabs(static_cast<float>(gain[i] * s));
                if (level < peakFloor) {
                    level = 0.F;
                }
                if (level > channelPeaks[i]) {
                    channelPeaks[i] = level;
                }
                left += gainL[i] * s;
                right += s * gainR[i];
            }
        }
        // A sum this close to zero is written as exact zero: 1e-25 becomes 0, while 1e-19 is kept.
        if (std::fabs(left) < tiny) {
            left = 0;
        }
        if (std::fabs(right) < tiny) {
            right = 0;
        }
        T* frame = out + f * channelCount;
        // Stored without clamping, so loud mixes can exceed 1.0.
        frame[0] = left;
        frame[1] = right;
        for (std::size_t i = 2; i < channelCount; ++i) {
            frame[i] = 0;
        }
    }
}

} // namespace

void mix(const std::uint8_t* const* inputs, std::size_t inputCount, std::uint8_t* output,
         float volume, std::size_t sampleCount, std::size_t channelCount, DataType dataType,
         std::vector<float>& channelPeaks, const std::vector<float>& channelVolumes,
         const std::vector<float>& channelPans) {
    // Must come before the mixing, which indexes the peaks by channel. Existing values are kept
    // and only added channels start at 0.
    channelPeaks.resize(channelCount, 0.F);
    // Surplus volumes and pans are ignored. If either list is too short, or the audio is mono,
    // neither list has any effect and no peaks are measured.
    const bool stereo = channelCount >= 2 && channelVolumes.size() >= channelCount &&
                        channelPans.size() >= channelCount;
    if (stereo) {
        switch (dataType) {
            case DataType::S8:
                // Each integer type is paired with an accumulator twice its width.
                mixIStereo<int8_t, int16_t>(inputs, inputCount, output, volume, sampleCount,
                                            channelCount, channelPeaks, channelVolumes,
                                            channelPans);
                break;
            case DataType::S16:
                mixIStereo<int16_t, int32_t>(inputs, inputCount, output, volume, sampleCount,
                                             channelCount, channelPeaks, channelVolumes,
                                             channelPans);
                break;
            case DataType::S32:
                mixIStereo<int32_t, int64_t>(inputs, inputCount, output, volume, sampleCount,
                                             channelCount, channelPeaks, channelVolumes,
                                             channelPans);
                break;
            case DataType::F32:
                mixFStereo<float>(inputs, inputCount, output, volume, sampleCount, channelCount,
                                  channelPeaks, channelVolumes, channelPans);
                break;
            case DataType::F64:
                mixFStereo<double>(inputs, inputCount, output, volume, sampleCount, channelCount,
                                   channelPeaks, channelVolumes, channelPans);
                break;
            // For None the output is left as it was.
            default:
                break;
        }
    } else {
        // The plain path treats all channels alike and can ignore frame boundaries: 512 stereo
        // frames are simply 1024 samples.
        const std::size_t count = sampleCount * channelCount;
        switch (dataType) {
            case DataType::S8:
                mixIPlain<int8_t, int16_t>(inputs, inputCount, output, volume, count);
                break;
            case DataType::S16:
                mixIPlain<int16_t, int32_t>(inputs, inputCount, output, volume, count);
                break;
            case DataType::S32:
                mixIPlain<int32_t, int64_t>(inputs, inputCount, output, volume, count);
                break;
            case DataType::F32:
                mixFPlain<float>(inputs, inputCount, output, volume, count);
                break;
            case DataType::F64:
                mixFPlain<double>(inputs, inputCount, output, volume, count);
                break;
            default:
                break;
        }
    }
}

} // namespace vl::audio
