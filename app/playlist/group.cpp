/*
 * Writes a playlist group to a session object, reads it back, and turns the stored references into
 * item ids. Reading fills the reference lists and leaves movieIds empty; the members come back
 * when resolveUUIDList and resolveLegacyHashes find their items in the playlist controller. Both
 * go through the same resolve template and differ in the look-up they pass.
 */
#include "app/playlist/group.h"

#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QJsonArray>

#include <algorithm>

void Group::saveSessionWrite(QJsonObject& json) {
    json["name"] = name;
    QJsonArray uuids;
    PlaylistController* playlist = GetPlaylistController();
    // One lock over the whole loop keeps the items from changing between two look-ups; the mutex
    // is recursive because GetMoviePtr takes it again.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    for (const unsigned int id : movieIds) {
        const Movie* movie = playlist->GetMoviePtr(id);
        uuids.append(movie ? QString::fromStdString(movie->groupUUID) : QString());
    }
    json["movieUUIDList"] = uuids;
}

void Group::saveSessionRead(const QJsonObject& json) {
    movieIds.clear();
    movieHashList.clear();
    movieUUIDList.clear();
    name = json["name"].toString();
    for (const auto value : json["movieUUIDList"].toArray()) {
        movieUUIDList.push_back(value.toString().toStdString());
    }
    for (const auto value : json["movieHashList"].toArray()) {
        movieHashList.push_back(value.toString().toStdString());
    }
}

namespace {

template <typename Find>
bool resolve(std::vector<std::string>& references, std::vector<unsigned int>& members, Find find) {
    bool added = false;
    // erase returns the iterator after the removed entry, so i advances by hand in the other
    // branch only.
    for (auto i = references.begin(); i != references.end();) {
        const unsigned int id = find(*i);
        if (id != MovieIndex_Invalid &&
            std::find(members.begin(), members.end(), id) == members.end()) {
            members.push_back(id);
            i = references.erase(i);
            added = true;
        } else {
            ++i;
        }
    }
    return added;
}

} // namespace

bool Group::resolveUUIDList() {
    return resolve(movieUUIDList, movieIds, [](std::string& uuid) {
        // A failed look-up answers the empty record and not null, so its id can be read and
        // compared with MovieIndex_Invalid.
        return GetPlaylistController()->GetMovieForGroupUUID(uuid)->id;
    });
}

bool Group::resolveLegacyHashes() {
    return resolve(movieHashList, movieIds, [](std::string& hash) {
        std::string none;
        return GetPlaylistController()->GetMovieForHash(hash, none)->id;
    });
}

bool GroupSorterAscending(const Group& a, const Group& b) {
    // Upper-casing both names makes the order ignore case: "alpha" comes before "Beta".
    return a.name.toUpper() < b.name.toUpper();
}

bool GroupSorterDescending(const Group& a, const Group& b) {
    return a.name.toUpper() > b.name.toUpper();
}
