/*
 * Checks how an image sequence turns image numbers into file URLs, times into frame numbers, and
 * itself into JSON and back. The tests build their references through one helper that fixes the
 * name parts, the rate and the missing-frame policy, leaving base, start, step, padding and length
 * to vary. Failures come back through an ErrorStatus, whose outcome the tests compare with the
 * expected kind.
 */
#include "engine/otio/ImageSequenceReference.h"

#include <gtest/gtest.h>

namespace otio = opentimelineio;
using otio::ErrorStatus;
using otio::ImageSequenceReference;
using otio::RationalTime;
using otio::SerializableObject;
using otio::TimeRange;

namespace {

// The available range begins at the start frame's own number, so a time's value at 24 reads
// directly as a frame number. The length counts frames, not images: 11 frames at step 2 hold 6
// images.
SerializableObject::Retainer<ImageSequenceReference>
sequence(std::string const& base, int start, int step, int padding, double frames) {
    return SerializableObject::Retainer<ImageSequenceReference>(
        new ImageSequenceReference(base, "render.", ".exr", start, step, 24, padding,
                                   ImageSequenceReference::MissingFramePolicy::error,
                                   TimeRange(RationalTime(start, 24), RationalTime(frames, 24))));
}

} // namespace

TEST(ImageSequenceReference, NamesItsImages) {
    struct Case {
        char const* base;
        int start;
        int step;
        int padding;
        int image;
        char const* url;
    };
    // The number in the name is start + image * step, so 1001 + 3 * 2 gives 1007. A missing slash
    // is added after a base unless the base is empty. Padding is a minimum width of digits,
    // leaving 123456 whole, and the minus sign comes before the zeros.
    Case const cases[] = {
        {"/seq/", 1, 1, 4, 0, "/seq/render.0001.exr"},
        {"/seq", 1, 1, 4, 2, "/seq/render.0003.exr"},
        {"", 1, 1, 4, 0, "render.0001.exr"},
        {"file:///seq/", 1001, 2, 4, 3, "file:///seq/render.1007.exr"},
        {"/seq/", 5, 1, 0, 0, "/seq/render.5.exr"},
        {"/seq/", -3, 1, 3, 1, "/seq/render.-002.exr"},
        {"/seq/", 123456, 1, 4, 0, "/seq/render.123456.exr"},
    };
    for (auto const& c : cases) {
        auto const reference = sequence(c.base, c.start, c.step, c.padding, 10);
        ErrorStatus status;
        EXPECT_EQ(reference->target_url_for_image_number(c.image, &status), c.url);
        EXPECT_FALSE(otio::is_error(status)) << status.full_description;
    }
}

TEST(ImageSequenceReference, CountsImagesAndMapsTimesToFrames) {
    auto const every = sequence("/s/", 1, 1, 4, 100);
    EXPECT_EQ(every->number_of_images_in_sequence(), 100);
    EXPECT_EQ(every->end_frame(), 100);
    EXPECT_EQ(every->frame_for_time(RationalTime(1, 24)), 1);
    EXPECT_EQ(every->frame_for_time(RationalTime(50, 24)), 50);
    // 4.5 at rate 2 is 2.25 s, and 2.25 * 24 is frame 54.
    EXPECT_EQ(every->frame_for_time(RationalTime(4.5, 2)), 54);
    EXPECT_EQ(every->presentation_time_for_image_number(9), RationalTime(10, 24));

    // The images are frames 1, 3, 5, 7, 9 and 11. Time 4 falls between two of them and maps back
    // to the earlier one, 3.
    auto const odd = sequence("/s/", 1, 2, 4, 11);
    EXPECT_EQ(odd->number_of_images_in_sequence(), 6);
    EXPECT_EQ(odd->frame_for_time(RationalTime(4, 24)), 3);
    EXPECT_EQ(odd->target_url_for_image_number(5), "/s/render.0011.exr");

    ErrorStatus status;
    // The range covers frames 1 to 100, so 101 is the first time past its end.
    every->frame_for_time(RationalTime(101, 24), &status);
    EXPECT_EQ(status.outcome, ErrorStatus::INVALID_TIME_RANGE);
    // Images count from 0, which makes 99 the last one. The status still holds the previous error,
    // and this call must replace it.
    every->target_url_for_image_number(100, &status);
    EXPECT_EQ(status.outcome, ErrorStatus::ILLEGAL_INDEX);

    SerializableObject::Retainer<ImageSequenceReference> empty(new ImageSequenceReference);
    EXPECT_EQ(empty->number_of_images_in_sequence(), 0);
    EXPECT_EQ(empty->end_frame(), 1);
    empty->target_url_for_image_number(0, &status);
    EXPECT_EQ(status.outcome, ErrorStatus::INVALID_TIME_RANGE);
}

TEST(ImageSequenceReference, WritesAndReadsItsFields) {
    auto const reference = sequence("media/", 1001, 2, 6, 48);
    // A policy other than the helper's shows that the value read back came from the text.
    reference->set_missing_frame_policy(ImageSequenceReference::MissingFramePolicy::hold);
    std::string const text = reference->to_json_string();
    EXPECT_NE(text.find("\"missing_frame_policy\": \"hold\""), std::string::npos);
    ErrorStatus status;
    SerializableObject::Retainer<ImageSequenceReference> copy(
        dynamic_cast<ImageSequenceReference*>(SerializableObject::from_json_string(text, &status)));
    ASSERT_TRUE(copy) << status.full_description;
    EXPECT_EQ(copy->target_url_base(), "media/");
    EXPECT_EQ(copy->name_prefix(), "render.");
    EXPECT_EQ(copy->name_suffix(), ".exr");
    EXPECT_EQ(copy->start_frame(), 1001);
    EXPECT_EQ(copy->frame_step(), 2);
    EXPECT_EQ(copy->rate(), 24);
    EXPECT_EQ(copy->frame_zero_padding(), 6);
    EXPECT_EQ(copy->missing_frame_policy(), ImageSequenceReference::MissingFramePolicy::hold);
    EXPECT_EQ(copy->available_range(), reference->available_range());

    std::string const bad = R"({"OTIO_SCHEMA": "ImageSequenceReference.1",
                                "missing_frame_policy": "sometimes"})";
    EXPECT_EQ(SerializableObject::from_json_string(bad, &status), nullptr);
    EXPECT_EQ(status.outcome, ErrorStatus::JSON_PARSE_ERROR);
}
