#pragma once

#include <QString>

#include <string>
#include <vector>

//! The Flow service client.
class Shotgun {
public:
    //! The site's JSON endpoint: the site address followed by "/api3/json".
    QString apiUrl;
    //! Non-empty while signed in.
    std::string sessionToken;

    bool HasSession() const { return !sessionToken.empty(); }
    //! The host id of the signed-in Flow site.
    std::string GetShotgunHostId() const { return hostId; }
    //! Whether members of a pending Flow sequence are still downloading.
    bool PendingSequenceIsDownloading(int sequenceId) const;
    //! Goes on loading Flow sequences whose member files were waiting; called after each
    //! engine thumbnail. No sequence waits before the client signs in.
    void CheckPendingSequenceFiles() {}

    std::string hostId;

    //! Logs out: the session goes. Until the client is built there is nothing cached besides.
    void LogoutOut();
    //! How often LogoutOut ran (for tests until the client is built).
    int logouts = 0;

    //! Takes the session id of the Flow site's sign-in cookie, found by the sign-in browser
    //! window, as the client's session. Until the client is built, the ids taken are recorded.
    void SetSessionIdFromBrowser(std::string& sessionId);
    std::vector<std::string> browserSessionIds;
};

//! The Flow client, created on first use.
Shotgun* ShotgunInstance();

//! Test only: drops the instance, so the next ShotgunInstance() makes a new one.
void ResetShotgunForTests();
