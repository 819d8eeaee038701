#pragma once

#include "engine/timelineui/IItem.h"

#include "engine/ui/ThumbnailGenerator.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The request, poll and cancel steps shared by the clip items. Everything here runs on the
// GUI thread and never waits for a worker.

namespace vl {
namespace timelineui {

//! Orders media times by their seconds.
struct TimeLess {
    bool operator()(const opentime::RationalTime& a, const opentime::RationalTime& b) const {
        return toSeconds(a) < toSeconds(b);
    }
};

//! The media of a clip item and what the item has asked of the generator about it.
struct ClipMedia {
    file::Path path;
    std::vector<file::MemoryRead> memoryRead;
    std::shared_ptr<ui::ThumbnailGenerator> generator;
    math::Box2<int> clipRect = math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(0, 0));
    ui::InfoRequest infoRequest;
    std::shared_ptr<io::Info> info;

    //! Stores the clip rectangle of a clip event; true when it differs from the last one.
    bool setClipRect(const math::Box2<int>& value) {
        if (value == clipRect) {
            return false;
        }
        clipRect = value;
        return true;
    }

    //! Asks for the media information unless it is known or asked for already.
    void requestInfo(const io::Options& options) {
        if (!info && !infoRequest.future.valid() && generator) {
            infoRequest = generator->getInfo(path, memoryRead, options);
        }
    }
};

//! The duration's value at the rate of the start.
inline double durationAtStartRate(const opentime::TimeRange& range) {
    const opentime::RationalTime& start = range.start_time();
    const opentime::RationalTime& duration = range.duration();
    return duration.rate() != start.rate() ? duration.value() * start.rate() / duration.rate()
                                           : duration.value();
}

//! Whether a future holds a state that is ready, asked without waiting.
template <typename T>
inline bool isFinished(const std::future<T>& future) {
    return future.valid() && std::future_status::ready == future.wait_for(std::chrono::seconds(0));
}

//! The value of a finished future. A request the generator dropped (a broken promise) or one
//! that failed gives nothing, so that it is neither cached nor passed on as an error; the
//! next draw that needs it asks again.
template <typename T>
inline std::optional<T> takeValue(std::future<T>& future) {
    try {
        return future.get();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

//! Takes finished media information into the item and the shared cache under the key; true
//! when it arrived.
inline bool pollInfo(ui::InfoRequest& request, std::shared_ptr<io::Info>& info,
                     std::map<std::string, std::shared_ptr<io::Info>>& cache,
                     const std::string& key) {
    if (!isFinished(request.future)) {
        return false;
    }
    const auto value = takeValue(request.future);
    request = ui::InfoRequest();
    if (!value) {
        return false;
    }
    info = std::make_shared<io::Info>(*value);
    cache[key] = info;
    return true;
}

//! Files the finished requests of a map in the shared cache under their keys and removes them;
//! true when any arrived. Unfinished requests stay.
template <typename Key, typename Request, typename Value, typename KeyFunc>
inline bool pollRequests(std::map<Key, Request, TimeLess>& requests,
                         std::map<std::string, Value>& cache, KeyFunc&& key) {
    bool out = false;
    for (auto i = requests.begin(); i != requests.end();) {
        if (isFinished(i->second.future)) {
            if (auto value = takeValue(i->second.future)) {
                cache[key(i->second)] = *value;
                out = true;
            }
            i = requests.erase(i);
        } else {
            ++i;
        }
    }
    return out;
}

//! Drops the pending information request and every request of the map and tells the
//! generator, also when there is nothing to drop.
template <typename Key, typename Request>
inline void cancelRequests(const std::shared_ptr<ui::ThumbnailGenerator>& generator,
                           ui::InfoRequest& infoRequest,
                           std::map<Key, Request, TimeLess>& requests) {
    std::vector<uint64_t> ids;
    if (infoRequest.future.valid()) {
        ids.push_back(infoRequest.id);
        infoRequest = ui::InfoRequest();
    }
    for (const auto& i : requests) {
        ids.push_back(i.second.id);
    }
    requests.clear();
    if (generator) {
        generator->cancelRequests(ids);
    }
}

} // namespace timelineui
} // namespace vl
