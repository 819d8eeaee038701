/*
 * Answers timeline queries by forwarding them to the stack of tracks, and reads and writes the
 * timeline's own two fields. The constructor, set_tracks and read_from each leave a stack in
 * place, which is why the queries here dereference it without a check.
 */
#include "engine/otio/Timeline.h"

#include "engine/otio/Clip.h"

namespace opentimelineio {

Timeline::Timeline(std::string const& name, std::optional<RationalTime> global_start_time,
                   AnyDictionary const& metadata)
    : Parent(name, metadata)
    , _global_start_time(global_start_time)
    , _tracks(new Stack("tracks")) {}

Timeline::~Timeline() = default;

void Timeline::set_tracks(Stack* stack) {
    // Null does not leave the timeline without a stack: it swaps in a new, empty one, so the old
    // tracks are dropped.
    _tracks = stack ? stack : new Stack("tracks");
}

RationalTime Timeline::duration(ErrorStatus* error_status) const {
    return _tracks->duration(error_status);
}

TimeRange Timeline::range_of_child(Composable const* child, ErrorStatus* error_status) const {
    return _tracks->range_of_child(child, error_status);
}

namespace {

std::vector<Track*> tracks_of_kind(Stack const* stack, char const* kind) {
    std::vector<Track*> result;
    for (auto const& child : stack->children()) {
        // Children that are not tracks, such as a nested stack, are skipped and not searched. The
        // returned raw pointers add no ownership; the stack keeps the tracks alive.
        if (auto* track = dynamic_cast<Track*>(child.value)) {
            if (track->kind() == kind) {
                result.push_back(track);
            }
        }
    }
    return result;
}

} // namespace

std::vector<Track*> Timeline::audio_tracks() const {
    return tracks_of_kind(_tracks, Track::Kind::audio);
}

std::vector<Track*> Timeline::video_tracks() const {
    return tracks_of_kind(_tracks, Track::Kind::video);
}

std::vector<SerializableObject::Retainer<Clip>>
Timeline::find_clips(ErrorStatus* error_status, std::optional<TimeRange> const& search_range,
                     bool shallow_search) const {
    return _tracks->find_clips(error_status, search_range, shallow_search);
}

std::optional<Box2d> Timeline::available_image_bounds(ErrorStatus* error_status) const {
    return _tracks->available_image_bounds(error_status);
}

bool Timeline::read_from(Reader& reader) {
    // Read into a local first, so that a null stack in the data leaves the current one in place.
    Retainer<Stack> tracks;
    if (!reader.read("global_start_time", &_global_start_time) || !reader.read("tracks", &tracks)) {
        return false;
    }
    if (tracks) {
        _tracks = tracks;
    }
    return Parent::read_from(reader);
}

void Timeline::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("global_start_time", _global_start_time);
    writer.write("tracks", _tracks);
}

} // namespace opentimelineio
