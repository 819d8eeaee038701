/*
 * Pins down how two classes replace numbered placeholders such as {0}. Format puts each value into
 * the current text at once, so placeholders inside a value can be filled by later ones, and it
 * reports failures through getError. KeyFormat keeps whatever a value contains as literal text. In
 * both, the order of the arg calls matters, since a value goes to the lowest number still open,
 * not to a fixed index.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vl::string::Format;
using vl::string::KeyFormat;

namespace {

// An empty error means that no arg call may fail.
struct Case {
    std::string templateText;
    std::vector<std::string> values;
    std::string text;
    std::string error;
};

// Passes the values one by one to the same object, as each call works on the text left by the
// previous one.
Format apply(const Case& c) {
    Format format(c.templateText);
    for (const auto& value : c.values) {
        format.arg(value);
    }
    return format;
}

} // namespace

// A value takes the lowest number present at that moment. For {0} {1} with {5}, z and w, the text
// becomes {5} {1}, then {5} z, then w z. A number that occurs twice refuses the value, even if a
// lower one is free, and the text stays unchanged.
TEST(Format, SubstitutesPlaceholdersByTable) {
    const std::vector<Case> cases = {
        {"{0}: {1}", {"/tmp/a.exr", "Cannot open"}, "/tmp/a.exr: Cannot open", ""},
        {"{1} {0}", {"a", "b"}, "b a", ""},
        {"{0} {5}", {"a", "b"}, "a b", ""},
        {"{007}", {"x"}, "x", ""},
        {"{0}{1}", {"a", "b"}, "ab", ""},
        {"{0}", {"x", "y"}, "x", "Argument not found"},
        {"{0} {0}", {"x"}, "{0} {0}", "Duplicate argument"},
        {"{0} {1} {1}", {"x"}, "{0} {1} {1}", "Duplicate argument"},
        {"", {"x"}, "", "Argument not found"},
        {"{0} {1}", {"{5}", "z"}, "{5} z", ""},
        {"{0} {1}", {"{5}", "z", "w"}, "w z", ""},
        {"{0} {1}", {"{1}", "z"}, "{1} {1}", "Duplicate argument"},
        {"{ 0}", {"x"}, "{ 0}", "Argument not found"},
        {"{-1}", {"x"}, "{-1}", "Argument not found"},
        {"{0 }", {"x"}, "{0 }", "Argument not found"},
        {"{}", {"x"}, "{}", "Argument not found"},
        {"{a}", {"x"}, "{a}", "Argument not found"},
        {"{{0}", {"x"}, "{{0}", "Argument not found"},
        {"{0}{{1}", {"a", "b"}, "a{{1}", "Argument not found"},
        {"void main()\n{\n{0}\n}\n{1}", {"a", "b"}, "void main()\n{\na\n}\nb", ""},
        {"{0} {1}", {"a"}, "a {1}", ""},
        // Digits too large for an int are plain text; the other placeholders still work.
        {"{99999999999} {0}", {"x"}, "{99999999999} x", ""},
        {"{0} {1}", {"{2147483648}", "y", "z"}, "{2147483648} y", "Argument not found"},
    };
    for (const auto& c : cases) {
        const Format format = apply(c);
        EXPECT_EQ(std::string(format), c.text) << c.templateText;
        EXPECT_EQ(format.getError(), c.error) << c.templateText;
        EXPECT_EQ(format.hasError(), !c.error.empty()) << c.templateText;
    }
}

TEST(Format, KeepsSubstitutionsMadeBeforeAnError) {
    Format format("{0} {1}");
    // c and d find no placeholder left, so they set the error but leave the text alone.
    format.arg("a").arg("b").arg("c").arg("d");
    EXPECT_EQ(std::string(format), "a b");
    EXPECT_EQ(format.getError(), "Argument not found");
}

TEST(Format, DuplicateReplacesAnEarlierError) {
    Format format("{0}");
    // This value itself brings in {1} twice, so x is refused as a duplicate.
    format.arg("{1}{1}");
    format.arg("x");
    EXPECT_EQ(format.getError(), "Duplicate argument");
    EXPECT_EQ(std::string(format), "{1}{1}");
}

TEST(Format, WritesNumbers) {
    EXPECT_EQ(std::string(Format("{0}").arg(7, 3, '0')), "007");
    EXPECT_EQ(std::string(Format("{0}").arg(-5, 4, '0')), "00-5");
    EXPECT_EQ(std::string(Format("{0}").arg(12345, 3, '0')), "12345");
    // Character types print as numbers; 65 must not come out as a letter.
    EXPECT_EQ(std::string(Format("{0}").arg(static_cast<signed char>(65))), "65");
    EXPECT_EQ(std::string(Format("{0}").arg(static_cast<signed char>(-1))), "-1");
    EXPECT_EQ(std::string(Format("{0}").arg(static_cast<unsigned char>(255))), "255");
    EXPECT_EQ(std::string(Format("{0}").arg(static_cast<short>(-300))), "-300");
    EXPECT_EQ(std::string(Format("{0}").arg(static_cast<unsigned short>(65535))), "65535");
    // A precision of 2 gives fixed decimals; without one, the stream default of six significant
    // digits applies, which writes 1e20 as 1e+20.
    EXPECT_EQ(std::string(Format("{0}").arg(3.14159, 2)), "3.14");
    EXPECT_EQ(std::string(Format("{0}").arg(3.14159)), "3.14159");
    EXPECT_EQ(std::string(Format("{0}").arg(1e20)), "1e+20");
    EXPECT_EQ(std::string(Format("{0}").arg(0.5f, 3)), "0.500");
    // A negative precision counts as none.
    EXPECT_EQ(std::string(Format("{0}").arg(2.0, -1)), "2");
    EXPECT_EQ(std::string(Format("{0}").arg(1.5, 1, 6, '*')), "***1.5");
}

TEST(Format, WritesOtherValuesWithTheirStreamOperator) {
    EXPECT_EQ(std::string(Format("{0}").arg(true)), "1");
    EXPECT_EQ(std::string(Format("{0}").arg(false)), "0");
    EXPECT_EQ(std::string(Format("{0}").arg(1234567890123L)), "1234567890123");
    EXPECT_EQ(std::string(Format("{0}").arg(static_cast<unsigned long>(42))), "42");
    const char* text = "abc";
    EXPECT_EQ(std::string(Format("[{0}]").arg(text)), "[abc]");
    // A null C string fills the placeholder with nothing and is no error.
    const char* null = nullptr;
    const Format format = Format("[{0}]").arg(null);
    EXPECT_EQ(std::string(format), "[]");
    EXPECT_FALSE(format.hasError());
}

// With Format, the first value would leave {1} in the text twice and 24 would be refused as a
// duplicate.
TEST(KeyFormat, KeepsPlaceholdersInsideValuesLiteral) {
    const std::string key =
        KeyFormat("{0}_{1}_{2}").arg("/shots/{1}/plate.{2}.exr").arg(24).arg("layer");
    EXPECT_EQ(key, "/shots/{1}/plate.{2}.exr_24_layer");
    const std::string dup = KeyFormat("{0}:{1}").arg("{0}{0}").arg("b");
    EXPECT_EQ(dup, "{0}{0}:b");
}

TEST(KeyFormat, TakesValuesInPlaceholderNumberOrder) {
    EXPECT_EQ(std::string(KeyFormat("{1} {0}").arg("a").arg("b")), "b a");
    // Repeats are allowed here: a fills both {0}, and b takes {5} as the next number up.
    EXPECT_EQ(std::string(KeyFormat("{0} {5} {0}").arg("a").arg("b")), "a b a");
    EXPECT_EQ(std::string(KeyFormat("{0} {1}").arg("a")), "a {1}");
    EXPECT_EQ(std::string(KeyFormat("{0}").arg("a").arg("b")), "a");
    EXPECT_EQ(std::string(KeyFormat("{{0} {0}").arg("a")), "{{0} a");
    EXPECT_EQ(std::string(KeyFormat("{0}/{1}").arg(7, 3, '0').arg(0.5, 2)), "007/0.50");
}
