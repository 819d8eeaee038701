#pragma once

#include "engine/io/IO.h"

#include "engine/core/Mesh.h"
#include "engine/core/Path.h"
#include "engine/core/Size.h"
#include "engine/core/Time.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vl {
namespace system {
class Context;
} // namespace system
namespace image {
class Image;
} // namespace image

namespace ui {

//! The store of media information, thumbnail images and waveform meshes made by the
//! thumbnail generators, each kind under text keys built from the request, the least recently
//! used entries evicted first. Every call locks the cache, so generators' worker threads and
//! the UI thread use it at once.
class ThumbnailCache : public std::enable_shared_from_this<ThumbnailCache> {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    ThumbnailCache();

public:
    ~ThumbnailCache();

    static std::shared_ptr<ThumbnailCache> create(const std::shared_ptr<system::Context>&);

    //! The most entries of each of the three kinds (1000 by default).
    size_t getMax() const;
    //! A lower maximum evicts at once.
    void setMax(size_t);

    //! The number of entries of all three kinds.
    size_t getSize() const;
    //! The number of entries as a percentage of the three maxima together; 0 when they are 0.
    float getPercentage() const;

    //! "path;option:value;..."
    static std::string getInfoKey(const file::Path&, const io::Options&);
    //! "height;path;value/rate;option:value;..."
    static std::string getThumbnailKey(int height, const file::Path&, const opentime::RationalTime&,
                                       const io::Options&);
    //! "WxH;path;start/duration/rate;option:value;..."
    static std::string getWaveformKey(const math::Size2<int>&, const file::Path&,
                                      const opentime::TimeRange&, const io::Options&);

    bool containsInfo(const std::string& key) const;
    bool getInfo(const std::string& key, io::Info&) const;
    void addInfo(const std::string& key, const io::Info&);

    bool containsThumbnail(const std::string& key) const;
    bool getThumbnail(const std::string& key, std::shared_ptr<image::Image>&) const;
    void addThumbnail(const std::string& key, const std::shared_ptr<image::Image>&);

    bool containsWaveform(const std::string& key) const;
    bool getWaveform(const std::string& key, std::shared_ptr<geom::TriangleMesh2>&) const;
    void addWaveform(const std::string& key, const std::shared_ptr<geom::TriangleMesh2>&);

private:
    void _maxUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
