/*
 * Reads and writes object trees as JSON and checks that nothing is lost on the way, using sample
 * files and text built in the tests. Trees are compared by expect_same_tree, which walks two of
 * them in step and hands metadata to dictionary_equal and any_equal; those two call each other for
 * nested values. Several tests also write a tree that was read back and compare the two texts,
 * which catches what the walk does not look at. The remaining tests pin the outcome codes for bad
 * input and the reference counts that decide when an object is deleted.
 */
#include "engine/otio/SerializableObject.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/SerializableCollection.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Transition.h"
#include "engine/otio/UnknownSchema.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace otio = opentimelineio;
using otio::AnyDictionary;
using otio::AnyVector;
using otio::ErrorStatus;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;

namespace {

// A failed read and an object of another type both end up as an empty retainer, because
// dynamic_cast passes null through. Callers therefore check the retainer or the status before they
// use the object.
template <typename T = SerializableObject>
SerializableObject::Retainer<T> readObject(std::string const& text, ErrorStatus* status) {
    return SerializableObject::Retainer<T>(
        dynamic_cast<T*>(SerializableObject::from_json_string(text, status)));
}

// Declared ahead because dictionary_equal and any_equal call each other: a dictionary holds any
// values, and such a value may be a dictionary again.
bool any_equal(std::any const& a, std::any const& b);

// Equal sizes plus every key of a found in b prove that the key sets are the same. Without the
// size check, {x} against {x, y} would pass, since y is never looked up.
bool dictionary_equal(AnyDictionary const& a, AnyDictionary const& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto const& [key, value] : a) {
        auto const i = b.find(key);
        if (i == b.end() || !any_equal(value, i->second)) {
            return false;
        }
    }
    return true;
}

// Both sides must hold the same stored type, so an int64_t 1 and a double 1.0 differ even though
// the numbers agree. That is what lets the tests notice an integer that came back as a double.
bool any_equal(std::any const& a, std::any const& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    // The sides agree on has_value here, so this means both are empty, the form a JSON null takes.
    // Two nulls are equal.
    if (!a.has_value()) {
        return true;
    }
    // The casts of b below throw std::bad_any_cast on a wrong type. This check rules that out, so
    // each branch needs to probe only a.
    if (a.type() != b.type()) {
        return false;
    }
    if (auto const* x = std::any_cast<double>(&a)) {
        double const y = std::any_cast<double>(b);
        // NaN is unequal to itself, so two NaNs need the second test to count as a match. Note
        // that 0.0 and -0.0 pass as equal here; a test that cares about the sign has to look at
        // signbit.
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    if (auto const* x = std::any_cast<int64_t>(&a)) {
        return *x == std::any_cast<int64_t>(b);
    }
    if (auto const* x = std::any_cast<uint64_t>(&a)) {
        return *x == std::any_cast<uint64_t>(b);
    }
    if (auto const* x = std::any_cast<bool>(&a)) {
        return *x == std::any_cast<bool>(b);
    }
    if (auto const* x = std::any_cast<std::string>(&a)) {
        return *x == std::any_cast<std::string>(b);
    }
    if (auto const* x = std::any_cast<RationalTime>(&a)) {
        auto const y = std::any_cast<RationalTime>(b);
        // Value and rate are compared apart, so 24 at rate 24 and 48 at rate 48 count as different
        // although both are one second.
        return x->value() == y.value() && x->rate() == y.rate();
    }
    if (auto const* x = std::any_cast<TimeRange>(&a)) {
        // Ranges go through their own operator==, not through the strict value and rate check used
        // for a single time.
        return *x == std::any_cast<TimeRange>(b);
    }
    if (auto const* x = std::any_cast<AnyDictionary>(&a)) {
        return dictionary_equal(*x, std::any_cast<AnyDictionary const&>(b));
    }
    if (auto const* x = std::any_cast<AnyVector>(&a)) {
        auto const& y = std::any_cast<AnyVector const&>(b);
        // The size test has to come first: this form of std::equal reads as many elements from y
        // as x has, and would run past the end of a shorter y.
        return x->size() == y.size() && std::equal(x->begin(), x->end(), y.begin(), any_equal);
    }
    // Objects stored in metadata are compared by content, not by address. Both retainers must hold
    // an object, since y.value is dereferenced.
    if (auto const* x = std::any_cast<SerializableObject::Retainer<>>(&a)) {
        auto const& y = std::any_cast<SerializableObject::Retainer<> const&>(b);
        return x->value->is_equivalent_to(*y.value);
    }
    // A type without a branch fails the test loudly instead of passing as equal. TimeTransform,
    // V2d and Box2d have none, so tests that store them compare them one by one.
    ADD_FAILURE() << "No comparison for " << a.type().name();
    return false;
}

//! Compares two object trees by structure, names, ranges and metadata.
void expect_same_tree(SerializableObject const* a, SerializableObject const* b,
                      std::string const& where) {
    // An ASSERT leaves only this call. After a mismatch the walk stops below this node, while the
    // caller goes on with the next sibling.
    ASSERT_TRUE(a && b) << where;
    // The casts of b further down are not checked for null. They rely on this: equal schema names
    // are taken to mean equal classes, so a cast that works for a also works for b.
    ASSERT_EQ(a->schema_name(), b->schema_name()) << where;
    // The path grows with each level and names the failing node, for example
    // "simple_cut.otio/Timeline/Stack[0]/Track[1]/Clip" for a clip in the second position of the
    // first track's slot list.
    std::string const here = where + "/" + a->schema_name();
    // The blocks from here on are not exclusive. A clip is also an item, so it passes through the
    // item block and the clip block.
    if (auto const* x = dynamic_cast<otio::SerializableObjectWithMetadata const*>(a)) {
        auto const* y = dynamic_cast<otio::SerializableObjectWithMetadata const*>(b);
        EXPECT_EQ(x->name(), y->name()) << here;
        EXPECT_TRUE(dictionary_equal(x->metadata(), y->metadata())) << here;
    }
    if (auto const* x = dynamic_cast<otio::Item const*>(a)) {
        auto const* y = dynamic_cast<otio::Item const*>(b);
        EXPECT_EQ(x->source_range(), y->source_range()) << here;
        // The two statuses are not looked at. A range that cannot be computed is no failure here
        // as long as both trees give the same result.
        ErrorStatus sx;
        ErrorStatus sy;
        EXPECT_EQ(x->trimmed_range(&sx), y->trimmed_range(&sy)) << here;
    }
    if (auto const* x = dynamic_cast<otio::Transition const*>(a)) {
        auto const* y = dynamic_cast<otio::Transition const*>(b);
        EXPECT_EQ(x->in_offset(), y->in_offset()) << here;
        EXPECT_EQ(x->out_offset(), y->out_offset()) << here;
        EXPECT_EQ(x->transition_type(), y->transition_type()) << here;
    }
    if (auto const* x = dynamic_cast<otio::Clip const*>(a)) {
        auto const* y = dynamic_cast<otio::Clip const*>(b);
        EXPECT_EQ(x->active_media_reference_key(), y->active_media_reference_key()) << here;
        auto const rx = x->media_references();
        auto const ry = y->media_references();
        ASSERT_EQ(rx.size(), ry.size()) << here;
        // As in dictionary_equal, equal sizes and every key found in the other map mean the same
        // keys. The ASSERT on count also keeps ry.at from throwing.
        for (auto const& [key, reference] : rx) {
            ASSERT_TRUE(ry.count(key)) << here;
            expect_same_tree(reference, ry.at(key), here + "[" + key + "]");
            // Compared here because the recursive call has no block of its own for media
            // references and would cover just their schema, name and metadata.
            EXPECT_EQ(reference->available_range(), ry.at(key)->available_range()) << here;
        }
    }
    if (auto const* x = dynamic_cast<otio::Composition const*>(a)) {
        auto const* y = dynamic_cast<otio::Composition const*>(b);
        ASSERT_EQ(x->children().size(), y->children().size()) << here;
        for (size_t i = 0; i < x->children().size(); ++i) {
            // The link back to the parent is checked in the first tree only, so a caller that
            // wants it checked has to pass that tree first.
            EXPECT_EQ(x->children()[i]->parent(), x);
            expect_same_tree(x->children()[i], y->children()[i],
                             here + "[" + std::to_string(i) + "]");
        }
    }
    if (auto const* x = dynamic_cast<otio::Timeline const*>(a)) {
        auto const* y = dynamic_cast<otio::Timeline const*>(b);
        EXPECT_EQ(x->global_start_time(), y->global_start_time()) << here;
        expect_same_tree(x->tracks(), y->tracks(), here);
    }
}

} // namespace

// The parameter is the name of a sample file in the "otio" folder of the test data.
class SampleFiles : public ::testing::TestWithParam<std::string> {};

// Goes from file to object to text to object, then once more through a file on disk. Each later
// object is compared with the first one, so a loss cannot hide by being repeated at every step.
TEST_P(SampleFiles, ReadWriteReadGivesTheSameTimeline) {
    std::string const path = (mirelo::test::testDataDir() / "otio" / GetParam()).string();
    ErrorStatus status;
    SerializableObject::Retainer<> first(SerializableObject::from_json_file(path, &status));
    ASSERT_FALSE(otio::is_error(status)) << status.full_description;
    ASSERT_TRUE(first);
    ASSERT_NE(dynamic_cast<otio::Timeline*>(first.value), nullptr);

    std::string const text = first->to_json_string(&status);
    ASSERT_FALSE(otio::is_error(status)) << status.full_description;
    auto second = readObject(text, &status);
    ASSERT_FALSE(otio::is_error(status)) << status.full_description;
    expect_same_tree(first, second, GetParam());
    // The reference is the text of the first write and not the sample file, whose spacing and
    // field order may differ from what the writer puts out.
    EXPECT_EQ(second->to_json_string(), text);

    mirelo::test::TempDir dir;
    std::string const copy = (dir / "copy.otio").string();
    ASSERT_TRUE(second->to_json_file(copy, &status)) << status.full_description;
    SerializableObject::Retainer<> third(SerializableObject::from_json_file(copy, &status));
    ASSERT_TRUE(third) << status.full_description;
    expect_same_tree(first, third, GetParam() + " (file)");
}

// A new sample is added by listing its name here. It must hold a timeline, since the test asserts
// that type right after reading.
INSTANTIATE_TEST_SUITE_P(SerializableObject, SampleFiles,
                         ::testing::Values("big_int.otio", "clip_example.otio",
                                           "generator_reference_test.otio", "multiple_track.otio",
                                           "multitrack.otio", "nested_example.otio",
                                           "preflattened.otio", "simple_cut.otio",
                                           "transition.otio", "transition_test.otio"),
                         [](auto const& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "big_int.otio" becomes "big_int_otio". The results must
                             // stay unique: two files that differ only in punctuation would
                             // collide.
                             std::string name = info.param;
                             for (char& c : name) {
                                 // The cast matters for non-ASCII names: std::isalnum is undefined
                                 // for a negative char.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// Whole numbers that fit 64 bits must come back as int64_t and larger ones as double.
// std::any_cast throws on any other stored type, so each line checks the type together with the
// value.
TEST(SerializableObject, KeepsIntegersNumbersAndSpecialValuesOfMetadata) {
    ErrorStatus status;
    std::ifstream in((mirelo::test::testDataDir() / "otio" / "big_int.otio").string());
    // The empty braces are the end-of-stream iterator, so this takes in the whole file. If the
    // file cannot be opened the text is empty, and the read below fails with a status.
    std::string const text((std::istreambuf_iterator<char>(in)), {});
    auto timeline = readObject<otio::Timeline>(text, &status);
    ASSERT_TRUE(timeline) << status.full_description;
    auto const clips = timeline->find_clips();
    ASSERT_EQ(clips.size(), 1u);
    auto const& metadata = clips[0]->metadata();
    auto const& ints = std::any_cast<AnyDictionary const&>(metadata.at("int_test"));
    EXPECT_EQ(std::any_cast<int64_t>(ints.at("maxint32")), 2147483647);
    EXPECT_EQ(std::any_cast<int64_t>(ints.at("neg_smallest_int64")), -2147483648LL);
    EXPECT_EQ(std::any_cast<int64_t>(ints.at("verybig")), 3450100000LL);
    EXPECT_EQ(std::any_cast<int64_t>(ints.at("negverybig")), -3450100000LL);
    // About 1.7e38 is far above the 1.8e19 that 64 bits can hold, so the number has to turn into a
    // double.
    EXPECT_DOUBLE_EQ(std::any_cast<double>(ints.at("int128")), 1.7014118346046923e38);
    EXPECT_EQ(ints.at("int256").type(), typeid(double));
    auto const& floats = std::any_cast<AnyDictionary const&>(metadata.at("float"));
    EXPECT_DOUBLE_EQ(std::any_cast<double>(floats.at("double")), 1.1);
    EXPECT_EQ(std::any_cast<double>(floats.at("floatinf")), INFINITY);
    EXPECT_EQ(std::any_cast<double>(floats.at("floatneginf")), -INFINITY);
    EXPECT_TRUE(std::isnan(std::any_cast<double>(floats.at("floatnan"))));
    auto const& unicode = std::any_cast<AnyDictionary const&>(metadata.at("unicode"));
    EXPECT_EQ(std::any_cast<std::string>(unicode.at("utf8")), "Viel glück und hab spaß!");

    std::string const written = timeline->to_json_string();
    // The integer has to appear as plain digits; an exponent form such as 3.4501e9 would not be
    // found.
    EXPECT_NE(written.find("\"verybig\": 3450100000"), std::string::npos);
    // NaN and infinity have no form in standard JSON. The writer puts them out as these bare
    // words, which the reader accepted from the sample above.
    EXPECT_NE(written.find("NaN"), std::string::npos);
    EXPECT_NE(written.find("-Infinity"), std::string::npos);
}

TEST(SerializableObject, ReadsNumbersWithZeroSignificandsAndLongDigitsExactly) {
    // The full-precision number parse of the JSON library takes paths of its own for a zero
    // significand with an exponent and for more digits than a double holds.
    ErrorStatus status;
    // The numbers stay in a raw string so that the parser sees these exact digits. Zero times any
    // power of ten is zero, even with e-400, which is beyond a double's range. "e" is a subnormal,
    // "f" the largest finite double, "g" has 30 digits, and "h" has far more digits than are
    // needed to reach the double nearest 0.1.
    auto timeline = readObject<otio::Timeline>(
        R"({"OTIO_SCHEMA": "Timeline.1", "name": "n", "metadata": {"a": 0e80, "b": -0e80,
            "c": 0.000e-400, "d": 0e0, "e": 1e-320, "f": 1.7976931348623157e308,
            "g": 123456789012345678901234567890e-20, "h": 0.1000000000000000055511151231257827},
            "tracks": {"OTIO_SCHEMA": "Stack.1", "name": "tracks", "children": []}})",
        &status);
    ASSERT_TRUE(timeline) << status.full_description;
    auto const& metadata = timeline->metadata();
    // The cast to double also checks that 0e80 is stored as a double and not as an integer,
    // although its value is whole.
    auto number = [&metadata](char const* key) { return std::any_cast<double>(metadata.at(key)); };
    EXPECT_EQ(number("a"), 0.0);
    // 0.0 and -0.0 compare equal, so only the sign bit tells "a" from "b".
    EXPECT_FALSE(std::signbit(number("a")));
    EXPECT_EQ(number("b"), 0.0);
    EXPECT_TRUE(std::signbit(number("b")));
    EXPECT_EQ(number("c"), 0.0);
    EXPECT_EQ(number("d"), 0.0);
    EXPECT_EQ(number("e"), 1e-320);
    EXPECT_EQ(number("f"), 1.7976931348623157e308);
    // Moving the point of the 30 digits by 20 places leaves 1234567890.123..., and the compiler
    // rounds this literal to the nearest double. The parser must land on the same one, with no
    // tolerance.
    EXPECT_EQ(number("g"), 1234567890.1234567890123456789);
    EXPECT_EQ(number("h"), 0.1);
}

// Stores one value of each kind, writes the timeline, reads it back and compares by exact type and
// value.
TEST(SerializableObject, WritesEveryKindOfMetadataValueLosslessly) {
    SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("values"));
    AnyDictionary nested{{"list", AnyVector{int64_t(1), std::string("two"), 3.5, std::any()}}};
    // Literals are wrapped in std::string, int64_t and uint64_t because std::any keeps the exact
    // type it is given. A bare "text" would be stored as a char const*, not as a string.
    timeline->metadata() = AnyDictionary{
        {"string", std::string("text")},
        {"bool", true},
        {"int64", int64_t(-9007199254740993LL)},
        {"uint64", uint64_t(18446744073709551615ULL)},
        {"double", 0.1},
        {"doubles", AnyVector{3.3333333333333326e107, 0.1 + 0.2, 5e-324, 1.7976931348623157e308,
                              -0.0, 123456789.12345679, 2.2250738585072014e-308}},
        {"null", std::any()},
        {"nested", nested},
        {"time", RationalTime(86400, 24)},
        {"range", TimeRange(RationalTime(1, 30), RationalTime(100, 30))},
        {"transform", otio::TimeTransform(RationalTime(5, 24), 2.0, 48.0)},
        {"v2d", otio::V2d(1.5, -2)},
        {"box", otio::Box2d(otio::V2d(0, 0), otio::V2d(1920, 1080))},
        {"object", SerializableObject::Retainer<>(new otio::ExternalReference("a.mov"))},
    };
    ErrorStatus status;
    std::string const text = timeline->to_json_string(&status);
    ASSERT_FALSE(otio::is_error(status)) << status.full_description;
    auto copy = readObject<otio::Timeline>(text, &status);
    ASSERT_TRUE(copy) << status.full_description;
    auto const& m = copy->metadata();
    EXPECT_TRUE(dictionary_equal(std::any_cast<AnyDictionary const&>(m.at("nested")), nested));
    // This is -(2^53 + 1), which no double can hold. On a detour through double it would come back
    // as -9007199254740992.
    EXPECT_EQ(std::any_cast<int64_t>(m.at("int64")), -9007199254740993LL);
    // This is 2^64 - 1, about twice the largest int64_t, so it has to keep its unsigned type.
    EXPECT_EQ(std::any_cast<uint64_t>(m.at("uint64")), 18446744073709551615ULL);
    EXPECT_EQ(std::any_cast<double>(m.at("double")), 0.1);
    // Equality is exact, so the writer must give enough digits: 0.1 + 0.2 needs 17 of them, as
    // 0.30000000000000004. The list also holds the smallest subnormal, the smallest normal and the
    // largest finite double.
    EXPECT_TRUE(any_equal(m.at("doubles"), timeline->metadata().at("doubles")));
    // The key must survive with an empty value. Had the writer dropped it, at() would throw.
    EXPECT_FALSE(m.at("null").has_value());
    EXPECT_EQ(std::any_cast<TimeRange>(m.at("range")),
              TimeRange(RationalTime(1, 30), RationalTime(100, 30)));
    EXPECT_EQ(std::any_cast<otio::TimeTransform>(m.at("transform")),
              otio::TimeTransform(RationalTime(5, 24), 2.0, 48.0));
    EXPECT_EQ(std::any_cast<otio::V2d>(m.at("v2d")), otio::V2d(1.5, -2));
    EXPECT_EQ(std::any_cast<otio::Box2d>(m.at("box")).max, otio::V2d(1920, 1080));
    // The cast needs the stored type, which is the general Retainer<>. The actual class shows only
    // in the dynamic_cast that follows.
    auto const& object = std::any_cast<SerializableObject::Retainer<> const&>(m.at("object"));
    auto const* reference = dynamic_cast<otio::ExternalReference const*>(object.value);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->target_url(), "a.mov");
    // Also covers the keys not checked one by one above, such as "string", "bool" and "time".
    EXPECT_EQ(copy->to_json_string(), text);
}

TEST(SerializableObject, KeepsUnknownSchemasAndUnknownFields) {
    // Three things here are unknown to the library: the StudioNote in the metadata, the FancyThing
    // child, and the "parameters" field of an otherwise known Transition.
    std::string const text = R"({
        "OTIO_SCHEMA": "SerializableCollection.1",
        "name": "bin",
        "metadata": {"plugin": {"OTIO_SCHEMA": "StudioNote.3", "text": "fix", "n": 2}},
        "children": [
            {"OTIO_SCHEMA": "FancyThing.7", "payload": [1, 2, {"a": null}],
             "time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 3}},
            {"OTIO_SCHEMA": "Transition.1", "name": "t", "transition_type": "SMPTE_Dissolve",
             "parameters": {"softness": 0.5},
             "in_offset": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 1},
             "out_offset": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 2}}
        ]
    })";
    ErrorStatus status;
    auto collection = readObject<otio::SerializableCollection>(text, &status);
    ASSERT_TRUE(collection) << status.full_description;
    ASSERT_EQ(collection->children().size(), 2u);
    auto const* unknown = dynamic_cast<otio::UnknownSchema const*>(collection->children()[0].value);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->is_unknown_schema());
    // The label "FancyThing.7" is split at the dot into a name and a version number.
    EXPECT_EQ(unknown->original_schema_name(), "FancyThing");
    EXPECT_EQ(unknown->original_schema_version(), 7);
    auto const* transition = dynamic_cast<otio::Transition const*>(collection->children()[1].value);
    ASSERT_NE(transition, nullptr);
    // A field the class does not know lands in dynamic_fields, from where it is written out again.
    EXPECT_TRUE(transition->dynamic_fields().has_key("parameters"));

    std::string const written = collection->to_json_string(&status);
    ASSERT_FALSE(otio::is_error(status)) << status.full_description;
    // The original label has to be written, not that of the UnknownSchema class which held the
    // data in between.
    EXPECT_NE(written.find("\"OTIO_SCHEMA\": \"FancyThing.7\""), std::string::npos);
    EXPECT_NE(written.find("\"OTIO_SCHEMA\": \"StudioNote.3\""), std::string::npos);
    EXPECT_NE(written.find("\"softness\": 0.5"), std::string::npos);
    auto again = readObject(written, &status);
    ASSERT_TRUE(again) << status.full_description;
    // Compared with the first written text, since the input above is laid out by hand.
    EXPECT_EQ(again->to_json_string(), written);
}

TEST(SerializableObject, ReportsBadInputWithItsOutcome) {
    struct Case {
        char const* text;
        ErrorStatus::Outcome outcome;
    };
    // The outcome depends on how far the read gets. Text that is not one complete JSON value is a
    // parse error, a label that is not of the form name.number is malformed, and Timeline.9 is
    // well formed but of a version that is not supported. A value of the wrong kind is a type
    // mismatch; that includes a valid RationalTime at the top level, which is a value and not an
    // object, and a start_frame of 1e300, which no integer type holds.
    Case const cases[] = {
        {"{\"OTIO_SCHEMA\": \"Timeline.1\", ", ErrorStatus::JSON_PARSE_ERROR},
        {"{} trailing", ErrorStatus::JSON_PARSE_ERROR},
        {"", ErrorStatus::JSON_PARSE_ERROR},
        {"{\"OTIO_SCHEMA\": 5}", ErrorStatus::MALFORMED_SCHEMA},
        {"{\"OTIO_SCHEMA\": \"Timeline\"}", ErrorStatus::MALFORMED_SCHEMA},
        {"{\"OTIO_SCHEMA\": \"Timeline.x\"}", ErrorStatus::MALFORMED_SCHEMA},
        {"{\"OTIO_SCHEMA\": \"Timeline.9\"}", ErrorStatus::SCHEMA_VERSION_UNSUPPORTED},
        {"{\"OTIO_SCHEMA\": \"Timeline.1\", \"name\": 3}", ErrorStatus::TYPE_MISMATCH},
        {"{\"OTIO_SCHEMA\": \"Timeline.1\", \"tracks\": {\"OTIO_SCHEMA\": \"Gap.1\"}}",
         ErrorStatus::TYPE_MISMATCH},
        {"{\"OTIO_SCHEMA\": \"Track.1\", \"children\": [null]}", ErrorStatus::TYPE_MISMATCH},
        {"{\"OTIO_SCHEMA\": \"Track.1\", \"children\": [{\"OTIO_SCHEMA\": \"Marker.2\"}]}",
         ErrorStatus::TYPE_MISMATCH},
        {"{\"OTIO_SCHEMA\": \"RationalTime.1\", \"rate\": \"24\", \"value\": 1}",
         ErrorStatus::TYPE_MISMATCH},
        {"[1, 2]", ErrorStatus::TYPE_MISMATCH},
        {"{\"OTIO_SCHEMA\": \"RationalTime.1\", \"rate\": 24, \"value\": 1}",
         ErrorStatus::TYPE_MISMATCH},
        {"{\"OTIO_SCHEMA\": \"ImageSequenceReference.1\", \"start_frame\": 1e300}",
         ErrorStatus::TYPE_MISMATCH},
    };
    for (auto const& c : cases) {
        // A fresh status for each case, so that an outcome left by the previous one cannot pass
        // for this one.
        ErrorStatus status;
        SerializableObject* object = SerializableObject::from_json_string(c.text, &status);
        EXPECT_EQ(object, nullptr) << c.text;
        EXPECT_EQ(status.outcome, c.outcome) << c.text << ": " << status.full_description;
        EXPECT_FALSE(status.details.empty()) << c.text;
    }
    // A parser that recurses for each bracket without a limit could run out of stack on 100000
    // levels. The brackets are never closed either, so the read has to end in an ordinary parse
    // error.
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "[";
    }
    ErrorStatus status;
    EXPECT_EQ(SerializableObject::from_json_string(deep, &status), nullptr);
    EXPECT_EQ(status.outcome, ErrorStatus::JSON_PARSE_ERROR);
}

TEST(SerializableObject, ReportsFilesThatCannotBeOpened) {
    mirelo::test::TempDir dir;
    ErrorStatus status;
    std::string const missing = (dir / "missing.otio").string();
    EXPECT_EQ(SerializableObject::from_json_file(missing, &status), nullptr);
    EXPECT_EQ(status.outcome, ErrorStatus::FILE_OPEN_FAILED);
    EXPECT_NE(status.full_description.find(missing), std::string::npos);

    SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("t"));
    // The folders "no" and "such" do not exist, and opening a file for writing does not create
    // them.
    std::string const unwritable = (dir / "no" / "such" / "dir.otio").string();
    // The status still holds the failed open from above, so this call must replace its outcome.
    EXPECT_FALSE(timeline->to_json_file(unwritable, &status));
    EXPECT_EQ(status.outcome, ErrorStatus::FILE_WRITE_FAILED);
}

namespace {

// Sets a flag when it is destroyed, so a test can see the deletion without touching freed memory.
// The flag must outlive the object.
class Probe : public otio::Clip {
public:
    explicit Probe(bool* deleted)
        : _deleted(deleted) {}

protected:
    // Protected, so a Probe can be neither a local variable nor the target of a plain delete. It
    // ends through the last retainer or through possibly_delete.
    ~Probe() override { *_deleted = true; }

private:
    bool* _deleted;
};

} // namespace

// Follows the count through copy, move, cast and release. It goes from 0 to 2 with a and b, stays
// at 2 when c takes over from a, rises to 3 with d, and falls to 1 when b and d are emptied, which
// leaves c as the last holder.
TEST(SerializableObject, RetainersShareOwnershipAndTheLastOneDeletes) {
    bool deleted = false;
    auto* clip = new Probe(&deleted);
    EXPECT_EQ(clip->current_ref_count(), 0);
    {
        SerializableObject::Retainer<otio::Clip> a(clip);
        SerializableObject::Retainer<otio::Item> b = a;
        EXPECT_EQ(clip->current_ref_count(), 2);
        SerializableObject::Retainer<otio::Clip> c = std::move(a);
        EXPECT_EQ(a.value, nullptr);
        EXPECT_EQ(clip->current_ref_count(), 2);
        auto d = otio::dynamic_retainer_cast<otio::Composable>(b);
        EXPECT_EQ(clip->current_ref_count(), 3);
        // A cast to a class the object does not have gives an empty retainer. It must not leave a
        // reference behind, which the count of 1 below would reveal.
        EXPECT_EQ(otio::dynamic_retainer_cast<otio::Transition>(b).value, nullptr);
        b = SerializableObject::Retainer<otio::Item>();
        d = SerializableObject::Retainer<otio::Composable>();
        EXPECT_EQ(clip->current_ref_count(), 1);
        EXPECT_FALSE(deleted);
    }
    // The object is gone at this point, so clip must not be used any more; only the flag can be
    // read.
    EXPECT_TRUE(deleted);

    deleted = false;
    auto* kept = new Probe(&deleted);
    SerializableObject::Retainer<> holder(kept);
    // Deletes the object only when nobody holds it, and returns whether it did. Here holder still
    // counts as one.
    EXPECT_FALSE(kept->possibly_delete());
    // Gives up the reference without deleting, so the count is back at 0 and the caller has to
    // dispose of the object.
    EXPECT_EQ(holder.take_value(), kept);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(kept->current_ref_count(), 0);
    EXPECT_TRUE(kept->possibly_delete());
    EXPECT_TRUE(deleted);
}

// An object fresh from new has a count of 0. If the writer held it in a retainer for the time of
// the call, releasing that retainer would delete the object under the caller.
TEST(SerializableObject, WritingAnUnheldObjectDoesNotDeleteIt) {
    auto* clip = new otio::Clip("c");
    std::string const text = clip->to_json_string();
    EXPECT_NE(text.find("\"name\": \"c\""), std::string::npos);
    EXPECT_EQ(clip->current_ref_count(), 0);
    EXPECT_TRUE(clip->possibly_delete());
}

TEST(SerializableObject, ClonesDeeplyAndWritesCompactOrIndented) {
    SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("t"));
    auto* track = new otio::Track("v");
    timeline->tracks()->append_child(track);
    track->append_child(new otio::Clip("a", new otio::ExternalReference("a.mov"),
                                       TimeRange(RationalTime(0, 24), RationalTime(10, 24))));
    ErrorStatus status;
    SerializableObject::Retainer<otio::Timeline> copy(
        dynamic_cast<otio::Timeline*>(timeline->clone(&status)));
    ASSERT_TRUE(copy) << status.full_description;
    EXPECT_TRUE(copy->is_equivalent_to(*timeline));
    // Equal content in separate stacks: the clone may not share children with its source.
    EXPECT_NE(copy->tracks(), timeline->tracks());
    // The change is made at the deepest level, a clip inside a track inside the stack. A copy that
    // shared any level above it would rename the original as well.
    copy->find_clips()[0]->set_name("changed");
    EXPECT_EQ(timeline->find_clips()[0]->name(), "a");
    EXPECT_FALSE(copy->is_equivalent_to(*timeline));

    // An indent of -1 puts everything on one line; the default, checked below, breaks lines and
    // indents by four spaces.
    std::string const compact = timeline->to_json_string(nullptr, nullptr, -1);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    std::string const indented = timeline->to_json_string();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(indented.rfind("{\n    \"OTIO_SCHEMA\": \"Timeline.1\",\n", 0), 0u) << indented;
}

TEST(SerializableObject, RefusesToWriteAnObjectInsideItself) {
    SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("t"));
    // The timeline now holds a reference to itself, and a writer that follows it without keeping
    // track would never end.
    timeline->metadata()["self"] = SerializableObject::Retainer<>(timeline.value);
    ErrorStatus status;
    timeline->to_json_string(&status);
    EXPECT_EQ(status.outcome, ErrorStatus::OBJECT_CYCLE);
    // Breaks the cycle. Otherwise the timeline's own reference would keep its count above zero,
    // and it would never be deleted.
    timeline->metadata().clear();
}
