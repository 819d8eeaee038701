#pragma once

#include "engine/core/Color.h"
#include "engine/core/Time.h"

#include <string>
#include <vector>

namespace opentimelineio {
class Item;
} // namespace opentimelineio

namespace vl {
namespace timelineui {

//! A marker of a timeline item, ready to draw.
struct Marker {
    std::string name;
    image::Color4f color;
    opentime::TimeRange range;
};

//! One record per marker of the item, in the item's order.
std::vector<Marker> getMarkers(const opentimelineio::Item*);

//! The colour of a marker colour name ("RED", "PINK", ...; exact case); transparent black for
//! any other name.
image::Color4f getMarkerColor(const std::string&);

} // namespace timelineui
} // namespace vl
