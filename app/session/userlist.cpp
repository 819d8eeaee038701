/*
 * Keeps the session's participants in one vector guarded by one mutex. Lookups and counts scan it
 * from the front, so entries stay in the order they were added. Entries come in through AddUser,
 * are changed in place by UpdateUser and leave through RemoveUser or RemoveAll. A thread that
 * holds Lock must call UnLock before using any of these, because the mutex is not recursive and
 * the thread would wait for itself.
 */
#include "app/session/userlist.h"

#include "app/core/stringutilities.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

namespace {

//! "#rrggbb", "rrggbb", "#rgb" or "rgb"; a text of any other length gives black.
void parseColour(const std::string& colour, UserListEntry& entry) {
    // An entry being updated still holds its former colour; zeroing first keeps that from
    // outlasting a text of the wrong length.
    entry.red = 0;
    entry.green = 0;
    entry.blue = 0;
    hexToRGB(colour, entry.red, entry.green, entry.blue);
}

} // namespace

// The count covers Lock and UnLock only, not the lockers of the other methods. The list from
// TheUserList is never deleted, so it does not log this.
UserList::~UserList() {
    qDebug().noquote() << QStringLiteral("Killing UserList with lockcount %1").arg(lockCount);
}

void UserList::Lock() {
    mutex.lock();
    ++lockCount;
}

void UserList::UnLock() {
    mutex.unlock();
    --lockCount;
}

void UserList::AddUser(std::string userId, std::string name, std::string colour, std::string status,
                       bool syncEnabled, bool inactive) {
    // UserExists takes the mutex itself, so it must run before the locker below is made; under
    // that locker it would deadlock.
    if (UserExists(userId)) {
        return;
    }
    UserListEntry entry;
    entry.userId = std::move(userId);
    entry.name = std::move(name);
    entry.status = std::move(status);
    entry.syncEnabled = syncEnabled;
    entry.inactive = inactive;
    parseColour(colour, entry);
    const QMutexLocker locker(&mutex);
    entries.push_back(std::move(entry));
}

// An id that is not listed changes nothing; no entry is added for it.
void UserList::UpdateUser(std::string userId, std::string name, std::string colour,
                          std::string status, bool syncEnabled) {
    const QMutexLocker locker(&mutex);
    for (UserListEntry& entry : entries) {
        if (entry.userId == userId) {
            entry.name = std::move(name);
            entry.status = std::move(status);
            entry.syncEnabled = syncEnabled;
            parseColour(colour, entry);
            return;
        }
    }
}

void UserList::RemoveUser(std::string userId) {
    const QMutexLocker locker(&mutex);
    const auto found =
        std::find_if(entries.begin(), entries.end(),
                     [&](const UserListEntry& entry) { return entry.userId == userId; });
    if (found != entries.end()) {
        entries.erase(found);
    }
}

void UserList::RemoveAll() {
    const QMutexLocker locker(&mutex);
    entries.clear();
}

const UserListEntry& UserList::GetUser(std::string userId) {
    // Static, so the reference returned for an unknown id outlives the call.
    static const UserListEntry none;
    const QMutexLocker locker(&mutex);
    for (const UserListEntry& entry : entries) {
        if (entry.userId == userId) {
            return entry;
        }
    }
    return none;
}

bool UserList::UserExists(std::string userId) {
    const QMutexLocker locker(&mutex);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const UserListEntry& entry) { return entry.userId == userId; });
}

int UserList::GetNumberActiveUsers() {
    const QMutexLocker locker(&mutex);
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(),
                      [](const UserListEntry& entry) { return !entry.inactive; }));
}

int UserList::NumberUsersWithSyncEnabled() {
    const QMutexLocker locker(&mutex);
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(),
                      [](const UserListEntry& entry) { return entry.syncEnabled; }));
}

// Returns copies, which stay usable after the mutex is released and the list changes.
std::vector<UserListEntry> UserList::GetActiveUsers() {
    const QMutexLocker locker(&mutex);
    std::vector<UserListEntry> active;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(active),
                 [](const UserListEntry& entry) { return !entry.inactive; });
    return active;
}

UserList* TheUserList() {
    // Never destroyed: the session client and its readers may still ask at exit.
    static auto* instance = new UserList;
    return instance;
}
