// Time codes and time strings from outside text: reading never crashes, and what reads back
// writes out as text that reads back to the same time.
#include "engine/otio/RationalTime.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using opentime::ErrorStatus;
using opentime::IsDropFrameRate;
using opentime::RationalTime;

// Text that is refused is no failure: its check is skipped, and an abort means that accepted text
// broke the round trip.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const double rate : {23.976, 24.0, 25.0, 29.97, 30.0, 59.94, 60.0, 30000.0 / 1001.0}) {
        ErrorStatus status;
        const RationalTime t = RationalTime::from_timecode(text, rate, &status);
        if (!opentime::is_error(status)) {
            if (t.is_invalid_time()) {
                std::abort();
            }
            // Drop-frame notation follows the rate here, not the input, so the written text may
            // differ from the input and the times are compared instead.
            const std::string written =
                t.to_timecode(rate, IsDropFrameRate::InferFromRate, &status);
            if (opentime::is_error(status)) {
                std::abort();
            }
            const RationalTime back = RationalTime::from_timecode(written, rate, &status);
            if (opentime::is_error(status) || back.value() != t.value()) {
                std::abort();
            }
        }
        const RationalTime s = RationalTime::from_time_string(text, rate, &status);
        if (!opentime::is_error(status)) {
            const RationalTime back =
                RationalTime::from_time_string(s.to_time_string(), rate, &status);
            // The tolerance is in frames: one microsecond plus a share that grows with the time,
            // for rounding in large doubles. At rate 24, 1e9 seconds allows 24 * (1e-6 + 1e-6) =
            // 4.8e-5.
            if (opentime::is_error(status) ||
                !back.almost_equal(s, rate * (1e-6 + std::fabs(s.to_seconds()) * 1e-15))) {
                std::abort();
            }
        }
    }
    return 0;
}
