#pragma once

// The tracking-service client: the credentials every request is sent with, the signed-in user's
// id, the record lists the browser and the publish dialog show, and the two caches. Its member
// functions build the requests and are the reply handlers the task controller calls.

#include "app/orvane/orvanerecords.h"
#include "app/orvane/orvanetask.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class QImage;

class Orvane {
public:
    Orvane();

    //! The one client, made on first use and kept until the program ends.
    static Orvane* instance;

    //! Copies the server address, user name and API key from the application state.
    void UpdateCredentialsFromApplicationState();
    //! The desktop connector's accounts ("~/.local/share/orvane-connect/config.json"): for each
    //! account with "api_key", "server_url" and "api_user", its non-empty values in that order.
    //! Reads no member.
    static QStringList CheckOrvaneAppDirs();
    //! Asks for the id of `apiUser`; with `showSuccess` the user is told once it is known.
    void setupUserId(bool showSuccess);
    void setupUserIdResponse(QString& reply, void* blindData);

    //! The version's status; a status given by id only is named from `cache`, a named one is
    //! added to it. Reads no member.
    OrvaneStatus getMovieStatus(QJsonObject& version, std::vector<OrvaneStatus>& cache);
    void addUserSelectedComponent(std::string& versionId, std::string& componentId);
    std::string getUserSelectedComponent(std::string& versionId);
    //! Index into the version's components of the one to play.
    int getCurrentSelectedComponentForMovie(OrvaneMovie& movie);

    // Browsing: each sends one query, shows "Updating..." on the browser; its reply fills the
    // member list, records the next page's offset and refreshes the browser. A reply of a page
    // kind queried again since is dropped.
    void setupProjectList(bool activeOnly, QString& search);
    void setUpProjectListResponse(QString& reply, void* blindData);
    //! `which` 0: open lists only.
    void setupLists(QString& projectId, QString& search, int which);
    void setupListsResponse(QString& reply, void* blindData);
    //! `which` 0: current and always-open sessions only.
    void setupReviewList(QString& projectId, QString& search, int which);
    void setupReviewListResponse(QString& reply, void* blindData);
    //! `sortChoice` 0 status name, 1 asset name, else date (newest first).
    void setupMoviesForProject(QString& projectId, QString& search, bool byName, int sortChoice);
    void setupMoviesForProjectResponse(QString& reply, void* blindData);
    void setupMoviesForList(QString& listId, QString& search, bool byName, int sortChoice);
    void setupMoviesForListResponse(QString& reply, void* blindData);
    void setupMoviesForReview(QString& reviewId);
    void setupMoviesForReviewResponse(QString& reply, void* blindData);
    //! Asks for the notes with the ids (ids that are no ids left out; none left sends nothing),
    //! for the version with `versionId` (may be empty).
    void setupVersionNotes(std::vector<QString>& noteIds, QString& versionId);
    void setupVersionNotes(std::vector<QString>& noteIds);
    void setupVersionNotesResponse(QString& reply, void* blindData);
    //! Sets the author's id and, from a stored note or reply by that user, its name and
    //! thumbnail.
    void setUpNoteAuthor(QString& userId, OrvaneNoteUser& author);
    // Adding to the playlist. The list and review adds query every version at once and add
    // the ones the playlist does not hold; `fromUser` false is the playlist's refresh, which
    // brings back no removed version and removes what left the list or review.
    void setupMoviesAndAddToKorvalaForList(QString& listId, bool fromUser);
    void setupMoviesAndAddToKorvalaForListResponse(QString& reply, void* blindData);
    void setupMoviesAndAddToKorvalaForReview(QString& reviewId, bool fromUser);
    void setupMoviesAndAddToKorvalaForReviewResponse(QString& reply, void* blindData);
    //! Adds one version with the component at `componentIndex` (-1: the version's own choice).
    void addMovieToKorvala(OrvaneMovie& movie, int componentIndex);
    //! Adds the hosted component's link; keeps no hold on `request`.
    void addMovieToKorvalaImpl(OrvaneAddMovie* request);
    void checkComponentTaskResponse(QString& reply, void* blindData);
    //! Resolves a hosted item's link again.
    void refreshURLPlayList(QString& url, QString& versionId);
    //! "SERVER/component/get?id=RESOURCE"; the credentials are added only where it is fetched
    //! (`OrvaneAuthorisedUrl`).
    QString hostedLink(const QString& resourceId) const;

    // Publish preparation: the versions of the prepared notes and every project with its
    // workflow statuses, for the publish dialog.
    void setupProjectListForExport();
    void setupProjectListForExportResponse(QString& reply, void* blindData);
    //! One query per id, in order, repeats included; none sends nothing.
    void setUpMoviesForExport(std::vector<QString>& assetVersionIds);
    void setUpMoviesForExportResponse(QString& reply, void* blindData);
    //! The first entry with the id, else an empty record.
    OrvaneMovie& getMovieForExport(QString& assetVersionId);
    OrvaneProject& getProjectForExport(QString& projectId);

    // Publishing the publish dialog's notes: the note category found or created, every frame
    // image uploaded, one note per prepared note, then the images linked to their notes and
    // the chosen statuses set. Each publish has a number; replies of an earlier one are
    // ignored, and a publish ends once (`OrvanePublishDialog::ExportComplete`).
    void publishNotes();
    void publishNoteResponse(QString& reply, void* blindData);
    void createCategoryAndPublishNotes();
    void createCategoryAndPublishNotesResponse(QString& reply, void* blindData);
    void publishNotesWithCategory(QString& categoryId);
    void uploadFile(QString& filePath, int noteIndex);
    void uploadFileResponse(QString& reply, void* blindData);
    void putFileResponse(QString& reply, void* blindData);
    void finaliseUploadTaskResponse(QString& reply, void* blindData);
    void uploadNotes();
    void uploadNotesResponse(QString& reply, void* blindData);
    void AddNoteToExistingsMovie(QString& noteId, QString& assetVersionId);
    void createNoteLocatations(int index);
    void createNoteLocatationsResponse(QString& reply, void* blindData);
    void setVerisonStatus(int index);
    void setVerisonStatusResponse(QString& reply, void* blindData);

    //! The reset at sign-out: the service's windows closed, the browser back to no page, new
    //! network managers, the validation to be done again, the user id and the records emptied.
    void LogoutAndResetUI();

    //! Appends the search, order and page clauses. Reads no member.
    void setupPaginationAndSearch(QString& expression, QString& search, bool versionQuery,
                                  bool byName, int sortChoice);
    //! The first stored version / project with the id, else an empty one.
    OrvaneMovie& getMovie(QString& id);
    OrvaneProject& getProject(QString& id);

    //! `image` fitted, centred, into width x height over black (transparent or opaque).
    QImage ScaleImage(QImage& image, int width, int height, bool transparent);

    std::vector<OrvaneProject> exportProjects;
    std::vector<OrvaneMovie> exportMovies;
    std::vector<OrvaneProject> projects;
    std::vector<OrvaneMovie> movies;
    std::vector<OrvaneReviewItem> reviewItems;
    std::vector<OrvaneListItem> listItems;
    std::vector<OrvaneNote> notes;
    QString serverUrl;
    QString apiUser;
    QString apiKey;
    //! Empty until the user-id query has answered.
    QString userId;
    //! The component the user picked, by version id.
    QMap<std::string, std::string> userSelectedComponents;
    //! Storage-location id to its label.
    std::map<QString, QString> locationLabels;

private:
    //! Reads the project rows of a reply (schemas shared, statuses by reference) in reply order.
    static void readProjects(const QString& reply, std::vector<OrvaneProject>& into);
    //! The publish under way: its number, the link and status replies it still waits for,
    //! whether it has ended.
    quintptr publishNumber = 0;
    int publishRepliesAwaited = 0;
    bool publishEnded = true;
    bool isCurrentPublish(void* blindData) const;
    void endPublish(bool ok);
    //! The links and status changes of every created note; the end once none is awaited.
    void followUpCreatedNotes();
    //! Counts a link or status reply of the publish under way; one that did not take fails it.
    void countPublishReply(bool taken);
    //! The components linked to their notes (a retry links the others only).
    QSet<QString> linkedComponents;
    void sendPublishOperations(const QString& operations, OrvaneReplyHandler handler);
    //! Reads the version rows of a reply into `movies`.
    void readVersion(QJsonObject& version, std::vector<OrvaneStatus>& statuses,
                     double reviewSortOrder);
    //! The number of the latest query of each page kind (projects, lists, reviews, versions).
    quintptr pageQueries[4] = {0, 0, 0, 0};
    void* sendPageQuery(int kind, QString& expression, void (Orvane::*handler)(QString&, void*));
    bool isLatest(int kind, void* blindData) const;
};

//! Records the offset of the next page from a result's "metadata".
void setPaginationOffset(QJsonObject& metadata);

//! The tracking-service client, created on first use.
Orvane* OrvaneInstance();

//! Puts the desktop connector's reader into the core's `orvaneAppDirs` slot (it makes no
//! client). Called before the preferences are first loaded.
void InstallOrvaneHooks();

//! Test only: drops the instance.
void ResetOrvaneForTests();
