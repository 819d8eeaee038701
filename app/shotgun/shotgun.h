#pragma once

// The Flow client: the one object that signs in to a Flow site, holds its endpoints, session
// and host id, and fills the lists the Flow windows read. Every request goes through the chain
// of shotguntaskbase.h; each reply comes back into one of the handlers below, on the GUI thread.

#include "app/shotgun/shotgunpreviewnote.h"
#include "app/shotgun/shotgunsequence.h"

#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QObject;
class ShotgunTaskBase;

//! The data type of one custom search field, as read for one project.
struct ShotgunSchema {
    int projectId = -1;
    QString fieldName;
    QString dataType;
};

class Shotgun {
public:
    explicit Shotgun(QObject* parent = nullptr);

    //! The site address followed by "/api3/json": the endpoint of every request.
    QString apiUrl;
    QString uploadFileUrl;
    QString publishThumbnailUrl;
    //! Non-empty selects the token request by script key.
    QString scriptKey;
    //! Script name or user login.
    QString loginName;
    QString password;
    QString twoFactorCode;
    QString siteUrl;
    //! Non-empty exactly while signed in.
    QString sessionToken;
    QString hostId;
    int pendingSchemaRequests = 0;
    int pageCount = 1;
    int batchTasksDone = 0;
    std::vector<ShotgunTaskBase*> batchTasks;
    bool batchFailed = false;
    std::vector<ShotgunVersion> publishVersions;
    std::vector<ShotgunProject> projects;
    std::vector<ShotgunVersion> versions;
    std::vector<ShotgunPlayList> playlists;
    std::vector<ShotgunSequence> sequences;
    std::vector<ShotgunShot> shots;
    std::vector<ShotgunSchema> customSearchFields;
    std::vector<ShotgunSequence> pendingSequences;
    std::map<std::string, std::string> statusDisplayValues;
    int versionListSortOrder = 0;
    int playlistSortOrder = 0;

    //! Every person and group of the site, people first.
    static std::vector<ShotgunUser> allShotgunUsers;

    //! Draws the host id when "Randomise Flow Host Id" is on: 0 to 9998 (replaceable in tests).
    std::function<int()> randomHostNumber;
    //! Asks for the two-factor code; false when the user cancels (replaceable in tests).
    std::function<bool(QString& code)> askTwoFactorCode;

    bool HasSession() const { return !sessionToken.isEmpty(); }
    std::string GetShotgunHostId() const { return hostId.toStdString(); }

    // Signing in and out.
    void Login(QString& scriptName, QString& key, QString& site);
    void Login(QString& user, QString& userPassword, QString& site, QString& code);
    void LoginResponse(QString& reply, void* blindData);
    void RequestionSessionTokenFromServer();
    void RequestionSessionTokenFromServerResponse(QString& reply, void* blindData);
    void SetSessionIdFromBrowser(std::string sessionId);
    void SetSessionIdFromDesktopAppLogin(std::string& token, std::string& login, std::string& site);
    void SetupHostId();
    void SetupHostIdResponse(QString& reply, void* blindData);
    void LogoutOut();
    //! Gives up this member's ownership of Flow files in a sync session.
    void RelinquishOwnershipOfFiles() {}

    // Site metadata.
    void SetupStatusList();
    void SetupStatusListResponse(QString& reply, void* blindData);
    std::string GetStatusDescription(std::string& code);
    void SetupSchemaForProject(int projectId);
    void SetupSchemaForProjectResponse(QString& reply, void* blindData);
    QString GetCustomSearchFieldType(int projectId, QString& fieldName);
    bool HasCustomSearchFieldType(int projectId, QString& fieldName);
    static std::vector<QString> SplitSearchString(QString& text);

    // People and groups.
    void SetupUserList(int page);
    void SetupUserListResponse(QString& reply, void* blindData);
    void SetupGroupUserList(int page);
    void SetupGroupUserListResponse(QString& reply, void* blindData);

    //! Whether members of a pending Flow sequence are still downloading.
    bool PendingSequenceIsDownloading(int sequenceId) const;
    //! Goes on loading Flow sequences whose member files were waiting; called after each
    //! engine thumbnail. No sequence waits until the sequence flow is built.
    void CheckPendingSequenceFiles() {}

    //! The host id of a site without "analytics_site_id": the first 16 hexadecimal digits of
    //! the SHA-256 of its lower-case scheme, host and port.
    static QString DerivedHostId(const QString& site);

private:
    void setHostIdFrom(const QString& reply);
    //! A sign-in started while a token is held signs out first.
    void signOutBeforeSignIn();
    void startTokenlessSignIn();
    void finishSignIn(bool success);

    //! Sign-ins are numbered; the replies of an earlier one are dropped.
    int signInNumber = 0;
    //! Schema batches are numbered likewise.
    int schemaBatchNumber = 0;
    //! A browser or desktop-app token waits for page 1 of the people to prove it.
    bool tokenUnproven = false;
};

//! The Flow client, created on first use.
Shotgun* ShotgunInstance();

//! Test only: drops the instance and the requests in flight, so the next ShotgunInstance()
//! makes a new one.
void ResetShotgunForTests();
