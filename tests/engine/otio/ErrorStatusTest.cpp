/*
 * Pins down the message text of the time library's outcomes and what counts as an error. A status
 * built from an outcome alone carries that outcome's standard text as its details, so the table of
 * cases checks both ways to the text at once.
 */
#include "engine/otio/ErrorStatus.h"

#include <gtest/gtest.h>

using opentime::ErrorStatus;

TEST(ErrorStatus, OutcomeTextsAreTheStandardOnes) {
    const std::pair<ErrorStatus::Outcome, const char*> cases[] = {
        {ErrorStatus::OK, ""},
        {ErrorStatus::INVALID_TIMECODE_RATE, "invalid timecode rate"},
        {ErrorStatus::INVALID_TIMECODE_STRING, "string is not a valid timecode string"},
        {ErrorStatus::INVALID_TIME_STRING, "invalid time string"},
        {ErrorStatus::TIMECODE_RATE_MISMATCH, "timecode specifies a frame higher than its rate"},
        {ErrorStatus::NEGATIVE_VALUE, "value cannot be negative here"},
        {ErrorStatus::INVALID_RATE_FOR_DROP_FRAME_TIMECODE,
         "rate is not valid for drop frame timecode"},
    };
    for (const auto& [outcome, text] : cases) {
        EXPECT_EQ(ErrorStatus::outcome_to_string(outcome), text);
        EXPECT_EQ(ErrorStatus(outcome).details, text);
    }
}

TEST(ErrorStatus, IsErrorOnlyForAnOutcomeOtherThanOk) {
    ErrorStatus ok;
    ErrorStatus bad(ErrorStatus::NEGATIVE_VALUE, "Frame -1");
    EXPECT_FALSE(opentime::is_error(ok));
    EXPECT_FALSE(opentime::is_error(&ok));
    // A null status means there is nothing to report, so it does not count as an error.
    EXPECT_FALSE(opentime::is_error(static_cast<const ErrorStatus*>(nullptr)));
    EXPECT_TRUE(otime::is_error(bad));
    EXPECT_TRUE(otime::is_error(&bad));
    // Details given to the constructor take the place of the standard text.
    EXPECT_EQ(bad.details, "Frame -1");
}
