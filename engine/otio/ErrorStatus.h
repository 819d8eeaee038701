#pragma once

#include <string>

namespace opentime {

//! The outcome of a call that can fail, handed back through an `ErrorStatus*` last parameter.
struct ErrorStatus {
    enum Outcome {
        OK = 0,
        INVALID_TIMECODE_RATE,
        INVALID_TIMECODE_STRING,
        INVALID_TIME_STRING,
        TIMECODE_RATE_MISMATCH,
        NEGATIVE_VALUE,
        INVALID_RATE_FOR_DROP_FRAME_TIMECODE
    };

    ErrorStatus() = default;
    //! The details are the outcome's own text.
    ErrorStatus(Outcome in_outcome);
    ErrorStatus(Outcome in_outcome, std::string in_details);

    //! The standard text of an outcome; empty for OK.
    static std::string outcome_to_string(Outcome outcome);

    Outcome outcome = OK;
    std::string details;
};

//! Whether the status holds an error.
constexpr bool is_error(const ErrorStatus& es) noexcept {
    return es.outcome != ErrorStatus::OK;
}

//! Whether the status is given and holds an error.
constexpr bool is_error(const ErrorStatus* es) noexcept {
    return es && es->outcome != ErrorStatus::OK;
}

} // namespace opentime

namespace otime = opentime;
