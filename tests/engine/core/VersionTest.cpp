/*
 * Pins the exact version string, so a new version must change it here.
 */
#include "engine/core/Version.h"

#include <gtest/gtest.h>

#include <string>

TEST(Version, IsMajorMinorPatch) {
    EXPECT_EQ(std::string(vl::getVersion()), "0.1.0");
}
