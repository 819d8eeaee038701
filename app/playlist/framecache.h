#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <variant>

namespace vl::image {
class Image;
}

//! The key of a cached frame: an asset-service asset id or a playlist item id, and a frame.
struct FrameKey {
    std::variant<QString, int> id;
    int frame = 0;

    bool operator==(const FrameKey& other) const { return id == other.id && frame == other.frame; }
};

size_t qHash(const FrameKey& key, size_t seed = 0);

//! A first-in, first-out store of a few frame images (offscreen renders of the viewer) shown
//! while the frames of a newly current item are not ready yet. Used on the GUI thread only.
class FrameCache {
public:
    explicit FrameCache(int maxSize = 20)
        : maxSize(maxSize) {}

    void insert(const QString& assetId, int frame, std::shared_ptr<vl::image::Image> image);
    void insert(int movieId, int frame, std::shared_ptr<vl::image::Image> image);
    std::shared_ptr<vl::image::Image> get(const QString& assetId, int frame) const;
    std::shared_ptr<vl::image::Image> get(int movieId, int frame) const;
    int size() const { return static_cast<int>(cache.size()); }

    int maxSize = 20;
    QHash<FrameKey, std::shared_ptr<vl::image::Image>> cache;
    QList<FrameKey> order;

private:
    void insertKey(const FrameKey& key, std::shared_ptr<vl::image::Image> image);
};
