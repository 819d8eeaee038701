// Timeline JSON from outside: reading never crashes; what reads writes out as text that reads
// back and writes out the same again; the model's range and neighbour queries run on it.
#include "engine/otio/Clip.h"
#include "engine/otio/SerializableObject.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Transition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace otio = opentimelineio;

namespace {

// Nothing the queries return is checked, nor any status they fill: an error is an accepted
// outcome, and the calls only have to come back.
void query(otio::Timeline const* timeline) {
    otio::ErrorStatus status;
    timeline->duration(&status);
    for (auto const& clip : timeline->find_clips(&status)) {
        otio::ErrorStatus s;
        clip->trimmed_range_in_parent(&s);
        clip->available_range(&s);
        clip->visible_range(&s);
    }
    for (auto const& transition : timeline->find_children<otio::Transition>(&status)) {
        // The cast gives null for a missing parent or one that is not a track, such as a stack,
        // and that transition is skipped.
        if (auto* track = dynamic_cast<otio::Track*>(transition->parent())) {
            otio::ErrorStatus s;
            track->neighbors_of(transition, &s, otio::Track::NeighborGapPolicy::around_transitions);
            track->range_of_all_children(&s);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string const text(reinterpret_cast<char const*>(data), size);
    otio::ErrorStatus status;
    // The retainer keeps the object alive until return, so the plain `timeline` pointer below
    // stays valid.
    otio::SerializableObject::Retainer<> object(
        otio::SerializableObject::from_json_string(text, &status));
    if (!object) {
        // A null object is accepted only along with an error.
        if (!otio::is_error(status)) {
            std::abort();
        }
        return 0;
    }
    // Another root, such as a lone clip, skips the queries but is still written and reread.
    if (auto const* timeline = dynamic_cast<otio::Timeline const*>(object.value)) {
        query(timeline);
    }
    std::string const written = object->to_json_string(&status);
    if (otio::is_error(status)) {
        std::abort();
    }
    otio::SerializableObject::Retainer<> again(
        otio::SerializableObject::from_json_string(written, &status));
    // The comparison is with the first writing, not the input, whose spacing may differ.
    if (!again || again->to_json_string() != written) {
        std::abort();
    }
    return 0;
}
