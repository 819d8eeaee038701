/*
 * Checks the string helpers: case mapping, trimming, comparing, splitting, joining, eliding,
 * escaping, number parsing and the conversion between UTF-8 and wide strings. The number parsers
 * take a pointer, a size and an output reference, and they accept malformed text by giving some
 * value instead of an error. The wide conversions are strict and throw std::range_error. Most
 * expectations sit in tables whose rows record the edge cases callers can meet.
 */
#include "engine/core/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

using namespace vl::string;

TEST(String, MapsAsciiCaseOnly) {
    // The last two bytes are one UTF-8 letter outside ASCII. They must pass unchanged, because
    // mapping single bytes would damage the character.
    EXPECT_EQ(toUpper("abZ9\xc3\xa9"), "ABZ9\xc3\xa9");
    EXPECT_EQ(toLower("ABz9\xc3\x89"), "abz9\xc3\x89");
}

TEST(String, RemovesTrailingNewlines) {
    // Any mix of \r and \n is cut from the end. A temporary gets the result returned, while the
    // named string below is changed in place.
    EXPECT_EQ(removeTrailingNewlines(std::string("line\r\n\r")), "line");
    EXPECT_EQ(removeTrailingNewlines(std::string("\n\r\n")), "");
    EXPECT_EQ(removeTrailingNewlines(std::string("a\nb\n")), "a\nb");
    std::string text = "in place\n\n";
    removeTrailingNewlines(text);
    EXPECT_EQ(text, "in place");
}

TEST(String, ComparesAndSearchesWithCaseMode) {
    EXPECT_TRUE(compare("ABC", "abc", Compare::CaseInsensitive));
    EXPECT_FALSE(compare("ABC", "abc", Compare::CaseSensitive));
    EXPECT_TRUE(compare("abc", "abc", Compare::CaseSensitive));
    // The empty text is contained in every text.
    EXPECT_TRUE(contains("anything", "", Compare::CaseSensitive));
    EXPECT_TRUE(contains("Movie.MOV", "mov", Compare::CaseInsensitive));
    EXPECT_FALSE(contains("Movie.MOV", "mov", Compare::CaseSensitive));
    // A mode outside the two enumerators gives false, even for equal strings.
    EXPECT_FALSE(compare("a", "a", static_cast<Compare>(2)));
    EXPECT_FALSE(contains("a", "a", static_cast<Compare>(2)));
}

TEST(String, LabelsBooleans) {
    EXPECT_EQ(getLabel(true), "True");
    EXPECT_EQ(getLabel(false), "False");
}

TEST(String, SplitsByTable) {
    struct Case {
        std::string text;
        std::vector<char> delimiters;
        SplitOptions options;
        std::vector<std::string> pieces;
    };
    // KeepEmpty keeps an empty piece between two delimiters but drops one at either end: \",a,\"
    // gives one piece and \",,\" gives a single empty one. Without delimiters the whole text is
    // one piece.
    const std::vector<Case> cases = {
        {"a,,b", {','}, SplitOptions::DropEmpty, {"a", "b"}},
        {"a,,b", {','}, SplitOptions::KeepEmpty, {"a", "", "b"}},
        {"a,,,b", {','}, SplitOptions::KeepEmpty, {"a", "", "", "b"}},
        {",a,", {','}, SplitOptions::KeepEmpty, {"a"}},
        {",,", {','}, SplitOptions::KeepEmpty, {""}},
        {"", {','}, SplitOptions::KeepEmpty, {}},
        {"a;,b", {',', ';'}, SplitOptions::KeepEmpty, {"a", "", "b"}},
        {"a;,b", {',', ';'}, SplitOptions::DropEmpty, {"a", "b"}},
        {"a,b", {}, SplitOptions::DropEmpty, {"a,b"}},
        {"abc", {','}, SplitOptions::DropEmpty, {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, c.delimiters, c.options), c.pieces) << c.text;
        // Rows with one delimiter also run through the overload that takes a char, which has to
        // agree with the vector form.
        if (1 == c.delimiters.size()) {
            EXPECT_EQ(split(c.text, c.delimiters[0], c.options), c.pieces) << c.text;
        }
    }
}

TEST(String, Joins) {
    EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(join({"a", "b"}, '/'), "a/b");
    EXPECT_EQ(join({"a"}, ", "), "a");
    EXPECT_EQ(join({}, ", "), "");
}

TEST(String, ElidesWithTheMarkerOnTopOfTheLimit) {
    // The limit counts the kept characters without the marker, so 5 gives eight characters here. A
    // text exactly as long as the limit is not elided.
    EXPECT_EQ(elide("abcdefgh", 5), "abcde...");
    EXPECT_EQ(elide("abc", 5), "abc");
    EXPECT_EQ(elide("abcde", 5), "abcde");
}

TEST(String, EscapesBackslashes) {
    EXPECT_EQ(escape("\\"), "\\\\");
    // A pair becomes one backslash and a lone one stays, so three turn into two.
    EXPECT_EQ(unescape("\\\\\\"), "\\\\");
    EXPECT_EQ(unescape("a\\b"), "a\\b");
    // Escaping doubles each backslash, so unescaping finds complete pairs and the round trip
    // holds.
    for (const std::string text : {"", "\\", "a\\\\b\\", "\\\\\\x"}) {
        EXPECT_EQ(unescape(escape(text)), text);
    }
}

TEST(String, ParsesIntegersByTable) {
    struct Case {
        std::string text;
        size_t size;
        int value;
    };
    // The size bounds the reading, so \"123\" with size 2 gives 12, and a NUL ends it earlier.
    // Other characters are not checked: in \"1a\" the letter adds its code minus that of '0', 10 +
    // 49 = 59. The literals are split after \0 because a digit right behind it would join the
    // octal escape.
    const std::vector<Case> cases = {
        {"-12", 3, -12},
        {"+7", 2, 7},
        {"-", 1, 0},
        {"123", 2, 12},
        {std::string("12\0"
                     "3",
                     4),
         4, 12},
        {"0", 1, 0},
        {"1a", 2, 59},
        {"", 0, 0},
        {"-\0"
         "5",
         3, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the output is written even for empty text.
        int i = -1;
        fromString(c.text.data(), c.size, i);
        EXPECT_EQ(i, c.value) << c.text;
        long l = -1;
        fromString(c.text.data(), c.size, l);
        EXPECT_EQ(l, c.value) << c.text;
    }
    // This value needs more than 32 bits, so the long overload must not add up in an int. It
    // assumes a 64-bit long.
    long big = 0;
    fromString("9000000000", 10, big);
    EXPECT_EQ(big, 9000000000L);
    // A word in a large buffer ends at its NUL.
    char buffer[4096] = {};
    std::strcpy(buffer, "640");
    int width = 0;
    fromString(buffer, sizeof(buffer), width);
    EXPECT_EQ(width, 640);
    // Runs beyond the range wrap around instead of failing.
    int wrapped = 0;
    fromString("99999999999999999999", 20, wrapped);
    // 10^20 - 1 modulo 2^32 is 1661992959.
    EXPECT_EQ(wrapped, 1661992959);
}

TEST(String, ParsesSizes) {
    size_t value = 1;
    fromString("1234", 4, value);
    EXPECT_EQ(value, 1234U);
    fromString("1234", 0, value);
    EXPECT_EQ(value, 0U);
}

TEST(String, ParsesFloatsByTable) {
    struct Case {
        std::string text;
        float value;
    };
    // Missing parts count as zero: \"3e\" has the exponent 0 and a lone \"e\" or \"+\" is 0.
    const std::vector<Case> cases = {
        {".5", 0.5F}, {"5.", 5.F},       {"1e3", 1000.F}, {"-2.5E-1", -0.25F}, {"e", 0.F},
        {"+", 0.F},   {"12.25", 12.25F}, {"3e", 3.F},     {"1e-2", 0.01F},     {"", 0.F},
    };
    for (const auto& c : cases) {
        float f = -1.F;
        fromString(c.text.data(), c.text.size(), f);
        EXPECT_FLOAT_EQ(f, c.value) << c.text;
    }
    float negativeZero = 1.F;
    fromString("-", 1, negativeZero);
    EXPECT_EQ(negativeZero, 0.F);
    // Negative zero equals zero in a comparison, so the sign bit has to be checked apart.
    EXPECT_TRUE(std::signbit(negativeZero));
    // A huge exponent ends at infinity or zero without running for long.
    float huge = 0.F;
    fromString("1e2000000000", 12, huge);
    EXPECT_TRUE(std::isinf(huge));
    float tiny = 1.F;
    fromString("1e-2000000000", 13, tiny);
    EXPECT_EQ(tiny, 0.F);
    // Over 38 digits overflow the place factor; the sum is then not a number.
    const std::string overflow = std::string(45, '0') + "e2000000000";
    float nan = 0.F;
    fromString(overflow.data(), overflow.size(), nan);
    EXPECT_TRUE(std::isnan(nan));
}

TEST(String, ConvertsWideStrings) {
    const std::string utf8 = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xac";
    const std::wstring wide = toWide(utf8);
    // The four characters take one, two, three and four bytes in UTF-8. Four wide elements need a
    // 32-bit wchar_t, as a 16-bit one would split the last into a surrogate pair.
    ASSERT_EQ(wide.size(), 4U);
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(static_cast<uint32_t>(wide[1]), 0xE9U);
    EXPECT_EQ(static_cast<uint32_t>(wide[2]), 0x20ACU);
    EXPECT_EQ(static_cast<uint32_t>(wide[3]), 0x1F3ACU);
    EXPECT_EQ(fromWide(wide), utf8);
    // A byte order mark is kept as a character of its own.
    const std::string bom = "\xef\xbb\xbfx";
    EXPECT_EQ(toWide(bom).size(), 2U);
}

TEST(String, RejectsInvalidWideConversions) {
    // The rows hold an impossible byte, cut off sequences, an overlong form, a surrogate, a value
    // past 0x10FFFF and a stray continuation byte.
    for (const std::string bad :
         {"\xff", "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\x80"}) {
        try {
            toWide(bad);
            ADD_FAILURE() << "no error";
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "wstring_convert::from_bytes");
        }
    }
    try {
        // One past the last Unicode code point.
        fromWide(std::wstring(1, static_cast<wchar_t>(0x110000)));
        ADD_FAILURE() << "no error";
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "wstring_convert::to_bytes");
    }
}
