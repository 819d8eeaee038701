#pragma once

#include <QMutex>

#include <string>
#include <vector>

//! One participant of the sync session.
struct UserListEntry {
    std::string userId;
    std::string name;
    std::string status;
    bool syncEnabled = false;
    bool inactive = false;
    int red = 0;
    int green = 0;
    int blue = 0;
};

//! The other participants of the sync session as the server announces them, keyed by their
//! sender id. Every operation takes the (non-recursive) mutex itself; `Lock` and `UnLock` hold
//! it across calls for a caller that then calls none of the others.
class UserList {
public:
    UserList() = default;
    ~UserList();
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    void Lock();
    void UnLock();
    //! Appends a participant unless one with this user id is listed.
    void AddUser(std::string userId, std::string name, std::string colour, std::string status,
                 bool syncEnabled, bool inactive);
    //! Name, colour, status and sync flag of a listed participant; the inactive flag stays.
    void UpdateUser(std::string userId, std::string name, std::string colour, std::string status,
                    bool syncEnabled);
    void RemoveUser(std::string userId);
    //! Removes every participant (the session client's reset).
    void RemoveAll();
    //! The participant, or one shared empty entry; valid until the list next changes.
    const UserListEntry& GetUser(std::string userId);
    bool UserExists(std::string userId);
    //! The participants not marked inactive.
    int GetNumberActiveUsers();
    int NumberUsersWithSyncEnabled();
    std::vector<UserListEntry> GetActiveUsers();

    //! Test only: removes every participant.
    void ClearForTests() { RemoveAll(); }

private:
    QMutex mutex;
    std::vector<UserListEntry> entries;
    unsigned int lockCount = 0;
};

//! The participant list, made empty on first use and kept for the whole run.
UserList* TheUserList();
