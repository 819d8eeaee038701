// Driver for fuzz targets built without libFuzzer: runs the target over the seed files named on
// the command line, over byte flips and truncations of each seed, and over random inputs, so
// that every target also runs as a quick test. As libFuzzer does, it counts an input that runs
// too long or a process that grows too large as a finding: a seed whose claimed sizes the
// code believes fails here instead of running for minutes or filling the machine.
// A first argument "-rounds=N" runs N mutations of each seed and N random inputs instead of a
// thousand (a target whose inputs may each take its time limit).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// An input takes milliseconds; a minute is a hang even under the sanitizers on a loaded
// machine. The memory limit is libFuzzer's RSS limit of the campaigns.
constexpr auto inputTimeLimit = std::chrono::seconds(60);
constexpr long long residentLimitMb = 3072;

using Clock = std::chrono::steady_clock;
std::atomic<Clock::rep> inputStarted{0};
// The seed whose input runs (0: the random inputs).
std::atomic<int> seedIndex{0};
char** seedNames = nullptr;

long long residentMb() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

[[noreturn]] void finding(const char* what) {
    const int seed = seedIndex.load();
    if (seed > 0) {
        std::fprintf(stderr, "fuzz driver: %s: the seed %s or a mutation of it\n", what,
                     seedNames[seed]);
    } else {
        std::fprintf(stderr, "fuzz driver: %s: a random input\n", what);
    }
    std::fflush(stderr);
    std::abort();
}

void watch() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Clock::rep started = inputStarted.load();
        if (started != 0 &&
            Clock::now() - Clock::time_point(Clock::duration(started)) > inputTimeLimit) {
            finding("an input ran for more than a minute");
        }
        if (residentMb() > residentLimitMb) {
            finding("the process grew past 3 GB");
        }
    }
}

void run(const std::vector<uint8_t>& bytes) {
    inputStarted = Clock::now().time_since_epoch().count();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    inputStarted = 0;
}

} // namespace

int main(int argc, char** argv) {
    seedNames = argv;
    int rounds = 1000;
    int firstSeed = 1;
    if (argc > 1 && std::strncmp(argv[1], "-rounds=", 8) == 0) {
        rounds = std::atoi(argv[1] + 8);
        firstSeed = 2;
    }
    std::thread(watch).detach();
    std::mt19937 rng(12345);
    for (int i = firstSeed; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), {});
        seedIndex = i;
        run(seed);
        for (int round = 0; round < rounds && !seed.empty(); ++round) {
            std::vector<uint8_t> bytes = seed;
            const int flips = 1 + static_cast<int>(rng() % 8);
            for (int f = 0; f < flips; ++f) {
                bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
            }
            if (rng() % 4 == 0) {
                bytes.resize(rng() % bytes.size());
            }
            run(bytes);
        }
    }
    seedIndex = 0;
    std::vector<uint8_t> bytes;
    for (int round = 0; round < rounds; ++round) {
        bytes.resize(rng() % 4096);
        for (auto& b : bytes) {
            b = static_cast<uint8_t>(rng());
        }
        run(bytes);
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
    return 0;
}
