#pragma once

#include <string>

//! Where and how a session client connects, and with what credentials. Both session clients
//! keep their own copy for reconnecting and retrying.
struct VexaConnectSession {
    std::string protocol;
    int port = 443;
    //! The server host; for the review sync the host followed by "/sync/sessions/" and the
    //! review session's id.
    std::string serverAddress;
    std::string sessionKey;
    std::string spareText1;
    std::string spareText2;
    std::string userName;
    std::string password;
    //! Base64 of the SHA-256 digest of the session password.
    std::string sessionPasswordHash;
    std::string sessionPasswordText;
    //! Review sync only: join the shared review as soon as the connection is up.
    bool joinSyncOnConnect = false;
};
