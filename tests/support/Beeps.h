#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace mirelo::test {

//! One beep found in a recording: its first and last sample above the threshold (frames).
struct Beep {
    std::size_t first = 0;
    std::size_t last = 0;

    double seconds(double rate) const { return static_cast<double>(first) / rate; }
    double length(double rate) const { return static_cast<double>(last + 1 - first) / rate; }
};

//! The beeps of interleaved float samples: runs of samples above the threshold in any channel,
//! a run ending where `quiet` seconds stay below it (a tone's zero crossings do not end it).
inline std::vector<Beep> findBeeps(const float* samples, std::size_t frames, std::size_t channels,
                                   double rate, float threshold = 0.02F, double quiet = 0.005) {
    std::vector<Beep> out;
    const auto gap = static_cast<std::size_t>(quiet * rate);
    bool open = false;
    Beep beep;
    for (std::size_t i = 0; i < frames; ++i) {
        float level = 0.F;
        for (std::size_t c = 0; c < channels; ++c) {
            level = std::max(level, std::fabs(samples[i * channels + c]));
        }
        if (level > threshold) {
            if (!open) {
                open = true;
                beep.first = i;
            }
            beep.last = i;
        } else if (open && i - beep.last > gap) {
            open = false;
            out.push_back(beep);
        }
    }
    if (open) {
        out.push_back(beep);
    }
    return out;
}

//! The beeps' start times in seconds, for messages.
inline std::string beepTimes(const std::vector<Beep>& beeps, double rate) {
    std::string out;
    for (const auto& beep : beeps) {
        out += std::to_string(beep.seconds(rate)) + " (" +
               std::to_string(beep.length(rate) * 1000.0) + " ms) ";
    }
    return out;
}

} // namespace mirelo::test
