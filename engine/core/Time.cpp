/*
 * Converts time values between the forms used for playback, text and JSON: rates to fractions,
 * ranges to frames or one-second pieces, and timecodes to packed digits. toRational() goes from a
 * table of common rates through special cases to a continued fraction search, so the cheap and
 * exact answers win. Text readers split on a delimiter, throw ParseError when the number of pieces
 * is wrong and only then convert the pieces. Timecode text passes through the packed form in both
 * directions. The stream and JSON functions sit in namespace opentime so that argument-dependent
 * lookup finds them for its types.
 */
#include "engine/core/Time.h"

#include "engine/core/Error.h"
#include "engine/core/String.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include <time.h>

namespace vl {
namespace time {

namespace {

// Empty pieces are dropped before the count is checked, so a doubled, leading or trailing
// delimiter does not change the number of pieces.
std::vector<std::string> splitExact(const std::string& text, char delimiter, size_t count) {
    auto pieces = string::split(text, delimiter, string::SplitOptions::DropEmpty);
    if (pieces.size() != count) {
        throw error::ParseError();
    }
    return pieces;
}

// Clamps before the cast because converting a double outside the range of int is undefined. NaN
// passes through a clamp, so callers must rule it out first, as toRational() does.
int clampToInt(double value) {
    return static_cast<int>(
        std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The closest fraction to x > 0 with a denominator of at most maxDenominator and a numerator
// within int, by continued fractions (convergents and the last semiconvergent).
std::pair<int, int> closestFraction(double x, long long maxDenominator) {
    // p1/q1 is the latest convergent and p0/q0 the one before it. The starting values 0/1 and 1/0
    // make the first step give floor(x)/1.
    long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    std::pair<long long, long long> best(clampToInt(x), 1);
    double r = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(r);
        // Bounding the term keeps the products below within long long, since p1 and q1 already fit
        // in int.
        if (a > static_cast<double>(INT_MAX)) {
            break;
        }
        const long long ai = static_cast<long long>(a);
        const long long p2 = ai * p1 + p0;
        const long long q2 = ai * q1 + q0;
        if (q2 > maxDenominator || p2 > INT_MAX) {
            // The largest step towards the next convergent that still fits.
            long long k = q1 > 0 ? (maxDenominator - q0) / q1 : ai;
            if (p1 > 0) {
                k = std::min(k, (static_cast<long long>(INT_MAX) - p0) / p1);
            }
            // Compares the partial step with the last convergent, as it is not always nearer. For
            // x = 3.14159 and a limit of 100, 22/7 would be followed by 333/106, so k = 99 / 7 =
            // 14 gives 311/99, which is closer and wins.
            if (k > 0 && q1 > 0) {
                const long long ps = k * p1 + p0;
                const long long qs = k * q1 + q0;
                const double errorSemi = std::fabs(static_cast<double>(ps) / qs - x);
                const double errorBest = std::fabs(static_cast<double>(p1) / q1 - x);
                best = errorSemi < errorBest ? std::make_pair(ps, qs) : std::make_pair(p1, q1);
            }
            break;
        }
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        best = {p1, q1};
        // Stops once the match is about as good as a double allows; later terms would come from
        // rounding noise in the repeated reciprocals.
        if (std::fabs(static_cast<double>(p1) / q1 - x) <= x * 1e-12) {
            break;
        }
        const double fraction = r - a;
        // A zero fraction means the value has been reached exactly, and the reciprocal below would
        // divide by zero.
        if (fraction <= 0) {
            break;
        }
        r = 1.0 / fraction;
    }
    return {static_cast<int>(best.first), static_cast<int>(best.second)};
}

} // namespace

void sleep(const std::chrono::microseconds& value) {
    if (value.count() <= 0) {
        return;
    }
    // nanosleep() requires the nanoseconds to be below one second, so whole seconds are split off:
    // 1500000 microseconds become 1 s and 500000000 ns.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(value);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(value - s);
    struct timespec request;
    request.tv_sec = static_cast<time_t>(s.count());
    request.tv_nsec = static_cast<long>(ns.count());
    struct timespec remaining;
    // A signal can end the wait early with EINTR; the loop then sleeps for the time still left.
    // Any other error ends the wait.
    while (nanosleep(&request, &remaining) == -1 && EINTR == errno) {
        request = remaining;
    }
}

void sleep(const std::chrono::microseconds& timeout,
           const std::chrono::steady_clock::time_point& t0,
           const std::chrono::steady_clock::time_point& t1) {
    const double ns =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    auto elapsed = std::chrono::microseconds(static_cast<int64_t>(ns / 1000000000.0 * 1000000.0));
    // Time already spent is limited to 0..timeout: if t1 is before t0 the full timeout is slept,
    // and if the timeout is used up the call returns at once. The std::max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    elapsed = std::clamp(elapsed, std::chrono::microseconds(0), std::max(timeout, {}));
    sleep(timeout - elapsed);
}

std::pair<int, int> toRational(double rate) {
    static const std::array<std::pair<int, int>, 6> common = {
        {{24, 1}, {30, 1}, {60, 1}, {24000, 1001}, {30000, 1001}, {60000, 1001}}};
    for (const auto& i : common) {
        // The tolerance accepts rounded rates such as 23.98 for 24000/1001, yet is smaller than
        // the gap of about 0.024 between that rate and 24. A NaN fails each comparison and reaches
        // the test below.
        if (std::fabs(rate - static_cast<double>(i.first) / i.second) < 0.01) {
            return i;
        }
    }
    if (!std::isfinite(rate)) {
        return {0, 1};
    }
    if (rate <= 0 || rate >= static_cast<double>(INT_MAX) || rate == std::floor(rate)) {
        return {clampToInt(rate), 1};
    }
    // The NTSC family (n * 1000 / 1001), written to two or three decimals: 47.95, 119.88.
    const double k = std::round(rate * 1.001);
    // For 47.95, k is 48 and 48000/1001 is about 47.952, well within the tolerance. The INT_MAX
    // test keeps the int multiplication below from overflowing.
    if (k >= 1 && k * 1000 <= INT_MAX && std::fabs(k * 1000.0 / 1001.0 - rate) <= rate * 2e-4) {
        return {static_cast<int>(k) * 1000, 1001};
    }
    // Reached by rates such as 12.5, which gives 25/2.
    return closestFraction(rate, 10000);
}

std::vector<opentime::RationalTime> frames(const opentime::TimeRange& range) {
    std::vector<opentime::RationalTime> out;
    const opentime::RationalTime start = range.start_time();
    const opentime::RationalTime duration = range.duration();
    if (start.is_invalid_time() || duration.is_invalid_time()) {
        return out;
    }
    // The end in seconds, exclusive, with the start first rescaled to the duration's rate. A start
    // of 10 and a duration of 3, both at rate 24, end at 13/24 and list frames 10, 11 and 12.
    const double end =
        (start.value_rescaled_to(duration.rate()) + duration.value()) / duration.rate();
    // An infinite end would keep the loop below from finishing by its own condition.
    if (!std::isfinite(end)) {
        return out;
    }
    const opentime::RationalTime frame(1, duration.rate());
    for (opentime::RationalTime t = start; t.value() / t.rate() < end;) {
        out.push_back(t);
        const opentime::RationalTime next = t + frame;
        if (next.to_seconds() <= t.to_seconds()) {
            // Too large for one more frame to count in a double.
            break;
        }
        t = next;
    }
    return out;
}

std::vector<opentime::TimeRange> seconds(const opentime::TimeRange& range) {
    std::vector<opentime::TimeRange> out;
    if (!isValid(range)) {
        return out;
    }
    const double r = range.duration().rate();
    const double start = range.start_time().value() / range.start_time().rate();
    const double end = start + range.duration().value() / r;
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(r)) {
        return out;
    }
    // Pieces are cut at whole seconds. At rate 24, a start of 12 and a duration of 48 cover 0.5 s
    // to 2.5 s and give pieces of 12, 24 and 12 frames. Rounding up includes the partial last
    // second, while an end on a whole second adds no extra piece.
    const double last = std::ceil(end);
    // Past 2^53 seconds adding one no longer changes k: no loop there.
    for (double k = std::floor(start); k < last && k + 1.0 != k; k += 1.0) {
        const double lo = std::max(start, k);
        const double hi = std::min(end, k + 1.0);
        out.emplace_back(opentime::RationalTime(lo * r, r),
                         opentime::RationalTime((hi - lo) * r, r));
    }
    return out;
}

uint32_t timeToTimecode(int hour, int minute, int second, int frame) {
    // Stores each decimal digit in its own four bits, so 10:20:30:12 packs to 0x10203012. The
    // masks keep an oversized number from spilling into the neighbouring fields.
    const auto pack = [](int value, int shift) {
        const uint32_t tens = static_cast<uint32_t>(value / 10) & 0x0f;
        const uint32_t units = static_cast<uint32_t>(value % 10) & 0x0f;
        return (tens << (shift + 4)) | (units << shift);
    };
    return pack(hour, 24) | pack(minute, 16) | pack(second, 8) | pack(frame, 0);
}

void timecodeToTime(uint32_t timecode, int& hour, int& minute, int& second, int& frame) {
    const auto unpack = [timecode](int shift) {
        return static_cast<int>((timecode >> (shift + 4)) & 0x0f) * 10 +
               static_cast<int>((timecode >> shift) & 0x0f);
    };
    hour = unpack(24);
    minute = unpack(16);
    second = unpack(8);
    frame = unpack(0);
}

std::string timecodeToString(uint32_t timecode) {
    int values[4] = {0, 0, 0, 0};
    timecodeToTime(timecode, values[0], values[1], values[2], values[3]);
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            out += ':';
        }
        // Adds both digits even when the tens are zero, so 7 is written "07".
        out += static_cast<char>('0' + values[i] / 10);
        out += static_cast<char>('0' + values[i] % 10);
    }
    return out;
}

void stringToTimecode(const std::string& text, uint32_t& timecode) {
    const auto pieces = splitExact(text, ':', 4);
    // std::stoi throws for a piece that does not start with a number or does not fit in int. The
    // assignment comes last, so the caller's timecode is unchanged on failure.
    timecode = timeToTimecode(std::stoi(pieces[0]), std::stoi(pieces[1]), std::stoi(pieces[2]),
                              std::stoi(pieces[3]));
}

std::string keycodeToString(int id, int type, int prefix, int count, int offset) {
    // The order of the fields must match the one stringToKeycode() reads.
    return string::join({std::to_string(id), std::to_string(type), std::to_string(prefix),
                         std::to_string(count), std::to_string(offset)},
                        ':');
}

void stringToKeycode(const std::string& text, int& id, int& type, int& prefix, int& count,
                     int& offset) {
    const auto pieces = splitExact(text, ':', 5);
    // The outputs are set one after another, so when std::stoi throws on a later piece the earlier
    // ones already hold new values.
    id = std::stoi(pieces[0]);
    type = std::stoi(pieces[1]);
    prefix = std::stoi(pieces[2]);
    count = std::stoi(pieces[3]);
    offset = std::stoi(pieces[4]);
}

} // namespace time
} // namespace vl

namespace opentime {

namespace {

// Reads up to the next whitespace. At the end of the stream the word is empty, splits into no
// pieces and makes the readers below throw ParseError.
std::string readWord(std::istream& is) {
    std::string word;
    is >> word;
    return word;
}

// A piece read by a string stream; one that holds no number reads as 0.
double extractDouble(const std::string& piece) {
    double out = 0.0;
    std::istringstream ss(piece);
    ss >> out;
    return out;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const RationalTime& value) {
    // std::fixed stays set on the stream and also affects floating-point values written
    // afterwards.
    os << std::fixed << value.value() << "/" << value.rate();
    return os;
}

std::ostream& operator<<(std::ostream& os, const TimeRange& value) {
    // Writes a single rate, the duration's, and the reader gives it to both times. The text form
    // therefore suits ranges whose start and duration share one rate.
    os << std::fixed << value.start_time().value() << "/" << value.duration().value() << "/"
       << value.duration().rate();
    return os;
}

std::istream& operator>>(std::istream& is, RationalTime& value) {
    const auto pieces = vl::string::split(readWord(is), '/', vl::string::SplitOptions::DropEmpty);
    if (pieces.size() != 2) {
        throw vl::error::ParseError();
    }
    const double v = std::stof(pieces[0]);
    const double rate = std::stof(pieces[1]);
    // Assigned only after both conversions succeed, so a throwing std::stof leaves the value as it
    // was.
    value = RationalTime(v, rate);
    return is;
}

std::istream& operator>>(std::istream& is, TimeRange& value) {
    const auto pieces = vl::string::split(readWord(is), '/', vl::string::SplitOptions::DropEmpty);
    if (pieces.size() != 3) {
        throw vl::error::ParseError();
    }
    const double start = extractDouble(pieces[0]);
    const double duration = extractDouble(pieces[1]);
    const double rate = extractDouble(pieces[2]);
    value = TimeRange(RationalTime(start, rate), RationalTime(duration, rate));
    return is;
}

void to_json(nlohmann::json& json, const RationalTime& value) {
    json = nlohmann::json::array({value.value(), value.rate()});
}

void to_json(nlohmann::json& json, const TimeRange& value) {
    nlohmann::json start;
    nlohmann::json duration;
    to_json(start, value.start_time());
    to_json(duration, value.duration());
    // Gives [[value, rate], [value, rate]], which keeps a separate rate for the start and the
    // duration.
    json = nlohmann::json::array({start, duration});
}

void from_json(const nlohmann::json& json, RationalTime& value) {
    // at() throws for a missing element and get<double>() for one that is not a number.
    value = RationalTime(json.at(0).get<double>(), json.at(1).get<double>());
}

void from_json(const nlohmann::json& json, TimeRange& value) {
    // Both times are read into locals first, so an exception leaves the caller's range untouched.
    RationalTime start;
    RationalTime duration;
    from_json(json.at(0), start);
    from_json(json.at(1), duration);
    value = TimeRange(start, duration);
}

} // namespace opentime
