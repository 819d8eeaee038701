/*
 * Keeps file information, thumbnail images and waveform meshes in three separate
 * least-recently-used caches with string keys. A caller builds a key with the matching key
 * function, looks it up, and on a miss adds the result under the same key. One mutex guards the
 * three caches, and each access locks it for that single call. The maximum applies to each cache
 * separately, and _maxUpdate() passes it on to them.
 */
#include "engine/ui/ThumbnailCache.h"

#include "engine/core/Format.h"
#include "engine/core/Image.h"
#include "engine/core/LRUCache.h"

#include <mutex>
#include <sstream>
#include <vector>

namespace vl {
namespace ui {

struct ThumbnailCache::Private {
    // Entries per cache, not in total: with 1000 the three caches together can hold up to 3000.
    size_t max = 1000;
    memory::LRUCache<std::string, io::Info> info;
    // The values are shared pointers, so an image that is evicted stays valid for anyone still
    // holding it. The same goes for the waveforms.
    memory::LRUCache<std::string, std::shared_ptr<image::Image>> thumbnails;
    memory::LRUCache<std::string, std::shared_ptr<geom::TriangleMesh2>> waveforms;
    mutable std::mutex mutex;
};

ThumbnailCache::ThumbnailCache()
    : _p(new Private) {}

ThumbnailCache::~ThumbnailCache() {}

void ThumbnailCache::_init(const std::shared_ptr<system::Context>&) {
    // Gives the caches the limit from Private in place of whatever limit they start with.
    _maxUpdate();
}

std::shared_ptr<ThumbnailCache>
ThumbnailCache::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<ThumbnailCache>(new ThumbnailCache);
    out->_init(context);
    return out;
}

size_t ThumbnailCache::getMax() const {
    return _p->max;
}

void ThumbnailCache::setMax(size_t value) {
    if (value == _p->max) {
        return;
    }
    _p->max = value;
    // Called without holding the mutex, because _maxUpdate() locks it itself.
    _maxUpdate();
}

size_t ThumbnailCache::getSize() const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    // One lock spans all three reads, so the sum belongs to a single moment. Calling this from a
    // method that already holds the mutex would deadlock, as std::mutex is not recursive.
    return _p->info.getSize() + _p->thumbnails.getSize() + _p->waveforms.getSize();
}

float ThumbnailCache::getPercentage() const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    const size_t size = _p->info.getSize() + _p->thumbnails.getSize() + _p->waveforms.getSize();
    const size_t max = _p->info.getMax() + _p->thumbnails.getMax() + _p->waveforms.getMax();
    // The fill level over all caches together: 1500 entries with a limit of 1000 each give 1500 /
    // 3000 * 100 = 50. The test avoids dividing by zero when the limit is 0.
    return max > 0 ? static_cast<float>(size) / static_cast<float>(max) * 100.F : 0.F;
}

namespace {

// Appends one "name:value" item per option in iteration order. Two option sets therefore give the
// same key only if they also iterate in the same order.
void addOptions(std::vector<std::string>& items, const io::Options& options) {
    for (const auto& i : options) {
        items.push_back(string::KeyFormat("{0}:{1}").arg(i.first).arg(i.second));
    }
}

// Puts the separator between items only, so "a" and "b" become "a;b", a single item stays as it is
// and an empty list gives an empty string.
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ';';
        }
        out += items[i];
    }
    return out;
}

// Shared by the three key functions, so that a path is spelled the same way in each kind of key.
std::string pathItem(const file::Path& path) {
    return path.get(-1, file::PathType::Full);
}

} // namespace

std::string ThumbnailCache::getInfoKey(const file::Path& path, const io::Options& options) {
    std::vector<std::string> items;
    items.push_back(pathItem(path));
    addOptions(items, options);
    return join(items);
}

std::string ThumbnailCache::getThumbnailKey(int height, const file::Path& path,
                                            const opentime::RationalTime& time,
                                            const io::Options& options) {
    std::vector<std::string> items;
    // The height is part of the key, so the same frame at two heights takes two entries. A key for
    // height 100 starts with "100;", followed by the path, the time and then the options.
    items.push_back(std::to_string(height));
    items.push_back(pathItem(path));
    std::stringstream ss;
    ss << time;
    items.push_back(ss.str());
    addOptions(items, options);
    return join(items);
}

std::string ThumbnailCache::getWaveformKey(const math::Size2<int>& size, const file::Path& path,
                                           const opentime::TimeRange& timeRange,
                                           const io::Options& options) {
    std::vector<std::string> items;
    // Width and height both count here, for example "200x50", so a waveform for another size gets
    // its own entry.
    items.push_back(std::to_string(size.w) + "x" + std::to_string(size.h));
    items.push_back(pathItem(path));
    std::stringstream ss;
    ss << timeRange;
    items.push_back(ss.str());
    addOptions(items, options);
    return join(items);
}

// The lock ends with this call, so another thread may evict the entry before a following
// getInfo(). The return value of getInfo() is what decides whether the value was obtained.
bool ThumbnailCache::containsInfo(const std::string& key) const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    return _p->info.contains(key);
}

bool ThumbnailCache::getInfo(const std::string& key, io::Info& value) const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    return _p->info.get(key, value);
}

void ThumbnailCache::addInfo(const std::string& key, const io::Info& value) {
    std::unique_lock<std::mutex> lock(_p->mutex);
    _p->info.add(key, value);
}

bool ThumbnailCache::containsThumbnail(const std::string& key) const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    return _p->thumbnails.contains(key);
}

bool ThumbnailCache::getThumbnail(const std::string& key,
                                  std::shared_ptr<image::Image>& value) const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    return _p->thumbnails.get(key, value);
}

void ThumbnailCache::addThumbnail(const std::string& key,
                                  const std::shared_ptr<image::Image>& value) {
    std::unique_lock<std::mutex> lock(_p->mutex);
    _p->thumbnails.add(key, value);
}

bool ThumbnailCache::containsWaveform(const std::string& key) const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    return _p->waveforms.contains(key);
}

bool ThumbnailCache::getWaveform(const std::string& key,
                                 std::shared_ptr<geom::TriangleMesh2>& value) const {
    std::unique_lock<std::mutex> lock(_p->mutex);
    return _p->waveforms.get(key, value);
}

void ThumbnailCache::addWaveform(const std::string& key,
                                 const std::shared_ptr<geom::TriangleMesh2>& value) {
    std::unique_lock<std::mutex> lock(_p->mutex);
    _p->waveforms.add(key, value);
}

// Takes the mutex, so the caller must not hold it. The three limits change under one lock, which
// keeps getPercentage() from summing a mix of old and new ones.
void ThumbnailCache::_maxUpdate() {
    std::unique_lock<std::mutex> lock(_p->mutex);
    _p->info.setMax(_p->max);
    _p->thumbnails.setMax(_p->max);
    _p->waveforms.setMax(_p->max);
}

} // namespace ui
} // namespace vl
