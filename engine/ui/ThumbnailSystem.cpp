/*
 * Forwards info, thumbnail and waveform requests to one generator built over a cache that other
 * generators can share, and retires generators that their owners hand in. Retiring takes two
 * steps: release() stops a generator and parks it in _released, and a later tick() drops it once
 * it reports that it has finished. The list has no lock, so release(), tick() and
 * getReleasedCount() belong on one thread.
 */
#include "engine/ui/ThumbnailSystem.h"

#include "engine/ui/ThumbnailCache.h"

#include <algorithm>

namespace vl {
namespace ui {

ThumbnailSystem::ThumbnailSystem() = default;

void ThumbnailSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::ui::ThumbnailSystem", context);
    _cache = ThumbnailCache::create(context);
    // The generator is built over the cache, so the cache has to exist first.
    _generator = ThumbnailGenerator::create(_cache, context);
}

ThumbnailSystem::~ThumbnailSystem() {
    _generator.reset();
    // Parked generators are let go here whether or not they have finished; no further tick is
    // waited for.
    _released.clear();
    _cache.reset();
}

std::shared_ptr<ThumbnailSystem>
ThumbnailSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<ThumbnailSystem>(new ThumbnailSystem);
    out->_init(context);
    return out;
}

InfoRequest ThumbnailSystem::getInfo(const file::Path& path, const io::Options& options) {
    return _generator->getInfo(path, {}, options);
}

ThumbnailRequest ThumbnailSystem::getThumbnail(const file::Path& path, int height,
                                               const opentime::RationalTime& time,
                                               const io::Options& options) {
    return _generator->getThumbnail(path, {}, height, time, options);
}

WaveformRequest ThumbnailSystem::getWaveform(const file::Path& path, const math::Size2<int>& size,
                                             const opentime::TimeRange& timeRange,
                                             const io::Options& options) {
    return _generator->getWaveform(path, {}, size, timeRange, options);
}

void ThumbnailSystem::cancelRequests(const std::vector<uint64_t>& ids) {
    _generator->cancelRequests(ids);
}

const std::shared_ptr<ThumbnailCache>& ThumbnailSystem::getCache() const {
    return _cache;
}

void ThumbnailSystem::release(const std::shared_ptr<ThumbnailGenerator>& generator) {
    if (generator) {
        // The stop request goes out before the generator is parked, since tick() only asks whether
        // it has finished and never stops one itself. A null generator is ignored.
        generator->stop();
        _released.push_back(generator);
    }
}

size_t ThumbnailSystem::getReleasedCount() const {
    return _released.size();
}

void ThumbnailSystem::tick() {
    // A generator still used elsewhere stays alive through that owner's reference.
    _released.erase(std::remove_if(_released.begin(), _released.end(),
                                   [](const std::shared_ptr<ThumbnailGenerator>& generator) {
                                       return generator->isFinished();
                                   }),
                    _released.end());
}

std::chrono::milliseconds ThumbnailSystem::getTickTime() const {
    // This interval bounds how soon after its end a parked generator is noticed.
    return std::chrono::milliseconds(50);
}

} // namespace ui
} // namespace vl
