#include "engine/timeline/Edit.h"

#include "engine/timeline/MemoryReference.h"

#include "engine/core/Format.h"
#include "engine/otio/Clip.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

namespace {

// The part of an in-memory reference that serialisation does not write; none for other
// references. The Zip kinds are tested before the Raw kinds they derive from.
std::shared_ptr<IMemoryData> getMemoryData(const otio::MediaReference* reference) {
    if (auto zip = dynamic_cast<const ZipMemoryReference*>(reference)) {
        return std::make_shared<ZipMemoryData>(zip);
    }
    if (auto raw = dynamic_cast<const RawMemoryReference*>(reference)) {
        return std::make_shared<RawMemoryData>(raw);
    }
    if (auto shared = dynamic_cast<const SharedMemoryReference*>(reference)) {
        return std::make_shared<SharedMemoryData>(shared);
    }
    if (auto zip = dynamic_cast<const ZipMemorySequenceReference*>(reference)) {
        return std::make_shared<ZipMemorySequenceData>(zip);
    }
    if (auto raw = dynamic_cast<const RawMemorySequenceReference*>(reference)) {
        return std::make_shared<RawMemorySequenceData>(raw);
    }
    if (auto shared = dynamic_cast<const SharedMemorySequenceReference*>(reference)) {
        return std::make_shared<SharedMemorySequenceData>(shared);
    }
    return nullptr;
}

bool isMemoryReference(const otio::MediaReference* reference) {
    return dynamic_cast<const RawMemoryReference*>(reference) ||
           dynamic_cast<const SharedMemoryReference*>(reference) ||
           dynamic_cast<const RawMemorySequenceReference*>(reference) ||
           dynamic_cast<const SharedMemorySequenceReference*>(reference);
}

// Older copies kept their bookkeeping under this metadata key; a copy carries none.
const std::string bookkeepingKey = "Velorin";

} // namespace

otio::SerializableObject::Retainer<otio::Timeline>
copy(const otio::SerializableObject::Retainer<otio::Timeline>& timeline) {
    otio::SerializableObject::Retainer<otio::Timeline> out;
    if (!timeline) {
        return out;
    }

    // The memory state of each clip, by the clip's position in the clip search. The source is
    // only read, as the timeline's request thread may be reading it at the same time.
    const auto clips = timeline->find_clips();
    std::vector<std::shared_ptr<IMemoryData>> memoryData;
    memoryData.reserve(clips.size());
    bool hasMemory = false;
    for (const auto& clip : clips) {
        memoryData.push_back(getMemoryData(clip->media_reference()));
        hasMemory |= memoryData.back() != nullptr;
    }

    const std::string json = timeline->to_json_string(nullptr, nullptr, 4);
    otio::SerializableObject::Retainer<> object(otio::SerializableObject::from_json_string(json));
    out = otio::dynamic_retainer_cast<otio::Timeline>(object);
    if (!out) {
        return out;
    }

    // The text holds the same tree, so the copy's clip search gives the clips in the same
    // order; a copy that differs in shape gets no memory rather than the wrong memory.
    const auto outClips = out->find_clips();
    if (hasMemory && outClips.size() != clips.size()) {
        return otio::SerializableObject::Retainer<otio::Timeline>();
    }
    for (size_t i = 0; i < outClips.size(); ++i) {
        otio::MediaReference* reference = outClips[i]->media_reference();
        if (!isMemoryReference(reference)) {
            continue;
        }
        if (i < memoryData.size() && memoryData[i]) {
            memoryData[i]->copy(reference);
        }
        reference->metadata().erase(bookkeepingKey);
    }
    return out;
}

otio::SerializableObject::Retainer<otio::Timeline>
move(const otio::SerializableObject::Retainer<otio::Timeline>& timeline,
     const std::vector<MoveData>& moves) {
    auto out = copy(timeline);
    if (!out || !out->tracks()) {
        return out;
    }
    otio::Stack* stack = out->tracks();
    for (const auto& move : moves) {
        const auto& tracks = stack->children();
        const int trackCount = static_cast<int>(tracks.size());
        if (move.fromTrack < 0 || move.fromTrack >= trackCount || move.toTrack < 0 ||
            move.toTrack >= trackCount) {
            continue;
        }
        auto fromTrack = dynamic_cast<otio::Track*>(tracks[move.fromTrack].value);
        auto toTrack = dynamic_cast<otio::Track*>(tracks[move.toTrack].value);
        // Nothing is taken out of a track unless it can be put into one.
        if (!fromTrack || !toTrack) {
            continue;
        }

        const int fromCount = static_cast<int>(fromTrack->children().size());
        if (move.fromIndex < 0 || move.fromIndex >= fromCount) {
            throw std::out_of_range(
                static_cast<std::string>(string::Format("Cannot move item {0} of track {1}: the "
                                                        "track has {2} items")
                                             .arg(move.fromIndex)
                                             .arg(move.fromTrack)
                                             .arg(fromCount)));
        }
        if (move.toIndex < 0) {
            throw std::out_of_range(
                static_cast<std::string>(string::Format("Cannot move an item to position {0} of "
                                                        "track {1}")
                                             .arg(move.toIndex)
                                             .arg(move.toTrack)));
        }
        // A position at or past the end of the destination appends (a drag may end beyond the
        // last item).
        const int toCount = static_cast<int>(toTrack->children().size());
        int index = std::min(move.toIndex, toCount);
        if (move.fromTrack == move.toTrack && move.fromIndex < move.toIndex) {
            // Taking the item out first moves the later items of the track down by one.
            --index;
        }

        otio::SerializableObject::Retainer<otio::Composable> item =
            fromTrack->children()[move.fromIndex];
        if (!fromTrack->remove_child(move.fromIndex)) {
            continue;
        }
        if (!toTrack->insert_child(index, item)) {
            // Put it back where it was rather than lose it.
            fromTrack->insert_child(move.fromIndex, item);
        }
    }
    return out;
}

} // namespace timeline
} // namespace vl
