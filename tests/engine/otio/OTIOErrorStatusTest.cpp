/*
 * Checks how an error status builds its texts and how is_error treats a status, a pointer and
 * null.
 */
#include "engine/otio/OTIOErrorStatus.h"

#include <gtest/gtest.h>

using opentimelineio::ErrorStatus;

TEST(OTIOErrorStatus, FullDescriptionJoinsTheOutcomeAndTheDetails) {
    ErrorStatus const status(ErrorStatus::FILE_OPEN_FAILED, "/tmp/a.otio");
    EXPECT_EQ(status.details, "/tmp/a.otio");
    EXPECT_EQ(status.full_description, "failed to open file for reading: /tmp/a.otio");
    EXPECT_TRUE(opentimelineio::is_error(status));
    EXPECT_TRUE(opentimelineio::is_error(&status));

    // Without details the outcome's own text stands in for them, and the full description does not
    // repeat it.
    ErrorStatus const plain(ErrorStatus::CHILD_ALREADY_PARENTED);
    EXPECT_EQ(plain.details, "child already has a parent");
    EXPECT_EQ(plain.full_description, plain.details);

    ErrorStatus const ok;
    EXPECT_FALSE(opentimelineio::is_error(ok));
    // Null counts as no error; the cast selects the pointer overload.
    EXPECT_FALSE(opentimelineio::is_error(static_cast<ErrorStatus const*>(nullptr)));
    EXPECT_EQ(ErrorStatus::outcome_to_string(ErrorStatus::OK), "");
    EXPECT_EQ(ErrorStatus::outcome_to_string(ErrorStatus::JSON_PARSE_ERROR), "JSON parse error");
}
