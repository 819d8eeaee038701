/*
 * Pins the exact output of the text helpers with tables of inputs and expected strings: random
 * strings, sizes and rates, splitting, number texts and colours. The cases lean towards the edges,
 * such as zero, negative, empty and out-of-range input.
 */
#include "app/core/stringutilities.h"

#include <gtest/gtest.h>

#include <cctype>

TEST(StringUtilities, RandomStringHasTheLengthAndOnlyLettersAndDigits) {
    // A negative length counts as zero and gives an empty string.
    for (const int length : {-3, 0, 1, 6, 64}) {
        const std::string text = StringUtilities::GetRandomString(length);
        EXPECT_EQ(static_cast<int>(text.size()), std::max(length, 0));
        for (const char c : text) {
            // The cast matters because isalnum is undefined for negative char values.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << text;
        }
    }
    EXPECT_NE(StringUtilities::GetRandomString(32), StringUtilities::GetRandomString(32));
}

TEST(StringUtilities, HumanReadableSizesAndRates) {
    // Sizes step by 1024 and never drop below KB: 100 / 1024 rounds to 0.10. TB is the largest
    // unit, so 2^50 bytes show as 1024.00 TB.
    const struct {
        long long bytes;
        const char* text;
    } sizes[] = {{0, "Zero KB"},       {100, "0.10 KB"},          {1536, "1.50 KB"},
                 {1048576, "1.00 MB"}, {5368709120LL, "5.00 GB"}, {1LL << 50, "1024.00 TB"}};
    for (const auto& s : sizes) {
        EXPECT_EQ(StringUtilities::HumanReadableFileSizeString(s.bytes), s.text) << s.bytes;
    }
    // Rates count bits and step by 1000: 125000 * 8 = 1000000 gives 1.00 mbits/s, while 124999 * 8
    // = 999992 stays at 999.99 kbits/s. A zero in any of the three inputs gives N/A.
    const struct {
        long long bytes;
        long numerator;
        long denominator;
        const char* text;
    } rates[] = {{125000, 1000, 1000, "1.00 mbits/s"},
                 {124999, 1000, 1000, "999.99 kbits/s"},
                 {125000000, 1, 1, "1.00 gbits/s"},
                 {125000, 0, 1000, "N/A"},
                 {0, 1, 1, "N/A"},
                 {1, 1, 0, "N/A"}};
    for (const auto& r : rates) {
        EXPECT_EQ(StringUtilities::HumanReadableDataRateString(r.bytes, r.numerator, r.denominator),
                  r.text)
            << r.bytes;
    }
}

TEST(StringUtilities, TokenizeDropsEmptyPieces) {
    using List = std::vector<std::string>;
    EXPECT_EQ(StringUtilities::Tokenize(",a,,b c,", ","), List({"a", "b c"}));
    // Each character of the second argument separates on its own; with none given, the text comes
    // back whole.
    EXPECT_EQ(StringUtilities::Tokenize("a b;c", " ;"), List({"a", "b", "c"}));
    EXPECT_EQ(StringUtilities::Tokenize("a,b", ""), List({"a,b"}));
    EXPECT_EQ(StringUtilities::Tokenize("", ","), List());
    EXPECT_EQ(StringUtilities::Tokenize(",,,", ","), List());
}

TEST(StringUtilities, NumberTextsOfTheSessionProtocol) {
    EXPECT_EQ(intToStr(0), "0");
    EXPECT_EQ(intToStr(-42), "-42");
    // Six significant digits are kept, so 123456.7 rounds to 123457 and larger values switch to
    // exponent form.
    const struct {
        float value;
        const char* text;
    } floats[] = {{0.1f, "0.1"},         {1.0f, "1"},
                  {123456.7f, "123457"}, {1234567.0f, "1.23457e+06"},
                  {0.00001f, "1e-05"},   {-0.5f, "-0.5"}};
    for (const auto& f : floats) {
        EXPECT_EQ(floatToStr(f.value), f.text);
    }
}

// Three-digit colours double each digit: "abc" is read as aabbcc, hence 170, 187, 204. The leading
// # is optional and case is ignored.
TEST(StringUtilities, ColourTexts) {
    const struct {
        const char* text;
        int r, g, b;
    } cases[] = {{"#FFF", 255, 255, 255},
                 {"00ff80", 0, 255, 128},
                 {"#1a2B3c", 26, 43, 60},
                 {"abc", 170, 187, 204}};
    for (const auto& c : cases) {
        int r = -1, g = -1, b = -1;
        hexToRGB(c.text, r, g, b);
        EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({c.r, c.g, c.b})) << c.text;
    }
    int r = 1, g = 2, b = 3;
    // Five digits fit neither form, so the outputs keep their earlier values.
    hexToRGB("#12345", r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({1, 2, 3})) << "other lengths";
    EXPECT_EQ(RGBToHex(255, 0, 16), "#ff0010");
    // Channels are clamped to 0..255: -5 becomes 00 and 300 becomes ff.
    EXPECT_EQ(RGBToHex(-5, 300, 7), "#00ff07");
    int rr = 0, gg = 0, bb = 0;
    hexToRGB(RGBToHex(18, 52, 86), rr, gg, bb);
    EXPECT_EQ(std::vector<int>({rr, gg, bb}), std::vector<int>({18, 52, 86}));
}
