/*
 * Checks how the type registry turns schema names and versions into objects and back, mostly by
 * passing JSON text through from_json_string and to_json_string. The cases cover a type added by
 * the program, upgrades of older schemas, aliases, writing for older readers and the refusals with
 * their outcomes. The registry is shared through TypeRegistry::instance(), so a type registered by
 * one test stays registered for those that run later in the same process.
 */
#include "engine/otio/TypeRegistry.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Marker.h"
#include "engine/otio/Timeline.h"

#include <gtest/gtest.h>

namespace otio = opentimelineio;
using otio::ErrorStatus;
using otio::SerializableObject;
using otio::TypeRegistry;

namespace {

//! A media reference of the program's own, which adds no fields of its own to the file.
class MemoryReference : public otio::MediaReference {
public:
    // The templated register_type takes the name and version from this nested struct, so it must
    // keep these member names.
    struct Schema {
        static auto constexpr name = "TestMemoryReference";
        static int constexpr version = 1;
    };

    // The default argument lets the factory given to the registry create an object before any
    // fields are read.
    MemoryReference(std::string const& url = std::string())
        : url(url) {}

    // Nothing here reads or writes this member, so it is lost on a round trip while the metadata
    // of the base class survives.
    std::string url;

protected:
    ~MemoryReference() override = default;
};

// Yields an empty Retainer both when reading fails and when the text holds another type, so
// callers must test it before use.
template <typename T = SerializableObject>
SerializableObject::Retainer<T> readRegistered(std::string const& text,
                                               ErrorStatus* status = nullptr) {
    return SerializableObject::Retainer<T>(
        dynamic_cast<T*>(SerializableObject::from_json_string(text, status)));
}

} // namespace

TEST(TypeRegistry, RegistersAProgramTypeOnceAndReadsItBack) {
    auto& registry = TypeRegistry::instance();
    // This succeeds only as the first registration of the type in the process. The templated call
    // after it is refused because the name is then taken, just as it is for the built-in clip.
    EXPECT_TRUE(registry.register_type(
        typeid(MemoryReference), MemoryReference::Schema::name, MemoryReference::Schema::name,
        []() -> SerializableObject* { return new MemoryReference; }, 1));
    EXPECT_FALSE(registry.register_type<MemoryReference>());
    EXPECT_FALSE(registry.register_type<otio::Clip>());
    EXPECT_EQ(registry.type_version_map().at("TestMemoryReference"), 1);

    SerializableObject::Retainer<otio::Clip> clip(new otio::Clip("c", new MemoryReference("mem")));
    clip->media_reference()->metadata()["index"] = int64_t(3);
    std::string const text = clip->to_json_string();
    EXPECT_NE(text.find("\"OTIO_SCHEMA\": \"TestMemoryReference.1\""), std::string::npos);
    // The search is case sensitive: the schema name contains "Mem" with a capital, so only the url
    // could match.
    EXPECT_EQ(text.find("mem"), std::string::npos);

    ErrorStatus status;
    auto copy = readRegistered<otio::Clip>(text, &status);
    ASSERT_TRUE(copy) << status.full_description;
    auto const* reference = dynamic_cast<MemoryReference const*>(copy->media_reference());
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->url.empty());
    EXPECT_EQ(std::any_cast<int64_t>(reference->metadata().at("index")), 3);
}

// The old clip has a single reference and the old marker a "range" and a color name. Reading must
// turn these into a keyed map of references, a marked range and a color value.
TEST(TypeRegistry, UpgradesOldClipsAndMarkers) {
    std::string const text = R"({
        "OTIO_SCHEMA": "Clip.1", "name": "old",
        "media_reference": {"OTIO_SCHEMA": "ExternalReference.1", "target_url": "a.mov"},
        "markers": [{"OTIO_SCHEMA": "Marker.1", "name": "m", "color": "RED",
            "range": {"OTIO_SCHEMA": "TimeRange.1",
                "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 5},
                "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 1}}}]
    })";
    ErrorStatus status;
    auto clip = readRegistered<otio::Clip>(text, &status);
    ASSERT_TRUE(clip) << status.full_description;
    // The single reference is stored under this key, which is also made the active one; otherwise
    // the clip would not find its media.
    EXPECT_EQ(clip->active_media_reference_key(), "DEFAULT_MEDIA");
    auto const references = clip->media_references();
    ASSERT_EQ(references.size(), 1u);
    auto const* external =
        dynamic_cast<otio::ExternalReference const*>(references.at("DEFAULT_MEDIA"));
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->target_url(), "a.mov");
    ASSERT_EQ(clip->markers().size(), 1u);
    EXPECT_EQ(clip->markers()[0]->marked_range().start_time(), otio::RationalTime(5, 24));
    EXPECT_EQ(clip->markers()[0]->color(), otio::Color(1, 0, 0, 1, otio::Marker::Color::red));
    // Fields a type does not recognize would end up here, so an empty map shows that "range" was
    // renamed and not merely copied.
    EXPECT_TRUE(clip->markers()[0]->dynamic_fields().empty());

    std::string const written = clip->to_json_string();
    EXPECT_NE(written.find("\"OTIO_SCHEMA\": \"Clip.2\""), std::string::npos);
    EXPECT_NE(written.find("\"OTIO_SCHEMA\": \"Marker.3\""), std::string::npos);
    EXPECT_NE(written.find("\"marked_range\""), std::string::npos);
    // The closing quote matters, since without it the search would also match "media_references".
    EXPECT_EQ(written.find("\"media_reference\""), std::string::npos);
}

TEST(TypeRegistry, ReadsAClipWithANullReferenceAsMissing) {
    ErrorStatus status;
    auto clip = readRegistered<otio::Clip>(R"({"OTIO_SCHEMA": "Clip.1", "media_reference": null})",
                                           &status);
    ASSERT_TRUE(clip) << status.full_description;
    // A null in the text becomes a missing-reference object, so code that reads a clip need not
    // expect a null pointer here.
    ASSERT_NE(clip->media_reference(), nullptr);
    EXPECT_TRUE(clip->media_reference()->is_missing_reference());
}

TEST(TypeRegistry, ReadsSequenceAsTrackAndRefusesAliasesOfUnknownSchemas) {
    ErrorStatus status;
    // The old name leads to the track type, and writing uses the track's own name, so the alias
    // does not survive a round trip.
    auto track =
        readRegistered<otio::Track>(R"({"OTIO_SCHEMA": "Sequence.1", "kind": "Audio"})", &status);
    ASSERT_TRUE(track) << status.full_description;
    EXPECT_EQ(track->kind(), otio::Track::Kind::audio);
    EXPECT_NE(track->to_json_string().find("\"Track.1\""), std::string::npos);

    auto& registry = TypeRegistry::instance();
    // An alias needs a registered target and a name not yet in use. Each refusal returns false and
    // sets its own outcome, which is why the status is checked after each call.
    EXPECT_FALSE(registry.register_type_from_existing_type("Alias", 1, "NoSuchSchema", &status));
    EXPECT_EQ(status.outcome, ErrorStatus::SCHEMA_NOT_REGISTERED);
    EXPECT_FALSE(registry.register_type_from_existing_type("Sequence", 1, "Track", &status));
    EXPECT_EQ(status.outcome, ErrorStatus::SCHEMA_ALREADY_REGISTERED);
}

TEST(TypeRegistry, RefusesToWriteATypeThatIsNotRegistered) {
    class Unregistered : public otio::MediaReference {
    protected:
        ~Unregistered() override = default;
    };
    // The unregistered object sits inside a registered clip, so the failure has to travel up from
    // the nested value to the status of the whole write.
    SerializableObject::Retainer<otio::Clip> clip(new otio::Clip("c", new Unregistered));
    ErrorStatus status;
    clip->to_json_string(&status);
    EXPECT_EQ(status.outcome, ErrorStatus::SCHEMA_NOT_REGISTERED);
}

TEST(TypeRegistry, WritesOlderSchemaVersionsWhenAskedTo) {
    SerializableObject::Retainer<otio::Track> track(new otio::Track("v"));
    auto* clip = new otio::Clip("c", new otio::ExternalReference("a.mov"));
    clip->markers().push_back(new otio::Marker(
        "m", otio::TimeRange(otio::RationalTime(5, 24), otio::RationalTime(1, 24))));
    track->append_child(clip);

    // Types not listed, such as the track, are written at their current version.
    otio::schema_version_map const targets{{"Clip", 1}, {"Marker", 1}};
    ErrorStatus status;
    std::string const text = track->to_json_string(&status, &targets);
    ASSERT_FALSE(otio::is_error(status)) << status.full_description;
    EXPECT_NE(text.find("\"OTIO_SCHEMA\": \"Clip.1\""), std::string::npos);
    // The brace shows that the old field holds the reference itself and not a map of references.
    EXPECT_NE(text.find("\"media_reference\": {"), std::string::npos);
    EXPECT_EQ(text.find("media_references"), std::string::npos);
    EXPECT_NE(text.find("\"OTIO_SCHEMA\": \"Marker.1\""), std::string::npos);
    EXPECT_NE(text.find("\"range\": {"), std::string::npos);

    // Reading upgrades the clip and marker again, so the copy must equal the track that was
    // written, which the downgrade must leave unchanged.
    auto copy = readRegistered<otio::Track>(text, &status);
    ASSERT_TRUE(copy) << status.full_description;
    EXPECT_TRUE(copy->is_equivalent_to(*track));

    // Version 0 lies below the track's version 1 and cannot be reached by downgrading, so the
    // write must report an error.
    otio::schema_version_map const impossible{{"Track", 0}};
    track->to_json_string(&status, &impossible);
    EXPECT_EQ(status.outcome, ErrorStatus::SCHEMA_VERSION_UNSUPPORTED);
}
