// Driver for fuzz targets built without libFuzzer: runs the target over the seed files named on
// the command line, over byte flips and truncations of each seed, and over random inputs, so
// that every target also runs as a quick test.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    std::mt19937 rng(12345);
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), {});
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        for (int run = 0; run < 1000 && !seed.empty(); ++run) {
            std::vector<uint8_t> bytes = seed;
            const int flips = 1 + static_cast<int>(rng() % 8);
            for (int f = 0; f < flips; ++f) {
                bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
            }
            if (rng() % 4 == 0) {
                bytes.resize(rng() % bytes.size());
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
    }
    std::vector<uint8_t> bytes;
    for (int run = 0; run < 1000; ++run) {
        bytes.resize(rng() % 4096);
        for (auto& b : bytes) {
            b = static_cast<uint8_t>(rng());
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
    return 0;
}
