#include "app/annotations/displaystore.h"

#include <memory>

namespace {

void append(QJsonArray& to, const QJsonArray& from) {
    for (const auto& value : from) {
        to.append(value);
    }
}

} // namespace

void DisplayStore::saveSessionMarkersWrite(QJsonArray& out, unsigned int itemId) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const auto i = _markers.find(itemId);
    if (i != _markers.end()) {
        append(out, i->second);
    }
}

void DisplayStore::saveSessionNoteWrite(QJsonArray& out, unsigned int itemId) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const auto i = _notes.find(itemId);
    if (i != _notes.end()) {
        append(out, i->second);
    }
}

void DisplayStore::saveSessionMarkersRead(QJsonArray const& in, unsigned int itemId) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!in.isEmpty()) {
        append(_markers[itemId], in);
    }
}

void DisplayStore::saveSessionNoteRead(QJsonArray const& in, unsigned int itemId) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!in.isEmpty()) {
        append(_notes[itemId], in);
    }
}

void DisplayStore::saveSessionRead(QJsonArray const& in, unsigned int itemId) {
    // Older documents kept the drawings in their own array; they are notes of the item here.
    saveSessionNoteRead(in, itemId);
}

namespace {

std::unique_ptr<DisplayStore>& instanceDisplayStore() {
    static std::unique_ptr<DisplayStore> instance;
    return instance;
}

} // namespace

DisplayStore* GetDisplayStore() {
    auto& instance = instanceDisplayStore();
    if (!instance) {
        instance = std::make_unique<DisplayStore>();
    }
    return instance.get();
}

void ResetDisplayStoreForTests() {
    instanceDisplayStore().reset();
}
