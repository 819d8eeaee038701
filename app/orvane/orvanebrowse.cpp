// The browser's queries and their replies, the component picks, the status cache.

#include "app/orvane/orvane.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanetask.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// These values index pageQueries, so each kind of query has its own counter, and a new project
// query does not outdate a version query still under way. They are not the browser's view numbers,
// where 1 means a project's versions.
enum PageKind { ProjectsPage = 0, ListsPage = 1, ReviewsPage = 2, VersionsPage = 3 };

// Null while no browser window exists, so both callers below check it before they touch the paging
// state.
OrvaneBrowserDialog* browser() {
    return OrvaneBrowserDialog::instance;
}

//! The first result of a reply, empty unless the reply is a JSON array.
QJsonObject firstResult(const QString& reply) {
    // Text that is not JSON parses to a null document and takes the empty branch. An empty array
    // gives an undefined value at index 0, which toObject() also turns into an empty object, so
    // callers can read keys without checking.
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    return document.isArray() ? document.array().at(0).toObject() : QJsonObject();
}

// A result without metadata leaves the recorded offsets as they are.
void takePageOffsets(QJsonObject& result) {
    if (result.contains("metadata")) {
        QJsonObject metadata = result.value("metadata").toObject();
        setPaginationOffset(metadata);
    }
}

//! The page clause, " offset O limit N"; empty with pages off.
QString pageClause() {
    const int perPage = GetApplicationState()->orvaneEntitiesPerPage;
    // The settings dialog stores -1 for a page size choice that is not a number.
    if (-1 == perPage) {
        return QString();
    }
    int offset = 0;
    if (OrvaneBrowserDialog* window = browser()) {
        // operator[] adds a 0 for a page whose offset was never recorded, so such a page is read
        // from the start. With currentPage 2, pageOffsets[2] = 100 and 50 entries per page, the
        // clause is " offset 100 limit 50".
        offset = window->pageOffsets[window->currentPage];
    }
    return QStringLiteral(" offset %1 limit %2").arg(offset).arg(perPage);
}

} // namespace

// Records where the page after the one shown begins, for pageClause to read once the browser moves
// on to it. The number comes from the reply and is not worked out from the page size. A next
// offset that is missing or 0 changes nothing. If page 0 is shown and the reply names 50,
// pageOffsets[1] becomes 50.
void setPaginationOffset(QJsonObject& metadata) {
    const QJsonObject next = metadata.value("next").toObject();
    if (!next.contains("offset")) {
        return;
    }
    const int offset = next.value("offset").toInt();
    OrvaneBrowserDialog* window = browser();
    if (0 != offset && window) {
        // The entry is counted from the page shown when the reply arrives, so outdated replies
        // must be dropped before this point, as the response methods do with isLatest.
        window->pageOffsets[window->currentPage + 1] = offset;
    }
}

// Gives a version's status and fills in a name the object lacks from versions read earlier. Each
// version that carries a name adds an entry to the cache, so the rows of a reply have to share one
// cache. If the first row has id 7 with the name Approved and the second only id 7, the second
// becomes Approved too. An id not met before leaves the name empty.
OrvaneStatus Orvane::getMovieStatus(QJsonObject& version, std::vector<OrvaneStatus>& cache) {
    OrvaneStatus status = getStatusFromObject(version);
    if (status.name.isEmpty()) {
        // There is no early exit: among several entries with this id the latest one decides the
        // name.
        for (const OrvaneStatus& known : cache) {
            if (known.id == status.id) {
                status.name = known.name;
            }
        }
        return status;
    }
    cache.push_back(status);
    return status;
}

// A second pick for the same version replaces the first. The pick is kept by component id and not
// by position, so it still holds when a later reply lists the components in another order.
void Orvane::addUserSelectedComponent(std::string& versionId, std::string& componentId) {
    userSelectedComponents[versionId] = componentId;
}

// A version without a pick gives an empty string, which getCurrentSelectedComponentForMovie takes
// as "nothing picked".
std::string Orvane::getUserSelectedComponent(std::string& versionId) {
    return userSelectedComponents.value(versionId);
}

// Returns the index of the component to use for a version. The user's own pick comes first; if
// there is none, or the picked component is no longer in the list, the component type from the
// settings decides. Every rule falls back to 0, even for an empty list, so a caller must check
// that there are components before using the index.
int Orvane::getCurrentSelectedComponentForMovie(OrvaneMovie& movie) {
    const std::vector<OrvaneComponent>& components = movie.components;
    std::string versionId = movie.id.toStdString();
    const std::string picked = getUserSelectedComponent(versionId);
    if (!picked.empty()) {
        for (size_t i = 0; i < components.size(); ++i) {
            if (components[i].id == picked) {
                return static_cast<int>(i);
            }
        }
    }
    ApplicationState* state = GetApplicationState();
    switch (state->orvaneComponentType) {
        case 2:
            // The outer loop runs over the names, so their order in the setting beats the order of
            // the components. With "mov, mp4" in the setting and the components mp4 and mov, the
            // result is 1. Names must match exactly, including case.
            for (const QString& part :
                 QString::fromStdString(state->orvaneComponentNames).split(',')) {
                const std::string name = part.trimmed().toStdString();
                for (size_t i = 0; i < components.size(); ++i) {
                    if (components[i].name == name) {
                        return static_cast<int>(i);
                    }
                }
            }
            return 0;
        case 3:
            for (size_t i = 0; i < components.size(); ++i) {
                if (3 == components[i].kind) {
                    return static_cast<int>(i);
                }
            }
            return 0;
        case 1: {
            // An ending's position here is also its position in found, and the numbers below refer
            // to it. No ending is the tail of another, so a name matches at most one, and
            // "mp4-1080" is not taken for "mp4".
            const char* endings[] = {"mp4", "mp4-1080", "mp4-2160", "image", "image-high"};
            int found[5] = {-1, -1, -1, -1, -1};
            for (size_t i = 0; i < components.size(); ++i) {
                if (1 != components[i].kind) {
                    continue;
                }
                const QString name = QString::fromStdString(components[i].name);
                for (int e = 0; e < 5; ++e) {
                    if (name.endsWith(QLatin1String(endings[e]))) {
                        // A later component with the same ending replaces an earlier one.
                        found[e] = static_cast<int>(i);
                        break;
                    }
                }
            }
            // The high-resolution order is mp4-2160, mp4-1080, image-high. If none of them is
            // there, plain mp4 and then plain image are tried, as with the setting off. A
            // component 0 ending in "image" and a component 1 ending in "mp4-1080" give 1 with the
            // setting on and 0 with it off.
            if (state->orvaneHighResHostedMedia) {
                for (int e : {2, 1, 4}) {
                    if (found[e] >= 0) {
                        return found[e];
                    }
                }
            }
            return found[0] >= 0 ? found[0] : found[3] >= 0 ? found[3] : 0;
        }
        default:
            return 0;
    }
}

// Sends one query of the given kind. Raising the counter at once makes all earlier queries of that
// kind outdated, even those not answered yet: if 4 and 5 are out and 5 is answered first, the late
// reply to 4 changes nothing. The returned pointer is only a number and must not be dereferenced.
void* Orvane::sendPageQuery(int kind, QString& expression,
                            void (Orvane::*handler)(QString&, void*)) {
    // The query's number travels in the pointer itself; a reply whose number is no longer
    // the latest of its kind is dropped.
    void* number = reinterpret_cast<void*>(++pageQueries[kind]);
    auto* task = new OrvaneTask();
    task->query = setupQueryString(expression);
    task->SetCallback(handler);
    task->blindData = number;
    // The query text, the handler and the number must be in place before the task starts.
    task->Start(0);
    // This message stays until the handler of the reply calls refreshOrvaneBrowser.
    showOrvaneBrowserUpdating();
    return number;
}

// A response handler has to ask this before it changes any records or page offsets.
bool Orvane::isLatest(int kind, void* blindData) const {
    return reinterpret_cast<quintptr>(blindData) == pageQueries[kind];
}

// Appends the search filter, then the sort order, then the page clause. The filters begin with
// "and", so the expression passed in must already have a where condition. The parameters byName
// and sortChoice count for version queries only.
void Orvane::setupPaginationAndSearch(QString& expression, QString& search, bool versionQuery,
                                      bool byName, int sortChoice) {
    if (!search.isEmpty()) {
        // Typed text goes through orvaneQuotedLiteral before it is placed between quotation marks;
        // a new filter on typed text needs the same step.
        const QString literal = orvaneQuotedLiteral(search);
        if (!versionQuery) {
            // arg() replaces only %1 and leaves the doubled percent signs, so a search for shot
            // gives name like "%%shot%%".
            expression += QStringLiteral(" and name like \"%%%1%%\"").arg(literal);
        } else if (byName) {
            expression += QStringLiteral(" and asset.name like \"%%%1%%\"").arg(literal);
        } else {
            expression += QStringLiteral(" and status.name like \"%%%1%%\"").arg(literal);
        }
    }
    // Lists and review sessions get no order clause and are kept in the order in which the service
    // sends them.
    if (versionQuery) {
        expression += 0 == sortChoice   ? QStringLiteral(" order by status.name")
                      : 1 == sortChoice ? QStringLiteral(" order by asset.name")
                                        : QStringLiteral(" order by date descending");
    }
    expression += pageClause();
}

// Asks for the projects. No page clause is added, so the page size setting has no effect here. The
// old records are dropped when the query goes out, not when the reply comes.
void Orvane::setupProjectList(bool activeOnly, QString& search) {
    QString expression =
        QStringLiteral("select id, full_name, thumbnail_id, status, "
                       "project_schema._version_workflow.statuses.name from Project");
    const QString literal = orvaneQuotedLiteral(search);
    // The parentheses hold the "or" together when the clause follows "and"; without them a match
    // on full_name would let inactive projects in. One arg() call fills both places in a single
    // pass, so a "%2" typed by the user is not replaced in turn.
    const QString searchClause =
        QStringLiteral("(name like \"%%%1%%\" or full_name like \"%%%2%%\")").arg(literal, literal);
    if (activeOnly) {
        expression += QStringLiteral(" where status is active");
        if (!search.isEmpty()) {
            expression += QStringLiteral(" and ") + searchClause;
        }
    } else if (!search.isEmpty()) {
        expression += QStringLiteral(" where ") + searchClause;
    }
    projects.clear();
    sendPageQuery(ProjectsPage, expression, &Orvane::setUpProjectListResponse);
}

// Appends a reply's projects to the vector without clearing it first. The rows are walked twice,
// because a status may come with its id alone while its name stands in another project's schema;
// all schemas must be collected before the first project is built.
void Orvane::readProjects(const QString& reply, std::vector<OrvaneProject>& into) {
    const QJsonArray rows = firstResult(reply).value("data").toArray();
    // Schemas by id, the first occurrence winning; walked in id order.
    std::map<QString, QJsonObject> schemas;
    for (const QJsonValue& row : rows) {
        const QJsonObject schema = row.toObject().value("project_schema").toObject();
        schemas.emplace(schema.value("id").toString(), schema);
    }
    const auto statusesOf = [](const QJsonObject& schema) {
        return schema.value("_version_workflow").toObject().value("statuses").toArray();
    };
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        OrvaneProject project;
        project.thumbnailId = row.value("thumbnail_id").toString();
        project.id = row.value("id").toString();
        project.fullName = row.value("full_name").toString();
        project.active = row.value("status").toString() == QLatin1String("active");
        const auto schema =
            schemas.find(row.value("project_schema").toObject().value("id").toString());
        if (schema != schemas.end()) {
            for (const QJsonValue& entry : statusesOf(schema->second)) {
                const QJsonObject status = entry.toObject();
                if (status.contains("name")) {
                    project.statuses.push_back(
                        {status.value("id").toString(), status.value("name").toString()});
                } else if (status.contains("id")) {
                    // The name is looked up in every schema of the reply, not just this project's.
                    // A status whose id has no named entry anywhere is left out.
                    const QString id = status.value("id").toString();
                    for (const auto& [schemaId, other] : schemas) {
                        for (const QJsonValue& named : statusesOf(other)) {
                            const QJsonObject candidate = named.toObject();
                            if (candidate.value("id").toString() == id &&
                                candidate.contains("name")) {
                                project.statuses.push_back(
                                    {id, candidate.value("name").toString()});
                            }
                        }
                    }
                }
            }
        }
        into.push_back(project);
    }
}

// The sort is done here because the query asks for no order. An outdated reply leaves the records
// untouched.
void Orvane::setUpProjectListResponse(QString& reply, void* blindData) {
    if (!isLatest(ProjectsPage, blindData)) {
        return;
    }
    projects.clear();
    readProjects(reply, projects);
    std::sort(projects.begin(), projects.end(), SortProjectNameOrder);
    refreshOrvaneBrowser();
}

// A value of 0 for which asks for open lists only, any other value for all. An id that isOrvaneId
// rejects sends nothing. The old listItems stay until the reply arrives, unlike the projects and
// versions, which are cleared on sending.
void Orvane::setupLists(QString& projectId, QString& search, int which) {
    if (!isOrvaneId(projectId)) {
        return;
    }
    QString expression =
        QStringLiteral("select id, name, is_open from AssetVersionList where project_id is %1")
            .arg(projectId);
    if (0 == which) {
        expression += QStringLiteral(" and is_open is true");
    }
    setupPaginationAndSearch(expression, search, false, true, 0);
    sendPageQuery(ListsPage, expression, &Orvane::setupListsResponse);
}

// A reply that firstResult cannot read still empties the lists and clears the status line, since
// the missing keys read as an empty array.
void Orvane::setupListsResponse(QString& reply, void* blindData) {
    if (!isLatest(ListsPage, blindData)) {
        return;
    }
    listItems.clear();
    QJsonObject result = firstResult(reply);
    takePageOffsets(result);
    for (const QJsonValue& value : result.value("data").toArray()) {
        const QJsonObject row = value.toObject();
        listItems.push_back({row.value("id").toString(), row.value("name").toString(),
                             row.value("is_open").toBool(false)});
    }
    refreshOrvaneBrowser();
}

// A value of 0 for which narrows the query to sessions that are running now or always open. Any
// other value brings closed ones too, so the reply handler works out the open state of each row
// itself.
void Orvane::setupReviewList(QString& projectId, QString& search, int which) {
    if (!isOrvaneId(projectId)) {
        return;
    }
    QString expression = QStringLiteral("select id, name, end_date, start_date, availability from "
                                        "ReviewSession where project_id is %1")
                             .arg(projectId);
    if (0 == which) {
        // The time is written in UTC without a zone suffix; second 0 of the clock gives
        // 1970-01-01T00:00:00.
        const QString now = QDateTime::fromSecsSinceEpoch(orvaneClock()(), Qt::UTC)
                                .toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
        // One arg() fills both places of %1. The outer parentheses keep the "or" from letting in
        // sessions of other projects.
        expression +=
            QStringLiteral(" and ((start_date < \"%1\" and end_date > \"%1\") or availability is "
                           "always_open)")
                .arg(now);
    }
    setupPaginationAndSearch(expression, search, false, true, 0);
    sendPageQuery(ReviewsPage, expression, &Orvane::setupReviewListResponse);
}

// A session marked always_open is open whatever its dates. For the others the dates are objects
// with the text under "value", and a missing date reaches isReviewOpen as an empty string.
void Orvane::setupReviewListResponse(QString& reply, void* blindData) {
    if (!isLatest(ReviewsPage, blindData)) {
        return;
    }
    reviewItems.clear();
    QJsonObject result = firstResult(reply);
    takePageOffsets(result);
    for (const QJsonValue& value : result.value("data").toArray()) {
        const QJsonObject row = value.toObject();
        OrvaneReviewItem item{row.value("id").toString(), row.value("name").toString(), false};
        if (row.value("availability").toString() == QLatin1String("always_open")) {
            item.isOpen = true;
        } else {
            QString start = row.value("start_date").toObject().value("value").toString();
            QString end = row.value("end_date").toObject().value("value").toString();
            item.isOpen = isReviewOpen(start, end);
        }
        reviewItems.push_back(item);
    }
    refreshOrvaneBrowser();
}

namespace {

// What readVersion takes from a row has to be selected here, in kListVersionAttributes and in
// reviewVersionSelection alike, because all three queries feed that one reader.
const char* const kVersionAttributes =
    "select id, status.name, thumbnail_id, link, date, user.first_name, notes.parent_type, "
    "user.last_name, notes.id, notes.in_reply_to_id, components.name, components.size, "
    "components.metadata.key, components.metadata.value, "
    "components.component_locations.resource_identifier, "
    "components.component_locations.location.label from AssetVersion where project_id is %1";

const char* const kListVersionAttributes =
    "select id, status.name, thumbnail_id, link, date, user.first_name, user.last_name, "
    "notes.id, notes.in_reply_to_id, notes.parent_type, notes.in_reply_to_id, components.name, "
    "components.size, components.metadata.key, components.metadata.value, "
    "components.component_locations.resource_identifier, "
    "components.component_locations.location.label from AssetVersion where lists.id is %1";

} // namespace

//! The review-session selection, four blanks before "select", after every comma and before
//! "from".
static QString reviewVersionSelection() {
    // The query starts from the session, so each version attribute carries the path through
    // review_session_objects and asset_version, the two levels that setupMoviesForReviewResponse
    // unwraps. The sort_order belongs to the session object and not to the version.
    const QStringList attributes{
        "review_session_objects.sort_order",
        "review_session_objects.asset_version.id",
        "review_session_objects.asset_version.status.name",
        "review_session_objects.asset_version.thumbnail_id",
        "review_session_objects.asset_version.link",
        "review_session_objects.asset_version.date",
        "review_session_objects.asset_version.user.first_name",
        "review_session_objects.asset_version.user.last_name",
        "review_session_objects.asset_version.notes.id",
        "review_session_objects.asset_version.notes.in_reply_to_id",
        "review_session_objects.asset_version.notes.parent_type",
        "review_session_objects.asset_version.notes.in_reply_to_id",
        "review_session_objects.asset_version.components.name",
        "review_session_objects.asset_version.components.size",
        "review_session_objects.asset_version.components.metadata.key",
        "review_session_objects.asset_version.components.metadata.value",
        "review_session_objects.asset_version.components.component_locations.resource_identifier",
        "review_session_objects.asset_version.components.component_locations.location.label"};
    return QStringLiteral("    select ") + attributes.join(QStringLiteral(",    ")) +
           QStringLiteral("    from ReviewSession where id is %1");
}

// Asks for one page of a project's versions. The id is checked before it goes into the query text,
// and a rejected one leaves the present rows alone. Clearing movies ends the references handed out
// by getMovie.
void Orvane::setupMoviesForProject(QString& projectId, QString& search, bool byName,
                                   int sortChoice) {
    if (!isOrvaneId(projectId)) {
        return;
    }
    QString expression = QString::fromLatin1(kVersionAttributes).arg(projectId);
    setupPaginationAndSearch(expression, search, true, byName, sortChoice);
    movies.clear();
    sendPageQuery(VersionsPage, expression, &Orvane::setupMoviesForProjectResponse);
}

// Shares the VersionsPage counter with the project and review queries, so opening a list outdates
// a project reply that is still on its way.
void Orvane::setupMoviesForList(QString& listId, QString& search, bool byName, int sortChoice) {
    if (!isOrvaneId(listId)) {
        return;
    }
    QString expression = QString::fromLatin1(kListVersionAttributes).arg(listId);
    setupPaginationAndSearch(expression, search, true, byName, sortChoice);
    movies.clear();
    sendPageQuery(VersionsPage, expression, &Orvane::setupMoviesForListResponse);
}

// Takes no search text and no sort choice, since the reply handler puts the rows in the session's
// order. The page clause is therefore added directly; setupPaginationAndSearch would add an order
// clause for a version query.
void Orvane::setupMoviesForReview(QString& reviewId) {
    if (!isOrvaneId(reviewId)) {
        return;
    }
    QString expression = reviewVersionSelection().arg(reviewId) + pageClause();
    movies.clear();
    sendPageQuery(VersionsPage, expression, &Orvane::setupMoviesForReviewResponse);
}

// Builds a record from one version object and appends it to movies if it can be shown. All rows of
// a reply must come with the same statuses cache. A row that is left out has still added its
// status name to it.
void Orvane::readVersion(QJsonObject& object, std::vector<OrvaneStatus>& statuses,
                         double reviewSortOrder) {
    // Goes ahead of the calls below that take the same locationLabels, so that they see the labels
    // as this row leaves them.
    uploadCachedLocations(object, locationLabels);
    OrvaneMovie movie;
    movie.id = object.value("id").toString();
    movie.thumbnailId = object.value("thumbnail_id").toString();
    const OrvaneStatus status = getMovieStatus(object, statuses);
    movie.statusId = status.id;
    movie.statusName = status.name;
    const OrvaneTime time = getTimeFromObject(object);
    movie.date = time.text;
    movie.dateEpoch = time.epoch;
    movie.userName = getUserNameFromObject(object);
    movie.projectId = getProjectIdFromObject(object);
    movie.webResourceId = getWebBaseResourceIdFromObject(object);
    movie.name = getVersionNameFromObject(object);
    movie.noteIds = getNoteIdsFromObject(object);
    movie.resourceId = getResourceIdFromObject(object, movie.metaData);
    movie.localFileComponentId = getLocalFileComponentIdFromObject(object, locationLabels);
    getAllComponentsFromObject(object, movie.components, locationLabels);
    movie.notesLoaded = false;
    movie.reviewSortOrder = reviewSortOrder;
    // With all versions shown one component is enough; otherwise the version needs a resource id.
    // Rows left out are not kept anywhere, so a change of this setting takes effect only with a
    // new query.
    const bool playable = GetApplicationState()->orvaneShowAllVersions
                              ? !movie.components.empty()
                              : !movie.resourceId.isEmpty();
    if (!movie.name.isEmpty() && !movie.id.isEmpty() && playable) {
        movies.push_back(std::move(movie));
    }
}

// Replaces the rows with those of one reply, in the order received. The status cache lives for
// this call only, so no name is carried over from an earlier reply.
void Orvane::setupMoviesForProjectResponse(QString& reply, void* blindData) {
    if (!isLatest(VersionsPage, blindData)) {
        return;
    }
    movies.clear();
    QJsonObject result = firstResult(reply);
    takePageOffsets(result);
    std::vector<OrvaneStatus> statuses;
    for (const QJsonValue& value : result.value("data").toArray()) {
        QJsonObject row = value.toObject();
        readVersion(row, statuses, 0.0);
    }
    refreshOrvaneBrowser();
}

void Orvane::setupMoviesForListResponse(QString& reply, void* blindData) {
    // Only the latest query's rows reach the page, so the appending reply never mixes pages.
    setupMoviesForProjectResponse(reply, blindData);
}

// Does not clear movies itself: setupMoviesForReview did so on sending, and isLatest keeps out
// older replies that could have filled it since. Each result row is a session whose objects wrap
// one version each, and a missing sort_order counts as 0.
void Orvane::setupMoviesForReviewResponse(QString& reply, void* blindData) {
    if (!isLatest(VersionsPage, blindData)) {
        return;
    }
    QJsonObject result = firstResult(reply);
    takePageOffsets(result);
    std::vector<OrvaneStatus> statuses;
    for (const QJsonValue& value : result.value("data").toArray()) {
        for (const QJsonValue& entry : value.toObject().value("review_session_objects").toArray()) {
            const QJsonObject object = entry.toObject();
            QJsonObject version = object.value("asset_version").toObject();
            readVersion(version, statuses, object.value("sort_order").toDouble(0.0));
        }
    }
    std::sort(movies.begin(), movies.end(), OrvaneReviewSortOrder);
    refreshOrvaneBrowser();
}

// An unknown id gives one shared empty record, so callers must compare the id to know whether they
// have a hit, and should not write to that record. A reference to a real row ends with the next
// change to movies, such as a new query.
OrvaneMovie& Orvane::getMovie(QString& id) {
    static OrvaneMovie none;
    for (OrvaneMovie& movie : movies) {
        if (movie.id == id) {
            return movie;
        }
    }
    return none;
}

// Follows the same rules as getMovie, with references that end when the projects are queried
// again. Copy the record if it has to last, as SetActiveProject does.
OrvaneProject& Orvane::getProject(QString& id) {
    static OrvaneProject none;
    for (OrvaneProject& project : projects) {
        if (project.id == id) {
            return project;
        }
    }
    return none;
}
