/*
 * Pins down how the box, size, range and vector types measure, compare and convert, both as stream
 * text and as JSON. The text tests go through small helpers that use a fresh stringstream per
 * call, so no test depends on state left by another. Failures are told apart by kind: bad text has
 * to throw ParseError, while bad JSON has to throw a library exception with a given numeric id.
 * Several tests also fix what the target holds after a failed read, which differs between the
 * types.
 */
#include "engine/core/Math.h"

#include "engine/core/Error.h"
#include "engine/core/Format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace vl::math;

namespace {

// Uses the stream's default formatting, so floating-point values come out with at most six
// significant digits.
template <typename T>
std::string toText(const T& value) {
    std::stringstream ss;
    ss << value;
    return ss.str();
}

// Returns whatever the extraction leaves in value and does not look at the rest of the stream. A
// ParseError passes through to the calling test and fails it.
template <typename T>
T fromText(const std::string& text) {
    std::stringstream ss(text);
    T value;
    ss >> value;
    return value;
}

// The text is added to the failure message because one test calls this many times with different
// inputs.
template <typename T>
void expectParseError(const std::string& text) {
    std::stringstream ss(text);
    T value;
    EXPECT_THROW(ss >> value, vl::error::ParseError) << text;
}

// Catches the common base class, so one helper serves both type errors (302, 304) and out-of-range
// errors (401, 406). The id is what separates them; a read that succeeds is reported as a failure.
template <typename T>
void expectJSONError(const nlohmann::json& json, int id) {
    T value;
    try {
        json.get_to(value);
        ADD_FAILURE() << json.dump();
    } catch (const nlohmann::json::exception& e) {
        EXPECT_EQ(e.id, id) << json.dump() << ": " << e.what();
    }
}

} // namespace

TEST(Box2, MeasuresIntegerBoxesInclusively) {
    // The four-number constructor takes a position and a size. For integers max is the last pixel
    // inside, 0 + 1920 - 1 = 1919, and the width adds the one back: 1919 - 0 + 1.
    const Box2i box(0, 0, 1920, 1080);
    EXPECT_EQ(box.max, Vector2i(1919, 1079));
    EXPECT_EQ(box.getWidth(), 1920);
    EXPECT_EQ(box.getHeight(), 1080);
    EXPECT_EQ(box.getSize(), Size2i(1920, 1080));
    EXPECT_FLOAT_EQ(box.getAspect(), 1920.F / 1080.F);
    EXPECT_EQ(toText(box), "0,0-1919,1079");
    EXPECT_EQ(fromText<Box2i>("0,0-1919,1079"), box);

    // Float boxes have no last pixel, so max is position plus size (1 + 3 = 4, 2 + 4 = 6) and the
    // width is the plain difference.
    const Box2f boxf(1.F, 2.F, 3.F, 4.F);
    EXPECT_EQ(boxf.max, Vector2f(4.F, 6.F));
    EXPECT_FLOAT_EQ(boxf.getWidth(), 3.F);
    EXPECT_FLOAT_EQ(boxf.getHeight(), 4.F);
}

TEST(Box2, ContainsAndIntersects) {
    const Box2i box(Vector2i(0, 0), Vector2i(9, 9));
    EXPECT_TRUE(box.contains(Vector2i(8, 8)));
    EXPECT_TRUE(box.contains(Vector2i(0, 0)));
    // A point on the max edge is outside for contains, although intersects below counts that same
    // edge as shared.
    EXPECT_FALSE(box.contains(Vector2i(9, 5)));
    EXPECT_FALSE(box.contains(Vector2i(5, 9)));

    const Box2i touching(Vector2i(9, 0), Vector2i(20, 9));
    EXPECT_TRUE(box.intersects(touching));
    EXPECT_EQ(box.intersect(touching), Box2i(Vector2i(9, 0), Vector2i(9, 9)));
    EXPECT_EQ(box.intersect(touching).getWidth(), 1);

    // For boxes that don't meet, intersect still returns the larger min and the smaller max, here
    // x from 10 to 9. The result is inverted, so ask intersects before using it.
    const Box2i apart(Vector2i(10, 0), Vector2i(20, 9));
    EXPECT_FALSE(box.intersects(apart));
    EXPECT_EQ(box.intersect(apart), Box2i(Vector2i(10, 0), Vector2i(9, 9)));
}

TEST(Box2, GrowsAndScales) {
    // A negative amount pulls each side inward, so 2 per side takes the 100x50 box down to 96x46.
    const Box2i grown = Box2i(Vector2i(0, 0), Vector2i(99, 49)).grow(-2);
    EXPECT_EQ(grown, Box2i(Vector2i(2, 2), Vector2i(97, 47)));
    EXPECT_EQ(grown.getSize(), Size2i(96, 46));
    // Scaling works on the corners and cuts toward zero: 9 * 0.15 = 1.35 becomes 1, and below -3 *
    // 0.5 = -1.5 becomes -1, not -2.
    EXPECT_EQ(Box2i(0, 0, 10, 10) * 0.15F, Box2i(Vector2i(0, 0), Vector2i(1, 1)));
    EXPECT_EQ(Box2i(Vector2i(-3, -3), Vector2i(3, 3)) * 0.5F,
              Box2i(Vector2i(-1, -1), Vector2i(1, 1)));
    EXPECT_EQ(Box2f(Vector2f(1.F, 2.F), Vector2f(3.F, 4.F)) * 2.F,
              Box2f(Vector2f(2.F, 4.F), Vector2f(6.F, 8.F)));
}

TEST(Size2, ValidityAspectAndOrder) {
    EXPECT_FALSE(Size2i(0, 5).isValid());
    // A zero side gives an aspect of 0 in either position, so a zero height does not lead to a
    // division by zero.
    EXPECT_EQ(Size2i(0, 5).getAspect(), 0.F);
    EXPECT_EQ(Size2i(5, 0).getAspect(), 0.F);
    EXPECT_TRUE(Size2i(1920, 1080).isValid());
    EXPECT_FLOAT_EQ(Size2i(1920, 1080).getAspect(), 1.7777778F);
    EXPECT_TRUE(Size2i(1, 5) < Size2i(1, 9));
    EXPECT_FALSE(Size2i(1, 9) < Size2i(1, 5));
    EXPECT_TRUE(Size2i(0, 9) < Size2i(1, 5));
    EXPECT_EQ(std::string(vl::string::Format("{0}").arg(Size2i(1920, 1080))), "1920x1080");
}

TEST(Range, OrdersItsBounds) {
    const IntRange range(10, 1);
    EXPECT_EQ(range.getMin(), 1);
    EXPECT_EQ(range.getMax(), 10);
    // Ordering looks at the lower bound alone. Ranges 1-5 and 1-9 are each not less than the other
    // yet still unequal, so an ordered container using this operator would treat them as the same
    // key.
    EXPECT_FALSE(IntRange(1, 5) < IntRange(1, 9));
    EXPECT_FALSE(IntRange(1, 9) < IntRange(1, 5));
    EXPECT_TRUE(IntRange(0, 9) < IntRange(1, 5));
    EXPECT_NE(IntRange(1, 5), IntRange(1, 9));
}

TEST(MathText, ReadsByTable) {
    EXPECT_EQ(fromText<IntRange>("10-1"), IntRange(1, 10));
    EXPECT_EQ(fromText<Range<size_t>>("1-100"), Range<size_t>(1, 100));
    // Empty fields between separators are skipped, so stray commas don't count as components.
    EXPECT_EQ(fromText<Vector2i>(",1,,2,"), Vector2i(1, 2));
    // A component is read from its leading number: text with none gives 0, and trailing characters
    // such as "px" are dropped.
    EXPECT_EQ(fromText<Vector2i>("a,2"), Vector2i(0, 2));
    EXPECT_EQ(fromText<Vector2i>("12px,3"), Vector2i(12, 3));
    EXPECT_EQ(fromText<Vector3f>("0.5,1,2"), Vector3f(0.5F, 1.F, 2.F));
    EXPECT_EQ(fromText<Vector4f>("1,0,0,1"), Vector4f(1.F, 0.F, 0.F, 1.F));
    EXPECT_EQ(fromText<Size2i>("1920x1080"), Size2i(1920, 1080));
    EXPECT_EQ(fromText<Size2f>("1.5x2"), Size2f(1.5F, 2.F));

    // Extraction stops at whitespace, so the parser is handed just "1920" and finds one component
    // instead of two.
    expectParseError<Size2i>("1920 x 1080");
    // The number of components must match exactly; both too many and too few are errors.
    expectParseError<Vector2i>("1,2,3");
    expectParseError<Vector3f>("1,2");
    expectParseError<Vector4f>("1,2,3");
    expectParseError<Box2i>("1,2-3,4-5");
    expectParseError<IntRange>("5");
    expectParseError<IntRange>("");
    expectParseError<Box2i>("");
}

TEST(MathText, ReadsWordByWordFromAStream) {
    std::stringstream ss("  1-2 3x4 5,6");
    IntRange range;
    Size2i size;
    Vector2i vector;
    // Each read skips leading blanks and takes one word, which lets different types follow one
    // another in a stream.
    ss >> range >> size >> vector;
    EXPECT_EQ(range, IntRange(1, 2));
    EXPECT_EQ(size, Size2i(3, 4));
    EXPECT_EQ(vector, Vector2i(5, 6));
}

TEST(MathText, BoxKeepsItsFirstCornerWhenTheSecondFails) {
    // The second corner has a single component. The first is already stored when that is found, so
    // a caller that catches the error holds a half-read box.
    std::stringstream ss("1,2-3");
    Box2i box;
    EXPECT_THROW(ss >> box, vl::error::ParseError);
    EXPECT_EQ(box.min, Vector2i(1, 2));
    EXPECT_EQ(box.max, Vector2i(0, 0));
}

TEST(MathText, RoundTripsNegativeAndExponentValues) {
    for (const IntRange value : {IntRange(-5, 3), IntRange(-5, -1), IntRange(0, 7)}) {
        EXPECT_EQ(fromText<IntRange>(toText(value)), value) << toText(value);
    }
    // The dash is both separator and sign. The first one after a digit separates, and the next
    // belongs to the second number.
    EXPECT_EQ(toText(IntRange(-5, -1)), "-5--1");
    const FloatRange small(0.00001F, 1.F);
    // The dash inside "1e-05" is part of the exponent and must not be taken for the separator.
    EXPECT_EQ(toText(small), "1e-05-1");
    EXPECT_EQ(fromText<FloatRange>(toText(small)), small);
    EXPECT_EQ(fromText<Range<double>>("-1.5-2.5"), Range<double>(-1.5, 2.5));
    const Box2i box(Vector2i(-3, -3), Vector2i(3, -1));
    EXPECT_EQ(toText(box), "-3,-3-3,-1");
    EXPECT_EQ(fromText<Box2i>(toText(box)), box);
    expectParseError<IntRange>("-1-2-3");
}

TEST(MathText, WritesWithTheStreamFormatting) {
    // Six significant digits turn 1234567 into 1.23457e+06, so text does not keep large floats
    // exactly.
    EXPECT_EQ(toText(Vector2f(1234567.F, 0.5F)), "1.23457e+06,0.5");
    EXPECT_EQ(toText(Vector3f(0.5F, 1.F, 2.F)), "0.5,1,2");
    EXPECT_EQ(toText(Vector4f(1.F, 0.F, 0.F, 1.F)), "1,0,0,1");
    EXPECT_EQ(toText(Size2i(1920, 1080)), "1920x1080");
    EXPECT_EQ(toText(IntRange(1, 100)), "1-100");
    EXPECT_EQ(toText(Box2f(Vector2f(0.5F, 0.F), Vector2f(1.F, 2.F))), "0.5,0-1,2");
}

TEST(MathJSON, WritesArrays) {
    EXPECT_EQ(nlohmann::json(Vector2i(3, 4)).dump(), "[3,4]");
    // Floats are widened to double for JSON, which exposes the rounding of 0.1F, while 0.5 is
    // exact in binary.
    EXPECT_EQ(nlohmann::json(Vector2f(0.1F, 0.5F)).dump(), "[0.10000000149011612,0.5]");
    EXPECT_EQ(nlohmann::json(Vector3f(1.F, 2.F, 3.F)).dump(), "[1.0,2.0,3.0]");
    EXPECT_EQ(nlohmann::json(Vector4f(1.F, 2.F, 3.F, 4.F)).dump(), "[1.0,2.0,3.0,4.0]");
    EXPECT_EQ(nlohmann::json(Size2i(1920, 1080)).dump(), "[1920,1080]");
    EXPECT_EQ(nlohmann::json(IntRange(1, 5)).dump(), "[1,5]");
    // The JSON number kind follows the component type, so size_t values stay unsigned instead of
    // passing through a signed type.
    EXPECT_TRUE(nlohmann::json(Range<size_t>(1, 5))[0].is_number_unsigned());
    EXPECT_TRUE(nlohmann::json(IntRange(1, 5))[0].is_number_integer());
    EXPECT_TRUE(nlohmann::json(Range<double>(1, 5))[0].is_number_float());
    EXPECT_EQ(nlohmann::json(Box2i(0, 0, 10, 10)).dump(), "[[0,0],[9,9]]");
}

TEST(MathJSON, RoundTrips) {
    const Box2f box(Vector2f(0.25F, 1.F), Vector2f(2.F, 3.5F));
    EXPECT_EQ(nlohmann::json(box).get<Box2f>(), box);
    EXPECT_EQ(nlohmann::json(Vector4f(1.F, 2.F, 3.F, 4.F)).get<Vector4f>(),
              Vector4f(1.F, 2.F, 3.F, 4.F));
    EXPECT_EQ(nlohmann::json(Size2f(1.5F, 2.F)).get<Size2f>(), Size2f(1.5F, 2.F));
    EXPECT_EQ(nlohmann::json(FloatRange(-1.F, 2.F)).get<FloatRange>(), FloatRange(-1.F, 2.F));
}

TEST(MathJSON, ReadsByTable) {
    using nlohmann::json;
    // Booleans count as numbers here, with true giving 1. Fractions are cut toward zero, so -1.9
    // gives -1.
    EXPECT_EQ(json::parse("[true, 2]").get<Vector2i>(), Vector2i(1, 2));
    EXPECT_EQ(json::parse("[1.9, -1.9]").get<Vector2i>(), Vector2i(1, -1));
    // Extra elements are ignored in JSON, whereas the text form rejects them.
    EXPECT_EQ(json::parse("[1, 2, 3]").get<Vector2i>(), Vector2i(1, 2));
    EXPECT_EQ(json::parse("[5, 1]").get<IntRange>(), IntRange(1, 5));
    // Box corners are kept as given, even when min exceeds max; the range above sorts its bounds.
    EXPECT_EQ(json::parse("[[3, 4], [1, 2]]").get<Box2i>(), Box2i(Vector2i(3, 4), Vector2i(1, 2)));

    // The ids follow the failure: 401 for an array that is too short, 304 for a value that is no
    // array, and 302 for an element that is no number.
    expectJSONError<Vector2i>(json::parse("[1]"), 401);
    expectJSONError<Vector2i>(json::parse("{\"x\": 1}"), 304);
    expectJSONError<Vector2i>(json::parse("[\"1\", 2]"), 302);
    expectJSONError<Vector2i>(json::parse("[null, 2]"), 302);
    expectJSONError<Vector2i>(json::parse("[[1], 2]"), 302);
    expectJSONError<Size2i>(json::parse("[1]"), 401);
    expectJSONError<Vector3f>(json::parse("[1, 2]"), 401);
    expectJSONError<Vector4f>(json::parse("3"), 304);
    expectJSONError<Box2i>(json::parse("[[1, 2]]"), 401);
    expectJSONError<IntRange>(json::parse("[1, {}]"), 302);
}

TEST(MathJSON, RefusesIntegerComponentsOutsideTheirType) {
    using nlohmann::json;
    // The edges of int, a float's whole part included.
    EXPECT_EQ(json::parse("[[-2147483648, 0], [2147483647, 0]]").get<Box2i>(),
              Box2i(Vector2i(-2147483648, 0), Vector2i(2147483647, 0)));
    // The limit applies after the fraction is cut: 2147483647.9 becomes 2147483647, which still
    // fits.
    EXPECT_EQ(json::parse("[-2147483648.9, 2147483647.9]").get<Vector2i>(),
              Vector2i(-2147483648, 2147483647));
    EXPECT_EQ(json::parse("[0, 18446744073709551615]").get<Range<size_t>>(),
              Range<size_t>(0, 18446744073709551615U));
    // A box of outside data whose corner does not fit fails with a message naming the number.
    try {
        json::parse("[[0, 0], [7.8e19, 1]]").get<Box2i>();
        ADD_FAILURE() << "read";
    } catch (const json::out_of_range& e) {
        EXPECT_EQ(e.id, 406);
        EXPECT_NE(std::string(e.what()).find("number 7.8e+19 is outside"), std::string::npos)
            << e.what();
    }
    // These go just past each int edge in either corner, as integer and as float, then far past
    // it. The last one exceeds the signed 64-bit range too, so it is held as an unsigned number.
    for (const char* text :
         {"[[0, 0], [2147483648, 1]]", "[[0, 0], [1, -2147483649]]", "[[0, 0], [1, 2147483648.0]]",
          "[[-1e300, 0], [1, 1]]", "[[0, 0], [1, 18446744073709551615]]"}) {
        expectJSONError<Box2i>(json::parse(text), 406);
    }
    // A negative number for an unsigned component is refused instead of wrapping to a huge value.
    expectJSONError<Range<size_t>>(json::parse("[-1, 2]"), 406);
    expectJSONError<Range<size_t>>(json::parse("[-1.0, 2]"), 406);
    expectJSONError<Size2i>(json::parse("[1e10, 2]"), 406);
}

TEST(MathJSON, KeepsComponentsReadBeforeAnError) {
    Vector2i vector(7, 7);
    EXPECT_THROW(nlohmann::json::parse("[1, \"a\"]").get_to(vector), nlohmann::json::type_error);
    // The vector is filled one component at a time, so x is already 1 when y fails. The range
    // below changes only once both bounds have been read, and so keeps 7-8.
    EXPECT_EQ(vector, Vector2i(1, 7));
    IntRange range(7, 8);
    EXPECT_THROW(nlohmann::json::parse("[1, \"a\"]").get_to(range), nlohmann::json::type_error);
    EXPECT_EQ(range, IntRange(7, 8));
}

TEST(Vector, ComparesAndAddsComponentWise) {
    EXPECT_EQ(Vector2i(), Vector2i(0, 0));
    EXPECT_NE(Vector2i(1, 2), Vector2i(1, 3));
    EXPECT_EQ(Vector2i(1, 2) + Vector2i(3, 4), Vector2i(4, 6));
    EXPECT_EQ(Vector2i(1, 2) - Vector2i(3, 4), Vector2i(-2, -2));
    EXPECT_EQ(Vector3f(1.F, 2.F, 3.F) * 2.F, Vector3f(2.F, 4.F, 6.F));
}
