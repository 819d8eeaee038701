#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace mirelo::test {

//! Samples of a binary PGM or PPM file ("P5", "P6"), top row first, scaled to 16 bits.
struct PNM {
    int w = 0;
    int h = 0;
    int channels = 0;
    std::vector<uint16_t> samples;
};

inline PNM readPNM(const std::string& fileName) {
    PNM out;
    std::ifstream file(fileName, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    file >> magic >> out.w >> out.h >> maxValue;
    file.get();
    out.channels = "P6" == magic ? 3 : 1;
    const size_t count = static_cast<size_t>(out.w) * out.h * out.channels;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    const size_t sampleSize = maxValue > 255 ? 2 : 1;
    if (maxValue < 1 || maxValue > 65535 || bytes.size() < count * sampleSize) {
        return PNM();
    }
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const int64_t value = 2 == sampleSize ? (bytes[i * 2] << 8 | bytes[i * 2 + 1]) : bytes[i];
        // 65535 times a 16-bit sample does not fit in an int.
        out.samples[i] = static_cast<uint16_t>((value * 65535 + maxValue / 2) / maxValue);
    }
    return out;
}

} // namespace mirelo::test
