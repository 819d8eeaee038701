/*
 * Swaps clips' file references for in-memory ones in two passes. The first pass goes over the
 * clips, resolves the paths with getPath, loads the bytes with readFile and collects the new
 * references in a list. The second pass sets them on the clips, and it starts only once the
 * reading is done. Shared references receive the shared pointers to the bytes, while Raw ones
 * receive bare addresses whose owners go back to the caller.
 */
#include "engine/timeline/ToMemoryReference.h"

#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/Util.h"

#include "engine/core/FileIO.h"
#include "engine/core/Format.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"

#include <cmath>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

VL_ENUM_IMPL(ToMemoryReference, "Shared", "Raw");

namespace {

// Loads a whole file into a buffer sized beforehand. An empty file skips the read and gives an
// empty vector, not a null pointer, so callers can use the result without a check.
std::shared_ptr<std::vector<uint8_t>> readFile(const std::string& fileName) {
    auto fileIO = file::FileIO::create(fileName, file::Mode::Read, file::ReadType::MemoryMapped);
    const size_t size = fileIO->getSize();
    auto out = std::make_shared<std::vector<uint8_t>>(size);
    if (size > 0) {
        fileIO->read(out->data(), size);
    }
    return out;
}

// An error from the clip becomes a default, zero-length range, so a clip without a usable
// available range does not stop the conversion.
otio::TimeRange getAvailableRange(const otio::Clip* clip) {
    otio::ErrorStatus errorStatus;
    const otio::TimeRange out = clip->available_range(&errorStatus);
    return otio::is_error(errorStatus) ? otio::TimeRange() : out;
}

} // namespace

MemoryBuffers toMemoryReferences(otio::Timeline* timeline, const std::string& directory,
                                 ToMemoryReference kind, const file::PathOptions& pathOptions) {
    MemoryBuffers out;
    if (!timeline) {
        return out;
    }

    // Every new reference is made before any is set, so a file that cannot be read leaves the
    // timeline unchanged.
    std::vector<std::pair<otio::Clip*, otio::SerializableObject::Retainer<otio::MediaReference>>>
        references;
    // Filled beside the references and moved to the result at the end. It holds shared pointers,
    // so its growth does not move the bytes that Raw references point at.
    MemoryBuffers buffers;
    // This list retains the clips until the function returns, which keeps the bare clip pointers
    // stored in the reference list valid.
    const auto clips = timeline->find_children<otio::Clip>();
    for (const auto& clip : clips) {
        auto reference = clip->media_reference();
        // The cast of a null reference gives null, so a clip without media matches neither branch
        // and is passed over, as is a clip whose media is already in memory.
        if (auto external = dynamic_cast<otio::ExternalReference*>(reference)) {
            const std::string fileName = getPath(external->target_url(), directory, pathOptions)
                                             .get(-1, file::PathType::Full);
            auto memory = readFile(fileName);
            const otio::TimeRange availableRange = getAvailableRange(clip);
            otio::MediaReference* memoryReference = nullptr;
            switch (kind) {
                case ToMemoryReference::Raw:
                    memoryReference = new RawMemoryReference(external->target_url(), memory->data(),
                                                             memory->size(), availableRange,
                                                             external->metadata());
                    // A Raw reference gets only an address and a size. Without this entry the
                    // bytes would be freed at the end of this loop step.
                    buffers.push_back(memory);
                    break;
                default:
                    memoryReference = new SharedMemoryReference(
                        external->target_url(), memory, availableRange, external->metadata());
                    break;
            }
            // The retainer takes hold of the new object here. If a later read throws, the list is
            // destroyed and releases the references that were never set.
            references.emplace_back(clip, memoryReference);
        } else if (auto sequence = dynamic_cast<otio::ImageSequenceReference*>(reference)) {
            const std::string url =
                sequence->target_url_base() + sequence->name_prefix() +
                static_cast<std::string>(string::Format("{0}").arg(
                    sequence->start_frame(), sequence->frame_zero_padding(), '0')) +
                sequence->name_suffix();
            const file::Path path = getPath(url, directory, pathOptions);

            // The frames the clip shows: its trimmed range, counted from the start of the
            // available range at its rate. The frame numbers follow the media time.
            const otio::TimeRange availableRange = getAvailableRange(clip);
            const otio::TimeRange trimmedRange = clip->trimmed_range();
            const double rate = availableRange.duration().rate() > 0.0
                                    ? availableRange.duration().rate()
                                    : trimmedRange.duration().rate();
            // With start frame 1001, an available range from 0 and a trimmed range of 5 frames
            // from 10, first becomes 1011 and count 5, so frames 1011 to 1015 are read. An offset
            // below zero counts as zero, so reading never begins before the start frame. The small
            // 1e-9 terms keep rounding noise from moving a whole number to its neighbour.
            int64_t first = sequence->start_frame();
            int64_t count = 0;
            if (rate > 0.0) {
                const double offset = (trimmedRange.start_time() - availableRange.start_time())
                                          .value_rescaled_to(rate);
                first += std::max(static_cast<int64_t>(std::floor(offset + 1e-9)), int64_t(0));
                count = static_cast<int64_t>(
                    std::ceil(trimmedRange.duration().value_rescaled_to(rate) - 1e-9));
            }

            std::vector<std::shared_ptr<std::vector<uint8_t>>> frames;
            for (int64_t i = 0; i < count; ++i) {
                frames.push_back(
                    readFile(path.get(static_cast<int>(first + i), file::PathType::Full)));
            }
            // The URL names the first frame that was loaded, which is later than the sequence's
            // start frame when the clip is trimmed at its head.
            const std::string targetURL = path.get(static_cast<int>(first), file::PathType::Full);
            otio::MediaReference* memoryReference = nullptr;
            switch (kind) {
                case ToMemoryReference::Raw: {
                    std::vector<const uint8_t*> memory;
                    std::vector<size_t> sizes;
                    for (const auto& frame : frames) {
                        // Addresses, sizes and owners are added in the same frame order, so one
                        // index means the same frame in both lists given to the reference.
                        memory.push_back(frame->data());
                        sizes.push_back(frame->size());
                        buffers.push_back(frame);
                    }
                    memoryReference = new RawMemorySequenceReference(
                        targetURL, memory, sizes, availableRange, sequence->metadata());
                    break;
                }
                default:
                    memoryReference = new SharedMemorySequenceReference(
                        targetURL, frames, availableRange, sequence->metadata());
                    break;
            }
            references.emplace_back(clip, memoryReference);
        }
    }

    for (auto& [clip, reference] : references) {
        clip->set_media_reference(reference);
    }
    out = std::move(buffers);
    return out;
}

} // namespace timeline
} // namespace vl
