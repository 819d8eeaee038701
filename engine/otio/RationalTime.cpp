/*
 * Converts times to and from frame counts, SMPTE time codes and "HH:MM:SS.ffff" time strings.
 * Conversions that take an ErrorStatus first clear it, then check the rate and the input, and on
 * failure set it and return an empty string or the time -1 at rate -1. Time codes count whole
 * frames, with drop frame labels added when writing and taken away when reading, so the two
 * directions must use the same drop rules. Values close to a whole number are snapped to it before
 * they are cut to a frame.
 */
#include "engine/otio/RationalTime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace opentime {

namespace {

// Rates are looked up here by exact comparison, so 23.976 is accepted but 23.9761 is not.
constexpr std::array<double, 18> validTimecodeRates = {1.0,
                                                       12.0,
                                                       23.97,
                                                       23.976,
                                                       23.98,
                                                       24000.0 / 1001.0,
                                                       24.0,
                                                       25.0,
                                                       29.97,
                                                       30000.0 / 1001.0,
                                                       30.0,
                                                       47.95,
                                                       48000.0 / 1001.0,
                                                       48.0,
                                                       50.0,
                                                       59.94,
                                                       60000.0 / 1001.0,
                                                       60.0};

// The rates a time code is counted at. The rounded forms above (23.976 for 24000/1001) are
// accepted as names of these but are no rates of their own.
constexpr std::array<double, 12> smpteTimecodeRates = {
    1.0,  12.0, 24000.0 / 1001.0, 24.0, 25.0, 30000.0 / 1001.0, 30.0, 48000.0 / 1001.0,
    48.0, 50.0, 60000.0 / 1001.0, 60.0};

// Each of these is also in the valid list. The 23.976 family is absent, so it is always counted
// without drops.
constexpr std::array<double, 4> dropFrameRates = {29.97, 30000.0 / 1001.0, 59.94, 60000.0 / 1001.0};

// The largest frame count written as a time code and the largest time read or written as a
// time string (2^32 s, some 1.19 million hours): whole frames stay exact in doubles below the
// first, and below the second a double holds seconds to half a microsecond, so a time string
// reads back to the same time within a microsecond.
constexpr int64_t maxTimecodeFrames = 1000000000000000;
constexpr double maxTimeStringSeconds = 4294967296.0;

// A value a rounding error away from a whole number counts as that number, so that a frame
// computed through a rescale (2.9999999999999996) lands on the frame it means.
double snapToWhole(double value) {
    // The tolerance grows with the value: 1e-9 up to 1, but 0.001 at a million. NaN and infinity
    // fail the comparison and come back unchanged.
    const double whole = std::round(value);
    if (std::fabs(value - whole) <= 1e-9 * std::max(1.0, std::fabs(value))) {
        return whole;
    }
    return value;
}

// Snaps first, then cuts towards zero: 2.9 gives 2 and -2.9 gives -2, while 2.9999999999999996
// gives 3. NaN gives 0.
int toInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    value = std::trunc(snapToWhole(value));
    // Clamped while still a double, because casting a value outside the range of int is undefined.
    // Infinity therefore ends at the nearest int limit.
    value = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                       static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(value);
}

void setError(ErrorStatus* error_status, ErrorStatus::Outcome outcome, std::string details) {
    if (error_status) {
        *error_status = ErrorStatus(outcome, std::move(details));
    }
}

// Resets a status the caller reuses, so that an error from an earlier call is not taken for one
// from this call.
void clearError(ErrorStatus* error_status) {
    if (error_status) {
        *error_status = ErrorStatus();
    }
}

// Six significant digits, so 24000/1001 and 23.976 both print as "23.976" in messages.
std::string rateText(double rate) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%g", rate);
    return buf;
}

// The frames per time-code second: 24 for 23.976, 30 for 29.97.
int64_t nominalFps(double rate) {
    return static_cast<int64_t>(std::ceil(rate));
}

// The frame labels skipped at the start of each minute but every tenth, when counting
// drop frame at the nominal rate.
int64_t dropFramesPerMinute(int64_t nominal) {
    // Only meant for drop frame rates, whose nominal rate is 30 or 60.
    return nominal == 60 ? 4 : 2;
}

// Signs, spaces and empty text are refused.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool toInt64(std::string_view text, int64_t& out) {
    // Twelve digits at most keeps later sums within 64 bits: 10^12 hours at 60 frames a second is
    // about 2.2 * 10^17 frames. The digit check also keeps out the minus sign that from_chars
    // would accept.
    if (!allDigits(text) || text.size() > 12) {
        return false;
    }
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Empty fields are kept, so "01::02" gives three fields and empty text gives one; the callers then
// reject them by count or as numbers. The views point into the text, which must outlive them.
std::vector<std::string_view> splitAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // Runs one past the last character so that the final field is also added.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

} // namespace

bool RationalTime::is_valid_timecode_rate(double rate) {
    return std::find(validTimecodeRates.begin(), validTimecodeRates.end(), rate) !=
           validTimecodeRates.end();
}

// Returns a counting rate, never a rounded name: 29.97 gives 30000/1001.
double RationalTime::nearest_valid_timecode_rate(double rate) {
    double nearest = smpteTimecodeRates.front();
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const double valid : smpteTimecodeRates) {
        const double distance = std::fabs(valid - rate);
        // The strict comparison keeps the earlier, lower rate on a tie, so 24.5 gives 24. NaN and
        // infinity never compare as nearer and give the first entry, 1.
        if (distance < nearestDistance) {
            nearest = valid;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool RationalTime::is_drop_frame_rate(double rate) {
    return std::find(dropFrameRates.begin(), dropFrameRates.end(), rate) != dropFrameRates.end();
}

RationalTime RationalTime::from_frames(double frame, double rate) {
    // The fraction is cut, not rounded: 12.7 becomes frame 12. The rate is stored unchecked.
    return RationalTime{std::trunc(snapToWhole(frame)), rate};
}

int RationalTime::to_frames() const {
    return toInt(_value);
}

int RationalTime::to_frames(double rate) const {
    return toInt(value_rescaled_to(rate));
}

// Writes the frame in progress at the given rate, so a fraction of a frame is dropped. Hours do
// not wrap at 24 and may take more than two digits.
std::string RationalTime::to_timecode(double rate, IsDropFrameRate drop_frame,
                                      ErrorStatus* error_status) const {
    clearError(error_status);
    if (!is_valid_timecode_rate(rate)) {
        setError(error_status, ErrorStatus::INVALID_TIMECODE_RATE,
                 "Rate " + rateText(rate) + " is not a valid timecode rate");
        return std::string();
    }
    if (is_invalid_time()) {
        setError(error_status, ErrorStatus::INVALID_TIMECODE_RATE,
                 "The time's own rate " + rateText(_rate) + " is not valid");
        return std::string();
    }
    // Snapping comes before the sign test, so a rounding error just below zero counts as frame 0
    // instead of being refused as negative.
    const double framesInRate = snapToWhole(value_rescaled_to(rate));
    if (framesInRate < 0) {
        setError(error_status, ErrorStatus::NEGATIVE_VALUE,
                 "Negative values are not supported for timecode");
        return std::string();
    }
    // Checked before the cast to a 64-bit integer, which would be undefined for a value too large
    // for it.
    if (framesInRate > static_cast<double>(maxTimecodeFrames)) {
        setError(error_status, ErrorStatus::INVALID_TIMECODE_STRING,
                 "The time is too large for a timecode");
        return std::string();
    }

    // The rate decides unless the caller forces a choice; forcing drop frame on a rate that has
    // none is an error.
    bool dropFrame = is_drop_frame_rate(rate);
    if (drop_frame == IsDropFrameRate::ForceYes) {
        if (!dropFrame) {
            setError(error_status, ErrorStatus::INVALID_RATE_FOR_DROP_FRAME_TIMECODE,
                     "Rate " + rateText(rate) + " cannot be counted drop frame");
            return std::string();
        }
    } else if (drop_frame == IsDropFrameRate::ForceNo) {
        dropFrame = false;
    }

    const int64_t nominal = nominalFps(rate);
    int64_t frames = static_cast<int64_t>(std::floor(framesInRate));
    if (dropFrame) {
        // Add back the labels skipped so far: two (four at 59.94) at the start of every minute
        // but every tenth.
        const int64_t drop = dropFramesPerMinute(nominal);
        const int64_t framesPerMinute = nominal * 60 - drop;
        // Nine of every ten minutes skip labels: at 29.97 that is 18000 - 18 = 17982 frames in ten
        // minutes.
        const int64_t framesPer10Minutes = nominal * 600 - drop * 9;
        const int64_t tens = frames / framesPer10Minutes;
        const int64_t rest = frames % framesPer10Minutes;
        frames += drop * 9 * tens;
        if (rest > drop) {
            // The first minute of each ten keeps all its labels, so it is longer by the drop
            // count, which is taken off before dividing. At 29.97 frame 1799 adds nothing and
            // reads 00:00:59;29, while frame 1800 gives 1798 / 1798 = 1, becomes label 1802 and
            // reads 00:01:00;02.
            frames += drop * ((rest - drop) / framesPerMinute);
        }
    }

    const int64_t ff = frames % nominal;
    const int64_t totalSeconds = frames / nominal;
    const int64_t ss = totalSeconds % 60;
    const int64_t mm = (totalSeconds / 60) % 60;
    const int64_t hh = totalSeconds / 3600;

    char buf[64];
    std::snprintf(buf, sizeof(buf), "%02" PRId64 ":%02" PRId64 ":%02" PRId64 "%c%02" PRId64, hh, mm,
                  ss, dropFrame ? ';' : ':', ff);
    return buf;
}

// Rounds to a whole frame at the target rate before formatting, where to_timecode would cut. At
// 24, a time of 23.7 frames gives 00:00:01:00 here and 00:00:00:23 there.
std::string RationalTime::to_nearest_timecode(double rate, IsDropFrameRate drop_frame,
                                              ErrorStatus* error_status) const {
    return RationalTime{std::round(value_rescaled_to(rate)), rate}.to_timecode(rate, drop_frame,
                                                                               error_status);
}

// Gives an empty string for an invalid or non-finite time, or one beyond the limit; there is no
// status to tell these apart.
std::string RationalTime::to_time_string() const {
    const double seconds = to_seconds();
    if (is_invalid_time() || !std::isfinite(seconds) || std::fabs(seconds) > maxTimeStringSeconds) {
        return std::string();
    }
    const bool negative = seconds < 0;
    // Cut to the microsecond, as the timeline library writes it (1978750/600 s is
    // "00:54:57.916666"). A time of many hours, which a double holds to less than a
    // microsecond, may then be written a microsecond early; it reads back within one.
    const double magnitude = std::fabs(seconds);
    const int64_t wholeSeconds = static_cast<int64_t>(std::floor(magnitude));
    // The cap guards against the product rounding up to 1000000, which would print seven digits.
    const int64_t fraction = std::min<int64_t>(
        999999, static_cast<int64_t>(std::floor((magnitude - std::floor(magnitude)) * 1e6)));
    const int64_t micro = wholeSeconds * 1000000 + fraction;

    char fractionText[24];
    std::snprintf(fractionText, sizeof(fractionText), "%06" PRId64, fraction);
    std::string fractionDigits(fractionText);
    // Trailing zeros go but one digit stays: 1.5 s ends in "01.5" and 2 s in "02.0".
    while (fractionDigits.size() > 1 && fractionDigits.back() == '0') {
        fractionDigits.pop_back();
    }

    char buf[96];
    // The sign is left out when the cut value is zero, so a tenth of a microsecond below zero is
    // written "00:00:00.0" and not with a minus.
    std::snprintf(buf, sizeof(buf), "%s%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%s",
                  negative && micro != 0 ? "-" : "", wholeSeconds / 3600, (wholeSeconds / 60) % 60,
                  wholeSeconds % 60, fractionDigits.c_str());
    return buf;
}

RationalTime RationalTime::from_timecode(std::string const& timecode, double rate,
                                         ErrorStatus* error_status) {
    const RationalTime invalid{-1, -1};
    clearError(error_status);
    if (!is_valid_timecode_rate(rate)) {
        setError(error_status, ErrorStatus::INVALID_TIMECODE_RATE,
                 "Rate " + rateText(rate) + " is not a valid timecode rate");
        return invalid;
    }

    // The text, not the rate, chooses the counting: a semicolon anywhere means drop frame, and a
    // code with colons only is read without drops even at 29.97.
    const bool dropFrame = timecode.find(';') != std::string::npos;
    if (dropFrame && !is_drop_frame_rate(rate)) {
        setError(error_status, ErrorStatus::INVALID_RATE_FOR_DROP_FRAME_TIMECODE,
                 "Timecode '" + timecode + "' is drop frame, which rate " + rateText(rate) +
                     " cannot be");
        return invalid;
    }

    const auto fields = splitAny(timecode, ":;");
    int64_t hh = 0;
    int64_t mm = 0;
    int64_t ss = 0;
    int64_t ff = 0;
    if (fields.size() != 4 || !toInt64(fields[0], hh) || !toInt64(fields[1], mm) ||
        !toInt64(fields[2], ss) || !toInt64(fields[3], ff) || mm >= 60 || ss >= 60) {
        setError(error_status, ErrorStatus::INVALID_TIMECODE_STRING,
                 "Timecode '" + timecode + "' is not a valid timecode");
        return invalid;
    }

    const int64_t nominal = nominalFps(rate);
    // Checked against the nominal rate, so at 23.976 the last frame number is 23.
    if (ff >= nominal) {
        setError(error_status, ErrorStatus::TIMECODE_RATE_MISMATCH,
                 "Timecode '" + timecode + "' has frames beyond " + std::to_string(nominal - 1));
        return invalid;
    }

    const int64_t totalMinutes = hh * 60 + mm;
    int64_t dropped = 0;
    if (dropFrame) {
        const int64_t drop = dropFramesPerMinute(nominal);
        // At 29.97 the labels 00:01:00;00 and 00:01:00;01 do not exist, but 00:10:00;00 does.
        // Accepting a skipped label would give it the number of a frame that already has another
        // label.
        if (mm % 10 != 0 && ss == 0 && ff < drop) {
            setError(error_status, ErrorStatus::INVALID_TIMECODE_STRING,
                     "Timecode '" + timecode + "' names a frame that drop frame counting skips");
            return invalid;
        }
        // Counts the minutes passed less every tenth. 00:01:00;02 gives 1802 - 2 = frame 1800, and
        // 00:10:00;00 gives 18000 - 18 = 17982, the inverse of to_timecode.
        dropped = drop * (totalMinutes - totalMinutes / 10);
    }
    const int64_t value = (totalMinutes * 60 + ss) * nominal + ff - dropped;
    if (value > maxTimecodeFrames) {
        setError(error_status, ErrorStatus::INVALID_TIMECODE_STRING,
                 "Timecode '" + timecode + "' is too large");
        return invalid;
    }
    return RationalTime{static_cast<double>(value), rate};
}

RationalTime RationalTime::from_time_string(std::string const& time_string, double rate,
                                            ErrorStatus* error_status) {
    const RationalTime invalid{-1, -1};
    clearError(error_status);
    // Any positive rate will do here, not just the time code rates. NaN needs its own test because
    // it compares false with zero.
    if (std::isnan(rate) || rate <= 0) {
        setError(error_status, ErrorStatus::INVALID_TIME_STRING,
                 "Rate " + rateText(rate) + " is not valid for time string '" + time_string + "'");
        return invalid;
    }

    std::string_view text(time_string);
    // The sign is taken off once and applied to the total at the end, so "-00:01:30.5" means -90.5
    // seconds. A second minus fails the digit check.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const auto fields = splitAny(text, ":");
    int64_t hh = 0;
    int64_t mm = 0;
    double ss = 0.0;
    bool ok = fields.size() == 3 && toInt64(fields[0], hh) && toInt64(fields[1], mm) && mm < 60;
    if (ok) {
        // Whole seconds, optionally followed by a fraction: "SS", "SS.", "SS.ffff".
        const std::string_view seconds = fields[2];
        const size_t dot = seconds.find('.');
        const std::string_view whole = seconds.substr(0, dot);
        const std::string_view fraction =
            dot == std::string_view::npos ? std::string_view() : seconds.substr(dot + 1);
        // Checked before from_chars, which would also accept forms such as "1e1" or "inf".
        ok = allDigits(whole) && (fraction.empty() || allDigits(fraction));
        if (ok) {
            const auto r = std::from_chars(seconds.data(), seconds.data() + seconds.size(), ss);
            ok = r.ec == std::errc() && r.ptr == seconds.data() + seconds.size() && ss < 60.0;
        }
    }
    if (!ok) {
        setError(error_status, ErrorStatus::INVALID_TIME_STRING,
                 "Time string '" + time_string + "' is not a valid time string");
        return invalid;
    }
    const double total = static_cast<double>(hh * 3600 + mm * 60) + ss;
    // The same limit as in to_time_string, so the largest time written there can still be read.
    if (total > maxTimeStringSeconds) {
        setError(error_status, ErrorStatus::INVALID_TIME_STRING,
                 "Time string '" + time_string + "' is too large");
        return invalid;
    }
    return from_seconds(negative ? -total : total, rate);
}

} // namespace opentime
