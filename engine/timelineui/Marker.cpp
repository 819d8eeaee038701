/*
 * Turns the markers of a timeline item into plain records with their colour names resolved, so
 * drawing code needs no access to the item's marker objects. An item without markers, or a null
 * item, gives an empty list.
 */
#include "engine/timelineui/Marker.h"

#include "engine/otio/Item.h"
#include "engine/otio/Marker.h"

#include <map>

namespace vl {
namespace timelineui {

std::vector<Marker> getMarkers(const opentimelineio::Item* item) {
    std::vector<Marker> out;
    if (item) {
        for (const auto& marker : item->markers()) {
            Marker value;
            value.name = marker->name();
            value.color = getMarkerColor(marker->color());
            // The marked range is taken over unchanged; no offset to the item's place on the
            // timeline is added.
            value.range = marker->marked_range();
            out.push_back(value);
        }
    }
    return out;
}

image::Color4f getMarkerColor(const std::string& name) {
    // Built once, on the first call, and shared by later ones.
    static const std::map<std::string, image::Color4f> colors = {
        {"PINK", image::Color4f(1.F, .752F, .796F, 1.F)},
        {"RED", image::Color4f(1.F, 0.F, 0.F, 1.F)},
        {"ORANGE", image::Color4f(1.F, .75F, 0.F, 1.F)},
        {"YELLOW", image::Color4f(1.F, 1.F, 0.F, 1.F)},
        {"GREEN", image::Color4f(0.F, 1.F, 0.F, 1.F)},
        {"CYAN", image::Color4f(0.F, 1.F, 1.F, 1.F)},
        {"BLUE", image::Color4f(0.F, 0.F, 1.F, 1.F)},
        {"PURPLE", image::Color4f(.5F, 0.F, .5F, 1.F)},
        {"MAGENTA", image::Color4f(1.F, 0.F, 1.F, 1.F)},
        {"BLACK", image::Color4f(0.F, 0.F, 0.F, 1.F)},
        {"WHITE", image::Color4f(1.F, 1.F, 1.F, 1.F)},
    };
    const auto i = colors.find(name);
    // The fallback has zero alpha, which tells it apart from the opaque "BLACK" entry.
    return i != colors.end() ? i->second : image::Color4f(0.F, 0.F, 0.F, 0.F);
}

} // namespace timelineui
} // namespace vl
