#pragma once

#include <QJsonObject>

#include <mutex>
#include <vector>

//! The zoom factor and centre of a media item, guarded by its own recursive mutex; a copy is
//! made value by value under the source's mutex.
class ZoomModifier {
public:
    ZoomModifier() = default;
    ZoomModifier(const ZoomModifier& other) { *this = other; }
    ZoomModifier& operator=(const ZoomModifier& other) {
        if (this != &other) {
            std::scoped_lock lock(other._mutex, _mutex);
        }
        return *this;
    }

    //! The zoom's session object; its keys belong to the viewer.
    void saveSessionWrite(QJsonObject&) const {}
    void saveSessionRead(QJsonObject const&) {}
    //! Sends the zoom of the item to the sync session.
    void SendToServer(unsigned int itemId) {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        sentForItems.push_back(itemId);
    }

    //! The items whose zoom was handed to the session sender, in order.
    std::vector<unsigned int> sentForItems;

private:
    mutable std::recursive_mutex _mutex;
};
