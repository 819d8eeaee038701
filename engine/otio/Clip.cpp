/*
 * Keeps a clip's media references in a map and finds the active one by looking up the active key
 * on each request, so switching media only changes the key. The setters and reading put a
 * MissingReference in place of a null, and replacing the map or the key first passes a shared
 * check. Range and bounds queries are answered from the active reference and report an error when
 * it or its value is absent.
 */
#include "engine/otio/Clip.h"

#include "engine/otio/MissingReference.h"

namespace opentimelineio {

Clip::Clip(std::string const& name, MediaReference* media_reference,
           std::optional<TimeRange> const& source_range, AnyDictionary const& metadata,
           std::vector<Effect*> const& effects, std::vector<Marker*> const& markers,
           std::string const& active_media_reference_key)
    : Parent(name, source_range, metadata, effects, markers)
    , _active_key(active_media_reference_key) {
    // Files the reference under _active_key, so the key has to be initialised before this call.
    set_media_reference(media_reference);
}

Clip::~Clip() = default;

MediaReference* Clip::media_reference() const noexcept {
    // Reading a clip does not compare the active key with the map, so this lookup can miss.
    auto const i = _media_references.find(_active_key);
    return i != _media_references.end() ? i->second.value : nullptr;
}

void Clip::set_media_reference(MediaReference* media_reference) {
    // Adds an entry when the active key has none yet, otherwise replaces that one; references
    // under other keys stay.
    _media_references[_active_key] = media_reference ? media_reference : new MissingReference;
}

// The copy holds plain pointers taken out of the retainers; changing the returned map does not
// change the clip.
Clip::MediaReferences Clip::media_references() const {
    MediaReferences result;
    for (auto const& [key, reference] : _media_references) {
        result.emplace(key, reference.value);
    }
    return result;
}

bool Clip::_check_references(MediaReferences const& references, std::string const& key,
                             ErrorStatus* error_status) const {
    // The active key is looked for first, so an empty map fails with this error whatever the key
    // is. An empty active key gets past this step only if the map has an empty key, which the loop
    // then rejects.
    if (references.find(key) == references.end()) {
        set_error(error_status, ErrorStatus::MEDIA_REFERENCES_DO_NOT_CONTAIN_ACTIVE_KEY,
                  "The media references have no entry \"" + key + "\"", this);
        return false;
    }
    for (auto const& entry : references) {
        if (entry.first.empty()) {
            set_error(error_status, ErrorStatus::MEDIA_REFERENCES_CONTAIN_EMPTY_KEY,
                      "The media references have an empty key", this);
            return false;
        }
    }
    return true;
}

void Clip::set_media_references(MediaReferences const& media_references,
                                std::string const& new_active_key, ErrorStatus* error_status) {
    // Checked before anything changes, so a refused call leaves the references and the key as they
    // were.
    if (!_check_references(media_references, new_active_key, error_status)) {
        return;
    }
    _media_references.clear();
    for (auto const& [key, reference] : media_references) {
        _media_references[key] = reference ? reference : new MissingReference;
    }
    _active_key = new_active_key;
}

void Clip::set_active_media_reference_key(std::string const& new_active_key,
                                          ErrorStatus* error_status) {
    if (_check_references(media_references(), new_active_key, error_status)) {
        _active_key = new_active_key;
    }
}

TimeRange Clip::available_range(ErrorStatus* error_status) const {
    MediaReference const* const reference = media_reference();
    if (!reference) {
        set_error(error_status, ErrorStatus::CANNOT_COMPUTE_AVAILABLE_RANGE,
                  "No media reference set on clip", this);
        // The default range is not a marker of failure in itself; callers have to look at
        // error_status.
        return TimeRange();
    }
    if (!reference->available_range()) {
        set_error(error_status, ErrorStatus::CANNOT_COMPUTE_AVAILABLE_RANGE,
                  "No available_range set on media reference on clip", this);
        return TimeRange();
    }
    return *reference->available_range();
}

std::optional<Box2d> Clip::available_image_bounds(ErrorStatus* error_status) const {
    MediaReference const* const reference = media_reference();
    if (!reference) {
        set_error(error_status, ErrorStatus::CANNOT_COMPUTE_BOUNDS, "No image bounds set on clip",
                  this);
        return std::nullopt;
    }
    if (!reference->available_image_bounds()) {
        set_error(error_status, ErrorStatus::CANNOT_COMPUTE_BOUNDS,
                  "No image bounds set on media reference on clip", this);
        return std::nullopt;
    }
    return reference->available_image_bounds();
}

bool Clip::read_from(Reader& reader) {
    std::map<std::string, Retainer<MediaReference>> references;
    if (!reader.read("media_references", &references) ||
        !reader.read("active_media_reference_key", &_active_key)) {
        return false;
    }
    // With null entries replaced, a null from media_reference() means that the active key has no
    // entry.
    for (auto& entry : references) {
        if (!entry.second) {
            entry.second = new MissingReference;
        }
    }
    _media_references = std::move(references);
    return Parent::read_from(reader);
}

void Clip::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("media_references", _media_references);
    writer.write("active_media_reference_key", _active_key);
}

} // namespace opentimelineio
