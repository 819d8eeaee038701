#pragma once

#include <string>

//! Module "PublicPythonSessionCommands", alias `korvalaSession`: creating, joining and leaving
//! sync sessions, and the session document as a file or as text.
class PublicPythonSessionCommands {
public:
    //! Both return once the attempt has ended (the busy dialog closed); nothing while in a
    //! session.
    void CreateSyncSession(std::string userName, std::string password);
    void JoinSyncSession(std::string sessionKey);
    //! The host closes the session for everybody; a guest leaves it.
    void CloseSyncSession();
    bool IsSyncSession();
    std::string GetSyncSessionKey();
    //! Both also make the path the last used and a recent session file (Save only when it
    //! wrote the file: it answers whether it did).
    void Load(std::string path);
    bool Save(std::string path);
    void Clear();
    std::string ToText();
    void FromText(std::string text);
};
