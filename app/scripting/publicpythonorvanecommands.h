#pragma once

#include <QString>

#include <string>

//! Module "PublicPythonOrvaneCommands", alias `korvalaOrvane`: tracking-service versions and
//! the signed-in credentials handed to a script function.
class PublicPythonOrvaneCommands {
public:
    void AddMovieForOrvane(std::string path, std::string name, std::string versionId,
                           std::string reviewId, std::string listId);
    //! Has the function called, as a script of its own, with the server address, user name and
    //! API key, once the sign-in is validated.
    void LoginIntoOrvane(std::string functionName);

    //! Queues the call of the main namespace's function with the stored credentials as three
    //! text values, never written to the log. A name that is no Python identifier is reported
    //! in the console's pane and nothing is queued; false then.
    static bool QueueCredentialsCall(const QString& functionName);
};
