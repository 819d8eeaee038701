#pragma once

#include <string>

//! Where and how a session client connects, and with what credentials. A plain value; each
//! client keeps its own copy for the life of the connection.
struct VexaConnectSession {
    std::string protocol;
    int port = 443;
    std::string serverAddress;
    std::string sessionKey;
    //! The server name the web API's credential check returns; empty otherwise.
    std::string spareText1;
    //! An identifier the sync service issues for the account; empty when none was issued.
    std::string spareText2;
    std::string userName;
    std::string password;
    std::string sessionPasswordHash;
    std::string sessionPasswordText;
    //! Review sync only: join the shared review as soon as the connection stands.
    bool joinSyncOnConnect = false;
};
