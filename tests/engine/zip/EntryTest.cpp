/*
 * Checks the conversion between system time and the packed 32-bit DOS time of zip entries, in both
 * directions and at its limits.
 */
#include "engine/zip/Entry.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour, int minute,
                                                int second) {
    std::tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime decide whether daylight saving applies, so the given hour is kept as local time.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

} // namespace

TEST(ZipEntry, DosTimeKeepsLocalTimeToTwoSeconds) {
    struct Case {
        std::chrono::system_clock::time_point time;
        std::chrono::system_clock::time_point expected;
    };
    // Seconds are stored halved, so 33 comes back as 32; 1970 is raised to the first DOS date,
    // 1980-01-01.
    const Case cases[] = {
        {localTime(1980, 1, 1, 0, 0, 0), localTime(1980, 1, 1, 0, 0, 0)},
        {localTime(2026, 12, 16, 21, 5, 33), localTime(2026, 12, 16, 21, 5, 32)},
        {localTime(2000, 2, 29, 23, 59, 59), localTime(2000, 2, 29, 23, 59, 58)},
        {localTime(1970, 1, 1, 12, 0, 0), localTime(1980, 1, 1, 0, 0, 0)},
        {localTime(2107, 12, 31, 23, 59, 58), localTime(2107, 12, 31, 23, 59, 58)},
    };
    for (const auto& c : cases) {
        const auto back = vl::zip::fromDosTime(vl::zip::toDosTime(c.time));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.expected);
    }
    // The year counts from 1980, so 2026 gives 46, and 33 seconds become 16.
    EXPECT_EQ(vl::zip::toDosTime(localTime(2026, 12, 16, 21, 5, 33)),
              (46u << 9 | 12u << 5 | 16u) << 16 | (21u << 11 | 5u << 5 | 16u));
}

TEST(ZipEntry, ImpossibleDosDatesGiveNoTime) {
    // Zero means month 0 and day 0; the others have month 13 and hour 24.
    EXPECT_FALSE(vl::zip::fromDosTime(0));
    EXPECT_FALSE(vl::zip::fromDosTime((46u << 9 | 13u << 5 | 1u) << 16));
    EXPECT_FALSE(vl::zip::fromDosTime((46u << 9 | 1u << 5 | 1u) << 16 | 24u << 11));
}
