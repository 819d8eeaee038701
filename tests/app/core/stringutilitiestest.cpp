#include "app/core/stringutilities.h"

#include <gtest/gtest.h>

#include <cctype>

TEST(StringUtilities, RandomStringHasTheLengthAndOnlyLettersAndDigits) {
    for (const int length : {-3, 0, 1, 6, 64}) {
        const std::string text = StringUtilities::GetRandomString(length);
        EXPECT_EQ(static_cast<int>(text.size()), std::max(length, 0));
        for (const char c : text) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << text;
        }
    }
    EXPECT_NE(StringUtilities::GetRandomString(32), StringUtilities::GetRandomString(32));
}
