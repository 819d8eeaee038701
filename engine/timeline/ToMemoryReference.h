#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Path.h"
#include "engine/otio/Timeline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace timeline {

//! The kind of in-memory reference that toMemoryReferences() builds.
enum class ToMemoryReference : int32_t {
    Shared,
    Raw,
};
VL_ENUM_DECLARE(ToMemoryReference);

//! The buffers behind Raw references; they must outlive every reference, copy and reader that
//! uses them.
using MemoryBuffers = std::vector<std::shared_ptr<std::vector<uint8_t>>>;

//! Replaces the external and image-sequence references of the timeline's clips by in-memory
//! references holding the files read from disk; relative URLs are resolved against the
//! directory. An image-sequence clip gets the frames its trimmed range shows. When a file
//! cannot be read the exception passes on and the timeline is left as it was.
//!
//! Returns the buffers of Raw references (none for Shared ones), which the caller keeps.
MemoryBuffers toMemoryReferences(opentimelineio::Timeline*, const std::string& directory,
                                 ToMemoryReference = ToMemoryReference::Shared,
                                 const file::PathOptions& = file::PathOptions());

} // namespace timeline
} // namespace vl
