// Frames per second through the audio callback's hot paths: mixing timeline layers and
// resampling to the device rate.
#include "engine/core/AudioResample.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace vl::audio;

namespace {

constexpr std::size_t trackCount = 8;
constexpr std::size_t frameCount = 48000;

std::vector<std::shared_ptr<Audio>> makeTracks(const Info& info, std::size_t count,
                                               std::size_t frames) {
    std::vector<std::shared_ptr<Audio>> out;
    for (std::size_t t = 0; t < count; ++t) {
        auto audio = Audio::create(Info(info.channelCount, DataType::F32, info.sampleRate), frames);
        auto* p = reinterpret_cast<float*>(audio->getData());
        for (std::size_t i = 0; i < frames * info.channelCount; ++i) {
            p[i] = 0.5F * std::sin(0.01F * static_cast<float>(i + t * 7));
        }
        out.push_back(info.dataType == DataType::F32 ? audio : convert(audio, info.dataType));
    }
    return out;
}

// Eight stereo F32 tracks, one second of 48 kHz audio per iteration; argument 1 takes the
// stereo path with per-channel volumes and pans, 0 the plain path.
void BM_Mix(benchmark::State& state) {
    const Info info(2, DataType::F32, 48000);
    const auto tracks = makeTracks(info, trackCount, frameCount);
    std::vector<const std::uint8_t*> inputs;
    for (const auto& track : tracks) {
        inputs.push_back(track->getData());
    }
    auto output = Audio::create(info, frameCount);
    const bool stereo = state.range(0) != 0;
    const std::vector<float> volumes =
        stereo ? std::vector<float>{1.F, 0.8F} : std::vector<float>{};
    const std::vector<float> pans = stereo ? std::vector<float>{-0.5F, 0.5F} : std::vector<float>{};
    std::vector<float> peaks;
    for (auto _ : state) {
        peaks.clear();
        mix(inputs.data(), inputs.size(), output->getData(), 0.9F, frameCount, 2, DataType::F32,
            peaks, volumes, pans);
        benchmark::DoNotOptimize(output->getData());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frameCount),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Mix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 44.1 kHz stereo F32 to 48 kHz stereo F32 in blocks of 1024 frames, as the audio callback
// feeds it; input frames per second.
void BM_Resample(benchmark::State& state) {
    const Info input(2, DataType::F32, 44100);
    const Info output(2, DataType::F32, 48000);
    const std::size_t blockFrames = 1024;
    const auto blocks = makeTracks(input, 16, blockFrames);
    auto resample = AudioResample::create(input, output);
    std::size_t i = 0;
    for (auto _ : state) {
        auto out = resample->process(blocks[i++ % blocks.size()]);
        benchmark::DoNotOptimize(out);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(blockFrames),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Resample);

} // namespace

BENCHMARK_MAIN();
