#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <utility>

namespace vl {
namespace memory {

//! A size-limited key/value cache that drops the least recently used entries when the sum of
//! the entry sizes exceeds the maximum.
//!
//! The size unit is the caller's (many caches add every entry with size 1, so the maximum
//! counts entries). get() refreshes an entry, contains() does not. The entries are kept in the
//! order of their last use beside the map of keys, and the sum of their sizes is kept, so an
//! add, a get or an eviction costs a search of the map however many entries there are. The
//! cache has no lock: get() moves the entry in the use order although it is const, so owners
//! that share a cache between threads guard every call with their own mutex.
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
    size_t getSize() const { return _size; }

    //! The size as a percentage of the maximum; 0 when the maximum is 0.
    float getPercentage() const {
        return _max > 0 ? static_cast<float>(_size) / static_cast<float>(_max) * 100.F : 0.F;
    }

    bool contains(const T& key) const { return _cache.find(key) != _cache.end(); }

    //! Copies the value of an entry and marks it as used; false when there is none.
    bool get(const T& key, U& value) const {
        const auto i = _cache.find(key);
        if (i == _cache.end()) {
            return false;
        }
        value = i->second.value;
        _uses.splice(_uses.end(), _uses, i->second.use);
        return true;
    }

    //! Inserts or replaces an entry, marks it as used and drops entries beyond the maximum
    //! (the new entry itself last, so an entry larger than the maximum is not kept).
    void add(const T& key, const U& value, size_t size = 1) {
        const auto i = _cache.find(key);
        if (i != _cache.end()) {
            _size -= i->second.size;
            i->second.value = value;
            i->second.size = size;
            _uses.splice(_uses.end(), _uses, i->second.use);
        } else {
            _uses.push_back(key);
            _cache.emplace(key, Entry{value, size, std::prev(_uses.end())});
        }
        _size += size;
        _maxUpdate();
    }

    //! Removes the least recently used entry and gives its key and value; false when the cache
    //! is empty.
    bool takeOldest(T& key, U& value) {
        if (_uses.empty()) {
            return false;
        }
        const auto i = _cache.find(_uses.front());
        key = i->first;
        value = i->second.value;
        _erase(i);
        return true;
    }

    //! Drops one entry; nothing happens when there is none.
    void remove(const T& key) {
        const auto i = _cache.find(key);
        if (i != _cache.end()) {
            _erase(i);
        }
    }

    void clear() {
        _cache.clear();
        _uses.clear();
        _size = 0;
    }

protected:
    void _maxUpdate() {
        while (_size > _max && !_uses.empty()) {
            _erase(_cache.find(_uses.front()));
        }
    }

private:
    struct Entry {
        U value;
        size_t size = 0;
        typename std::list<T>::iterator use; //!< the entry's place in the use order
    };

    void _erase(typename std::map<T, Entry>::iterator i) {
        _size -= i->second.size;
        _uses.erase(i->second.use);
        _cache.erase(i);
    }

    size_t _max = 10000;
    size_t _size = 0;
    std::map<T, Entry> _cache;
    mutable std::list<T> _uses; //!< the keys, the least recently used first
};

} // namespace memory
} // namespace vl
