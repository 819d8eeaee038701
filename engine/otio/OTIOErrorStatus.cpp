/*
 * Builds error statuses and turns each outcome code into its standard text. The constructors
 * combine that text with the caller's details, so the full description can be shown without
 * looking up the code again.
 */
#include "engine/otio/OTIOErrorStatus.h"

namespace opentimelineio {

// The full description copies the details member, so details must stay declared before it in the
// struct. For OK both strings are empty.
ErrorStatus::ErrorStatus(Outcome in_outcome)
    : outcome(in_outcome)
    , details(outcome_to_string(in_outcome))
    , full_description(details) {}

// KEY_NOT_FOUND with the details "rate" gives "key not present reading from dictionary: rate". The
// object is kept as a plain pointer and is not owned, so it must outlive any use of
// object_details.
ErrorStatus::ErrorStatus(Outcome in_outcome, std::string const& in_details,
                         SerializableObject const* object)
    : outcome(in_outcome)
    , details(in_details)
    , full_description(outcome_to_string(in_outcome) + ": " + in_details)
    , object_details(object) {}

std::string ErrorStatus::outcome_to_string(Outcome outcome) {
    // Every enumerator has a case and there is no default, which lets compilers warn when a new
    // outcome is added without a text.
    switch (outcome) {
        case OK:
            return std::string();
        case NOT_IMPLEMENTED:
            return "method not implemented for this class";
        case UNRESOLVED_OBJECT_REFERENCE:
            return "unresolved object reference encountered";
        case DUPLICATE_OBJECT_REFERENCE:
            return "duplicate object reference encountered";
        case MALFORMED_SCHEMA:
            return "schema specifier is malformed/illegal";
        case JSON_PARSE_ERROR:
            return "JSON parse error";
        case CHILD_ALREADY_PARENTED:
            return "child already has a parent";
        case FILE_OPEN_FAILED:
            return "failed to open file for reading";
        case FILE_WRITE_FAILED:
            return "failed to open file for writing";
        case SCHEMA_ALREADY_REGISTERED:
            return "schema has already been registered";
        case SCHEMA_NOT_REGISTERED:
            return "schema not registered";
        case SCHEMA_VERSION_UNSUPPORTED:
            return "unsupported schema version";
        case KEY_NOT_FOUND:
            return "key not present reading from dictionary";
        case ILLEGAL_INDEX:
            return "illegal index";
        case TYPE_MISMATCH:
            return "type mismatch while decoding";
        case INTERNAL_ERROR:
            return "internal error";
        case NOT_AN_ITEM:
            return "object is not descendent of Item type";
        case NOT_A_CHILD_OF:
            return "item is not a child of specified object";
        case NOT_A_CHILD:
            return "item has no parent";
        case NOT_DESCENDED_FROM:
            return "item is not a descendent of specified object";
        case CANNOT_COMPUTE_AVAILABLE_RANGE:
            return "Cannot compute available range";
        case INVALID_TIME_RANGE:
            return "computed time range would be invalid";
        case OBJECT_WITHOUT_DURATION:
            return "cannot compute duration on this type of object";
        case CANNOT_TRIM_TRANSITION:
            return "cannot trim transition";
        case OBJECT_CYCLE:
            return "cyclic composition";
        case CANNOT_COMPUTE_BOUNDS:
            return "cannot compute image bounds";
        case MEDIA_REFERENCES_DO_NOT_CONTAIN_ACTIVE_KEY:
            return "active key not found in media references";
        case MEDIA_REFERENCES_CONTAIN_EMPTY_KEY:
            return "the media references cannot contain an empty key";
        case NOT_A_GAP:
            return "object is not a gap";
    }
    // Reached only by a value that is not an enumerator, such as an integer cast to Outcome.
    return "unknown outcome";
}

} // namespace opentimelineio
