#pragma once

#include "engine/otio/Timeline.h"

#include <string>

namespace vl {
namespace timeline {

//! Writes a timeline bundle (".otioz"): a zip archive holding "version.txt", the timeline as
//! "content.otio" and every media file the timeline refers to, stored uncompressed under
//! "media/" so that the media can be read in place. The caller's timeline is not changed.
//! Relative media URLs are resolved against the media directory.
//!
//! Returns false when the bundle cannot be written; the error text, when given, receives the
//! reason, and the partly written archive is removed.
bool writeOTIOZ(const std::string& fileName,
                const opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>&,
                const std::string& directory = std::string(), std::string* error = nullptr);

} // namespace timeline
} // namespace vl
