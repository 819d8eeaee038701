#pragma once

#include <string>

namespace opentimelineio {

class SerializableObject;

//! The outcome of a timeline call that can fail, handed back through an `ErrorStatus*` last
//! parameter: what went wrong, the details, and the object concerned when there is one.
struct ErrorStatus {
    enum Outcome {
        OK = 0,
        NOT_IMPLEMENTED,
        UNRESOLVED_OBJECT_REFERENCE,
        DUPLICATE_OBJECT_REFERENCE,
        MALFORMED_SCHEMA,
        JSON_PARSE_ERROR,
        CHILD_ALREADY_PARENTED,
        FILE_OPEN_FAILED,
        FILE_WRITE_FAILED,
        SCHEMA_ALREADY_REGISTERED,
        SCHEMA_NOT_REGISTERED,
        SCHEMA_VERSION_UNSUPPORTED,
        KEY_NOT_FOUND,
        ILLEGAL_INDEX,
        TYPE_MISMATCH,
        INTERNAL_ERROR,
        NOT_AN_ITEM,
        NOT_A_CHILD_OF,
        NOT_A_CHILD,
        NOT_DESCENDED_FROM,
        CANNOT_COMPUTE_AVAILABLE_RANGE,
        INVALID_TIME_RANGE,
        OBJECT_WITHOUT_DURATION,
        CANNOT_TRIM_TRANSITION,
        OBJECT_CYCLE,
        CANNOT_COMPUTE_BOUNDS,
        MEDIA_REFERENCES_DO_NOT_CONTAIN_ACTIVE_KEY,
        MEDIA_REFERENCES_CONTAIN_EMPTY_KEY,
        NOT_A_GAP
    };

    ErrorStatus() = default;
    //! The details are the outcome's own text.
    ErrorStatus(Outcome in_outcome);
    //! The full description is the outcome's text, ": " and the details.
    ErrorStatus(Outcome in_outcome, std::string const& in_details,
                SerializableObject const* object = nullptr);

    //! The standard text of an outcome; empty for OK.
    static std::string outcome_to_string(Outcome outcome);

    Outcome outcome = OK;
    std::string details;
    std::string full_description;
    SerializableObject const* object_details = nullptr;
};

//! Whether the status holds an error.
inline bool is_error(ErrorStatus const& es) noexcept {
    return es.outcome != ErrorStatus::OK;
}

//! Whether the status is given and holds an error.
inline bool is_error(ErrorStatus const* es) noexcept {
    return es && es->outcome != ErrorStatus::OK;
}

} // namespace opentimelineio
