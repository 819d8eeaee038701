/*
 * Checks how a clip chooses among its media references and what it reports when it has no usable
 * one. The references live in a map under string keys, and one active key decides which of them
 * supplies the media range. Failures come back through an ErrorStatus, and the tests also check
 * that a refused change leaves the clip as it was.
 */
#include "engine/otio/Clip.h"

#include "engine/otio/ExternalReference.h"
#include "engine/otio/MissingReference.h"

#include <gtest/gtest.h>

namespace otio = opentimelineio;
using otio::ErrorStatus;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;

namespace {

TimeRange range(double start, double duration) {
    return TimeRange(RationalTime(start, 24), RationalTime(duration, 24));
}

} // namespace

TEST(Clip, HoldsMediaReferencesByKeyWithOneActive) {
    SerializableObject::Retainer<otio::Clip> clip(new otio::Clip("c"));
    EXPECT_EQ(clip->active_media_reference_key(), "DEFAULT_MEDIA");
    ASSERT_NE(clip->media_reference(), nullptr);
    // A clip made without media holds a placeholder reference, not a null pointer.
    EXPECT_TRUE(clip->media_reference()->is_missing_reference());

    auto* full = new otio::ExternalReference("full.mov", range(0, 100));
    auto* proxy = new otio::ExternalReference("proxy.mov", range(10, 50));
    clip->set_media_references({{"DEFAULT_MEDIA", full}, {"proxy", proxy}}, "proxy");
    EXPECT_EQ(clip->media_reference(), proxy);
    // The range is that of the active proxy, 50 frames from 10. Without a source range the trimmed
    // range is the same.
    EXPECT_EQ(clip->available_range(), range(10, 50));
    EXPECT_EQ(clip->trimmed_range(), range(10, 50));

    clip->set_active_media_reference_key("DEFAULT_MEDIA");
    EXPECT_EQ(clip->media_reference(), full);
    EXPECT_EQ(clip->duration(), RationalTime(100, 24));

    ErrorStatus status;
    clip->set_active_media_reference_key("nothing", &status);
    EXPECT_EQ(status.outcome, ErrorStatus::MEDIA_REFERENCES_DO_NOT_CONTAIN_ACTIVE_KEY);
    // The refused key has not replaced the old one.
    EXPECT_EQ(clip->active_media_reference_key(), "DEFAULT_MEDIA");
    clip->set_media_references({{"", full}}, "", &status);
    EXPECT_EQ(status.outcome, ErrorStatus::MEDIA_REFERENCES_CONTAIN_EMPTY_KEY);
    // Still the two earlier entries: a map with an empty key is refused whole.
    EXPECT_EQ(clip->media_references().size(), 2u);

    // Null puts a missing reference in the active entry and leaves the proxy alone.
    clip->set_media_reference(nullptr);
    EXPECT_TRUE(clip->media_reference()->is_missing_reference());
    EXPECT_EQ(clip->media_references().at("proxy"), proxy);

    std::string const text = clip->to_json_string();
    SerializableObject::Retainer<otio::Clip> copy(
        dynamic_cast<otio::Clip*>(SerializableObject::from_json_string(text, &status)));
    ASSERT_TRUE(copy) << status.full_description;
    ASSERT_EQ(copy->media_references().size(), 2u);
    auto const* read_proxy =
        dynamic_cast<otio::ExternalReference const*>(copy->media_references().at("proxy"));
    ASSERT_NE(read_proxy, nullptr);
    EXPECT_EQ(read_proxy->target_url(), "proxy.mov");
}

TEST(Clip, ReportsWhyItHasNoAvailableRange) {
    SerializableObject::Retainer<otio::Clip> clip(new otio::Clip("c"));
    ErrorStatus status;
    clip->available_range(&status);
    EXPECT_EQ(status.outcome, ErrorStatus::CANNOT_COMPUTE_AVAILABLE_RANGE);
    EXPECT_EQ(status.object_details, clip.value);

    clip->set_source_range(range(5, 10));
    // Cleared so that the error of the call above cannot be taken for one of the next call.
    status = ErrorStatus();
    // The source range is enough here, even though the media is missing.
    EXPECT_EQ(clip->trimmed_range(&status), range(5, 10));
    EXPECT_FALSE(otio::is_error(status));
    EXPECT_EQ(clip->available_image_bounds(&status), std::nullopt);
    EXPECT_EQ(status.outcome, ErrorStatus::CANNOT_COMPUTE_BOUNDS);
}
