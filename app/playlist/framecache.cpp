/*
 * Keeps a bounded map of frame images that drops entries in order of first insertion. The insert
 * and get overloads wrap either kind of id in a FrameKey, and insertKey changes the hash and the
 * order list together so that both hold the same keys. A look-up changes nothing, so reading a
 * frame does not delay its removal.
 */
#include "app/playlist/framecache.h"

#include <engine/core/Image.h>

size_t qHash(const FrameKey& key, size_t seed) {
    // The XOR spreads integer ids differently from strings. Equality still compares the variant,
    // so a collision costs time but finds no wrong frame.
    const size_t idHash = std::holds_alternative<QString>(key.id)
                              ? qHash(std::get<QString>(key.id), seed)
                              : qHash(std::get<int>(key.id), seed) ^ 0x9e3779b9U;
    return idHash ^ (qHash(key.frame, seed) + 0x9e3779b9U + (idHash << 6) + (idHash >> 2));
}

void FrameCache::insertKey(const FrameKey& key, std::shared_ptr<vl::image::Image> image) {
    auto found = cache.find(key);
    if (found != cache.end()) {
        // Storing again does not make the entry younger.
        found.value() = std::move(image);
        return;
    }
    // With maxSize 20 and 20 entries, a new key first drops the oldest one. With maxSize 0 the
    // loop stops at an empty order list and the new image is still stored.
    while (!order.isEmpty() && cache.size() >= maxSize) {
        cache.remove(order.takeFirst());
    }
    order.append(key);
    cache.insert(key, std::move(image));
}

void FrameCache::insert(const QString& assetId, int frame,
                        std::shared_ptr<vl::image::Image> image) {
    insertKey(FrameKey{assetId, frame}, std::move(image));
}

void FrameCache::insert(int movieId, int frame, std::shared_ptr<vl::image::Image> image) {
    insertKey(FrameKey{movieId, frame}, std::move(image));
}

std::shared_ptr<vl::image::Image> FrameCache::get(const QString& assetId, int frame) const {
    return cache.value(FrameKey{assetId, frame});
}

std::shared_ptr<vl::image::Image> FrameCache::get(int movieId, int frame) const {
    return cache.value(FrameKey{movieId, frame});
}
