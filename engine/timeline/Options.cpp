/*
 * Names the sequence audio choices and compares option sets field by field, so that equal settings
 * count as equal.
 */
#include "engine/timeline/Options.h"

namespace vl {
namespace timeline {

// The labels follow the order of the enumerators, so an enumerator added or moved needs its label
// in the same place.
VL_ENUM_IMPL(FileSequenceAudio, "None", "BaseName", "FileName", "Directory");

bool Options::operator==(const Options& other) const {
    return fileSequenceAudio == other.fileSequenceAudio &&
           fileSequenceAudioFileName == other.fileSequenceAudioFileName &&
           fileSequenceAudioDirectory == other.fileSequenceAudioDirectory &&
           videoRequestCount == other.videoRequestCount &&
           audioRequestCount == other.audioRequestCount && requestTimeout == other.requestTimeout &&
           readerIdleTimeout == other.readerIdleTimeout && ioOptions == other.ioOptions &&
           pathOptions == other.pathOptions;
}

bool Options::operator!=(const Options& other) const {
    return !(*this == other);
}

} // namespace timeline
} // namespace vl
