#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace vl {
namespace memory {

//! A size-limited key/value cache that drops the least recently used entries when the sum of
//! the entry sizes exceeds the maximum.
//!
//! The size unit is the caller's (many caches add every entry with size 1, so the maximum
//! counts entries). get() refreshes an entry, contains() does not. The cache has no lock:
//! get() writes the usage ticks although it is const, so owners that share a cache between
//! threads guard every call with their own mutex.
template <typename T, typename U>
class LRUCache {
public:
    size_t getMax() const { return _max; }

    //! Stores a new maximum and drops entries beyond it; an equal value does nothing.
    void setMax(size_t value) {
        if (value == _max) {
            return;
        }
        _max = value;
        _maxUpdate();
    }

    //! The sum of the entry sizes.
    size_t getSize() const {
        size_t out = 0;
        for (const auto& i : _cache) {
            out += i.second.second;
        }
        return out;
    }

    //! The size as a percentage of the maximum; 0 when the maximum is 0.
    float getPercentage() const {
        return _max > 0 ? static_cast<float>(getSize()) / static_cast<float>(_max) * 100.F : 0.F;
    }

    bool contains(const T& key) const { return _cache.find(key) != _cache.end(); }

    //! Copies the value of an entry and marks it as used; false when there is none.
    bool get(const T& key, U& value) const {
        const auto i = _cache.find(key);
        if (i == _cache.end()) {
            return false;
        }
        value = i->second.first;
        _ticks[key] = ++_tick;
        return true;
    }

    //! Inserts or replaces an entry, marks it as used and drops entries beyond the maximum
    //! (the new entry itself last, so an entry larger than the maximum is not kept).
    void add(const T& key, const U& value, size_t size = 1) {
        _cache[key] = std::make_pair(value, size);
        _ticks[key] = ++_tick;
        _maxUpdate();
    }

    //! Removes the least recently used entry and gives its key and value; false when the cache
    //! is empty.
    bool takeOldest(T& key, U& value) {
        auto oldest = _ticks.end();
        for (auto i = _ticks.begin(); i != _ticks.end(); ++i) {
            if (oldest == _ticks.end() || i->second < oldest->second) {
                oldest = i;
            }
        }
        if (oldest == _ticks.end()) {
            return false;
        }
        key = oldest->first;
        const auto j = _cache.find(key);
        const bool found = j != _cache.end();
        if (found) {
            value = j->second.first;
            _cache.erase(j);
        }
        _ticks.erase(oldest);
        return found || takeOldest(key, value);
    }

    //! Drops one entry; nothing happens when there is none.
    void remove(const T& key) {
        _cache.erase(key);
        _ticks.erase(key);
    }

    void clear() {
        _cache.clear();
        _ticks.clear();
    }

protected:
    void _maxUpdate() {
        size_t size = getSize();
        if (size <= _max) {
            return;
        }
        std::map<int64_t, T> byTick;
        for (const auto& i : _ticks) {
            byTick[i.second] = i.first;
        }
        auto i = byTick.begin();
        while (size > _max && i != byTick.end()) {
            const auto j = _cache.find(i->second);
            if (j != _cache.end()) {
                size -= j->second.second;
                _cache.erase(j);
            }
            _ticks.erase(i->second);
            i = byTick.erase(i);
        }
    }

private:
    size_t _max = 10000;
    std::map<T, std::pair<U, size_t>> _cache;
    mutable std::map<T, int64_t> _ticks;
    mutable int64_t _tick = 0;
};

} // namespace memory
} // namespace vl
