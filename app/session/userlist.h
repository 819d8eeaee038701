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

//! The other participants of the sync session as the server announces them. Until the session
//! client is built: the least the main window's leave question reads, the number of active
//! participants, and the addition that fills it.
class UserList {
public:
    //! Appends a participant unless one with this user id is listed. The colour text is kept
    //! for the session client that parses it.
    void AddUser(std::string userId, std::string name, std::string colour, std::string status,
                 bool syncEnabled, bool inactive);
    //! The number of participants not marked inactive.
    int GetNumberActiveUsers();

    //! Test only: removes every participant.
    void ClearForTests();

private:
    QMutex mutex;
    std::vector<UserListEntry> entries;
};

//! The participant list, made empty on first use and kept for the whole run.
UserList* TheUserList();
