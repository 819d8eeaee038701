#pragma once

#include "app/media/watermark.h"

#include <QJsonArray>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DisplayStoreEntryNote;

//! One share of the signed-in user, as the side panel's share list shows it.
struct MireloShare {
    QString id;
    QString title;
    //! The share's expiry has passed.
    bool expired = false;
    //! The share's link.
    QString url;
};

//! An asset the client has loaded, as the review sync names it.
struct MireloAsset {
    QString id;
    //! The asset's entry in the playlist it was opened from; empty when none.
    QString playlistItemId;
};

//! One subtitle, closed-caption or transcription track of an asset version.
struct SubtitleTranscription {
    enum Kind { Subtitle = 0, ClosedCaptions = 1, Transcription = 2 };
    int kind = Subtitle;
    QString id;
    //! ISO 639-1, two letters.
    QString languageCode;
    //! The cues as text.
    QString text;
};

//! One comment prepared for the asset service: what the note exports fill and the publish
//! dialog reviews, then what the viewer's own comment publishing adds.
struct MireloPreviewNote {
    QString imagePath;
    QString publisherName;
    QString text;
    QString versionId;
    QString keyframeId;
    QString assetId;
    QString parentId;
    qint64 width = 0;
    qint64 height = 0;
    float fps = 0.0F;
    //! Frames of the comment's range (0: one frame).
    int durationFrames = 0;
    int frame = 0;
    int movieId = -1;
    bool skipNoteImage = false;
    bool published = false;
    bool selected = true;
    bool isInternal = false;
    // The viewer's comment publishing.
    QString applicationName;
    QString colour;
};

//! A loaded notification of the signed-in user.
struct MireloNotification {
    QString id;
    bool read = false;
};

//! The asset-service client. Until the client is built: no user is signed in, no share is
//! open, the user may write comments but not see versions (that needs a signed-in user), the
//! watermark is not asked for, no version has subtitle tracks, and published notes are only
//! recorded. Deleted comments and
//! asked-for segments are recorded and answered, from a zero-delay timer as the service's
//! answer would come, by what is put into `deleteNoteError` and `segmentDrawings`.
class Mirelo {
public:
    //! A share is open: a share login token is held, or a signed-in user opened a share (a
    //! sign-in token with a shared object id).
    bool InShareSession() const {
        return !shareToken.empty() || shareOpened ||
               (!sessionToken.empty() && !sharedObjectId.empty());
    }
    bool canWriteSegments() const { return writeSegments; }
    bool canCreateSegments() const { return createSegments; }
    //! The signed-in user holds the role "web_can_view_versions".
    bool canViewVersions() const { return viewVersions; }

    //! Deletes the comment on the service; `answered` gets an empty text on success, else the
    //! error. Does not wait.
    void deleteNote(QString& assetId, QString& segmentId,
                    std::function<void(const QString& error)> answered = {});
    //! Asks for a comment's drawings; on the answer the comment drawings of the item go and
    //! the segment's drawings are drawn on the frame with the to-save flag given.
    void getSegmentForAssetVersion(QString& assetId, QString& segmentId, unsigned int movieId,
                                   int frame, int duration, bool toSave);
    //! Creates or updates the service comment of the note; recorded for now.
    void publishOrUpdateNote(MireloPreviewNote& preview, DisplayStoreEntryNote* note);

    WaterMark waterMark;
    std::string shareToken;
    bool shareOpened = false;
    //! The open share's "allow_comments".
    bool shareAllowsComments = true;
    bool writeSegments = true;
    bool createSegments = true;
    bool viewVersions = false;
    // Sign-in state: the share login token is `shareToken`, the signed-in user's token
    // `sessionToken` and their id `userId` (below, with what the review sync reads).
    std::string sharedObjectId;   //!< the open shared object
    std::string sharedObjectType; //!< for example "collections"
    std::string userPictureUrl;   //!< the signed-in user's picture

    //! Recorded requests: asset id and segment id.
    std::vector<std::pair<QString, QString>> deletedNotes;
    std::vector<std::pair<QString, QString>> requestedSegments;
    //! The answer of the next deletes: empty for success, else the service's error.
    QString deleteNoteError;
    //! The drawings ("primitives") the service holds per segment id.
    std::map<QString, QJsonArray> segmentDrawings;
    //! The user must confirm who they are before annotating a share.
    bool identityConfirmationRequired = false;
    bool signedIn = false;
    QString userFullName;
    std::vector<MireloPreviewNote> published;
    //! The tracks of the asset version last read; empty until versions are read.
    std::vector<SubtitleTranscription> subtitles;

    // What the review sync reads of the account and the loaded assets.
    //! Non-empty while a user is signed in.
    std::string sessionToken;
    QString userId;
    //! First and last name joined by a space.
    QString userDisplayName;
    QString systemDomainId;
    //! The value of the response header "x-mirelo-cluster".
    QString clusterName;
    //! User id to display name.
    std::map<QString, QString> knownUsers;
    //! "assets", "collections", "playlists"...
    QString contextType;
    std::vector<MireloAsset> assets;
    //! The asset with that id, or a shared empty record.
    MireloAsset& getAssetForAssetId(QString& assetId);
    //! The asset whose playlist-item id matches, or the shared empty record.
    MireloAsset& getAssetForPlaylistVersion(QString& itemId);
    //! Until loading is built: makes the playlist item holding the asset and version current
    //! at the frame (-1 none); a call for an item not in the playlist is only recorded.
    void addAssetTokorvala(QString& assetId, QString& versionId, int fileIndex, bool flag,
                           int frame);
    struct AssetRequest {
        QString assetId;
        QString versionId;
        int fileIndex = 0;
        int frame = -1;
    };
    std::vector<AssetRequest> assetRequests;
    //! Until browsing is built: a session peer's asset id for an item without a local file is
    //! only recorded (item id, asset id).
    void locateLocalMovie(unsigned int itemId, const std::string& assetId, int fileIndex) {
        static_cast<void>(fileIndex);
        locateRequests.emplace_back(itemId, assetId);
    }
    std::vector<std::pair<unsigned int, std::string>> locateRequests;

    // The user's shares, for the side panel. Until shares are read from the service the list
    // holds what tests put there; each request for a page is recorded.
    //! Asks for one page of the user's shares (1 the first).
    void setUpShares(int page) { shareRequests.push_back(page); }
    //! The shares whose title contains `search` (ignoring case); `filter` 0 all of them, 1 only
    //! those not expired.
    std::vector<MireloShare*> getShareList(const QString& search, int filter);
    //! A share opened from a link is viewed without signing in.
    bool ViewingShareWithoutSignIn() const { return !shareToken.empty() && !signedIn; }
    //! A signed-in user is visiting a share.
    bool VisitingShareSignedIn() const { return signedIn && InShareSession(); }
    std::vector<MireloShare> shares;
    std::vector<int> shareRequests;

    // The session and approval state the main window reads, until the client is built.
    //! Signed in: a sign-in token is held.
    bool LoggedIn() const { return signedIn || !sessionToken.empty(); }
    //! The service's application id, non-empty after a sign-in.
    std::string applicationId;
    //! The web address of the open share.
    QString shareUrl;
    //! The current collections: slot 0 is the one the browser panel shows.
    struct CollectionSlot {
        QString path = "/";
        QString id;
    };
    CollectionSlot currentCollections[2];
    //! The roles of the signed-in user ("can_write_approval_request", ...).
    std::vector<QString> userRoles;
    bool hasUserRole(const QString& role) const;
    //! Whether the open share allows approvals: never for a collection share; only after the
    //! reply that loaded the shared asset or playlist held an empty "url"; never when a user of
    //! the share has the e-mail "_SHARE_LINK_"; else when the last approval-status request did
    //! not fail.
    bool showApprovalForShare() const;
    bool shareReplyUrlEmpty = false;
    std::vector<QString> shareUserEmails;
    int lastApprovalStatusHttpCode = 200;
    //! Approval requests: recorded ("update <item> <asset> <version> <code>", "create <item>
    //! <asset> <version> <reject>") and answered from a zero-delay timer, with `approvalError`
    //! (empty for success) as the service's answer.
    void updateApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                const std::string& versionId, int code,
                                std::function<void(const QString& error)> answered = {});
    void createApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                const std::string& versionId, bool reject,
                                std::function<void(const QString& error)> answered = {});
    QString approvalError;
    std::vector<std::string> approvalCalls;
    //! Ends the sign-in (recorded as "LogOut"); `Reset` drops the session's data ("Reset");
    //! `PostLogin` runs the steps after a sign-in again ("PostLogin").
    void LogOut();
    void Reset();
    void PostLogin();
    std::vector<std::string> sessionCalls;

    // What the main window's share bar reads. The current share id is `sharedObjectId`, the
    // user's full name `userFullName` and photo `userPictureUrl`.
    //! The share link the open share was opened with.
    QString shareLinkText;
    //! The share with that id, or a shared empty record.
    MireloShare& getShare(QString id);
    std::vector<MireloNotification> notifications;
    int getNumberUnReadNotifications() const;
    //! Asks the service to mark every notification read; recorded until the client is built.
    void setNotificationsAsRead();
    int notificationsMarkedRead = 0;
    //! The service's API address for a path: the configured base address without its trailing
    //! slash, then the path.
    QString GetUrl(QString path) const;
};

//! The index of the file to load for an asset; the first until browsing is built.
int GetDefaultFileToAddFromAsset(MireloAsset& asset, int versionType);

//! The asset-service client, created on first use.
Mirelo* MireloInstance();

//! Test only: drops the instance.
void ResetMireloForTests();
