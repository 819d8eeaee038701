// Browsing a Flow site: the projects, playlists, sequences, shots and versions the browser
// window pages through, one version read again with its notes and their attachments, the
// look-ups in these lists and their sort orders.

#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunpublishdialog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace flowbrowsing {

// Malformed JSON, or JSON that is not an object, gives an empty object, so callers detect a bad
// reply by its missing "results".
QJsonObject parse(const QString& reply) {
    return QJsonDocument::fromJson(reply.toUtf8()).object();
}

// Replies can arrive after the browser window is gone; then there is nothing to redraw.
void redraw() {
    if (ShotgunBrowserWindow* window = TheShotgunBrowserWindow()) {
        window->updateUserInterface();
    }
}

void message(const QString& text, bool isError = false) {
    if (ShotgunBrowserWindow* window = TheShotgunBrowserWindow()) {
        window->showMessage(text, isError);
    }
}

//! The reply failed: the list shows what it holds, with the error below it.
void failed() {
    // The redraw goes first so that the error is the last thing written to the panel.
    redraw();
    message(TranslationStrings::GetIntegrationsErrorString(), true);
}

// A setting of -1 asks for whole lists: the reply handlers then fetch page after page and join
// them.
bool allMode() {
    return -1 == GetApplicationState()->shotgunEntitiesPerPage;
}

// In all mode this is only the size of each request: 450 records arrive as 200, 200 and 50.
int perPage() {
    return allMode() ? 200 : GetApplicationState()->shotgunEntitiesPerPage;
}

// Tests that the keys are present, not that they hold a value: an "image" of null passes and is
// later read as an empty string.
bool hasAll(const QJsonObject& object, std::initializer_list<const char*> keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [&](const char* key) { return object.contains(QLatin1String(key)); });
}

// A missing key, null or a value that is not a string gives an empty string.
QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

// A missing or non-numeric value gives 0, not the -1 that marks an unset id, so callers check for
// the key where the difference matters.
int number(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toInt();
}

// T and Z are quoted, so they are matched as plain letters and Z sets no time zone; flowTime adds
// it.
const QString flowTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");

QDateTime flowTime(const QString& value) {
    QDateTime time = QDateTime::fromString(value, flowTimeFormat);
    if (time.isValid()) {
        // The parsed value counts as local time until here. Setting the zone keeps the clock
        // reading and changes its meaning, so 10:00 becomes 10:00 UTC rather than being converted.
        time.setTimeZone(QTimeZone::utc());
    }
    return time;
}

// An unreadable time gives 0, which puts the record last in the newest-first orders.
std::int64_t flowSeconds(const QString& value) {
    const QDateTime time = flowTime(value);
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

ShotgunEntity entityOf(const QJsonObject& object) {
    return ShotgunEntity(text(object, "type"), number(object, "id"), text(object, "name"));
}

//! The version record of a list page or a single read; they differ only in the user's name.
ShotgunVersion versionOf(Shotgun* client, const QJsonObject& entity, bool emptyUserRetired) {
    ShotgunVersion version;
    version.id = number(entity, "id");
    version.entity = ShotgunEntity("Version", static_cast<int>(version.id), QString());
    version.name = text(entity, "cached_display_name");
    version.imageUrl = text(entity, "image");
    version.description = text(entity, "description");
    const QJsonObject user = entity.value("user").toObject();
    version.userName = user.contains("name") ? text(user, "name") : QString();
    // A user without a name is always shown as retired. A name that is present but empty is
    // replaced only in the single read and stays empty in a list page.
    if (!user.contains("name") || (emptyUserRetired && version.userName.isEmpty())) {
        version.userName = QStringLiteral("by Retired User");
    }
    // ParseTimeToDateTime takes a non-const reference, so the text needs a named variable.
    QString created = text(entity, "created_at");
    version.createdAtText = Shotgun::ParseTimeToDateTime(created);
    version.createdAt = flowSeconds(created);
    version.status = text(entity, "sg_status_list");
    version.publishStatus = version.status;
    std::string code = version.status.toStdString();
    version.publishStatusName = QString::fromStdString(client->GetStatusDescription(code));
    // This is one flat key that contains dots, not a path through nested objects.
    version.creatorImageUrl = text(entity, "created_by.HumanUser.image");
    const QJsonObject linked = entity.value("entity").toObject();
    // A version linked to nothing keeps the default entity.
    if (!linked.isEmpty()) {
        version.linkedEntity = entityOf(linked);
    }
    return version;
}

// Searches in order and returns a reference into the list, so it must not be kept across anything
// that adds to, clears or sorts that list. If the id is not found the result is the type's empty
// record, which callers recognise by its id of -1. Both ids are widened to 64 bits because some
// records store an int and others a wider type.
template <typename List, typename Id>
auto& findById(List& list, Id id) {
    for (auto& record : list) {
        if (static_cast<std::int64_t>(record.id) == static_cast<std::int64_t>(id)) {
            return record;
        }
    }
    return ShotgunEmptyRecord<typename List::value_type>();
}

// Context of the version, note and attachment reads. One is allocated for each request and its
// reply handler takes ownership; only the attachments use page.
struct VersionBlind {
    int versionId = -1;
    bool forPublishing = false;
    int page = 1;
};

// Browsing and publishing keep separate version lists, and notes live inside the versions, so the
// flag must travel through the whole chain of reads to reach the right copy.
ShotgunNote& noteOf(Shotgun* client, int noteId, bool forPublishing) {
    return forPublishing ? client->GetPublishNote(noteId) : client->GetNote(noteId);
}

ShotgunVersion& versionIn(Shotgun* client, int versionId, bool forPublishing) {
    return forPublishing ? client->GetPublishVersion(versionId) : client->GetVersion(versionId);
}

void mergeInto(std::vector<ShotgunVersion>& list, ShotgunVersion& version) {
    for (ShotgunVersion& entry : list) {
        if (entry.id == version.id) {
            // The whole record is replaced, including its notes, which is why the notes are read
            // again after a version is updated.
            entry = version;
            return;
        }
    }
    list.push_back(version);
}

} // namespace flowbrowsing

using namespace flowbrowsing;

//! What a list reply needs of its query; the same record asks for the next page.
struct Shotgun::ListQuery {
    explicit ListQuery(BrowsedList kind)
        : list(kind) {}

    BrowsedList list = BrowsedList::Projects;
    // Copied from the list's counter when the query starts and kept for all its pages;
    // isCurrentQuery compares the two.
    int number = 0;
    int projectId = -1;
    // For the playlist, the shot and the excluded version, -1 means no such condition in the
    // version list.
    int playlistId = -1;
    int sequenceId = -1;
    int shotId = -1;
    int excludedVersionId = -1;
    int page = 1;
    QString searchText;
    ShotgunEntity owner;
    //! The shot versions carry the number of the shot list they were asked for.
    bool shotVersions = false;
};

// Builds and starts one request for a page of records. The conditions are joined with "and", so
// alternatives have to be passed as a nested group, as the version list does for its media fields.
// The blindData pointer comes back to the handler, which casts it to the type it expects and frees
// it, so handler and pointer type must be changed together.
void Shotgun::startRead(const QString& entityType, std::vector<QString> fields,
                        std::vector<ShotgunCondition> conditions, ShotgunFieldNameSorter sorter,
                        int page, int entitiesPerPage, void* blindData, ShotgunReplyHandler handler,
                        std::function<void(void*)> releaseBlindData) {
    auto* task = new ShotgunFindRequest();
    task->sessionToken = sessionToken;
    task->entityType = entityType;
    task->returnFields = std::move(fields);
    task->filters = ShotgunConditionGroup("and", std::move(conditions));
    task->sorter = std::move(sorter);
    task->currentPage = page;
    task->entitiesPerPage = entitiesPerPage;
    task->blindData = blindData;
    task->releaseBlindData = std::move(releaseBlindData);
    task->SetCallback(this, handler);
    task->Start(0);
}

// A new request for a list raises that list's counter, which makes older replies outdated. If
// query 7 is still running when the user searches again as query 8, the reply to 7 no longer
// matches and is dropped. The counters are separate, so a project query does not affect a version
// query.
bool Shotgun::isCurrentQuery(const ListQuery* query) const {
    return query && query->number == listQueryNumbers[static_cast<int>(query->list)];
}

// Sends the page named in the query, both for a first request and when a reply handler asks for
// the next page. The raw pointer is owned by the request from here on and is freed by the reply
// handler, so the caller must not touch it afterwards.
void Shotgun::sendListQuery(ListQuery* query) {
    // In paged mode each page replaces the one before, and since the reply handlers empty the list
    // only for page 1, page 2 relies on being cleared here. In all mode only page 1 clears,
    // because later pages are appended.
    const bool emptyFirst = !allMode() || 1 == query->page;
    std::vector<ShotgunCondition> conditions;
    const QString& search = query->searchText;
    ShotgunEntity project("Project", query->projectId, QString());
    switch (query->list) {
        case BrowsedList::Projects:
            if (emptyFirst) {
                projects.clear();
            }
            conditions = {{"archived", "is", false},
                          {"is_template", "is", false},
                          {"name", "is_not", QStringLiteral("Template Project")}};
            if (!search.isEmpty()) {
                conditions.emplace_back("cached_display_name", "contains", search);
            }
            // The site sorts before it cuts the result into pages, so the sorter also decides
            // which records land on which page.
            startRead("Project", {"cached_display_name", "image"}, std::move(conditions),
                      {"cached_display_name", true}, query->page, perPage(), query,
                      &Shotgun::SetupProjectListResponse);
            break;
        case BrowsedList::Playlists:
            if (emptyFirst) {
                playlists.clear();
            }
            conditions = {{"project", "is", project}};
            if (!search.isEmpty()) {
                conditions.emplace_back("cached_display_name", "contains", search);
            }
            startRead("Playlist",
                      {"cached_display_name", "project", "versions", "updated_at", "updated_by"},
                      std::move(conditions), {"cached_display_name", true}, query->page, perPage(),
                      query, &Shotgun::SetupPlayListsResponse);
            break;
        case BrowsedList::Sequences:
            if (emptyFirst) {
                sequences.clear();
            }
            conditions = {{"project", "is", project}};
            if (!search.isEmpty()) {
                conditions.emplace_back("code", "contains", search);
            }
            startRead("Sequence", {"image", "code", "project", "description", "shots"},
                      std::move(conditions), {"code", true}, query->page, perPage(), query,
                      &Shotgun::SetUpSequencesResponse);
            break;
        case BrowsedList::Shots: {
            ShotgunEntity shot("Shot", query->shotId, QString());
            // The entity comes from the loaded project list, so the project has to be in that list
            // when the query is sent.
            ShotgunEntity projectEntity = GetProject(query->projectId).entity;
            conditions = {{"project", "is", projectEntity}};
            // This branch leaves before shots is cleared, because its replies add versions to the
            // shots already in the list.
            if (query->shotVersions) {
                conditions.emplace_back("entity", "is", shot);
                startRead("Version", {"id", "code", "created_at"}, std::move(conditions),
                          {"id", false}, query->page, perPage(), query,
                          &Shotgun::SetupShotVersionsResponse);
                return;
            }
            if (emptyFirst) {
                shots.clear();
            }
            // The dotted path compares the id of the linked sequence directly, so no sequence
            // entity is needed.
            conditions.emplace_back("sg_sequence.Sequence.id", "is", query->sequenceId);
            if (!search.isEmpty()) {
                conditions.emplace_back("code", "contains", search);
            }
            // The shots and their versions show no "Updating...".
            startRead("Shot", {"image", "code", "sg_cut_in", "sg_cut_out", "sg_cut_order"},
                      std::move(conditions), {}, query->page, perPage(), query,
                      &Shotgun::SetupShotListResponse);
            return;
        }
        case BrowsedList::Versions: {
            if (emptyFirst) {
                versions.clear();
            }
            ShotgunEntity projectEntity = GetProject(query->projectId).entity;
            conditions = {{"project", "is", projectEntity}};
            // A playlist takes precedence over a shot; with both at -1 the versions of the whole
            // project are listed.
            if (-1 != query->playlistId) {
                ShotgunEntity playlist("Playlist", query->playlistId, QString());
                conditions.emplace_back("playlists", "is", playlist);
            } else if (-1 != query->shotId) {
                ShotgunEntity shot("Shot", query->shotId, QString());
                conditions.emplace_back("entity", "is", shot);
            }
            // A nested "or" inside the outer "and": a version is listed if at least one of its
            // media fields is filled.
            ShotgunConditionGroup media("or", {});
            SetupAttachmentConditionsForVersionRequest(media.conditions, query->projectId);
            conditions.emplace_back(media);
            // Limits the list to versions linked to the owner. The excluded version is considered
            // only together with an owner.
            if (query->owner.isSet) {
                conditions.emplace_back("entity", "is", query->owner);
                if (-1 != query->excludedVersionId) {
                    conditions.emplace_back("id", "is_not", query->excludedVersionId);
                }
            }
            if (!search.isEmpty()) {
                conditions.emplace_back("cached_display_name", "contains", search);
            }
            // A playlist is paged in its own running order, everything else newest first.
            // SortVersionList may then reorder what has been loaded, but it cannot change which
            // versions a page contains.
            ShotgunFieldNameSorter sorter =
                -1 != query->playlistId
                    ? ShotgunFieldNameSorter("playlists.PlaylistVersionConnection.sg_sort_order",
                                             true)
                    : ShotgunFieldNameSorter("created_at", false);
            startRead("Version",
                      {"cached_display_name", "image", "entity", "project", "view_by_current_user",
                       "created_at", "created_by", "created_by.HumanUser.image", "user",
                       "description", "sg_task", "sg_status_list"},
                      std::move(conditions), sorter, query->page, perPage(), query,
                      &Shotgun::SetupVersionListResponse);
            break;
        }
        case BrowsedList::Count:
            // Count is not a list. No request is sent and so no reply handler will free the query.
            delete query;
            return;
    }
    // In all mode the note is set once, with the first page, and not again for each page that
    // follows.
    if (1 == query->page || !allMode()) {
        message(TranslationStrings::GetIntegrationsUpdateString());
    }
}

namespace flowbrowsing {

//! What every list reply shares: the reply's "results", its page count, and whether the list
//! is complete with this page (paged mode, or the last page in all mode).
struct ListReply {
    bool ok = false;
    QJsonObject results;
    int pages = 1;

    ListReply(const QString& reply) {
        const QJsonObject answer = flowbrowsing::parse(reply);
        // Only the key is tested; a "results" that is not an object reads as an empty list.
        ok = answer.contains("results");
        results = answer.value("results").toObject();
        if (results.contains("paging_info")) {
            // Without paging information the count stays 1; a missing or unreadable page_count
            // gives 0.
            pages = results.value("paging_info").toObject().value("page_count").toInt();
        }
    }
    QJsonArray entities() const { return results.value("entities").toArray(); }
    // In all mode with three pages, page 2 is not complete and page 3 is. A count below 1 has to
    // end the reading too, since page 1 would never equal 0 and the requests would go on.
    bool complete(int page) const { return !allMode() || pages < 1 || page == pages; }
};

} // namespace flowbrowsing

void Shotgun::SetupProjectList(QString searchText, int page) {
    auto* query = new ListQuery(BrowsedList::Projects);
    // Raising the counter before sending makes replies to earlier project queries outdated,
    // whichever order they arrive in.
    query->number = ++listQueryNumbers[static_cast<int>(BrowsedList::Projects)];
    query->searchText = searchText;
    query->page = page;
    sendListQuery(query);
}

void Shotgun::SetupPlayLists(int projectId, QString searchText, int page) {
    auto* query = new ListQuery(BrowsedList::Playlists);
    query->number = ++listQueryNumbers[static_cast<int>(BrowsedList::Playlists)];
    query->projectId = projectId;
    query->searchText = searchText;
    query->page = page;
    sendListQuery(query);
}

void Shotgun::SetUpSequences(int projectId, QString searchText, int page) {
    auto* query = new ListQuery(BrowsedList::Sequences);
    query->number = ++listQueryNumbers[static_cast<int>(BrowsedList::Sequences)];
    query->projectId = projectId;
    query->searchText = searchText;
    query->page = page;
    sendListQuery(query);
}

void Shotgun::SetupShotList(int projectId, int sequenceId, QString searchText, int page) {
    auto* query = new ListQuery(BrowsedList::Shots);
    // The shot versions use this counter as well, so a new shot list also discards version replies
    // still due for the old one.
    query->number = ++listQueryNumbers[static_cast<int>(BrowsedList::Shots)];
    query->projectId = projectId;
    query->sequenceId = sequenceId;
    query->searchText = searchText;
    query->page = page;
    sendListQuery(query);
}

void Shotgun::SetupShotVersions(int projectId, int sequenceId, int shotId, int page) {
    auto* query = new ListQuery(BrowsedList::Shots);
    // The number is read without raising it. One request per shot runs at the same time, and
    // raising it would leave only the last of them current.
    query->number = listQueryNumbers[static_cast<int>(BrowsedList::Shots)];
    query->projectId = projectId;
    query->sequenceId = sequenceId;
    query->shotId = shotId;
    query->page = page;
    query->shotVersions = true;
    sendListQuery(query);
}

void Shotgun::SetupVersionList(int projectId, int playlistId, int shotId, QString searchText,
                               ShotgunEntity& owner, int excludedVersionId, int page) {
    auto* query = new ListQuery(BrowsedList::Versions);
    query->number = ++listQueryNumbers[static_cast<int>(BrowsedList::Versions)];
    query->projectId = projectId;
    query->playlistId = playlistId;
    query->shotId = shotId;
    query->searchText = searchText;
    // The query holds its own copy, so the caller's entity may go out of scope before the reply
    // arrives, as the local one in OnBack does.
    query->owner = owner;
    query->excludedVersionId = excludedVersionId;
    query->page = page;
    sendListQuery(query);
}

// Common part of the project, playlist, sequence and version replies. It returns the query once
// the list is complete. A null result means that the reply was outdated, that it failed, or that
// another page has been requested, and the caller must then neither sort nor redraw.
std::unique_ptr<Shotgun::ListQuery>
Shotgun::takeListPage(QString& reply, void* blindData, const std::function<void()>& empty,
                      const std::function<void(const QJsonObject&)>& take, bool entitiesRequired,
                      bool atLeastOnePage) {
    std::unique_ptr<ListQuery> query(static_cast<ListQuery*>(blindData));
    // An outdated reply ends without a message, because the newer query will bring its own; the
    // unique_ptr frees the old record.
    if (!isCurrentQuery(query.get())) {
        return nullptr;
    }
    const ListReply page(reply);
    // Unless entities are required, a reply without them counts as an empty list instead of an
    // error.
    if (!page.ok || (entitiesRequired && !page.results.contains("entities"))) {
        failed();
        return nullptr;
    }
    // The list is emptied again on arrival, since entries may have been added after the request
    // was sent, for instance by UpdateVersion. The page count is taken from page 1 only.
    if (1 == query->page) {
        empty();
        // With atLeastOnePage a count of 0 becomes 1, so an empty playlist list still has one
        // page.
        pageCount = atLeastOnePage && 0 == page.pages ? 1 : page.pages;
    }
    for (const QJsonValue& element : page.entities()) {
        take(element.toObject());
    }
    if (!page.complete(query->page)) {
        ++query->page;
        // release hands the query on to the next reply; keeping it in the unique_ptr would free it
        // while the request still points to it. Its number is unchanged, so it stays current.
        sendListQuery(query.release());
        return nullptr;
    }
    if (allMode()) {
        // All the pages have been joined, so three pages read from the site count as one in the
        // browser.
        pageCount = 1;
    }
    return query;
}

void Shotgun::SetupProjectListResponse(QString& reply, void* blindData) {
    const auto take = [this](const QJsonObject& entity) {
        // An incomplete record is skipped and the rest of the page is still taken.
        if (!hasAll(entity, {"id", "cached_display_name", "image"})) {
            return;
        }
        ShotgunProject project;
        project.id = number(entity, "id");
        project.entity = ShotgunEntity("Project", static_cast<int>(project.id), QString());
        project.name = text(entity, "cached_display_name");
        project.imageUrl = text(entity, "image");
        projects.push_back(project);
    };
    if (!takeListPage(
            reply, blindData, [this] { projects.clear(); }, take, true)) {
        return;
    }
    redraw();
    // The empty text removes the "Updating..." note set when the query was sent.
    message(QString());
}

void Shotgun::SetupPlayListsResponse(QString& reply, void* blindData) {
    const auto take = [this](const QJsonObject& entity) {
        if (!hasAll(entity, {"id", "cached_display_name", "updated_at"})) {
            return;
        }
        ShotgunPlayList playlist;
        playlist.id = number(entity, "id");
        playlist.entity = ShotgunEntity("Playlist", static_cast<int>(playlist.id), QString());
        playlist.name = text(entity, "cached_display_name");
        QString updated = text(entity, "updated_at");
        playlist.updatedAtText = ParseTimeToDateTime(updated);
        playlist.updatedAt = flowSeconds(updated);
        playlists.push_back(playlist);
    };
    // The last argument keeps the page count at 1 or more when the site has no playlists.
    if (!takeListPage(
            reply, blindData, [this] { playlists.clear(); }, take, false, true)) {
        return;
    }
    // Sorting waits for the complete list, because in all mode each page is appended unsorted to
    // the earlier ones.
    SortPlaylist();
    redraw();
    message(QString());
}

void Shotgun::SetUpSequencesResponse(QString& reply, void* blindData) {
    const auto take = [this](const QJsonObject& entity) {
        if (!hasAll(entity, {"id", "code"})) {
            return;
        }
        ShotgunSequence sequence;
        sequence.id = number(entity, "id");
        sequence.name = text(entity, "code");
        sequence.imageUrl = text(entity, "image");
        const QJsonObject project = entity.value("project").toObject();
        // Tested explicitly because number() would turn a missing project into 0 instead of -1.
        sequence.projectId = project.isEmpty() ? -1 : number(project, "id");
        sequence.entity = ShotgunEntity("Sequence", sequence.id, QString());
        sequence.description = text(entity, "description");
        // These shots carry only an id and a name; the cut and image data come with the separate
        // shot list.
        for (const QJsonValue& value : entity.value("shots").toArray()) {
            ShotgunShot shot;
            shot.id = number(value.toObject(), "id");
            shot.name = text(value.toObject(), "name");
            sequence.shots.push_back(shot);
        }
        sequences.push_back(sequence);
    };
    if (!takeListPage(
            reply, blindData, [this] { sequences.clear(); }, take)) {
        return;
    }
    redraw();
    message(QString());
}

// Repeats the paging of takeListPage but ends differently: a complete list starts one version
// request for each shot, and the redraw is left to those replies.
void Shotgun::SetupShotListResponse(QString& reply, void* blindData) {
    std::unique_ptr<ListQuery> query(static_cast<ListQuery*>(blindData));
    if (!isCurrentQuery(query.get())) {
        return;
    }
    const ListReply page(reply);
    if (!page.ok) {
        failed();
        return;
    }
    if (1 == query->page) {
        shots.clear();
        pageCount = page.pages;
    }
    for (const QJsonValue& element : page.entities()) {
        const QJsonObject entity = element.toObject();
        // The cut keys must be present but may be null, in which case they are read as 0.
        if (!hasAll(entity, {"sg_cut_in", "sg_cut_out", "sg_cut_order"})) {
            continue;
        }
        ShotgunShot shot;
        shot.id = number(entity, "id");
        shot.cutIn = number(entity, "sg_cut_in");
        shot.cutOut = number(entity, "sg_cut_out");
        shot.cutOrder = number(entity, "sg_cut_order");
        shot.name = text(entity, "code");
        shot.imageUrl = text(entity, "image");
        // The request does not ask for the sequence, so its id is taken from the query.
        shot.sequenceId = query->sequenceId;
        shots.push_back(shot);
    }
    if (!page.complete(query->page)) {
        ++query->page;
        sendListQuery(query.release());
        return;
    }
    // With no shots there will be no version replies to redraw the window and clear the message,
    // so it is done here.
    if (shots.empty()) {
        redraw();
        message(QString());
        return;
    }
    if (allMode()) {
        pageCount = 1;
    }
    // Copying the ids first keeps the loop below independent of shots while the requests are
    // started.
    std::vector<int> ids;
    for (const ShotgunShot& shot : shots) {
        ids.push_back(shot.id);
    }
    for (int id : ids) {
        SetupShotVersions(query->projectId, query->sequenceId, id, 1);
    }
}

void Shotgun::SetupShotVersionsResponse(QString& reply, void* blindData) {
    std::unique_ptr<ListQuery> query(static_cast<ListQuery*>(blindData));
    if (!isCurrentQuery(query.get())) {
        return;
    }
    const ListReply page(reply);
    if (!page.ok) {
        return;
    }
    ShotgunShot& shot = GetShot(query->shotId);
    // An id of -1 means that the shot is not in the list, and its versions are dropped.
    if (-1 != shot.id) {
        for (const QJsonValue& element : page.entities()) {
            const QJsonObject entity = element.toObject();
            shot.versions.emplace_back(number(entity, "id"), text(entity, "code"));
        }
    }
    // Further pages are read only in all mode; in paged mode a shot gets its first page of
    // versions. The test for more than 0 pages stops a reply without versions from asking again.
    if (allMode() && page.pages > 0 && query->page != page.pages) {
        ++query->page;
        sendListQuery(query.release());
        return;
    }
    // Runs for each shot's reply, so the versions appear shot by shot instead of after the last
    // one.
    redraw();
    message(QString());
}

void Shotgun::SetupVersionListResponse(QString& reply, void* blindData) {
    const auto take = [this](const QJsonObject& entity) {
        if (hasAll(entity, {"id", "cached_display_name", "image"})) {
            versions.push_back(versionOf(this, entity, false));
        }
    };
    if (!takeListPage(
            reply, blindData, [this] { versions.clear(); }, take)) {
        return;
    }
    // Sorted before the redraw and only once the list is complete, so the panel never shows a
    // half-ordered list.
    SortVersionList();
    redraw();
    message(QString());
}

// Starts a chain in which each reply asks for the next part: the version, then its notes, then
// their attachments page by page. The order matters because notes are stored in the version record
// and attachments in the note records, so each level must exist before the next arrives.
void Shotgun::SetupVersion(int, int versionId, bool forPublishing) {
    startRead("Version",
              {"cached_display_name", "image", "entity", "project", "view_by_current_user",
               "created_at", "created_by", "created_by.HumanUser.image", "user", "sg_status_list",
               "description", "sg_task"},
              {{"id", "is", versionId}}, {"created_at", false}, 1, 200,
              new VersionBlind{versionId, forPublishing}, &Shotgun::SetupVersionResponse);
    message(TranslationStrings::GetIntegrationsUpdateString());
}

void Shotgun::SetupVersionResponse(QString& reply, void* blindData) {
    std::unique_ptr<VersionBlind> blind(static_cast<VersionBlind*>(blindData));
    const QJsonObject answer = flowbrowsing::parse(reply);
    if (answer.contains("results")) {
        for (const QJsonValue& element :
             answer.value("results").toObject().value("entities").toArray()) {
            const QJsonObject entity = element.toObject();
            if (!hasAll(entity, {"id", "cached_display_name", "image"})) {
                continue;
            }
            ShotgunVersion version = versionOf(this, entity, true);
            if (blind->forPublishing) {
                UpdatePublishVersion(version);
            } else {
                UpdateVersion(version);
            }
        }
        // Each side has its own window: the publish dialog is refreshed for its versions, the
        // browser for the others.
        if (blind->forPublishing) {
            ShotgunPublishDialog::updateUserInterface();
        } else {
            redraw();
        }
    }
    message(QString());
    // Has to follow the merge above, which replaces the record together with its notes. It also
    // runs when the reply held no version, and the notes then go to the record already in the
    // list.
    GetNotesForVersion(blind->versionId, blind->forPublishing);
}

void Shotgun::UpdateVersion(ShotgunVersion& version) {
    mergeInto(versions, version);
}

void Shotgun::UpdatePublishVersion(ShotgunVersion& version) {
    mergeInto(publishVersions, version);
}

ShotgunVersion& Shotgun::GetVersion(int versionId) {
    return findById(versions, versionId);
}

ShotgunVersion& Shotgun::GetPublishVersion(int versionId) {
    return findById(publishVersions, versionId);
}

ShotgunProject& Shotgun::GetProject(int projectId) {
    return findById(projects, projectId);
}

ShotgunSequence& Shotgun::GetSequence(int sequenceId) {
    return findById(sequences, sequenceId);
}

ShotgunShot& Shotgun::GetShot(int shotId) {
    return findById(shots, shotId);
}

namespace flowbrowsing {

// Notes have no list of their own, so the versions are searched one by one and the first match is
// returned. An unknown id gives the empty record with id -1, which callers must check before
// adding to it.
ShotgunNote& noteAmong(std::vector<ShotgunVersion>& list, int noteId) {
    for (ShotgunVersion& version : list) {
        for (ShotgunNote& note : version.notes) {
            if (note.id == noteId) {
                return note;
            }
        }
    }
    return ShotgunEmptyRecord<ShotgunNote>();
}

} // namespace flowbrowsing

ShotgunNote& Shotgun::GetNote(int noteId) {
    return noteAmong(versions, noteId);
}

ShotgunNote& Shotgun::GetPublishNote(int noteId) {
    return noteAmong(publishVersions, noteId);
}

// Looks through the browser's versions only; attachments read for publishing are in the other list
// and are not found here.
ShotGunAttachment& Shotgun::GetAttachment(int attachmentId) {
    for (ShotgunVersion& version : versions) {
        for (ShotgunNote& note : version.notes) {
            for (ShotGunAttachment& attachment : note.attachments) {
                if (attachment.id == attachmentId) {
                    return attachment;
                }
            }
        }
    }
    return ShotgunEmptyRecord<ShotGunAttachment>();
}

// QString compares by character code, so upper case comes before lower case: "Zoo" sorts ahead of
// "alpha". Like the other comparators it is a strict less-than, which std::sort requires.
bool SortSGVersionlistNameOrder(ShotgunVersion const& first, ShotgunVersion const& second) {
    return first.name < second.name;
}

// The reversed comparison puts the newest first; versions whose time could not be read have 0 and
// end up last.
bool SortSGVersionlistDateOrder(ShotgunVersion const& first, ShotgunVersion const& second) {
    return first.createdAt > second.createdAt;
}

// Orders by the status name, not by the short code the site sends.
bool SortSGVersionlistStatusOrder(ShotgunVersion const& first, ShotgunVersion const& second) {
    return first.publishStatusName < second.publishStatusName;
}

bool SortSGPlaylistNameOrder(ShotgunPlayList const& first, ShotgunPlayList const& second) {
    return first.name < second.name;
}

// Newest change first, as with the version dates.
bool SortSGPlaylistDateOrder(ShotgunPlayList const& first, ShotgunPlayList const& second) {
    return first.updatedAt > second.updatedAt;
}

// A cut order that was null on the site has been read as 0 and comes ahead of the positive ones.
bool SortSGShotlist(ShotgunShot const& first, ShotgunShot const& second) {
    return first.cutOrder < second.cutOrder;
}

// The order is kept for later replies and applied at once to the versions already loaded, without
// a new request.
void Shotgun::SetVersionlistSortOrder(int order) {
    versionListSortOrder = order;
    SortVersionList();
}

// 0 sorts by name, 1 by newest first and 2 by status name; another value keeps the order in which
// the site sent the versions. std::sort is not stable, so versions that compare equal may change
// places.
void Shotgun::SortVersionList() {
    switch (versionListSortOrder) {
        case 0:
            std::sort(versions.begin(), versions.end(), SortSGVersionlistNameOrder);
            break;
        case 1:
            std::sort(versions.begin(), versions.end(), SortSGVersionlistDateOrder);
            break;
        case 2:
            std::sort(versions.begin(), versions.end(), SortSGVersionlistStatusOrder);
            break;
        default:
            break;
    }
}

void Shotgun::SetPlaylistSortOrder(int order) {
    playlistSortOrder = order;
    SortPlaylist();
}

// 0 sorts by name and 1 by latest change; another value leaves the site's order.
void Shotgun::SortPlaylist() {
    switch (playlistSortOrder) {
        case 0:
            std::sort(playlists.begin(), playlists.end(), SortSGPlaylistNameOrder);
            break;
        case 1:
            std::sort(playlists.begin(), playlists.end(), SortSGPlaylistDateOrder);
            break;
        default:
            break;
    }
}

// The site's UTC time is shown in the user's zone, so 10:00 UTC reads 12:00 two hours further
// east. A text that cannot be parsed gives an empty string.
QString Shotgun::ParseTimeToDateTime(QString& value) {
    const QDateTime time = flowTime(value);
    return time.isValid() ? time.toLocalTime().toString("dd/MM/yy HH:mm") : QString();
}

// The conversion to local time comes before the day is taken, so a note written late in the
// evening UTC may show the next day's date.
QString Shotgun::ParseTimeToDate(QString& value) {
    const QDateTime time = flowTime(value);
    return time.isValid() ? time.toLocalTime().toString("dd/MM/yy") : QString();
}

// Adds one "is filled" condition for each media field. They only work as alternatives, so the
// caller must put them in an "or" group; joined with "and" they would demand that a version has
// all the fields at once.
void Shotgun::SetupAttachmentConditionsForVersionRequest(std::vector<ShotgunCondition>& conditions,
                                                         int projectId) {
    for (const char* path :
         {"sg_uploaded_movie.Attachment.id", "sg_uploaded_movie_mp4.Attachment.id",
          "sg_uploaded_movie_image.Attachment.id"}) {
        // The null pointer is the value compared with, so "is_not" null means that the field holds
        // something.
        conditions.emplace_back(path, "is_not", static_cast<const char*>(nullptr));
    }
    // Fields named in this setting widen the search: a version also matches if one of them is
    // filled.
    QString setting = QString::fromStdString(GetApplicationState()->shotgunCustomSearchField);
    if (setting.isEmpty()) {
        return;
    }
    for (QString& field : SplitSearchString(setting)) {
        // A blank between two commas names no field: a condition without a path would make
        // the site refuse the whole list.
        if (field.isEmpty()) {
            continue;
        }
        // A field of type url is tested through the attachment it links to, others by their own
        // value. For a url field "sg_review" the path becomes "sg_review.Attachment.id".
        const QString path = GetCustomSearchFieldType(projectId, field) == QLatin1String("url")
                                 ? field + ".Attachment.id"
                                 : field;
        conditions.emplace_back(path, "is_not", static_cast<const char*>(nullptr));
    }
}

// Reads a single page, newest first, so a version gets at most its 200 latest notes.
void Shotgun::GetNotesForVersion(int versionId, bool forPublishing) {
    ShotgunEntity version("Version", versionId, QString());
    startRead("Note",
              {"content", "created_at", "created_by", "created_by.HumanUser.image", "client_note"},
              {{"note_links", "is", version}}, {"created_at", false}, 1, 200,
              new VersionBlind{versionId, forPublishing}, &Shotgun::GetNotesForVersionResponse);
    message(TranslationStrings::GetIntegrationsUpdateString());
}

void Shotgun::GetNotesForVersionResponse(QString& reply, void* blindData) {
    std::unique_ptr<VersionBlind> blind(static_cast<VersionBlind*>(blindData));
    const QJsonObject answer = flowbrowsing::parse(reply);
    // Cleared before the reply is checked: a second read must not add the same notes twice, and
    // after a failed one the version has no notes.
    versionIn(this, blind->versionId, blind->forPublishing).notes.clear();
    const QJsonValue entities = answer.value("results").toObject().value("entities");
    if (answer.contains("results") && entities.isArray()) {
        for (const QJsonValue& element : entities.toArray()) {
            const QJsonObject entity = element.toObject();
            if (!hasAll(entity, {"type", "id", "content", "created_at", "created_by",
                                 "created_by.HumanUser.image", "client_note"})) {
                continue;
            }
            ShotgunNote note;
            note.content = text(entity, "content");
            QString created = text(entity, "created_at");
            // Publishing shows the date and time of a note, the browser only its date.
            note.createdAtText =
                blind->forPublishing ? ParseTimeToDateTime(created) : ParseTimeToDate(created);
            note.creatorImageUrl = text(entity, "created_by.HumanUser.image");
            note.clientNote = text(entity, "client_note");
            note.creatorName = text(entity.value("created_by").toObject(), "name");
            note.id = number(entity, "id");
            note.versionId = blind->versionId;
            ShotgunVersion& version = versionIn(this, blind->versionId, blind->forPublishing);
            // The version may have left the list while the request was running; its notes are then
            // dropped.
            if (-1 != version.id) {
                version.notes.push_back(note);
            }
        }
        // Asked for only after the notes are stored, because each attachment is placed in its
        // note.
        GetAttatchmentsForVersion(blind->versionId, 1, blind->forPublishing);
    }
    // For publishing the refresh comes with the last attachment reply instead.
    if (!blind->forPublishing) {
        redraw();
    }
    message(QString());
}

// Reads one page of up to 200, oldest first. The page number travels in the blind data so that the
// reply handler can ask for the one after it.
void Shotgun::GetAttatchmentsForVersion(int versionId, int page, bool forPublishing) {
    ShotgunEntity version("Version", versionId, QString());
    startRead("Attachment",
              {"this_file", "image", "created_at", "created_by", "created_by.HumanUser.image",
               "attachment_links"},
              {{"attachment_links.Note.note_links", "is", version}}, {"created_at", true}, page,
              200, new VersionBlind{versionId, forPublishing, page},
              &Shotgun::GetAttatchmentsForVersionResponse);
}

// Takes the number between the dots and lowers it by one: "note.0025.png" has three parts, 0025 is
// read as 25 and gives 24. Names with another number of parts, such as "note.png", or without a
// number in the middle give -1.
int Shotgun::FrameFromAttachmentName(const QString& name) {
    const QStringList parts = name.split(QLatin1Char('.'));
    if (3 != parts.size()) {
        return -1;
    }
    bool isNumber = false;
    const int frame = parts[1].toInt(&isNumber, 10);
    return isNumber ? frame - 1 : -1;
}

void Shotgun::GetAttatchmentsForVersionResponse(QString& reply, void* blindData) {
    std::unique_ptr<VersionBlind> blind(static_cast<VersionBlind*>(blindData));
    const QJsonObject answer = flowbrowsing::parse(reply);
    // Counts links to notes, and a page with none ends the reading. With 230 attachments on one
    // note each, page 1 places 200, page 2 places 30 and page 3 is empty. A failed reply has no
    // entities and ends it too.
    int placed = 0;
    const QJsonValue entities = answer.value("results").toObject().value("entities");
    for (const QJsonValue& element : entities.toArray()) {
        const QJsonObject entity = element.toObject();
        if (!hasAll(entity, {"type", "id", "this_file", "image", "created_at", "created_by",
                             "created_by.HumanUser.image", "attachment_links"})) {
            continue;
        }
        const QJsonObject file = entity.value("this_file").toObject();
        // An attachment linked to several notes is added to each of them as a separate copy.
        for (const QJsonValue& value : entity.value("attachment_links").toArray()) {
            const QJsonObject link = value.toObject();
            if (text(link, "type") != QLatin1String("Note")) {
                continue;
            }
            // Counted before the note is looked up, so a page that belongs to unknown notes does
            // not end the paging early.
            ++placed;
            ShotGunAttachment attachment;
            attachment.url = text(file, "url");
            attachment.imageUrl = text(entity, "image");
            attachment.id = number(entity, "id");
            attachment.noteId = number(link, "id");
            // Only the path is used, so dots in the host name or in the query are not counted as
            // parts of the file name.
            const QString path = QUrl(attachment.url).path();
            // If the path does not split into exactly three parts, the frame is taken from the
            // file's own name instead.
            attachment.frame = 3 == path.split(QLatin1Char('.')).size()
                                   ? FrameFromAttachmentName(path)
                                   : FrameFromAttachmentName(text(file, "name"));
            ShotgunNote& note = noteOf(this, attachment.noteId, blind->forPublishing);
            if (-1 != note.id) {
                note.attachments.push_back(attachment);
            }
        }
    }
    // Returns without a redraw, so the window is refreshed once, after the final page.
    if (placed > 0) {
        GetAttatchmentsForVersion(blind->versionId, blind->page + 1, blind->forPublishing);
        return;
    }
    if (blind->forPublishing) {
        ShotgunPublishDialog::updateUserInterface();
    } else {
        redraw();
    }
}
