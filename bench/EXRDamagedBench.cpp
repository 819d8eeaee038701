// Time for the OpenEXR reader to refuse damaged files of a few hundred bytes whose headers
// promise huge data windows: reader made over the bytes in memory, media information asked
// for, default information answered.
#include "engine/io/exr/EXR.h"

#include "tests/engine/io/exr/EXRDamaged.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>

using namespace vl;

namespace {

void refuse(benchmark::State& state, const std::function<std::string()>& make) {
    const std::string bytes = make();
    const std::vector<file::MemoryRead> memory = {
        file::MemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())};
    for (auto _ : state) {
        auto read = exr::Read::create(file::Path("damaged.exr"), memory, {}, nullptr,
                                      std::weak_ptr<log::System>());
        const auto info = read->getInfo().get();
        if (!info.video.empty()) {
            state.SkipWithError("a damaged file was read");
            break;
        }
    }
}

void BM_RefuseWideUncompressedLine(benchmark::State& state) {
    refuse(state, exrtest::makeWideUncompressedLine);
}
void BM_RefuseWideZipLines(benchmark::State& state) {
    refuse(state, exrtest::makeWideZipLines);
}
void BM_RefuseWideLineWithoutChunks(benchmark::State& state) {
    refuse(state, exrtest::makeWideLineWithoutChunks);
}

} // namespace

BENCHMARK(BM_RefuseWideUncompressedLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseWideZipLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseWideLineWithoutChunks)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
