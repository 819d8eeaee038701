/*
 * Checks that the log text of reader and writer options hides the values of secret options while
 * their names and the ordinary options stay readable.
 */
#include "engine/io/Redact.h"

#include <gtest/gtest.h>

TEST(IORedact, SecretOptionsNeverReachTheLogText) {
    const vl::io::Options options = {{"FFmpeg/EncryptionCkey", "0123456789abcdefghijklmnopqrstuv"},
                                     {"FFmpeg/EncryptionIvec", "ivbytes!"},
                                     {"FFmpeg/ThreadCount", "4"}};
    const std::string text = vl::io::getLogText(options);
    EXPECT_EQ("FFmpeg/EncryptionCkey: (redacted), FFmpeg/EncryptionIvec: (redacted), "
              "FFmpeg/ThreadCount: 4",
              text);
    // The copy keeps its keys, and only secret values are swapped for the placeholder.
    const auto redacted = vl::io::redactOptions(options);
    EXPECT_EQ("4", redacted.at("FFmpeg/ThreadCount"));
    EXPECT_EQ(vl::io::redactedValue, redacted.at("FFmpeg/EncryptionIvec"));
    // Names are matched without regard to case, so another spelling cannot leak a value.
    EXPECT_TRUE(vl::io::isSecretOption("ffmpeg/encryptionckey"));
    EXPECT_FALSE(vl::io::isSecretOption("FFmpeg/WriteProfile"));
}
