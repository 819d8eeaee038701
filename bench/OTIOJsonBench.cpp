// Reading and writing the JSON text of a timeline of 10,000 clips.
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Timeline.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace otio = opentimelineio;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;

namespace {

constexpr int clipCount = 10000;

// The retainer keeps the timeline alive, and the timeline its track, clips and references, so the
// raw pointers made here need no delete. The global start of 86400 frames at 24 a second is one
// hour.
SerializableObject::Retainer<otio::Timeline> makeTimeline() {
    SerializableObject::Retainer<otio::Timeline> timeline(
        new otio::Timeline("bench", RationalTime(86400, 24)));
    auto* track = new otio::Track("Video");
    timeline->tracks()->append_child(track);
    for (int i = 0; i < clipCount; ++i) {
        auto* reference =
            new otio::ExternalReference("/shots/shot_" + std::to_string(i) + ".mov",
                                        TimeRange(RationalTime(0, 24), RationalTime(240, 24)));
        // Starts cycle through 0 to 99, so a 48-frame clip ends by frame 147, inside the 240
        // frames its reference offers. Clip 250 starts at 50 and covers 50 to 97.
        auto* clip = new otio::Clip("shot " + std::to_string(i), reference,
                                    TimeRange(RationalTime(i % 100, 24), RationalTime(48, 24)));
        clip->metadata()["index"] = int64_t(i);
        clip->metadata()["note"] = std::string("take 3, check the sky");
        track->append_child(clip);
    }
    return timeline;
}

void writeTimeline(benchmark::State& state) {
    auto const timeline = makeTimeline();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string const text = timeline->to_json_string();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // The timeline does not change between rounds, so the last text's size holds for each of them,
    // and size times rounds is the total behind the reported bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void readTimeline(benchmark::State& state) {
    // The timeline is released at the end of this statement; the loop needs only the text.
    std::string const text = makeTimeline()->to_json_string();
    for (auto _ : state) {
        otio::ErrorStatus status;
        // The retainer frees the parsed timeline at the end of each round, so the time covers
        // destroying its 10,000 clips as well as reading them.
        SerializableObject::Retainer<> object(SerializableObject::from_json_string(text, &status));
        // A null object means the text could not be read, and status holds the reason. The loop
        // has to be left after reporting it.
        if (!object) {
            state.SkipWithError(status.full_description.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

void findClips(benchmark::State& state) {
    auto const timeline = makeTimeline();
    for (auto _ : state) {
        // The returned list is built and released in each round, and both are part of the time;
        // the timeline itself is made once, outside it.
        auto const clips = timeline->find_clips();
        benchmark::DoNotOptimize(clips.data());
    }
}

} // namespace

// No iteration count is fixed here, so the library repeats each benchmark until its timing is
// steady enough.
BENCHMARK(writeTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(readTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(findClips)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
