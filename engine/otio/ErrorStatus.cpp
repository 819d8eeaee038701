/*
 * Builds error statuses and maps each outcome to a fixed text. A status made from an outcome alone
 * takes its details from that mapping, while one made with details keeps the caller's text.
 */
#include "engine/otio/ErrorStatus.h"

#include <utility>

namespace opentime {

ErrorStatus::ErrorStatus(Outcome in_outcome)
    : outcome(in_outcome)
    , details(outcome_to_string(in_outcome)) {}

ErrorStatus::ErrorStatus(Outcome in_outcome, std::string in_details)
    : outcome(in_outcome)
    , details(std::move(in_details)) {}

std::string ErrorStatus::outcome_to_string(Outcome outcome) {
    // Without a default label, compilers can warn about an enumerator that has no case.
    switch (outcome) {
        case OK:
            return std::string();
        case INVALID_TIMECODE_RATE:
            return "invalid timecode rate";
        case INVALID_TIMECODE_STRING:
            return "string is not a valid timecode string";
        case INVALID_TIME_STRING:
            return "invalid time string";
        case TIMECODE_RATE_MISMATCH:
            return "timecode specifies a frame higher than its rate";
        case NEGATIVE_VALUE:
            return "value cannot be negative here";
        case INVALID_RATE_FOR_DROP_FRAME_TIMECODE:
            return "rate is not valid for drop frame timecode";
    }
    // Reached only by a value that matches no case above.
    return "error string missing";
}

} // namespace opentime
