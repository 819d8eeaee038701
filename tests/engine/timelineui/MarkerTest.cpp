/*
 * Checks the lookup from marker colour name to RGBA colour and the listing of an item's markers,
 * which puts each marker's name, looked-up colour and range in one entry.
 */
#include "engine/timelineui/Marker.h"

#include "engine/otio/Clip.h"
#include "engine/otio/Marker.h"

#include <gtest/gtest.h>

using namespace vl;
namespace otio = opentimelineio;

TEST(Marker, ColoursByExactName) {
    const struct {
        const char* name;
        image::Color4f color;
    } cases[] = {
        {"PINK", image::Color4f(1.F, .752F, .796F, 1.F)},
        {"RED", image::Color4f(1.F, 0.F, 0.F, 1.F)},
        {"ORANGE", image::Color4f(1.F, .75F, 0.F, 1.F)},
        {"PURPLE", image::Color4f(.5F, 0.F, .5F, 1.F)},
        {"WHITE", image::Color4f(1.F, 1.F, 1.F, 1.F)},
        {"red", image::Color4f(0.F, 0.F, 0.F, 0.F)},
        {"", image::Color4f(0.F, 0.F, 0.F, 0.F)},
    };
    // Lower-case red and the empty name match nothing and give all zeros, which is fully
    // transparent rather than black because alpha is 0 too.
    for (const auto& c : cases) {
        EXPECT_EQ(c.color, timelineui::getMarkerColor(c.name)) << c.name;
    }
}

TEST(Marker, ListsTheItemsMarkersInOrder) {
    // The Retainer owns the clip; getMarkers gets the raw pointer, so the clip has to outlive the
    // call.
    otio::SerializableObject::Retainer<otio::Clip> clip(new otio::Clip("clip"));
    EXPECT_TRUE(timelineui::getMarkers(clip.value).empty());
    const opentime::TimeRange a(opentime::RationalTime(2, 24), opentime::RationalTime(1, 24));
    const opentime::TimeRange b(opentime::RationalTime(5, 24), opentime::RationalTime(3, 24));
    clip->markers().push_back(
        otio::SerializableObject::Retainer<otio::Marker>(new otio::Marker("first", a, "GREEN")));
    clip->markers().push_back(otio::SerializableObject::Retainer<otio::Marker>(
        new otio::Marker("second", b, "NOCOLOUR")));
    const auto markers = timelineui::getMarkers(clip.value);
    ASSERT_EQ(2U, markers.size());
    EXPECT_EQ("first", markers[0].name);
    EXPECT_EQ(image::Color4f(0.F, 1.F, 0.F, 1.F), markers[0].color);
    EXPECT_EQ(a, markers[0].range);
    EXPECT_EQ("second", markers[1].name);
    // NOCOLOUR is no known name, yet its marker is still listed, with the transparent colour.
    EXPECT_EQ(image::Color4f(0.F, 0.F, 0.F, 0.F), markers[1].color);
    EXPECT_EQ(b, markers[1].range);
}
