#include "app/session/userlist.h"

#include <QMutexLocker>

#include <algorithm>

void UserList::AddUser(std::string userId, std::string name, std::string, std::string status,
                       bool syncEnabled, bool inactive) {
    const QMutexLocker locker(&mutex);
    const bool listed =
        std::any_of(entries.begin(), entries.end(),
                    [&](const UserListEntry& entry) { return entry.userId == userId; });
    if (listed) {
        return;
    }
    UserListEntry entry;
    entry.userId = std::move(userId);
    entry.name = std::move(name);
    entry.status = std::move(status);
    entry.syncEnabled = syncEnabled;
    entry.inactive = inactive;
    entries.push_back(std::move(entry));
}

int UserList::GetNumberActiveUsers() {
    const QMutexLocker locker(&mutex);
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(),
                      [](const UserListEntry& entry) { return !entry.inactive; }));
}

void UserList::ClearForTests() {
    const QMutexLocker locker(&mutex);
    entries.clear();
}

UserList* TheUserList() {
    // Never destroyed: the session client and its readers may still ask at exit.
    static auto* instance = new UserList;
    return instance;
}
