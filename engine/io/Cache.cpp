#include "engine/io/Cache.h"

#include "engine/core/Format.h"
#include "engine/core/Image.h"
#include "engine/core/LRUCache.h"
#include "engine/core/String.h"

#include <mutex>
#include <unordered_map>
#include <sstream>
#include <vector>

namespace vl {
namespace io {

namespace {

const uint64_t defaultMax = 1073741824;

uint64_t getShare(uint64_t max, float share) {
    return static_cast<uint64_t>(static_cast<float>(max) * share);
}

} // namespace

//! A frame the cache has let go of, found again while something else still holds its image.
struct HeldFrame {
    opentime::RationalTime time = time::invalidTime;
    uint16_t layer = 0;
    std::weak_ptr<image::Image> image;
};

struct Cache::Private {
    uint64_t max = defaultMax;
    //! Each part drops its least recently used entries first, the sizes in bytes.
    memory::LRUCache<std::string, VideoData> video;
    memory::LRUCache<std::string, AudioData> audio;
    //! Every frame added, by its key, as long as its image lives: a frame the video part let go
    //! of while the player's cache of a timeline still shows it (clips that show one file's
    //! frames, a window longer than this cache holds) is answered with that image instead of
    //! being decoded into a second copy. Gone frames are swept once there are twice as many
    //! entries as at the last sweep.
    std::unordered_map<std::string, HeldFrame> held;
    size_t heldSwept = 0;
    mutable std::mutex mutex;

    bool findHeld(const std::string& key, VideoData& out) const {
        const auto i = held.find(key);
        if (i == held.end()) {
            return false;
        }
        auto image = i->second.image.lock();
        if (!image) {
            return false;
        }
        out.time = i->second.time;
        out.layer = i->second.layer;
        out.image = std::move(image);
        return true;
    }

    void hold(const std::string& key, const VideoData& data) {
        if (!data.image) {
            held.erase(key);
            return;
        }
        held[key] = HeldFrame{data.time, data.layer, data.image};
        if (held.size() >= 2 * heldSwept + 1024) {
            for (auto i = held.begin(); i != held.end();) {
                i = i->second.image.expired() ? held.erase(i) : std::next(i);
            }
            heldSwept = held.size();
        }
    }
};

Cache::Cache()
    : _p(new Private) {}

Cache::~Cache() {}

void Cache::_init() {
    _maxUpdate();
}

std::shared_ptr<Cache> Cache::create() {
    auto out = std::shared_ptr<Cache>(new Cache);
    out->_init();
    return out;
}

uint64_t Cache::getMax() const {
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->max;
}

void Cache::setMax(uint64_t value) {
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        if (value == _p->max) {
            return;
        }
        _p->max = value;
    }
    _maxUpdate();
}

uint64_t Cache::getVideoMax() const {
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->video.getMax();
}

uint64_t Cache::getAudioMax() const {
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->audio.getMax();
}

uint64_t Cache::getSize() const {
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->video.getSize() + _p->audio.getSize();
}

float Cache::getPercentage() const {
    std::lock_guard<std::mutex> lock(_p->mutex);
    const float size = static_cast<float>(_p->video.getSize() + _p->audio.getSize());
    const float max = static_cast<float>(_p->video.getMax() + _p->audio.getMax());
    // A limit below two bytes leaves both shares at zero; report an empty cache then.
    return max > 0.F ? size / max * 100.F : 0.F;
}

namespace {

uint64_t getVideoSize(const VideoData& data) {
    return data.image ? image::getDataByteCount(data.image->getInfo()) : 1;
}

} // namespace

bool Cache::containsVideo(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_p->mutex);
    VideoData held;
    return _p->video.contains(key) || _p->findHeld(key, held);
}

bool Cache::getVideo(const std::string& key, VideoData& out) {
    std::lock_guard<std::mutex> lock(_p->mutex);
    if (_p->video.get(key, out)) {
        return true;
    }
    if (!_p->findHeld(key, out)) {
        return false;
    }
    // Taken back: it is the most recently used again.
    _p->video.add(key, out, getVideoSize(out));
    return true;
}

void Cache::addVideo(const std::string& key, const VideoData& data) {
    const uint64_t size = getVideoSize(data);
    std::lock_guard<std::mutex> lock(_p->mutex);
    _p->video.add(key, data, size);
    _p->hold(key, data);
}

bool Cache::containsAudio(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->audio.contains(key);
}

bool Cache::getAudio(const std::string& key, AudioData& out) {
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->audio.get(key, out);
}

void Cache::addAudio(const std::string& key, const AudioData& data) {
    uint64_t size = 1;
    if (data.audio) {
        const auto& info = data.audio->getInfo();
        size = static_cast<uint64_t>(info.channelCount) * data.audio->getSampleCount() *
               audio::getByteCount(info.dataType);
    }
    std::lock_guard<std::mutex> lock(_p->mutex);
    _p->audio.add(key, data, size);
}

void Cache::clear() {
    std::lock_guard<std::mutex> lock(_p->mutex);
    _p->video.clear();
    _p->held.clear();
    _p->heldSwept = 0;
    _p->audio.clear();
}

void Cache::_maxUpdate() {
    uint64_t max = 0;
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        _p->video.setMax(getShare(_p->max, .9F));
        _p->audio.setMax(getShare(_p->max, .1F));
        max = _p->max;
    }
    // The storage of evicted frames is kept for the next ones, never more than the cache's own
    // size: when an item closes, its cached frames come back together with those its reader
    // holds beside them (being filled, free in its pool), and the next item fills its cache
    // from them all instead of faulting fresh pages in.
    image::setRecycleLimit(max);
}

namespace {

std::vector<std::string> getPathItems(const file::Path& path) {
    return {path.get(-1, file::PathType::Full), path.getNumber()};
}

void addOptionItems(std::vector<std::string>& items, const Options& options) {
    for (const auto& i : options) {
        items.push_back(string::KeyFormat("{0}:{1}").arg(i.first).arg(i.second));
    }
}

template <typename T>
std::string getStreamText(const T& value) {
    std::stringstream ss;
    ss << value;
    return ss.str();
}

} // namespace

std::string getInfoCacheKey(const file::Path& path, const Options& options) {
    auto items = getPathItems(path);
    addOptionItems(items, options);
    return string::join(items, ';');
}

std::string getVideoCacheKey(const file::Path& path, const opentime::RationalTime& time,
                             const Options& readerOptions, const Options& requestOptions) {
    auto items = getPathItems(path);
    items.push_back(getStreamText(time));
    addOptionItems(items, readerOptions);
    addOptionItems(items, requestOptions);
    return string::join(items, ';');
}

std::string getAudioCacheKey(const file::Path& path, const opentime::TimeRange& range,
                             const Options& readerOptions, const Options& requestOptions) {
    auto items = getPathItems(path);
    items.push_back(getStreamText(range));
    addOptionItems(items, readerOptions);
    addOptionItems(items, requestOptions);
    return string::join(items, ';');
}

Options getRequestKeyOptions(const Options& requestOptions, const std::string& plugin) {
    Options out;
    for (const auto& i : requestOptions) {
        const auto slash = i.first.find('/');
        if (slash == std::string::npos ||
            (slash == plugin.size() && i.first.compare(0, slash, plugin) == 0)) {
            out.insert(out.end(), i);
        }
    }
    return out;
}

} // namespace io
} // namespace vl
