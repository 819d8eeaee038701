/*
 * Checks that markers and their colours are read from JSON, written back, converted to and from
 * the older version that held a colour as a name, and refused when malformed. Whole timelines come
 * from a file in the test data directory, while single markers are spelled out in the tests. Both
 * go through a reading helper that returns null on failure, so a test asserts the result before
 * using it.
 */
#include "engine/otio/Marker.h"

#include "engine/otio/Gap.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace otio = opentimelineio;
using otio::ErrorStatus;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;

namespace {

std::string const currentMarkers = "otio-current/marker3_color1.otio";

// A file that cannot be opened yields an empty string, so the failure appears later, where the
// text is parsed.
std::string readText(std::string const& name) {
    std::ifstream in((mirelo::test::testDataDir() / name).string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The result is null both when parsing fails and when the root object is of another type than T.
template <typename T>
SerializableObject::Retainer<T> read(std::string const& text, ErrorStatus* status) {
    return SerializableObject::Retainer<T>(
        dynamic_cast<T*>(SerializableObject::from_json_string(text, status)));
}

} // namespace

TEST(Marker, ReadsCurrentMarkersWithTheirColourValues) {
    ErrorStatus status;
    auto timeline = read<otio::Timeline>(readText(currentMarkers), &status);
    ASSERT_TRUE(timeline) << status.full_description;
    ASSERT_EQ(timeline->tracks()->children().size(), 1u);
    // The track, gap and marker pointers below are plain pointers into the timeline, which must
    // stay retained while they are used.
    auto* track = dynamic_cast<otio::Track*>(timeline->tracks()->children()[0].value);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->markers().size(), 1u);
    otio::Marker const* marker = track->markers()[0];
    EXPECT_EQ(marker->name(), "check focus");
    EXPECT_EQ(marker->comment(), "soft at the end");
    EXPECT_EQ(marker->color(), otio::Color(1.0, 0.0, 0.0, 1.0, "Red"));
    // A duration of zero marks the single point at frame 12.
    EXPECT_EQ(marker->marked_range(), TimeRange(RationalTime(12, 24), RationalTime(0, 24)));
    EXPECT_TRUE(marker->dynamic_fields().empty());

    ASSERT_EQ(track->children().size(), 1u);
    auto* gap = dynamic_cast<otio::Gap*>(track->children()[0].value);
    ASSERT_NE(gap, nullptr);
    ASSERT_EQ(gap->markers().size(), 1u);
    // This colour has fractional components and no name, so it can only have come through as
    // numbers.
    EXPECT_EQ(gap->markers()[0]->color(), otio::Color(0.25, 0.5, 1.0, 0.75, ""));
}

TEST(Marker, WritesCurrentMarkersBackAsTheyWereRead) {
    std::string const text = readText(currentMarkers);
    ErrorStatus status;
    auto timeline = read<otio::Timeline>(text, &status);
    ASSERT_TRUE(timeline) << status.full_description;
    std::string const written = timeline->to_json_string(&status);
    ASSERT_FALSE(otio::is_error(status)) << status.full_description;
    // Field for field the same document, colours and versions included.
    EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(text)) << written;

    auto again = read<otio::Timeline>(written, &status);
    ASSERT_TRUE(again) << status.full_description;
    EXPECT_TRUE(again->is_equivalent_to(*timeline));
    // Both texts come from the same writer, so they can be compared as plain strings: a second
    // pass must change nothing.
    EXPECT_EQ(again->to_json_string(), written);
}

TEST(Marker, ColourNamesOfOlderMarkersBecomeColoursAndComeBackAsNames) {
    struct Case {
        char const* marker;
        otio::Color color;
        char const* name;
    };
    auto const range = R"("marked_range": {"OTIO_SCHEMA": "TimeRange.1",
        "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 1},
        "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 2}})";
    // A version 2 name becomes a colour that keeps the name as spelled, and goes back in capitals:
    // magenta returns as MAGENTA. TEAL has no colour value here and becomes white, but its name
    // survives. A marker without a colour counts as GREEN. The unnamed colour 0.9, 0.1, 0.2 is
    // close to red and is written as RED, which loses its exact components and its alpha.
    Case const cases[] = {
        {R"("OTIO_SCHEMA": "Marker.2", "color": "RED")", otio::Color(1, 0, 0, 1, "RED"), "RED"},
        {R"("OTIO_SCHEMA": "Marker.2", "color": "magenta")", otio::Color(1, 0, 1, 1, "magenta"),
         "MAGENTA"},
        {R"("OTIO_SCHEMA": "Marker.2", "color": "TEAL")", otio::Color(1, 1, 1, 1, "TEAL"), "TEAL"},
        {R"("OTIO_SCHEMA": "Marker.2")", otio::Color(0, 1, 0, 1, "GREEN"), "GREEN"},
        {R"("OTIO_SCHEMA": "Marker.3", "color": {"OTIO_SCHEMA": "Color.1", "r": 1, "g": 0,
            "b": 0, "a": 1, "name": "Red"})",
         otio::Color(1, 0, 0, 1, "Red"), "RED"},
        {R"("OTIO_SCHEMA": "Marker.3", "color": {"OTIO_SCHEMA": "Color.1", "r": 0.9, "g": 0.1,
            "b": 0.2, "a": 0.5, "name": ""})",
         otio::Color(0.9, 0.1, 0.2, 0.5, ""), "RED"},
    };
    // Passed to the writer, this map asks for markers at version 2.
    otio::schema_version_map const older{{"Marker", 2}};
    for (auto const& c : cases) {
        std::string const text = std::string("{") + c.marker + ", " + range + "}";
        ErrorStatus status;
        auto marker = read<otio::Marker>(text, &status);
        ASSERT_TRUE(marker) << text << ": " << status.full_description;
        EXPECT_EQ(marker->color(), c.color) << text;
        EXPECT_EQ(marker->marked_range(), TimeRange(RationalTime(1, 24), RationalTime(2, 24)));

        // Without the map the marker is written at version 3, with the colour as a nested object
        // that has its own schema.
        auto const current = nlohmann::json::parse(marker->to_json_string());
        EXPECT_EQ(current["OTIO_SCHEMA"], "Marker.3");
        EXPECT_EQ(current["color"]["OTIO_SCHEMA"], "Color.1");

        auto const written = nlohmann::json::parse(marker->to_json_string(&status, &older));
        ASSERT_FALSE(otio::is_error(status)) << status.full_description;
        EXPECT_EQ(written["OTIO_SCHEMA"], "Marker.2") << text;
        EXPECT_EQ(written["color"], c.name) << text;
    }
}

TEST(Marker, RefusesAColourOfTheWrongKind) {
    ErrorStatus status;
    // A bare name is accepted at version 2, but version 3 requires an object here.
    EXPECT_FALSE(read<otio::Marker>(R"({"OTIO_SCHEMA": "Marker.3", "color": "RED"})", &status));
    EXPECT_EQ(status.outcome, ErrorStatus::TYPE_MISMATCH);
    // An error inside the nested colour fails the whole marker.
    EXPECT_FALSE(read<otio::Marker>(
        R"({"OTIO_SCHEMA": "Marker.3", "color": {"OTIO_SCHEMA": "Color.1", "r": "red"}})",
        &status));
    EXPECT_EQ(status.outcome, ErrorStatus::TYPE_MISMATCH);
    // A version above the current one is refused instead of being read in part.
    EXPECT_FALSE(read<otio::Marker>(R"({"OTIO_SCHEMA": "Marker.4"})", &status));
    EXPECT_EQ(status.outcome, ErrorStatus::SCHEMA_VERSION_UNSUPPORTED);
}
