/*
 * Pins the embedded texts by language number: 1 and 2 pick translations, while 7, which has no
 * texts, falls back to English.
 */
#include "app/core/embeddedstrings.h"

#include <gtest/gtest.h>

TEST(EmbeddedStrings, OneTextPerLanguageAndEnglishForOthers) {
    EXPECT_EQ(3, EmbeddedStrings::getNumberOfLanguages());
    EXPECT_EQ("English", EmbeddedStrings::getString_Language(7));
    EXPECT_EQ(QString::fromUtf8("日本語"), EmbeddedStrings::getString_Language(2));
    EXPECT_EQ(QString::fromUtf8("需要重启"), EmbeddedStrings::getString_restartTitle(1));
    EXPECT_EQ("", EmbeddedStrings::getText(0, {}));
}
