/*
 * Builds the error texts and exceptions of the zip module and converts between system time and the
 * packed 32-bit time of zip entries. The conversions go through local time and keep two-second
 * steps, so a round trip can lose one second.
 */
#include "engine/zip/Entry.h"

#include "engine/core/Format.h"

#include <ctime>

namespace vl::zip {

InvalidEntryError::InvalidEntryError(const std::string& archive, const std::string& entry,
                                     const std::string& reason)
    : std::runtime_error(getErrorText(archive, "Invalid zip entry", entry, reason))
    , _entry(entry)
    , _reason(reason) {}

std::runtime_error archiveError(const std::string& archive, const std::string& text) {
    return std::runtime_error(getErrorText(archive, text));
}

std::runtime_error archiveError(const std::string& archive, const std::string& text,
                                const std::string& subject, const std::string& reason) {
    return std::runtime_error(getErrorText(archive, text, subject, reason));
}

std::string getErrorText(const std::string& archive, const std::string& text) {
    return string::KeyFormat("{0}: {1}").arg(archive).arg(text);
}

std::string getErrorText(const std::string& archive, const std::string& text,
                         const std::string& subject, const std::string& reason) {
    // An empty reason drops the last part together with its separator, so the text does not end in
    // a colon.
    if (reason.empty()) {
        return string::KeyFormat("{0}: {1}: {2}").arg(archive).arg(text).arg(subject);
    }
    return string::KeyFormat("{0}: {1}: {2}: {3}").arg(archive).arg(text).arg(subject).arg(reason);
}

uint32_t toDosTime(std::chrono::system_clock::time_point value) {
    const std::time_t t = std::chrono::system_clock::to_time_t(value);
    std::tm tm = {};
    localtime_r(&t, &tm);
    const int year = tm.tm_year + 1900;
    if (year < 1980) {
        // Month 1 and day 1, with all year and time bits zero, because the year is counted from
        // 1980.
        return (1u << 5 | 1u) << 16;
    }
    if (year > 2107) {
        return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    }
    // The date takes 7 bits for the year, 4 for the month and 5 for the day; tm_mon starts at 0,
    // the stored month at 1.
    const uint32_t date =
        static_cast<uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    // Five bits cannot hold 60 seconds, so they are halved: 14:30:11 packs to 14 << 11 | 30 << 5 |
    // 5 = 29637 and comes back as 14:30:10.
    const uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    return date << 16 | time;
}

std::optional<std::chrono::system_clock::time_point> fromDosTime(uint32_t value) {
    const uint32_t date = value >> 16;
    const uint32_t time = value & 0xFFFF;
    std::tm tm = {};
    // tm_year counts from 1900 and the stored year from 1980, hence the 80.
    tm.tm_year = static_cast<int>(date >> 9) + 80;
    tm.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    tm.tm_mday = static_cast<int>(date & 31);
    tm.tm_hour = static_cast<int>(time >> 11);
    tm.tm_min = static_cast<int>((time >> 5) & 63);
    tm.tm_sec = static_cast<int>(time & 31) * 2;
    // A negative value leaves it to mktime() to find out whether daylight saving time applies.
    tm.tm_isdst = -1;
    // The bit fields can hold more than the calendar allows: months 0 and 13 to 15, hours 24 to
    // 31, or seconds of 60 and 62. A value of 0 is refused too, as its month is 0.
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59) {
        return std::nullopt;
    }
    const std::time_t t = std::mktime(&tm);
    if (-1 == t) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(t);
}

} // namespace vl::zip
