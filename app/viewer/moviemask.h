#pragma once

#include <QJsonObject>

#include <mutex>

//! The aspect-ratio mask of a media item. Every accessor takes the mask's own recursive mutex;
//! a copy is made value by value under the source's mutex.
class MovieMask {
public:
    MovieMask() = default;
    MovieMask(const MovieMask& other) { *this = other; }
    MovieMask& operator=(const MovieMask& other) {
        if (this != &other) {
            std::scoped_lock lock(other._mutex, _mutex);
            _enabled = other._enabled;
            _movingMode = other._movingMode;
            _applyToAll = other._applyToAll;
        }
        return *this;
    }

    bool IsEnabled() const {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        return _enabled;
    }
    void SetEnabled(bool value) {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        _enabled = value;
    }
    void Reset() {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        _enabled = false;
        _movingMode = false;
    }
    //! Whether the mask is to be given to every item.
    bool IsApplyToAll() const {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        return _applyToAll;
    }
    void SetApplyToAll(bool value) {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        _applyToAll = value;
    }
    bool IsMovingMode() const {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        return _movingMode;
    }
    void SetMovingMode(bool value) {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        _movingMode = value;
    }
    //! The mask's session object; its keys belong to the viewer.
    void saveSessionWrite(QJsonObject&) const {}
    void saveSessionRead(QJsonObject const&) {}

private:
    mutable std::recursive_mutex _mutex;
    bool _enabled = false;
    bool _movingMode = false;
    bool _applyToAll = false;
};
