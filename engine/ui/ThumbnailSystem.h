#pragma once

#include "engine/ui/ThumbnailGenerator.h"

#include "engine/core/ISystem.h"

namespace vl {
namespace ui {

//! The context system that owns the shared thumbnail cache and one generator. The generator
//! makes its hidden window and threads at its first request: most programs only share the
//! cache, and a hidden window costs start-up time.
//!
//! Generators of other owners (the timeline items) are made with this cache, and when their
//! owner lets them go it hands them to release(): the system stops them without waiting and
//! destroys them on the GUI thread in a later tick once their threads have ended, so a slow
//! decode in flight never blocks the GUI thread.
class ThumbnailSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    ThumbnailSystem();

public:
    //! Destroys the generator first (stopping and joining its threads), then the cache.
    ~ThumbnailSystem() override;

    static std::shared_ptr<ThumbnailSystem> create(const std::shared_ptr<system::Context>&);

    InfoRequest getInfo(const file::Path&, const io::Options& = io::Options());
    ThumbnailRequest getThumbnail(const file::Path&, int height,
                                  const opentime::RationalTime& = time::invalidTime,
                                  const io::Options& = io::Options());
    WaveformRequest getWaveform(const file::Path&, const math::Size2<int>&,
                                const opentime::TimeRange& = time::invalidTimeRange,
                                const io::Options& = io::Options());
    void cancelRequests(const std::vector<uint64_t>&);

    const std::shared_ptr<ThumbnailCache>& getCache() const;

    //! Takes over a generator that its owner no longer needs: stops it at once and destroys
    //! it once its threads have ended.
    void release(const std::shared_ptr<ThumbnailGenerator>&);

    //! The number of released generators whose threads have not ended yet.
    size_t getReleasedCount() const;

    //! Destroys the released generators whose threads have ended.
    void tick() override;
    std::chrono::milliseconds getTickTime() const override;

private:
    std::shared_ptr<ThumbnailCache> _cache;
    std::shared_ptr<ThumbnailGenerator> _generator;
    std::vector<std::shared_ptr<ThumbnailGenerator>> _released;
};

} // namespace ui
} // namespace vl
