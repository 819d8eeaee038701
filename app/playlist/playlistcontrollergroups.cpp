/*
 * Keeps the ordered list of named groups, the movie ids in each, and the name of the active group,
 * all guarded by the controller's recursive mutex. A group is addressed by name, and the functions
 * here find it through findGroup() or a walk of the list. One built-in group stands for the whole
 * playlist and refuses members, renaming and new orders. Id lists are kept apart from the playlist
 * and may hold ids it lacks, which is why the readers offer a filter.
 */
#include "app/dialogs/translationstrings.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistcontrollerprivate.h"
#include "app/playlist/playlistneighbours.h"

#include <algorithm>

// Takes no lock, so callers hold the mutex. The pointer goes into the groups vector and is good
// only until a group is added, removed or reordered.
Group* PlaylistController::findGroup(const QString& name) {
    for (Group& group : groups) {
        if (group.name == name) {
            return &group;
        }
    }
    return nullptr;
}

// Covers the missing group as well, so after a false result callers may use the pointer without a
// null test.
bool PlaylistController::refusedForGroup(Group* group) {
    // The group of the whole playlist takes no members of its own.
    return !group || group->builtIn;
}

// Adds an empty group and returns false if the name is taken. As the same name is ruled out first,
// the test for another built-in group counts where that one stands under a different text.
bool PlaylistController::AddGroup(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (findGroup(name)) {
        return false;
    }
    Group group;
    group.name = name;
    // The first group under the "All Files" text is the one standing for the whole playlist
    // (the playlist panel adds it so when it is built).
    group.builtIn = name == TranslationStrings::GetAllFilesString() &&
                    std::none_of(groups.begin(), groups.end(),
                                 [](const Group& other) { return other.builtIn; });
    groups.push_back(std::move(group));
    return true;
}

// Takes the group as it is, with its ids and built-in mark, and does not look for the name. If two
// groups share a name, findGroup() reaches only the first.
void PlaylistController::AddGroup(const Group& group) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    groups.push_back(group);
}

void PlaylistController::RemoveGroup(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const auto found = std::find_if(groups.begin(), groups.end(),
                                    [&name](const Group& group) { return group.name == name; });
    if (found == groups.end()) {
        return;
    }
    groups.erase(found);
    // name is read again after the erase, so it must not refer to the erased group's own name. The
    // active group is cleared because it is kept as a name and would otherwise point to no group.
    if (activeGroup == name) {
        activeGroup.clear();
    }
}

void PlaylistController::RemoveAllGroups() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    groups.clear();
    activeGroup.clear();
    // With the list just emptied no built-in group is left, so AddGroup() marks this new one as
    // built-in. The active group stays empty.
    GetPlaylistController()->AddGroup(TranslationStrings::GetAllFilesString());
}

bool PlaylistController::RenameGroup(const QString& oldName, const QString& newName) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The empty test has to come first, as at(0) needs a character. A leading space, the "All
    // Files" text and a name already in use are refused too, so names stay distinct.
    if (newName.isEmpty() || newName.at(0).isSpace() ||
        newName == TranslationStrings::GetAllFilesString() || newName == oldName ||
        findGroup(newName)) {
        return false;
    }
    Group* group = findGroup(oldName);
    if (!group || group->builtIn) {
        return false;
    }
    group->name = newName;
    // The active group is stored by name and has to follow the rename.
    if (activeGroup == oldName) {
        activeGroup = newName;
    }
    return true;
}

// Puts the named groups first, in the given order, and the rest after them in their old order.
// Unknown names are skipped, and so is a repeated one, since its group has already left the list:
// groups A, B, C with names C, A, C give C, A, B.
void PlaylistController::SetGroupOrder(std::vector<std::string> names) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<Group> ordered;
    for (const std::string& name : names) {
        const QString text = QString::fromStdString(name);
        if (Group* group = findGroup(text)) {
            // The copy has to be made before RemoveGroup(), which erases the element group points
            // to.
            ordered.push_back(*group);
            RemoveGroup(text);
        }
    }
    for (Group& group : groups) {
        ordered.push_back(std::move(group));
    }
    groups = std::move(ordered);
}

void PlaylistController::SortGroups(bool ascending) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::sort(groups.begin(), groups.end(),
              ascending ? GroupSorterAscending : GroupSorterDescending);
}

// An unknown name gives a shared blank group, reset at each miss, instead of null. IsGroupValid()
// tells the two cases apart.
Group* PlaylistController::GetGroup(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (Group* group = findGroup(name)) {
        return group;
    }
    static Group none;
    none = Group();
    return &none;
}

bool PlaylistController::IsGroupValid(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return findGroup(name) != nullptr;
}

bool PlaylistController::IsBuiltInGroup(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Group* group = findGroup(name);
    return group && group->builtIn;
}

// The lock covers only taking the address. Whoever walks or changes the list through this pointer
// has to hold the controller's lock for that time.
std::vector<Group>* PlaylistController::GetGroups() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return &groups;
}

unsigned int PlaylistController::GetNumberOfGroups() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return static_cast<unsigned int>(groups.size());
}

std::vector<std::string> PlaylistController::GetGroupNames() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<std::string> out;
    for (const Group& group : groups) {
        out.push_back(group.name.toStdString());
    }
    return out;
}

// The name is not checked against the list. The inner block frees this function's lock before the
// panels are asked to clear their searches.
void PlaylistController::SetActiveGroup(QString& name) {
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        activeGroup = name;
    }
    playlistneighbours::clearPlaylistPanelSearch();
    playlistneighbours::clearSidebarSearch();
}

QString PlaylistController::GetActiveGroup() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return activeGroup;
}

// Steps forward with wrap-around. An empty name counts as standing on the first group, so with
// All, A, B it gives A; B gives All.
QString PlaylistController::GetNextGroupNameInPlaylist(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (groups.empty()) {
        return QString();
    }
    if (name.isEmpty()) {
        return groups.size() > 1 ? groups[1].name : groups[0].name;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].name == name) {
            return groups[(i + 1) % groups.size()].name;
        }
    }
    // A name no group has: the first group.
    return groups.front().name;
}

// Steps back with wrap-around; an empty or unknown name gives the last group. The test for 0 is
// needed because i is unsigned: with All, A, B, stepping back from All gives B.
QString PlaylistController::GetPreviousGroupNameInPlaylist(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (groups.empty()) {
        return QString();
    }
    if (!name.isEmpty()) {
        for (size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].name == name) {
                return groups[i == 0 ? groups.size() - 1 : i - 1].name;
            }
        }
    }
    return groups.back().name;
}

// Only stored ids count. For the built-in group nothing is inferred from the playlist.
bool PlaylistController::IsMovieInGroup(QString& name, unsigned int id) {
    if (MovieIndex_Invalid == id) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Group* group = findGroup(name);
    return group &&
           std::find(group->movieIds.begin(), group->movieIds.end(), id) != group->movieIds.end();
}

bool PlaylistController::AddMovieToGroup(QString& name, unsigned int id) {
    if (MovieIndex_Invalid == id) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Group* group = findGroup(name);
    // The refusal is tested first because it also rules out a null group before its ids are
    // searched. An id already present is refused, so adding this way makes no duplicates.
    if (refusedForGroup(group) ||
        std::find(group->movieIds.begin(), group->movieIds.end(), id) != group->movieIds.end()) {
        return false;
    }
    group->movieIds.push_back(id);
    return true;
}

// Removes the first occurrence only and returns false if there is none. RemoveMovieFromAllGroups()
// takes out each occurrence.
bool PlaylistController::RemoveMovieFromGroup(QString& name, unsigned int id) {
    if (MovieIndex_Invalid == id) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Group* group = findGroup(name);
    if (refusedForGroup(group)) {
        return false;
    }
    const auto found = std::find(group->movieIds.begin(), group->movieIds.end(), id);
    if (found == group->movieIds.end()) {
        return false;
    }
    group->movieIds.erase(found);
    return true;
}

// Serves both the query and the removal, so both report alike. A group is named once for each
// occurrence of the id, in list order.
std::vector<QString> PlaylistController::groupsHoldingMovie(unsigned int id, bool remove) {
    std::vector<QString> out;
    if (MovieIndex_Invalid == id) {
        return out;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (Group& group : groups) {
        for (auto i = group.movieIds.begin(); i != group.movieIds.end();) {
            if (*i != id) {
                ++i;
                continue;
            }
            out.push_back(group.name);
            // erase() already returns the next position, so the iterator is moved on only when
            // nothing is erased.
            i = remove ? group.movieIds.erase(i) : i + 1;
        }
    }
    return out;
}

std::vector<QString> PlaylistController::RemoveMovieFromAllGroups(unsigned int id) {
    return groupsHoldingMovie(id, true);
}

std::vector<QString> PlaylistController::GetGroupsForMovie(unsigned int id) {
    return groupsHoldingMovie(id, false);
}

// Replaces the ids as given; they are not checked for duplicates or for being in the playlist.
bool PlaylistController::SetNewMovieListForGroup(const QString& name,
                                                 const std::vector<unsigned int>& newList) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Group* group = findGroup(name);
    if (refusedForGroup(group)) {
        return false;
    }
    group->movieIds = newList;
    return true;
}

// The new order leads, and members it does not mention are appended so that none is lost: ids 1,
// 2, 3 with the order 3, 1 become 3, 1, 2. Ids in the order that were not members join the group.
bool PlaylistController::UpdateMovieListOrderForGroup(const QString& name,
                                                      const std::vector<unsigned int>& newOrder) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Group* group = findGroup(name);
    if (refusedForGroup(group)) {
        return false;
    }
    std::vector<unsigned int> order = newOrder;
    for (const unsigned int id : group->movieIds) {
        if (std::find(newOrder.begin(), newOrder.end(), id) == newOrder.end()) {
            order.push_back(id);
        }
    }
    group->movieIds = std::move(order);
    return true;
}

// Keeps the group's own order, not the playlist's. An unknown group gives an empty list, the same
// as a group without ids.
std::vector<unsigned int> PlaylistController::GetPlayListForGroup(QString& name,
                                                                  bool inPlaylistOnly) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<unsigned int> out;
    Group* group = findGroup(name);
    if (!group) {
        return out;
    }
    for (const unsigned int id : group->movieIds) {
        if (!inPlaylistOnly || std::find(playlist.begin(), playlist.end(), id) != playlist.end()) {
            out.push_back(id);
        }
    }
    return out;
}

std::vector<unsigned int>
PlaylistController::GetPlayListForGroup(QString& name, QList<QString>& terms, bool inPlaylistOnly) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (terms.isEmpty()) {
        return GetPlayListForGroup(name, inPlaylistOnly);
    }
    std::vector<unsigned int> out;
    Group* group = findGroup(name);
    if (!group) {
        return out;
    }
    // An item needs to match just one term, and the result is ordered by term first. With 1
    // "Alpha" and 2 "Beta", the terms "bet" and "a" give 2, 1; the search in out stops 2 from
    // being added again for "a".
    for (const QString& term : terms) {
        const std::string key = playlistdetail::asciiLower(term.toStdString());
        for (const unsigned int id : group->movieIds) {
            if (inPlaylistOnly &&
                std::find(playlist.begin(), playlist.end(), id) == playlist.end()) {
                continue;
            }
            if (playlistdetail::asciiLower(GetMovie(id)->name).find(key) != std::string::npos &&
                std::find(out.begin(), out.end(), id) == out.end()) {
                out.push_back(id);
            }
        }
    }
    return out;
}

// Positions follow the group's order and are not sorted. An id outside the playlist has position
// -1: ids at 0, nowhere and 3 give 0, -1, 3, or just 0, 3 with inPlaylistOnly. Without the filter
// each entry lines up with the group's id at the same index.
std::vector<int> PlaylistController::GetPlayListPostionsForGroup(QString& name,
                                                                 bool inPlaylistOnly) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<int> out;
    Group* group = findGroup(name);
    if (!group) {
        return out;
    }
    for (const unsigned int id : group->movieIds) {
        const int position = static_cast<int>(GetPlayListPositionForMovieIndex(id));
        if (!inPlaylistOnly || position != -1) {
            out.push_back(position);
        }
    }
    return out;
}
